/*
 * Carries out the two logins of the mail client: POP3-before-SMTP and the SMTP AUTH LOGIN
 * exchange, both through the shared SmtpDialogue and MailTls. Pop3 opens the connection and then
 * blocks in WaitFor, while Pop3Line advances a step counter with each reply: greeting, STLS,
 * handshake, USER, PASS, QUIT. Encrypted resumes that sequence once the handshake is done. Smtp
 * marks the dialogue as awaiting Auth so that Answer replies to the server's questions, then waits
 * for m_accepted. The username and password are stored as members because the later steps read
 * them.
 */
#include "MailLogin.h"

#include "MailComposition.h"
#include "MailErrors.h"
#include "MailTls.h"
#include "SmtpDialogue.h"

using namespace MailComposition;

MailLogin::MailLogin(SmtpDialogue& dialogue, MailTls& tls) : m_dialogue(dialogue), m_tls(tls) {}

// The host and credentials are stored and the step reset before anything can fail, since Pop3Line
// and sendUser read them as replies arrive during the wait.
bool MailLogin::Pop3(const QString& host, quint16 port, const QString& username, const QString& password, int seconds) {
    m_dialogue.Tell(QStringLiteral("Connecting to POP3 Server (") + host + QStringLiteral(")..."));
    m_host = host;
    m_username = username;
    m_password = password;
    m_pop3Done = false;
    m_pop3Step = 0;
    if (host.isEmpty()) {
        m_dialogue.Fail(MailErrors::kBadPop3Host);
        return false;
    }
    if (!m_dialogue.OpenPop3(host, port)) {
        m_dialogue.ReportFailure();
        return false;
    }
    // Returns when m_pop3Done turns true or the time runs out; the connection is closed either way
    // before the outcome is judged.
    m_dialogue.WaitFor(m_pop3Done, seconds, false);
    m_dialogue.ClosePop3();
    m_pop3Step = 0;
    // A failure recorded during the wait, such as a refused reply, is checked first, so it is not
    // also reported as a timeout.
    if (m_dialogue.Failed()) return false;
    if (!m_pop3Done) {
        m_dialogue.Fail(MailErrors::kPop3Timeout);
        return false;
    }
    m_dialogue.Tell(QStringLiteral("POP3 Authentication Successful..."));
    return true;
}

// Step 3 is set before sending, so the reply to USER is handled in case 3; control characters are
// stripped so that the username cannot end the line and start another command.
void MailLogin::sendUser() {
    m_pop3Step = 3;
    m_dialogue.SendLine("USER " + Bytes(StripControlCharacters(m_username)));
}

void MailLogin::Pop3Line(const QString& line) {
    if (!line.startsWith(QStringLiteral("+OK"), Qt::CaseInsensitive)) {
        // When STLS itself is refused on an unencrypted connection, the not-encrypted reason is
        // added before the server's reply, so the explanation gives both.
        if (m_pop3Step == 1 && !m_tls.Encrypted()) m_dialogue.AddError(MailErrors::kNotEncrypted);
        m_pop3Done = false;
        m_pop3Step = 0;
        m_dialogue.Fail(MailErrors::Respuesta(line, true));
        return;
    }
    switch (m_pop3Step) {
        case 0:  // the greeting: encryption first, so the password never travels in clear
            if (m_tls.Encrypted()) {
                sendUser();
            } else {
                m_pop3Step = 1;
                m_dialogue.SendLine("STLS");
            }
            break;
        case 1:  // STLS accepted: USER follows once the connection is encrypted
            m_pop3Step = 2;
            m_tls.StartPop3(m_host);
            break;
        // USER was accepted, so the password follows, stripped of control characters like the
        // username.
        case 3:
            m_pop3Step = 4;
            m_dialogue.SendLine("PASS " + Bytes(StripControlCharacters(m_password)));
            break;
        case 4:
            m_pop3Step = 5;
            m_dialogue.SendLine("QUIT");
            break;
        case 2:
            break;  // nothing is expected while the handshake runs
        // Step 5: the +OK to QUIT ends the login successfully and releases the wait in Pop3.
        default:
            m_pop3Done = true;
            m_pop3Step = 0;
            break;
    }
}

void MailLogin::Encrypted() {
    // Only at step 2, after STLS was accepted, does encryption trigger USER; at any other step it
    // sends nothing.
    if (m_pop3Step == 2) sendUser();
}

bool MailLogin::Smtp(bool offered, const QString& username, const QString& password, int seconds) {
    if (!offered) {
        m_dialogue.Tell(QStringLiteral("Login Not Supported by Host, Continuing..."));
        return true;
    }
    // Without encryption the login is refused before anything is sent, so the password never goes
    // out in clear.
    if (!m_tls.Encrypted()) {
        m_dialogue.Fail(MailErrors::kNotEncrypted);
        return false;
    }
    m_username = username;
    m_password = password;
    m_dialogue.Tell(QStringLiteral("Sending Login Authentication..."));
    m_accepted = false;
    // Auth is set before AUTH LOGIN goes out, so Answer treats the server's questions as ours; the
    // wait lasts at least 5 seconds, so a limit of 2 still waits 5.
    m_dialogue.Await(SmtpDialogue::Pending::Auth);
    m_dialogue.SendLine("AUTH LOGIN");
    m_dialogue.WaitFor(m_accepted, qMax(5, seconds), false);
    m_dialogue.Await(SmtpDialogue::Pending::Other);
    if (!m_accepted) {
        m_dialogue.Tell(MailErrors::kLoginFailed.texto);
        // Both reasons are added only when nothing has failed yet; an earlier failure keeps its
        // own explanation.
        if (!m_dialogue.Failed()) {
            m_dialogue.AddError(MailErrors::kLoginFailed);
            m_dialogue.Fail(MailErrors::kTimeout);
        }
        return false;
    }
    m_dialogue.Tell(QStringLiteral("Host Login OK!"));
    // An accepted login still gives false if the dialogue failed during it.
    return !m_dialogue.Failed();
}

void MailLogin::Answer(const QString& reply) {
    // Only inside our own login, and only over an encrypted connection, is anything answered.
    // Servers word the question differently ("Username:", "User Name"): spaces do not count.
    const QString question = DecodeBase64String(reply.mid(3).remove(QStringLiteral("\r\n")).trimmed()).remove(QLatin1Char(' '));
    // mid(3) drops the three-digit reply code. The username question is tested first, and any
    // other question gets "*" in reply.
    const bool ours = m_dialogue.Awaited() == SmtpDialogue::Pending::Auth && m_tls.Encrypted();
    // Base64Text already ends in CR LF, which is why SendRaw is used rather than SendLine.
    if (ours && question.contains(QStringLiteral("username"), Qt::CaseInsensitive)) m_dialogue.SendRaw(Base64Text(m_username).toLatin1());
    else if (ours && question.contains(QStringLiteral("password"), Qt::CaseInsensitive))
        m_dialogue.SendRaw(Base64Text(m_password).toLatin1());
    else m_dialogue.SendLine("*");  // cancels the exchange
}
