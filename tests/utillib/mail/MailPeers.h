#pragma once
// Real mail and name servers for the tests, started by the test itself on 127.0.0.1 and stopped by
// the PID it started: dnsmasq answering MX questions, and an aiosmtpd SMTP server that stores every
// message it accepts as a file (optionally with STARTTLS and AUTH LOGIN over it).

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class DnsmasqPeer {
public:
    // Records as dnsmasq options without their dashes, e.g. "mx-host=velmora.es,mx.velmora.es,10".
    explicit DnsmasqPeer(const QStringList& records);
    ~DnsmasqPeer();
    bool running() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString log() const { return m_log; }
    // Makes the mail client's MX query ask this server: a resolver configuration naming 127.0.0.1,
    // written in this peer's own folder, and its port. TestEnvironment forgets both at its end.
    void AnswerTheMailClient();

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_log;
    QTemporaryDir m_dir;
};

class SmtpPeer {
public:
    // With a user, AUTH LOGIN is offered (only after STARTTLS); with tls, STARTTLS is required.
    explicit SmtpPeer(bool tls = false, const QString& user = QString(), const QString& password = QString());
    // STARTTLS with the server certificate (chain) and key given, e.g. issued by a test's own
    // authority.
    SmtpPeer(const QByteArray& certificatePem, const QByteArray& keyPem, const QString& user, const QString& password);
    ~SmtpPeer();
    bool running() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // The stored messages, oldest first (raw bytes as received).
    QList<QByteArray> messages() const;
    // A stored message read by Python's email package: "from", "to", "subject" (decoded), "date",
    // "body" (the text part), "attachments": [{"filename", "content_type", "base64"}].
    QJsonObject parse(const QByteArray& message) const;
    QString log();

private:
    void start(const QByteArray& certificatePem, const QByteArray& keyPem, const QString& user, const QString& password);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// A free UDP port on 127.0.0.1 at this moment.
quint16 FreeUdpPort();
