#pragma once
// The logins of the mail client: to the POP3 server before sending (UsePopAuthentication: STLS,
// USER, PASS, QUIT), and AUTH LOGIN after the greeting of an SMTP server that offers it
// (UseAuthentication). The user name and the password travel only over an encrypted connection
// (MailTls), and only in answer to a question of the client's own login.
//
// Its state: the account of the login under way, the step the POP3 login has reached, and whether
// the server has accepted. It works on the dialogue (SmtpDialogue) that owns it and hands it the
// lines and replies that concern a login.

#include <QString>

class MailTls;
class SmtpDialogue;

class MailLogin {
public:
    MailLogin(SmtpDialogue& dialogue, MailTls& tls);

    // The POP3 login before the SMTP connection, each stage within `seconds`: false when it did not
    // succeed (reported).
    bool Pop3(const QString& host, quint16 port, const QString& username, const QString& password, int seconds);
    // One line of the POP3 server: the login's next step, or its failure.
    void Pop3Line(const QString& line);
    // The connection has become encrypted: a POP3 login that waited for it goes on with the user
    // name.
    void Encrypted();
    // AUTH LOGIN once the SMTP server has greeted, within `seconds` (at least 5): true when the send
    // may go on (logged in, or a server that did not offer the login, which the status says).
    bool Smtp(bool offered, const QString& username, const QString& password, int seconds);
    // The server accepted the login (a 235 reply).
    void Accepted() { m_accepted = true; }
    // The answer to the server's question (a 334 reply): the user name or the password, in base64,
    // within the client's own login over an encrypted connection; else "*", which ends the exchange.
    void Answer(const QString& reply);

private:
    void sendUser();

    SmtpDialogue& m_dialogue;
    MailTls& m_tls;
    QString m_host;
    QString m_username, m_password;
    // Steps: 0 greeting, 1 STLS sent, 2 encrypting, 3 USER sent, 4 PASS sent, 5 QUIT sent.
    int m_pop3Step = 0;
    bool m_pop3Done = false;
    bool m_accepted = false;
};
