#pragma once
// The encryption of the mail client's connections: an SMTP connection is upgraded with STARTTLS
// whenever the server offers it, a POP3 one with STLS. A certificate the system does not trust
// stops the handshake only when a login is asked for, so that no user name or password goes to a
// host that is not the one named; without a login the upgrade still keeps listeners out, and the
// send goes on.
//
// Its state: whether the connection is encrypted, and whether the handshake under way must meet a
// trusted certificate. It works on the dialogue (SmtpDialogue) that owns it and the socket.

#include <QString>

class QSslSocket;
class SmtpDialogue;

class MailTls {
public:
    // Follows `socket`: its handshakes' outcome and the certificates it is shown.
    MailTls(SmtpDialogue& dialogue, QSslSocket& socket);

    bool Encrypted() const { return m_encrypted; }
    // The connection has ended: the next one starts in clear.
    void Forget() { m_encrypted = false; }
    // STARTTLS, then the handshake, each within `seconds`: false when either did not succeed
    // (reported). `loginFollows`: a certificate the system does not trust stops the handshake.
    bool StartTls(int seconds, bool loginFollows);
    // The POP3 server accepted STLS: the handshake with `host` begins, for a login; the socket says
    // when it has ended.
    void StartPop3(const QString& host);

private:
    SmtpDialogue& m_dialogue;
    QSslSocket& m_socket;
    bool m_encrypted = false;
    bool m_trustRequired = false;
};
