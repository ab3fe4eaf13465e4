#pragma once
// The encryption of the mail client's connections: an SMTP connection is upgraded with STARTTLS
// whenever the server offers it, a POP3 one with STLS. A certificate the system does not trust
// stops the handshake only when a login is asked for, so that no user name or password goes to a
// host that is not the one named; without a login the upgrade still keeps listeners out, and the
// send goes on.

class clsSendMail;

class MailTls {
public:
    // Follows the client's socket: its handshakes' outcome and the certificates it is shown.
    static void Attach(clsSendMail& mail);
    // STARTTLS, then the handshake, each within the connection's time-out: false when either did
    // not succeed (reported).
    static bool StartTls(clsSendMail& mail);
    // The POP3 server accepted STLS: the handshake begins; the login goes on once it has ended.
    static void StartPop3(clsSendMail& mail);
};
