#pragma once
// A scripted SMTP or POP3 server on 127.0.0.1 for the dialogue tests of the mail client. It runs on
// the test's own thread: the client's waits run its events. By default it answers like a plain SMTP
// server; `onLine` may answer any line itself (return true when it did). It can upgrade the
// connection with STARTTLS/STLS using the test certificate, and records what it received.

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <functional>

class QSslSocket;

class FakeMailServer : public QTcpServer {
public:
    enum class Kind { Smtp, Pop3 };
    explicit FakeMailServer(Kind kind = Kind::Smtp);

    quint16 port() const { return serverPort(); }

    // Sent on connection; empty for a server that never greets.
    QByteArray greeting = "220 fake.velmora.es ESMTP\r\n";
    // The extension lines of the EHLO reply (after the first line).
    QList<QByteArray> extensions;
    bool offerStartTls = false;
    bool refuseEhlo = false;
    // Replies to the commands, by their first word.
    QByteArray rcptReply = "250 OK\r\n";
    QByteArray authUser, authPassword;  // AUTH LOGIN accepts these

    // Own answers; the line comes without its CR LF.
    std::function<bool(FakeMailServer& server, const QByteArray& line)> onLine;
    void reply(const QByteArray& bytes);  // to the current connection
    void hangUp();                        // closes the current connection at once

    QList<QByteArray> commands;  // every line outside the data phase, in order
    QList<QByteArray> messages;  // the data of each message, with its line ends, dot-stuffing undone
    int connections = 0;
    bool encrypted = false;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void lineReceived(const QByteArray& line);
    void smtpLine(const QByteArray& line);
    void pop3Line(const QByteArray& line);

    Kind m_kind;
    QSslSocket* m_socket = nullptr;
    QByteArray m_buffer;
    bool m_inData = false;
    QByteArray m_data;
    int m_authStep = 0;
    QByteArray m_user;
};

// The test certificate and key for 127.0.0.1 / localhost (self-signed, for the tests only).
QByteArray TestCertificatePem();
QByteArray TestKeyPem();
// Makes the system trust the test certificate (for the tests that need a trusted upgrade).
void TrustTestCertificate(bool trust);
