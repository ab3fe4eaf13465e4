#pragma once
// The mail client's dialogue with its server, over the socket the dialogue owns: the connection
// (tried again when refused, the greeting, EHLO or else HELO, the encryption and the logins the
// settings ask for), the replies read and answered, the waits for them, the envelope and the
// message of a send with its attachments, the goodbye (QUIT) and the report of a failure. It tells
// its stages and its outcome through its signals, which the client passes on as its own.
//
// What it promises:
// - A send ends in exactly one of SendSuccesful or SendFailed, whose explanation is the error list
//   (MailErrors), every text followed by CR LF, given with its Spanish words; the report empties
//   the list.
// - A failure seen inside the socket's read handler is reported at once, but its goodbye waits
//   until the handler has returned (at the next turn of the events, or at the end of the call that
//   is waiting, SayGoodbye): while the handler runs the socket reads on without telling anyone, and
//   a server that keeps sending would fill memory for the whole goodbye.
// - While a failure is being reported or the goodbye said, nothing the server says or does is
//   reported again.
//
// Its state is the connection's: what the socket has delivered (SmtpReplyReader), what the reply
// awaited answers, what the server offered after EHLO, the progress of a send. The encryption
// (MailTls) and the logins (MailLogin) are its parts with their own state; they work on this
// dialogue through the interface below.

#include "MailComposition.h"
#include "MailErrors.h"
#include "MailLogin.h"
#include "MailTls.h"
#include "SmtpReplyReader.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QSslSocket;

class SmtpDialogue : public QObject {
    Q_OBJECT

public:
    // What a connection is made with: the client's properties at the time of the call.
    struct Settings {
        QString host;     // the SMTP server
        QString address;  // its address when the MX answer gave it, else "" (the host is resolved)
        quint16 port = 25;
        qint32 connectRetry = 4;
        qint32 connectTimeout = 30;  // seconds, for the connection, the greeting and the logins
        qint32 messageTimeout = 60;  // seconds, for every reply of a send
        QString from;                // the sender: its domain greets the server
        bool login = false;          // AUTH LOGIN after the greeting
        bool pop3Login = false;      // the POP3 login before the SMTP connection
        QString pop3Host;
        quint16 pop3Port = 110;
        QString username, password;
    };
    struct Attachment {
        QString path, name;
        bool embedded = false;  // a picture the HTML body refers to
    };
    // One message as the client has checked and prepared it.
    struct Message {
        // The header lines' values; its date and boundary are set when the data phase begins.
        MailComposition::MessageHeader header;
        QStringList bcc;  // recipients of the envelope only
        QByteArray body;  // ready for the data phase (MailComposition::PrepareMessage)
        QList<Attachment> attachments;
        bool uuencode = false;  // the attachments uuencoded in a plain message, else MIME parts
        qint64 total = 0;       // the estimate of the bytes the send writes, which drives Progress
    };
    // What the reply awaited answers: a refusal of EHLO means an old server, greeted again with
    // HELO; a 334 question is answered only within AUTH LOGIN; a connection the server closes
    // while nothing is awaited is no failure.
    enum class Pending { None, Greeting, Ehlo, Helo, StartTls, Auth, Other };

    // `errors` is the client's error list, which explains a failure.
    explicit SmtpDialogue(MailErrors& errors);
    // A connection still open is closed with a goodbye, and nothing is reported.
    ~SmtpDialogue() override;

    // ---- For the client
    bool IsOpen() const;
    // Opens the connection when it is not open: the POP3 login first when asked, then the
    // connection, the greeting, the encryption and the login. False when it failed (reported, but
    // for an unexpected error).
    bool Open(const Settings& settings);
    // The send of a checked message, over the open connection or a new one; the connection is
    // closed afterwards unless `stayOpen`. Its outcome is one signal, SendSuccesful or SendFailed,
    // but for an exception, which the caller reports.
    void Send(const Settings& settings, const Message& message, bool stayOpen);
    // Says goodbye (QUIT, a reply awaited for 2 s) and closes the connection.
    void Close();
    // The goodbye a failure seen inside the read handler left for later, if it is still due.
    void SayGoodbye();
    // Reports the failure the error list explains (SendFailed) and closes the connection.
    void ReportFailure();
    // Adds `reason` to the error list and reports the failure.
    void Fail(const MailErrors::Fallo& reason);

    // ---- For its parts, the encryption and the logins
    void Tell(const QString& status);
    void AddError(const MailErrors::Fallo& fallo);
    // True once a failure has been reported in the current stage.
    bool Failed() const { return m_failed; }
    void Await(Pending pending) { m_pending = pending; }
    Pending Awaited() const { return m_pending; }
    void SendLine(const QByteArray& line);
    void SendRaw(const QByteArray& bytes);
    // Waits for `flag` (or a failure) within `seconds`; a time-out is reported when asked.
    bool WaitFor(const bool& flag, int seconds, bool reportTimeout);
    // Sends `command`, which `pending` answers, and waits for a positive reply within `seconds`:
    // false when none came (reported).
    bool Command(const QByteArray& command, Pending pending, int seconds);
    // Forgets what the socket delivered and the lines of an unfinished reply: nothing said before
    // a handshake counts after it.
    void ForgetReplies();
    // A connection for the POP3 login, whose lines go to it one by one: false, with the reason in
    // the error list, when no attempt succeeded.
    bool OpenPop3(const QString& host, quint16 port);
    // Closes the POP3 connection without a goodbye and without a report.
    void ClosePop3();

signals:
    void SendSuccesful();
    // `explanation` in the client's words, `palabras` in the user's (Spanish).
    void SendFailed(const QString& explanation, const QString& palabras);
    void Status(const QString& status);
    void Progress(qint32 percent);

private:
    void onReadyRead();
    // A reply past the bounds of one reply: a failure, whatever its code.
    void failReply(const QString& text);
    void handleReply(const QString& text);
    void onSocketError();
    void onBytesWritten(qint64 bytes);
    // Connects to `address` (or `host` when empty) at `port`, as many times as ConnectRetry says:
    // false, with the reason in the error list, when no attempt succeeded.
    bool connectWithRetries(const QString& host, const QString& address, quint16 port);
    bool greet();
    // One attachment, as a MIME part of the message with `boundary` (`embedded`: a picture of its
    // HTML body) or uuencoded.
    bool sendFile(const Attachment& attachment, const QString& boundary, bool uuencode, bool embedded);
    // Waits while the socket holds more than 4 KB not yet written, as long as the amount moves.
    bool waitForQueue();

    MailErrors& m_errors;
    QSslSocket* m_socket;
    SmtpReplyReader m_replies;
    MailTls m_tls;
    MailLogin m_login;
    Settings m_settings;  // those of the connection under way

    // The reading of the replies
    bool m_pop3 = false;  // the lines go to the POP3 login
    bool m_inReadHandler = false;
    bool m_goodbyePending = false;
    Pending m_pending = Pending::None;

    // What the replies said
    bool m_positive = false;
    bool m_dataReady = false;
    bool m_authOffered = false;
    bool m_authAnnounced = false;
    bool m_startTlsOffered = false;
    bool m_ehloRefused = false;

    // The connection and the failures
    bool m_connected = false;
    bool m_connecting = false;
    QString m_lastSocketError;
    QAbstractSocket::SocketError m_lastSocketErrorCode = QAbstractSocket::UnknownSocketError;
    bool m_failed = false;
    bool m_reporting = false;
    bool m_failureReported = false;

    // The progress of a send
    bool m_sending = false;
    bool m_chunkSent = false;
    qint64 m_bytesSent = 0;
    qint64 m_total = 0;
    qint32 m_lastPercent = -1;
};
