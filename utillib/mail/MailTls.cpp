#include "MailTls.h"

#include "SmtpDialogue.h"

#include <QSslSocket>

MailTls::MailTls(SmtpDialogue& dialogue, QSslSocket& socket) : m_dialogue(dialogue), m_socket(socket) {
    QObject::connect(&socket, &QSslSocket::encrypted, &dialogue, [this] { m_encrypted = true; });
    QObject::connect(&socket, &QSslSocket::sslErrors, &dialogue, [this](const QList<QSslError>&) {
        // Without a login the upgrade only guards against listeners, so an untrusted certificate is
        // still better than clear text. With a login the handshake fails and nothing is sent.
        if (!m_trustRequired) m_socket.ignoreSslErrors();
    });
}

bool MailTls::StartTls(int seconds, bool loginFollows) {
    if (!m_dialogue.Command("STARTTLS", SmtpDialogue::Pending::StartTls, seconds)) return false;
    m_dialogue.ForgetReplies();  // nothing said before the handshake counts after it
    m_trustRequired = loginFollows;
    m_socket.startClientEncryption();
    return m_dialogue.WaitFor(m_encrypted, seconds, true);
}

void MailTls::StartPop3(const QString& host) {
    m_dialogue.ForgetReplies();  // nothing said before the handshake counts after it
    m_trustRequired = true;
    m_socket.setPeerVerifyName(host);
    m_socket.startClientEncryption();
}
