#pragma once
// The logins of the mail client: to the POP3 server before sending (UsePopAuthentication: STLS,
// USER, PASS, QUIT), and AUTH LOGIN after the greeting of an SMTP server that offers it
// (UseAuthentication). The user name and the password travel only over an encrypted connection
// (MailTls), and only in answer to a question of the client's own login.

#include <QString>

class clsSendMail;

class MailLogin {
public:
    // The POP3 login before the SMTP connection: false when it did not succeed (reported).
    static bool Pop3(clsSendMail& mail);
    // One line of the POP3 server: the login's next step, or its failure.
    static void Pop3Line(clsSendMail& mail, const QString& line);
    // The POP3 connection has become encrypted: the login goes on with the user name.
    static void Pop3Encrypted(clsSendMail& mail);
    // AUTH LOGIN once the SMTP server has greeted: true when the send may go on (logged in, or a
    // server without the login, which the status says).
    static bool Smtp(clsSendMail& mail);
    // The answer to the server's question (a 334 reply): the user name or the password, in base64,
    // within the client's own login over an encrypted connection; else "*", which ends the exchange.
    static void Answer(clsSendMail& mail, const QString& reply);
};
