/*
 * Carries one SMTP exchange over a QSslSocket it owns, with MailTls for STARTTLS and MailLogin for
 * the POP3 and AUTH LOGIN logins. Open connects, optionally after a POP3 login on the same socket,
 * waits for the greeting and greets; Send then issues MAIL FROM, RCPT TO, DATA, the message and
 * its final ".". Replies reach onReadyRead, which sets flags (m_positive, m_dataReady, the offered
 * extensions) that WaitFor and EventWait::Until poll while the event loop runs. Every failure goes
 * through Fail into MailErrors and out once as SendFailed, and m_reporting keeps a goodbye from
 * reporting anything.
 */
#include "SmtpDialogue.h"

#include "AttachmentEncoder.h"
#include "Clock.h"
#include "EventWait.h"
#include "MailErrors.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslSocket>

#include <cmath>

using namespace MailComposition;

namespace {

// Ends every command line; SendLine appends it.
const QByteArray kCrLf("\r\n");

// What the socket takes from the system before the replies in it are read. Without a bound it
// takes all that waits, and a server sending at loopback speed had 13 MB waiting at a time.
constexpr qint64 kSocketBuffer = 256 * 1024;

}  // namespace

// The socket is a child of this object, so it is destroyed with it; the read buffer bound makes
// readyRead deliver at most kSocketBuffer bytes at a time.
SmtpDialogue::SmtpDialogue(MailErrors& errors)
    : m_errors(errors), m_socket(new QSslSocket(this)), m_tls(*this, *m_socket), m_login(*this, m_tls) {
    m_socket->setReadBufferSize(kSocketBuffer);
    connect(m_socket, &QSslSocket::readyRead, this, [this] { onReadyRead(); });
    connect(m_socket, &QSslSocket::connected, this, [this] { m_connected = true; });
    connect(m_socket, &QSslSocket::disconnected, this, [this] { m_connected = false; });
    connect(m_socket, &QSslSocket::errorOccurred, this, [this] { onSocketError(); });
    connect(m_socket, &QSslSocket::bytesWritten, this, [this](qint64 bytes) { onBytesWritten(bytes); });
    // After the encryption's own follower, which marks the connection encrypted.
    connect(m_socket, &QSslSocket::encrypted, this, [this] { m_login.Encrypted(); });
}

// Only a socket that is not unconnected gets a QUIT; m_reporting makes any reply or socket error
// during it emit nothing.
SmtpDialogue::~SmtpDialogue() {
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_reporting = true;  // no reports from a dying object
        Close();
    }
}

// ---------------------------------------------------------------- replies

void SmtpDialogue::onReadyRead() {
    // After a failure nothing the server says counts until the goodbye.
    if (m_socket->state() != QAbstractSocket::ConnectedState || m_goodbyePending) {
        // Drained so the bytes neither pile up in the socket nor raise readyRead again.
        m_socket->readAll();
        return;
    }
    // Restored to the saved value rather than to false, so a nested call leaves the outer one
    // still marked; ReportFailure reads the flag to choose between closing now and closing later.
    const bool nested = m_inReadHandler;
    m_inReadHandler = true;
    const auto restore = qScopeGuard([this, nested] { m_inReadHandler = nested; });
    m_replies.Append(m_socket->readAll());
    while (!m_goodbyePending) {
        // The reader splits POP3 lines or SMTP replies by mode; the loop stops as soon as a
        // failure asks for the goodbye, leaving later replies unhandled.
        const std::optional<SmtpReplyReader::Reply> reply = m_replies.Next(m_pop3);
        if (!reply) break;
        if (reply->tooLong) failReply(reply->text);
        else if (m_pop3) m_login.Pop3Line(reply->text);
        else handleReply(reply->text);
    }
    if (m_goodbyePending) m_replies.Clear();
    // A line without end that grows without bound is not a reply either.
    if (const std::optional<SmtpReplyReader::Reply> overlong = m_replies.Overlong()) failReply(overlong->text);
}

void SmtpDialogue::failReply(const QString& text) {
    if (m_reporting) return;  // a goodbye that goes wrong changes nothing
    Fail(MailErrors::RespuestaDemasiadoLarga(text));
}

// Turns a reply code into flags. For the EHLO reply "250-AUTH LOGIN PLAIN\r\n250 STARTTLS", mid(4)
// gives "AUTH LOGIN PLAIN" and "STARTTLS", setting m_authOffered and m_startTlsOffered; splitting
// on "=" also reads "AUTH=LOGIN" as AUTH plus LOGIN.
void SmtpDialogue::handleReply(const QString& text) {
    const QString code = text.left(3).toUpper();
    if (code == QLatin1String("220") || code == QLatin1String("221") || code == QLatin1String("251")) {
        m_positive = true;
    } else if (code == QLatin1String("250")) {
        // The extensions of an EHLO reply, one per line after the code.
        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
            const QString ext = line.mid(4).trimmed().toUpper();
            const QStringList words = ext.split(QRegularExpression(QStringLiteral("[\\s=]+")), Qt::SkipEmptyParts);
            if (!words.isEmpty() && words[0] == QLatin1String("AUTH") && words.mid(1).contains(QStringLiteral("LOGIN")))
                m_authOffered = true;
            if (ext == QLatin1String("STARTTLS")) m_startTlsOffered = true;
        }
        // Any "auth=login" anywhere in the reply, in any case; Send then adds AUTH= to MAIL FROM.
        if (text.contains(QStringLiteral("auth=login"), Qt::CaseInsensitive)) m_authAnnounced = true;
        m_positive = true;
    } else if (code == QLatin1String("235")) {
        m_login.Accepted();
    } else if (code == QLatin1String("334")) {
        m_login.Answer(text);
    } else if (code == QLatin1String("354")) {
        m_dataReady = true;
    } else if (code == QLatin1String("211") || code == QLatin1String("214")) {
        // informative only
    } else if (m_pending == Pending::Ehlo && code.startsWith(QLatin1Char('5'))) {
        m_ehloRefused = true;  // an old server: greeted again with HELO
    } else {
        if (m_reporting) return;  // a goodbye that goes wrong changes nothing
        // Every code not matched above, e.g. a 4xx or 5xx to MAIL FROM or RCPT TO, or a 5xx to
        // HELO, ends the send.
        Fail(MailErrors::Respuesta(text));
    }
}

// While connectWithRetries runs, errors are only recorded; a remote close with no command pending
// is not a failure, and the report names the POP3 or SMTP server according to the connection open.
void SmtpDialogue::onSocketError() {
    const QString description = m_socket->errorString();
    if (m_connecting) {
        m_lastSocketError = description;  // the attempt loop decides
        m_lastSocketErrorCode = m_socket->error();
        return;
    }
    if (m_failed || m_reporting) return;  // already reported
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError && m_pending == Pending::None) return;
    const QString servidor = m_pop3 ? m_settings.pop3Host + QLatin1Char(':') + QString::number(m_settings.pop3Port)
                                    : m_settings.host + QLatin1Char(':') + QString::number(m_settings.port);
    Fail(MailErrors::DeLaConexion(description, m_socket->error(), servidor));
}

// Because m_sending is set before MAIL FROM, command bytes count as well as the message. With
// m_total 1000, 125 bytes gives 12.5, rounded to 12, and 135 bytes gives 14; Progress is emitted
// only when the value changes and the socket is connected.
void SmtpDialogue::onBytesWritten(qint64 bytes) {
    m_chunkSent = true;
    if (!m_sending) return;  // the greeting and the goodbye are not part of the message
    m_bytesSent += bytes;
    qint32 percent = 0;
    if (m_total > 0) {
        const float ratio = float(m_bytesSent) / float(m_total) * 100.0f;
        percent = qint32(std::nearbyint(ratio));  // halves to even
        if (percent > 100) percent = 100;
    }
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        if (m_socket->state() == QAbstractSocket::ConnectedState) emit Progress(percent);
    }
}

// ---------------------------------------------------------------- failures

void SmtpDialogue::Tell(const QString& status) { emit Status(status); }

// Records a reason without failing; the next ReportFailure tells it.
void SmtpDialogue::AddError(const MailErrors::Fallo& fallo) { m_errors.Add(fallo); }

void SmtpDialogue::Fail(const MailErrors::Fallo& reason) {
    m_failed = true;
    m_errors.Add(reason);
    ReportFailure();
}

// The m_reporting guard keeps a Fail raised while reporting from emitting a second SendFailed;
// Take empties the collected errors into a single explanation.
void SmtpDialogue::ReportFailure() {
    if (m_reporting) return;
    m_reporting = true;
    m_sending = false;
    m_failed = true;
    const MailErrors::Explicacion explanation = m_errors.Take();
    m_failureReported = true;
    emit SendFailed(explanation.texto, explanation.palabras);
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        if (m_inReadHandler) {
            // Not here: while the read handler runs, the socket reads on into its buffer without
            // telling anyone, and a server that keeps sending fills memory for the whole wait.
            // The goodbye comes once the handler has returned, at the next turn of the events or
            // at the end of the call that is waiting, whichever is first.
            m_goodbyePending = true;
            m_replies.Clear();
            // Queued, so SayGoodbye runs from the event loop after the handler has returned.
            QMetaObject::invokeMethod(
                this, [this] { SayGoodbye(); }, Qt::QueuedConnection);
        } else {
            Close();
        }
    }
    // Close clears m_failed before its QUIT, so it is set again for the calls still waiting.
    m_failed = true;
    m_reporting = false;
}

// Does nothing when Close has already run, since Close and connectWithRetries clear
// m_goodbyePending.
void SmtpDialogue::SayGoodbye() {
    if (!m_goodbyePending) return;
    const bool reporting = m_reporting;
    m_reporting = true;
    Close();
    m_reporting = reporting;
    m_failed = true;
}

// ---------------------------------------------------------------- connection

bool SmtpDialogue::IsOpen() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

void SmtpDialogue::SendRaw(const QByteArray& bytes) {
    // Bytes given while not connected are dropped; callers find out through IsOpen or m_failed.
    if (IsOpen()) m_socket->write(bytes);
}

void SmtpDialogue::SendLine(const QByteArray& line) { SendRaw(line + kCrLf); }

// Less than one second returns false without a report. The flag is checked before m_failed, so a
// flag set alongside a failure still counts as success.
bool SmtpDialogue::WaitFor(const bool& flag, int seconds, bool reportTimeout) {
    if (seconds < 1) return false;
    EventWait::Until([&] { return flag || m_failed; }, seconds * 1000);
    if (flag) return true;
    if (m_failed) return false;
    if (reportTimeout) Fail(MailErrors::kTimeout);
    return false;
}

// m_positive is cleared before sending, so only a 220, 221, 250 or 251 to this command ends the
// wait.
bool SmtpDialogue::Command(const QByteArray& command, Pending pending, int seconds) {
    m_pending = pending;
    m_positive = false;
    SendLine(command);
    return WaitFor(m_positive, seconds, true);
}

void SmtpDialogue::ForgetReplies() { m_replies.Clear(); }

// Up to connectRetry attempts, one second apart; a connectRetry of 0 tries nothing and fails. Each
// attempt waits connectTimeout seconds for connected or unconnected, so a refused port ends it at
// once. The verify name stays the host even when an address is dialled.
bool SmtpDialogue::connectWithRetries(const QString& host, const QString& address, quint16 port) {
    m_lastSocketError.clear();
    m_lastSocketErrorCode = QAbstractSocket::UnknownSocketError;
    m_connecting = true;
    for (int attempt = 0; attempt < m_settings.connectRetry; ++attempt) {
        if (IsOpen()) {
            m_connected = true;
            break;
        }
        if (attempt > 0) EventWait::Pause(1000);  // a refused port is tried again after a moment
        m_goodbyePending = false;                 // nothing of an earlier connection is left to close
        m_socket->abort();
        m_socket->setPeerVerifyName(host);
        m_socket->connectToHost(address.isEmpty() ? host : address, port);
        EventWait::Until([&] { return m_connected || m_socket->state() == QAbstractSocket::UnconnectedState; },
                         m_settings.connectTimeout * 1000);
        if (m_connected) break;
    }
    m_connecting = false;
    if (m_connected) return true;
    m_socket->abort();
    // Recorded only; the caller reports it.
    m_errors.Add(MailErrors::SinConexion(host + QStringLiteral(":") + QString::number(port), m_lastSocketError, m_lastSocketErrorCode));
    return false;
}

bool SmtpDialogue::OpenPop3(const QString& host, quint16 port) {
    m_failed = m_connected = false;
    // Set before connecting so the greeting is read in POP3 mode and handed to MailLogin.
    m_pop3 = true;
    m_replies.Clear();
    if (connectWithRetries(host, QString(), port)) return true;
    m_pop3 = false;
    return false;
}

void SmtpDialogue::ClosePop3() {
    m_pop3 = false;
    m_reporting = true;  // closing the POP3 connection is not a failure
    m_goodbyePending = false;
    // No QUIT is sent here; m_reporting keeps errors raised by the abort unreported, and Forget
    // makes the SMTP connection start in clear.
    m_socket->abort();
    m_reporting = false;
    m_tls.Forget();
}

bool SmtpDialogue::greet() {
    const QString& from = m_settings.from;
    const QString domain = from.contains(QLatin1Char('@')) ? from.section(QLatin1Char('@'), 1) : from;
    const QByteArray name = Bytes(StripControlCharacters(domain));
    const int seconds = m_settings.connectTimeout;
    auto ehlo = [&] {
        // Reset each time because after STARTTLS only the repeated EHLO's answer counts.
        m_authOffered = m_authAnnounced = m_startTlsOffered = m_ehloRefused = false;
        m_pending = Pending::Ehlo;
        m_positive = false;
        SendLine("EHLO " + name);
        // Ends on the EHLO reply or its refusal; after a positive reply the WaitFor below returns
        // at once.
        EventWait::Until([&] { return m_positive || m_ehloRefused || m_failed; }, seconds * 1000);
        if (m_ehloRefused) {
            m_pending = Pending::Helo;
            m_positive = false;
            SendLine("HELO " + name);
        }
        return WaitFor(m_positive, seconds, true);
    };
    Tell(QStringLiteral("Initializing Communications..."));
    if (!ehlo()) return false;
    if (m_startTlsOffered && !m_tls.Encrypted()) {
        if (!m_tls.StartTls(seconds, m_settings.login) || !ehlo()) return false;
    }
    // Without a login configured the greeting alone suffices.
    return !m_settings.login || m_login.Smtp(m_authOffered, m_settings.username, m_settings.password, seconds);
}

bool SmtpDialogue::Open(const Settings& settings) {
    try {
        if (IsOpen()) return true;
        m_settings = settings;
        if (m_socket->state() != QAbstractSocket::UnconnectedState) m_socket->abort();
        m_tls.Forget();
        // The POP3 login runs first on the same socket, so the flags below are reset after it.
        if (settings.pop3Login &&
            !m_login.Pop3(settings.pop3Host, settings.pop3Port, settings.username, settings.password, settings.connectTimeout))
            return false;
        m_positive = m_dataReady = m_authOffered = m_authAnnounced = false;
        m_failed = m_connected = false;
        m_replies.Clear();
        Tell(QStringLiteral("Connecting to SMTP Server (") + settings.host + QStringLiteral(")..."));
        m_pending = Pending::Greeting;
        if (!connectWithRetries(settings.host, settings.address, settings.port)) {
            Fail(MailErrors::kTimeout);
            return false;
        }
        // No timeout is reported here; a missing greeting is reported as kTimeout below.
        WaitFor(m_positive, settings.connectTimeout, false);
        if (m_failed) return false;
        if (m_positive && IsOpen()) return greet();
        Fail(MailErrors::kTimeout);
        return false;
    } catch (const std::exception&) {
        // Nothing is reported here; Send adds kTimeout when no error was recorded.
        return false;
    }
}

void SmtpDialogue::Close() {
    m_goodbyePending = false;
    m_replies.Clear();
    if (m_socket->state() == QAbstractSocket::UnconnectedState) return;
    Tell(QStringLiteral("Closing Connection..."));
    if (IsOpen()) {
        const bool reporting = m_reporting;
        m_reporting = true;  // what happens while saying goodbye is not reported
        m_pending = Pending::Other;
        m_positive = false;
        // m_reporting is true, so a failing reply to QUIT reports nothing; up to two seconds are
        // given for the 221 or a disconnect.
        m_failed = false;
        SendLine("QUIT");
        EventWait::Until([&] { return m_positive || !IsOpen(); }, 2000);
        m_reporting = reporting;
    }
    m_pending = Pending::None;
    m_socket->abort();
    m_connected = false;
    m_tls.Forget();
}

// ---------------------------------------------------------------- sending

bool SmtpDialogue::sendFile(const Attachment& attachment, const QString& boundary, bool uuencode, bool embedded) {
    // An open error is reported with false, a read error found after the tail with true. Uuencoded
    // pieces go out unpaced, with a 1 ms pause every 50; others each wait up to two seconds for
    // bytesWritten.
    AttachmentEncoder file(attachment.path, attachment.name, uuencode, boundary, embedded);
    if (!file.Open()) {
        Fail(MailErrors::DelAdjunto(file.Error(), attachment.path, false));
        return false;
    }
    SendRaw(file.Head());
    int pieces = 0;
    QByteArray piece;
    while (file.Next(piece)) {
        if (m_failed) return false;  // reported already
        if (!IsOpen()) {
            Fail(MailErrors::kSocketNotOpen);
            return false;
        }
        if (file.Uuencoded()) {
            SendRaw(piece);
            if (++pieces % 50 == 0) EventWait::Pause(1);
        } else {
            m_chunkSent = false;
            SendRaw(piece);
            EventWait::Until([&] { return m_chunkSent || m_failed; }, 2000);
        }
    }
    SendRaw(file.Tail());
    if (!file.Error().isEmpty()) {
        Fail(MailErrors::DelAdjunto(file.Error(), attachment.path, true));
        return false;
    }
    return true;
}

// Keeps the socket's write queue near 4096 bytes between attachments; each round waits
// messageTimeout seconds, at least one, for the queue to change, and a queue that does not move is
// a timeout.
bool SmtpDialogue::waitForQueue() {
    while (IsOpen() && m_socket->bytesToWrite() > 4096) {
        const qint64 queued = m_socket->bytesToWrite();
        const bool moved =
            EventWait::Until([&] { return m_failed || !IsOpen() || m_socket->bytesToWrite() != queued || m_socket->bytesToWrite() < 4096; },
                             qMax(1, m_settings.messageTimeout) * 1000);
        if (m_failed) return false;
        if (!moved) {
            Fail(MailErrors::kTimeout);
            return false;
        }
    }
    return !m_failed;
}

void SmtpDialogue::Send(const Settings& settings, const Message& message, bool stayOpen) {
    m_failureReported = false;
    m_settings = settings;
    m_total = message.total;
    m_failed = false;
    m_lastPercent = -1;

    // Makes sure an Open that failed without a report still yields exactly one SendFailed.
    if (!IsOpen() && !Open(settings)) {
        if (!m_failureReported) {
            if (m_errors.IsEmpty()) m_errors.Add(MailErrors::kTimeout);
            ReportFailure();
        }
        return;
    }

    const int seconds = settings.messageTimeout;
    const QString& from = message.header.from;
    m_bytesSent = 0;
    m_sending = true;
    m_pending = Pending::Other;
    Tell(QStringLiteral("Sending Sender Information..."));
    QByteArray mailFrom = "MAIL FROM: <" + Bytes(from) + ">";
    if (m_authAnnounced) mailFrom += " AUTH=" + Bytes(from);
    if (!Command(mailFrom, Pending::Other, seconds) || m_failed) return;

    Tell(QStringLiteral("Sending Recipient Information..."));
    // To, then Cc, then Bcc; the first refused address ends the send.
    for (const QStringList* list : {&message.header.to, &message.header.cc, &message.bcc}) {
        for (const QString& address : *list) {
            if (!Command("RCPT TO: <" + Bytes(address) + ">", Pending::Other, seconds) || m_failed) return;
        }
    }

    Tell(QStringLiteral("Sending Message..."));
    m_dataReady = false;
    SendLine("DATA");
    // DATA is answered with 354, so the wait is on m_dataReady, not m_positive.
    if (!WaitFor(m_dataReady, seconds, true) || m_failed) return;

    // Cleared before the message so only the reply to "." ends the final wait.
    m_positive = false;
    MessageHeader h = message.header;
    h.now = Clock::instance().now();
    // The boundary is derived from the same time that the headers carry.
    h.boundary = Boundary(h.now);
    SendRaw(Headers(h));
    SendRaw(message.body + kCrLf + kCrLf + kCrLf);

    for (const Attachment& attachment : message.attachments) {
        const bool embedded = h.related && attachment.embedded;
        Tell((embedded ? QStringLiteral("Sending Embedded File, ") : QStringLiteral("Sending Attachment, ")) + attachment.name +
             QStringLiteral("..."));
        // The part is sent as embedded only for an HTML message; the queue must drain before the
        // next attachment.
        if (!sendFile(attachment, h.boundary, message.uuencode, attachment.embedded && h.html) || !waitForQueue()) return;
    }
    if (h.multipart) SendRaw("--" + h.boundary.toLatin1() + "--" + kCrLf);
    SendLine(".");
    if (!WaitFor(m_positive, seconds, true) || m_failed) return;

    m_sending = false;
    // Sent as 100 whatever the last rounded value was.
    emit Progress(100);
    m_lastPercent = 100;
    Tell(QStringLiteral("Transmission Complete..."));
    m_pending = Pending::None;
    // With stayOpen the next Send finds the connection open and skips Open.
    if (!stayOpen) Close();
    emit SendSuccesful();
}
