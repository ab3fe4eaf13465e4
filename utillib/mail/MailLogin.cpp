#include "MailLogin.h"

#include "MailComposition.h"
#include "MailTls.h"
#include "SmtpDialogue.h"
#include "clsSendMail.h"

#include <QSslSocket>

using namespace MailComposition;

namespace {
const QString kPop3Timeout = QStringLiteral("Timeout occurred: The POP3 Host did not respond to the request");
const QString kLoginFailed = QStringLiteral("Host Login Failed!");
const QString kNotEncrypted =
    QStringLiteral("Login not attempted: the connection to the host is not encrypted, and the password is never sent in clear");
}  // namespace

bool MailLogin::Pop3(clsSendMail& mail) {
    emit mail.Status(QStringLiteral("Connecting to POP3 Server (") + mail.m_pop3Host + QStringLiteral(")..."));
    mail.m_failed = mail.m_connected = mail.m_pop3Done = false;
    mail.m_pop3Step = 0;
    if (mail.m_pop3Host.isEmpty()) {
        mail.addError(clsSendMail::kBadPop3Host);
        SmtpDialogue::ReportFailure(mail);
        return false;
    }
    mail.m_pop3 = true;
    mail.m_replies.Clear();
    if (!SmtpDialogue::ConnectWithRetries(mail, mail.m_pop3Host, QString(), mail.m_pop3Port)) {
        mail.m_pop3 = false;
        SmtpDialogue::ReportFailure(mail);
        return false;
    }
    SmtpDialogue::WaitFor(mail, mail.m_pop3Done, mail.m_connectTimeout, false);
    mail.m_pop3 = false;
    mail.m_reporting = true;  // closing the POP3 connection is not a failure
    mail.m_goodbyePending = false;
    mail.m_socket->abort();
    mail.m_reporting = false;
    mail.m_encrypted = false;
    if (mail.m_failed) return false;
    if (!mail.m_pop3Done) {
        mail.addError(kPop3Timeout);
        SmtpDialogue::ReportFailure(mail);
        return false;
    }
    emit mail.Status(QStringLiteral("POP3 Authentication Successful..."));
    return true;
}

void MailLogin::Pop3Line(clsSendMail& mail, const QString& line) {
    if (!line.startsWith(QStringLiteral("+OK"), Qt::CaseInsensitive)) {
        if (mail.m_pop3Step == 1 && !mail.m_encrypted) mail.addError(kNotEncrypted);
        mail.m_pop3Done = false;
        mail.m_pop3Step = 0;
        mail.m_failed = true;
        mail.addError(line);
        SmtpDialogue::ReportFailure(mail);
        return;
    }
    // Steps: 0 greeting, 1 STLS sent, 2 encrypting, 3 USER sent, 4 PASS sent, 5 QUIT sent.
    switch (mail.m_pop3Step) {
        case 0:  // the greeting: encryption first, so the password never travels in clear
            if (mail.m_encrypted) {
                mail.m_pop3Step = 3;
                SmtpDialogue::SendLine(mail, "USER " + Bytes(StripControlCharacters(mail.m_username)));
            } else {
                mail.m_pop3Step = 1;
                SmtpDialogue::SendLine(mail, "STLS");
            }
            break;
        case 1:  // STLS accepted: USER follows once the connection is encrypted
            mail.m_pop3Step = 2;
            MailTls::StartPop3(mail);
            break;
        case 3:
            mail.m_pop3Step = 4;
            SmtpDialogue::SendLine(mail, "PASS " + Bytes(StripControlCharacters(mail.m_password)));
            break;
        case 4:
            mail.m_pop3Step = 5;
            SmtpDialogue::SendLine(mail, "QUIT");
            break;
        case 2:
            break;  // nothing is expected while the handshake runs
        default:
            mail.m_pop3Done = true;
            mail.m_pop3Step = 0;
            break;
    }
}

void MailLogin::Pop3Encrypted(clsSendMail& mail) {
    if (mail.m_pop3 && mail.m_pop3Step == 2) {
        mail.m_pop3Step = 3;
        SmtpDialogue::SendLine(mail, "USER " + Bytes(StripControlCharacters(mail.m_username)));
    }
}

bool MailLogin::Smtp(clsSendMail& mail) {
    if (!mail.m_authOffered) {
        emit mail.Status(QStringLiteral("Login Not Supported by Host, Continuing..."));
        return true;
    }
    if (!mail.m_encrypted) {
        mail.addError(kNotEncrypted);
        SmtpDialogue::ReportFailure(mail);
        return false;
    }
    emit mail.Status(QStringLiteral("Sending Login Authentication..."));
    mail.m_loginAccepted = false;
    mail.m_pending = clsSendMail::Pending::Auth;
    SmtpDialogue::SendLine(mail, "AUTH LOGIN");
    SmtpDialogue::WaitFor(mail, mail.m_loginAccepted, qMax(5, mail.m_connectTimeout), false);
    mail.m_pending = clsSendMail::Pending::Other;
    if (!mail.m_loginAccepted) {
        emit mail.Status(kLoginFailed);
        if (!mail.m_failed) {
            mail.addError(kLoginFailed);
            mail.addError(clsSendMail::kTimeout);
            SmtpDialogue::ReportFailure(mail);
        }
        return false;
    }
    emit mail.Status(QStringLiteral("Host Login OK!"));
    return !mail.m_failed;
}

void MailLogin::Answer(clsSendMail& mail, const QString& reply) {
    // Only inside our own login, and only over an encrypted connection, is anything answered.
    // Servers word the question differently ("Username:", "User Name"): spaces do not count.
    const QString question = DecodeBase64String(reply.mid(3).remove(QStringLiteral("\r\n")).trimmed()).remove(QLatin1Char(' '));
    const bool ours = mail.m_pending == clsSendMail::Pending::Auth && mail.m_encrypted;
    if (ours && question.contains(QStringLiteral("username"), Qt::CaseInsensitive))
        SmtpDialogue::SendRaw(mail, Base64Text(mail.m_username).toLatin1());
    else if (ours && question.contains(QStringLiteral("password"), Qt::CaseInsensitive))
        SmtpDialogue::SendRaw(mail, Base64Text(mail.m_password).toLatin1());
    else SmtpDialogue::SendLine(mail, "*");  // cancels the exchange
}
