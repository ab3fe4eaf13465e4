#pragma once
// The mail client's dialogue with its server, over the socket each client owns: the connection
// (tried again when refused, the greeting, EHLO or else HELO, the encryption and the login the
// settings ask for), the replies read and answered, the waits for them, the envelope and the
// message of a send with its attachments, the goodbye (QUIT) and the report of a failure.
//
// A failure seen inside the socket's read handler is reported at once, but its goodbye waits until
// the handler has returned (at the next turn of the events, or at the end of the call that is
// waiting, SayGoodbye): while the handler runs the socket reads on without telling anyone, and a
// server that keeps sending would fill memory for the whole goodbye.

#include <QByteArray>
#include <QString>

class clsSendMail;

class SmtpDialogue {
public:
    // Follows the client's socket: what it reads, its connection, its errors, what it has written.
    static void Attach(clsSendMail& mail);
    // Opens the connection when it is not open (without a host, to the exchanger of the first
    // recipient's domain), greets, encrypts and logs in: false when it failed (reported, but for
    // an unexpected error).
    static bool Open(clsSendMail& mail);
    // Says goodbye (QUIT, a reply awaited for 2 s) and closes the connection.
    static void Close(clsSendMail& mail);
    // The send: its checks, then MAIL FROM, RCPT TO, DATA, the message and its attachments, and
    // ".". Its outcome is one signal of the client, SendSuccesful or SendFailed; nothing throws.
    static void Send(clsSendMail& mail);
    // The goodbye a failure seen inside the read handler left for later, if it is still due.
    static void SayGoodbye(clsSendMail& mail);
    // Reports the failure the error list explains (SendFailed) and closes the connection.
    static void ReportFailure(clsSendMail& mail);
    // Waits for `flag` (or a failure) within `seconds`; a time-out is reported when asked.
    static bool WaitFor(clsSendMail& mail, const bool& flag, int seconds, bool reportTimeout);
    static void SendLine(clsSendMail& mail, const QByteArray& line);
    static void SendRaw(clsSendMail& mail, const QByteArray& bytes);
    // Connects to `address` (or `host` when empty) at `port`, as many times as ConnectRetry says:
    // false, with the reason in the error list, when no attempt succeeded.
    static bool ConnectWithRetries(clsSendMail& mail, const QString& host, const QString& address, quint16 port);
    static bool SocketOpen(const clsSendMail& mail);

private:
    static void onReadyRead(clsSendMail& mail);
    // A reply past the bounds of one reply: a failure, whatever its code.
    static void failReply(clsSendMail& mail, const QString& text);
    static void handleReply(clsSendMail& mail, const QString& text);
    static void onSocketError(clsSendMail& mail);
    static void onBytesWritten(clsSendMail& mail, qint64 bytes);
    static bool greet(clsSendMail& mail);
    static QString recipientDomain(const clsSendMail& mail);
    // The estimate of the bytes a send writes, which drives Progress.
    static void computeTotal(clsSendMail& mail);
    static bool sendFile(clsSendMail& mail, qsizetype index);
    // Waits while the socket holds more than 4 KB not yet written, as long as the amount moves.
    static bool waitForQueue(clsSendMail& mail);
};
