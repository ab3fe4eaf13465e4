#include "MailTls.h"

#include "MailLogin.h"
#include "SmtpDialogue.h"
#include "clsSendMail.h"

#include <QSslSocket>

void MailTls::Attach(clsSendMail& mail) {
    QSslSocket* socket = mail.m_socket;
    QObject::connect(socket, &QSslSocket::encrypted, &mail, [&mail] {
        mail.m_encrypted = true;
        MailLogin::Pop3Encrypted(mail);
    });
    QObject::connect(socket, &QSslSocket::sslErrors, &mail, [&mail](const QList<QSslError>&) {
        // Without a login the upgrade only guards against listeners, so an untrusted certificate is
        // still better than clear text. With a login the handshake fails and nothing is sent.
        if (!(mail.m_pop3 ? mail.m_usePopAuth : mail.m_useAuth)) mail.m_socket->ignoreSslErrors();
    });
}

bool MailTls::StartTls(clsSendMail& mail) {
    mail.m_pending = clsSendMail::Pending::StartTls;
    mail.m_positive = false;
    SmtpDialogue::SendLine(mail, "STARTTLS");
    if (!SmtpDialogue::WaitFor(mail, mail.m_positive, mail.m_connectTimeout, true)) return false;
    mail.m_replies.Clear();  // nothing said before the handshake counts after it
    mail.m_socket->startClientEncryption();
    if (!SmtpDialogue::WaitFor(mail, mail.m_encrypted, mail.m_connectTimeout, true)) return false;
    return true;
}

void MailTls::StartPop3(clsSendMail& mail) {
    mail.m_replies.Clear();  // nothing said before the handshake counts after it
    mail.m_socket->setPeerVerifyName(mail.m_pop3Host);
    mail.m_socket->startClientEncryption();
}
