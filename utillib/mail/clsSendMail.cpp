#include "clsSendMail.h"

#include "AttachmentEncoder.h"
#include "Clock.h"
#include "EventWait.h"
#include "MailComposition.h"
#include "MailLogin.h"
#include "MailTls.h"
#include "NetworkChecks.h"
#include "SettingsStore.h"
#include "VbError.h"
#include "modMXQuery.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslSocket>

#include <cmath>

using namespace MailComposition;

namespace {

const QByteArray kCrLf("\r\n");

const QString kBadBcc = QStringLiteral("Invalid Bcc: Recipient E-mail Address");
const QString kBadCc = QStringLiteral("Invalid Cc: Recipient E-mail Address");
const QString kBadTo = QStringLiteral("Missing or Invalid Recipient E-mail Address");
const QString kBadPort = QStringLiteral("Invalid Remote Port");
const QString kHtmlNeedsMime = QStringLiteral("Sending HTML requires MIME encoding");
const QString kNoRecipient = QStringLiteral("No Recipient E-mail Address Specified");
const QString kTooMany = QStringLiteral("Too many recipients");
const QString kSocketNotOpen = QStringLiteral("Socket not Open");
const QString kNoConnection = QStringLiteral("Could not connect to the host");

// What the socket takes from the system before the replies in it are read. Without a bound it
// takes all that waits, and a server sending at loopback speed had 13 MB waiting at a time.
constexpr qint64 kSocketBuffer = 256 * 1024;

bool isTrueText(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok && v != 0;
}
QString boolText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

qint32 numberOr(const QString& text, qint32 fallback) {
    bool ok = false;
    const qint32 v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString cleanItem(QString item) {
    item.remove(QStringLiteral("\r\n"));
    item.remove(QLatin1Char('\t'));
    return item.trimmed();
}

}  // namespace

clsSendMail::clsSendMail(QObject* parent) : QObject(parent), m_socket(new QSslSocket(this)) {
    m_socket->setReadBufferSize(kSocketBuffer);
    connect(m_socket, &QSslSocket::readyRead, this, &clsSendMail::onReadyRead);
    connect(m_socket, &QSslSocket::connected, this, [this] { m_connected = true; });
    connect(m_socket, &QSslSocket::disconnected, this, [this] { m_connected = false; });
    connect(m_socket, &QSslSocket::errorOccurred, this, [this] { onSocketError(); });
    connect(m_socket, &QSslSocket::bytesWritten, this, &clsSendMail::onBytesWritten);
    MailTls::Attach(*this);
    loadSettings();
}

clsSendMail::~clsSendMail() {
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_reporting = true;  // no reports from a dying object
        closeConnection();
    }
}

// ---------------------------------------------------------------- settings

void clsSendMail::loadSettings() {
    auto get = [](const QString& key, const QString& fallback) {
        try {
            return SettingsStore::GetSetting(settingsApplication(), settingsSection(), key, fallback);
        } catch (...) {
            return QString();
        }
    };
    m_persistent = isTrueText(get(QStringLiteral("PersistentSettings"), QStringLiteral("0")));
    if (!m_persistent) return;
    m_connectRetry = numberOr(get(QStringLiteral("ConnectRetry"), QStringLiteral("4")), 4);
    m_connectTimeout = numberOr(get(QStringLiteral("ConnectTimeout"), QStringLiteral("30")), 30);
    m_validation = numberOr(get(QStringLiteral("EmailValidation"), QStringLiteral("1")), 1);
    m_encodeType = numberOr(get(QStringLiteral("EncodeType"), QStringLiteral("0")), 0);
    m_from = get(QStringLiteral("From"), QString()).trimmed();
    m_fromDisplayName = get(QStringLiteral("FromDisplayName"), QString());
    m_messageTimeout = numberOr(get(QStringLiteral("MessageTimeout"), QStringLiteral("60")), 60);
    m_pop3Host = get(QStringLiteral("Pop3Host"), QString());
    m_smtpHost = get(QStringLiteral("RemoteHost"), QString());
    m_hostValidation = numberOr(get(QStringLiteral("SMTPHostValidation"), QStringLiteral("3")), 3);
    m_smtpPort = numberOr(get(QStringLiteral("RemotePort"), QStringLiteral("25")), 25);
    m_useAuth = isTrueText(get(QStringLiteral("UseAuthentication"), QStringLiteral("False")));
    m_usePopAuth = isTrueText(get(QStringLiteral("UsePopAuthentication"), QStringLiteral("False")));
    m_username = get(QStringLiteral("Username"), QString());
}

void clsSendMail::save(const QString& key, const QString& value) const {
    if (!m_persistent) return;
    try {
        SettingsStore::SaveSetting(settingsApplication(), settingsSection(), key, value);
    } catch (...) {
        // A setting that cannot be written only means it is not remembered.
    }
}

// ---------------------------------------------------------------- property rules

QString clsSendMail::joined(const QStringList& list) const { return list.join(m_delimiter); }

QStringList clsSendMail::splitList(const QString& value) const {
    if (value.isEmpty()) return {};
    const QStringList parts = m_delimiter.isEmpty() ? QStringList{value} : value.split(m_delimiter);
    QStringList out;
    for (const QString& p : parts) out.append(cleanItem(p));
    return out;
}

void clsSendMail::addError(const QString& text) {
    if (!m_errors.contains(text)) m_errors.append(text);
}
void clsSendMail::removeError(const QString& text) { m_errors.removeAll(text); }

void clsSendMail::validateList(const QStringList& items, const QString& errorText) {
    removeError(errorText);
    for (const QString& item : items) {
        // Control characters, blanks and angle brackets never pass, whatever the validation mode.
        if (!IsSafeAddress(item) || (m_validation == 1 && !MailComposition::IsValidEmailAddress(item))) {
            addError(errorText);
            return;
        }
    }
}

QString clsSendMail::Attachment() const { return joined(m_attachments); }

void clsSendMail::setAttachment(const QString& value) {
    m_attachments = value.isEmpty() ? QStringList() : (m_delimiter.isEmpty() ? QStringList{value} : value.split(m_delimiter));
    for (QString& path : m_attachments) path = path.trimmed();
    m_attachmentNames.clear();
    m_embedded.clear();
    m_attachmentBytes = 0;
    removeError(kNoFile);
    // Every path keeps its name and flag, missing or not: the three lists stay the same length.
    for (const QString& path : m_attachments) {
        m_attachmentNames.append(path.mid(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1));
        m_embedded.append(false);
        const QFileInfo info(path);
        if (info.isFile()) m_attachmentBytes += info.size();
        else addError(kNoFile);
    }
}

void clsSendMail::setBccRecipient(const QString& value) {
    m_bcc = splitList(value);
    validateList(m_bcc, kBadBcc);
}
void clsSendMail::setCcDisplayName(const QString& value) { m_ccNames = splitList(value); }
void clsSendMail::setCcRecipient(const QString& value) {
    m_cc = splitList(value);
    validateList(m_cc, kBadCc);
}
void clsSendMail::setRecipient(const QString& value) {
    m_to = splitList(value);
    validateList(m_to, kBadTo);
}
void clsSendMail::setRecipientDisplayName(const QString& value) { m_toNames = splitList(value); }

void clsSendMail::setConnectRetry(qint32 value) {
    if (value >= 1 && value <= 20) m_connectRetry = value;
    save(QStringLiteral("ConnectRetry"), QString::number(value));
}
void clsSendMail::setConnectTimeout(qint32 value) {
    if (value >= 1 && value <= 120) m_connectTimeout = value;
    save(QStringLiteral("ConnectTimeout"), QString::number(value));
}

void clsSendMail::setContentBase(const QString& value) {
    QString v = StripControlCharacters(value);
    if (!v.isEmpty()) {
        v.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!v.contains(QStringLiteral("http://"), Qt::CaseInsensitive)) v.prepend(QStringLiteral("http://"));
        if (!v.endsWith(QLatin1Char('/'))) v += QLatin1Char('/');
    }
    m_contentBase = v;
}

void clsSendMail::setDelimiter(const QString& value) { m_delimiter = value.left(1); }

void clsSendMail::setEmailAddressValidation(qint32 value) {
    m_validation = value;
    save(QStringLiteral("EmailValidation"), QString::number(value));
}
void clsSendMail::setEncodeType(qint32 value) {
    m_encodeType = value;
    save(QStringLiteral("EncodeType"), QString::number(value));
}

void clsSendMail::setFrom(const QString& value) {
    m_from = value.trimmed();
    validateList(m_from.isEmpty() ? QStringList{} : QStringList{m_from}, kBadFrom);
    if (m_from.isEmpty() && m_validation == 1) addError(kBadFrom);
    save(QStringLiteral("From"), value);
}
void clsSendMail::setFromDisplayName(const QString& value) {
    m_fromDisplayName = value.trimmed();
    save(QStringLiteral("FromDisplayName"), m_fromDisplayName);
}

void clsSendMail::UseSender(const QString& address, const QString& displayName) {
    const bool persistent = m_persistent;
    m_persistent = false;
    setFrom(address);
    setFromDisplayName(displayName);
    m_persistent = persistent;
}

QString clsSendMail::Message() const { return m_message; }

void clsSendMail::setMessage(const QString& value) {
    m_message = value;
    m_bodyCharset = BodyCharset(value);
    m_prepared = PrepareMessage(Bytes(value), !FitsLatin1(value));
    m_eightBit = HasEightBit(m_prepared);
}

void clsSendMail::setMessageTimeout(qint32 value) {
    m_messageTimeout = value < 0 ? -value : value;
    save(QStringLiteral("MessageTimeout"), QString::number(value));
}

void clsSendMail::setPersistentSettings(bool value) {
    m_persistent = value;
    save(QStringLiteral("PersistentSettings"), boolText(value));
}

void clsSendMail::setPriority(qint32 value) {
    m_priority = value;
    if (value == 1) m_priorityText = QStringLiteral("High");
    else if (value == 3) m_priorityText = QStringLiteral("Normal");
    else if (value == 5) m_priorityText = QStringLiteral("Low");
}

void clsSendMail::setReplyToAddress(const QString& value) {
    QString v = StripControlCharacters(value).trimmed();
    v.remove(QLatin1Char('<'));
    v.remove(QLatin1Char('>'));
    m_replyTo = v;
}

bool clsSendMail::acceptHost(QString value, const QString& errorText) const {
    Q_UNUSED(errorText);
    value.remove(QChar(0));
    if (value.isEmpty()) return true;
    if (HasControlCharacters(value)) return false;
    switch (m_hostValidation) {
        case 1:
            return IsValidDomain(value);
        case 2: {
            QString host = value, time, size;
            bool dataOk = false;
            return Ping(host, time, size, dataOk);
        }
        case 3:
            return !GetIPAddress(value).isEmpty();
        default:
            return true;
    }
}

void clsSendMail::setPOP3Host(const QString& value) {
    QString v = value;
    v.remove(QChar(0));
    if (acceptHost(v, kBadPop3Host)) {
        removeError(kBadPop3Host);
        m_pop3Host = v;
        save(QStringLiteral("Pop3Host"), v);
    } else {
        addError(kBadPop3Host);
    }
}

void clsSendMail::setSMTPHost(const QString& value) {
    QString v = value;
    v.remove(QChar(0));
    if (acceptHost(v, kBadSmtpHost)) {
        removeError(kBadSmtpHost);
        m_smtpHost = v;
        save(QStringLiteral("RemoteHost"), v);
    } else {
        addError(kBadSmtpHost);
    }
}

void clsSendMail::setSMTPHostValidation(qint32 value) {
    m_hostValidation = value;
    save(QStringLiteral("SMTPHostValidation"), QString::number(value));
    if (!m_smtpHost.isEmpty()) setSMTPHost(m_smtpHost);
}

void clsSendMail::setSMTPPort(qint32 value) {
    if (value >= 1 && value <= 65535) {
        m_smtpPort = value;
        removeError(kBadPort);
    } else {
        addError(kBadPort);
    }
    save(QStringLiteral("RemotePort"), QString::number(value));
}

void clsSendMail::setUseAuthentication(bool value) {
    m_useAuth = value;
    save(QStringLiteral("UseAuthentication"), boolText(value));
}
void clsSendMail::setUsePopAuthentication(bool value) {
    m_usePopAuth = value;
    save(QStringLiteral("UsePopAuthentication"), boolText(value));
}
void clsSendMail::setUsername(const QString& value) {
    m_username = value;
    save(QStringLiteral("Username"), value);
}

// ---------------------------------------------------------------- small operations

QString clsSendMail::GetContentType(const QString& strFile, const QString& strDefault) const {
    return MailComposition::GetContentType(strFile, strDefault);
}

bool clsSendMail::IsValidEmailAddress(const QString& AddressString) const { return MailComposition::IsValidEmailAddress(AddressString); }

QString clsSendMail::DecodeBase64String(const QString& str2Decode) const { return MailComposition::DecodeBase64String(str2Decode); }

QString clsSendMail::GetIPAddress(const QString& sHostName) const { return NetworkChecks::AddressOf(sHostName); }

QString clsSendMail::GetIPHost() const { return NetworkChecks::LocalHostName(); }

QString clsSendMail::MXQuery(const QString& IPDomain) {
    const QString domain = IPDomain.trimmed();
    emit Status(domain.isEmpty() ? QStringLiteral("Performing MX Query") : QStringLiteral("Performing MX Query, Domain: ") + domain);
    try {
        return modMXQuery::QueryMX(domain);
    } catch (const VbError& e) {
        emit Status(e.description());
        return QString();
    }
}

bool clsSendMail::Ping(QString& host, QString& echoTime, QString& size, bool& dataOk) const {
    return NetworkChecks::Ping(host, echoTime, size, dataOk);
}

// ---------------------------------------------------------------- replies

void clsSendMail::onReadyRead() {
    // After a failure nothing the server says counts until the goodbye.
    if (m_socket->state() != QAbstractSocket::ConnectedState || m_goodbyePending) {
        m_socket->readAll();
        return;
    }
    const bool nested = m_inReadHandler;
    m_inReadHandler = true;
    const auto restore = qScopeGuard([this, nested] { m_inReadHandler = nested; });
    m_replies.Append(m_socket->readAll());
    while (!m_goodbyePending) {
        const std::optional<SmtpReplyReader::Reply> reply = m_replies.Next(m_pop3);
        if (!reply) break;
        if (reply->tooLong) failReply(reply->text);
        else if (m_pop3) MailLogin::Pop3Line(*this, reply->text);
        else handleReply(reply->text);
    }
    if (m_goodbyePending) m_replies.Clear();
    // A line without end that grows without bound is not a reply either.
    if (const std::optional<SmtpReplyReader::Reply> overlong = m_replies.Overlong()) failReply(overlong->text);
}

void clsSendMail::failReply(const QString& text) {
    if (m_reporting) return;  // a goodbye that goes wrong changes nothing
    m_failed = true;
    addError(text);
    reportFailure();
}

void clsSendMail::handleReply(const QString& text) {
    const QString code = text.left(3).toUpper();
    const Pending pending = m_pending;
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
        if (text.contains(QStringLiteral("auth=login"), Qt::CaseInsensitive)) m_authAnnounced = true;
        m_positive = true;
    } else if (code == QLatin1String("235")) {
        m_loginAccepted = true;
    } else if (code == QLatin1String("334")) {
        MailLogin::Answer(*this, text);
    } else if (code == QLatin1String("354")) {
        m_dataReady = true;
    } else if (code == QLatin1String("211") || code == QLatin1String("214")) {
        // informative only
    } else if (pending == Pending::Ehlo && code.startsWith(QLatin1Char('5'))) {
        m_ehloRefused = true;  // an old server: greeted again with HELO
    } else {
        if (m_reporting) return;  // a goodbye that goes wrong changes nothing
        if (code == QLatin1String("-ER")) {
            m_pop3Done = false;
            m_pop3Step = 0;
        }
        m_failed = true;
        addError(text);
        reportFailure();
    }
}

void clsSendMail::onSocketError() {
    const QString description = m_socket->errorString();
    if (m_connecting) {
        m_lastSocketError = description;  // the attempt loop decides
        return;
    }
    if (m_failed || m_reporting) return;  // already reported
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError && m_pending == Pending::None) return;
    m_failed = true;
    addError(description);
    reportFailure();
}

void clsSendMail::onBytesWritten(qint64 bytes) {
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

void clsSendMail::reportFailure() {
    if (m_reporting) return;
    m_reporting = true;
    m_sending = false;
    m_failed = true;
    QString explanation;
    for (const QString& e : m_errors) explanation += e + QStringLiteral("\r\n");
    m_errors.clear();
    m_failureReported = true;
    emit SendFailed(explanation);
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        if (m_inReadHandler) {
            // Not here: while the read handler runs, the socket reads on into its buffer without
            // telling anyone, and a server that keeps sending fills memory for the whole wait.
            // The goodbye comes once the handler has returned, at the next turn of the events or
            // at the end of the call that is waiting, whichever is first.
            m_goodbyePending = true;
            m_replies.Clear();
            QMetaObject::invokeMethod(this, &clsSendMail::sayGoodbye, Qt::QueuedConnection);
        } else {
            closeConnection();
        }
    }
    m_failed = true;
    m_reporting = false;
}

void clsSendMail::sayGoodbye() {
    if (!m_goodbyePending) return;
    const bool reporting = m_reporting;
    m_reporting = true;
    closeConnection();
    m_reporting = reporting;
    m_failed = true;
}

// ---------------------------------------------------------------- connection

bool clsSendMail::socketOpen() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

void clsSendMail::sendRaw(const QByteArray& bytes) {
    if (socketOpen()) m_socket->write(bytes);
}

void clsSendMail::sendLine(const QByteArray& line) { sendRaw(line + kCrLf); }

bool clsSendMail::waitFor(const bool& flag, int seconds, bool reportTimeout) {
    if (seconds < 1) return false;
    EventWait::Until([&] { return flag || m_failed; }, seconds * 1000);
    if (flag) return true;
    if (m_failed) return false;
    if (reportTimeout) {
        addError(kTimeout);
        reportFailure();
    }
    return false;
}

bool clsSendMail::connectWithRetries(const QString& host, const QString& address, quint16 port) {
    m_lastSocketError.clear();
    m_connecting = true;
    for (int attempt = 0; attempt < m_connectRetry; ++attempt) {
        if (socketOpen()) {
            m_connected = true;
            break;
        }
        if (attempt > 0) EventWait::Pause(1000);  // a refused port is tried again after a moment
        m_goodbyePending = false;                 // nothing of an earlier connection is left to close
        m_socket->abort();
        m_socket->setPeerVerifyName(host);
        m_socket->connectToHost(address.isEmpty() ? host : address, port);
        EventWait::Until([&] { return m_connected || m_socket->state() == QAbstractSocket::UnconnectedState; }, m_connectTimeout * 1000);
        if (m_connected) break;
    }
    m_connecting = false;
    if (m_connected) return true;
    m_socket->abort();
    addError(kNoConnection + QStringLiteral(" ") + host + QStringLiteral(":") + QString::number(port) +
             (m_lastSocketError.isEmpty() ? QString() : QStringLiteral(": ") + m_lastSocketError));
    return false;
}

bool clsSendMail::greet() {
    const QString domain = m_from.contains(QLatin1Char('@')) ? m_from.section(QLatin1Char('@'), 1) : m_from;
    const QByteArray name = Bytes(StripControlCharacters(domain));
    auto ehlo = [&] {
        m_authOffered = m_authAnnounced = m_startTlsOffered = m_ehloRefused = false;
        m_pending = Pending::Ehlo;
        m_positive = false;
        sendLine("EHLO " + name);
        EventWait::Until([&] { return m_positive || m_ehloRefused || m_failed; }, m_connectTimeout * 1000);
        if (m_ehloRefused) {
            m_pending = Pending::Helo;
            m_positive = false;
            sendLine("HELO " + name);
        }
        return waitFor(m_positive, m_connectTimeout, true);
    };
    emit Status(QStringLiteral("Initializing Communications..."));
    if (!ehlo()) return false;
    if (m_startTlsOffered && !m_encrypted) {
        if (!MailTls::StartTls(*this) || !ehlo()) return false;
    }
    return !m_useAuth || MailLogin::Smtp(*this);
}

bool clsSendMail::openConnection() {
    try {
        if (socketOpen()) return true;
        if (m_socket->state() != QAbstractSocket::UnconnectedState) m_socket->abort();
        if (m_smtpHost.isEmpty()) {
            // Without a smarthost the message goes to the exchanger of the recipient's domain.
            m_smtpHost = MXQuery(recipientDomain());
            m_connectAddress = m_smtpHost.isEmpty() ? QString() : modMXQuery::AddressOf(m_smtpHost);
            if (m_smtpHost.isEmpty()) {
                addError(kBadSmtpHost);
                reportFailure();
                return false;
            }
        }
        m_encrypted = false;
        if (m_usePopAuth && !MailLogin::Pop3(*this)) return false;
        m_positive = m_dataReady = m_authOffered = m_authAnnounced = m_loginAccepted = false;
        m_failed = m_connected = false;
        m_replies.Clear();
        emit Status(QStringLiteral("Connecting to SMTP Server (") + m_smtpHost + QStringLiteral(")..."));
        m_pending = Pending::Greeting;
        if (!connectWithRetries(m_smtpHost, m_connectAddress, quint16(m_smtpPort))) {
            addError(kTimeout);
            reportFailure();
            return false;
        }
        waitFor(m_positive, m_connectTimeout, false);
        if (m_failed) return false;
        if (m_positive && socketOpen()) return greet();
        addError(kTimeout);
        reportFailure();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

void clsSendMail::closeConnection() {
    m_goodbyePending = false;
    m_replies.Clear();
    if (m_socket->state() == QAbstractSocket::UnconnectedState) return;
    emit Status(QStringLiteral("Closing Connection..."));
    if (socketOpen()) {
        const bool reporting = m_reporting;
        m_reporting = true;  // what happens while saying goodbye is not reported
        m_pending = Pending::Other;
        m_positive = false;
        m_failed = false;
        sendLine("QUIT");
        EventWait::Until([&] { return m_positive || !socketOpen(); }, 2000);
        m_reporting = reporting;
    }
    m_pending = Pending::None;
    m_socket->abort();
    m_connected = false;
    m_encrypted = false;
}

bool clsSendMail::Connect() {
    m_keepOpen = true;
    m_failureReported = false;
    const bool open = openConnection();
    sayGoodbye();
    return open;
}

void clsSendMail::Disconnect() {
    m_keepOpen = false;
    closeConnection();
}

QString clsSendMail::recipientDomain() const {
    for (const QStringList* list : {&m_to, &m_cc, &m_bcc})
        for (const QString& a : *list)
            if (a.contains(QLatin1Char('@'))) return a.section(QLatin1Char('@'), -1);
    return QString();
}

// ---------------------------------------------------------------- sending

void clsSendMail::computeTotal() {
    qint64 total = 93 + m_from.size();
    if (m_useAuth) total += 25 + m_from.size() + (m_username.size() + m_password.size()) * 4 / 3;
    for (qsizetype i = 0; i < m_to.size(); ++i) total += 2 * m_to[i].size() + 15 + (i > 0 ? 6 : 0);
    for (const QString& a : m_cc) total += 2 * a.size() + 15;
    for (const QString& a : m_bcc) total += 2 * a.size() + 15;
    for (const QString& n : m_toNames) total += n.size() + 11;
    for (const QString& n : m_ccNames) total += n.size() + 11;
    total += m_subject.size() + 11 + m_prepared.size() + 6 + 400;  // subject, body and the fixed header lines
    total += m_attachmentBytes * 4 / 3 + m_attachments.size() * 200;
    m_total = total;
}

bool clsSendMail::sendFile(qsizetype index) {
    AttachmentEncoder file(m_attachments[index], m_attachmentNames[index], m_encodeType == 1, m_boundary,
                           m_embedded.value(index) && m_asHtml);
    if (!file.Open()) {
        addError(file.Error());
        reportFailure();
        return false;
    }
    sendRaw(file.Head());
    int pieces = 0;
    QByteArray piece;
    while (file.Next(piece)) {
        if (m_failed) return false;  // reported already
        if (!socketOpen()) {
            addError(kSocketNotOpen);
            reportFailure();
            return false;
        }
        if (file.Uuencoded()) {
            sendRaw(piece);
            if (++pieces % 50 == 0) EventWait::Pause(1);
        } else {
            m_chunkSent = false;
            sendRaw(piece);
            EventWait::Until([&] { return m_chunkSent || m_failed; }, 2000);
        }
    }
    sendRaw(file.Tail());
    if (!file.Error().isEmpty()) {
        addError(file.Error());
        reportFailure();
        return false;
    }
    return true;
}

bool clsSendMail::waitForQueue() {
    while (socketOpen() && m_socket->bytesToWrite() > 4096) {
        const qint64 queued = m_socket->bytesToWrite();
        const bool moved = EventWait::Until(
            [&] { return m_failed || !socketOpen() || m_socket->bytesToWrite() != queued || m_socket->bytesToWrite() < 4096; },
            qMax(1, m_messageTimeout) * 1000);
        if (m_failed) return false;
        if (!moved) {
            addError(kTimeout);
            reportFailure();
            return false;
        }
    }
    return !m_failed;
}

void clsSendMail::Send() {
    sendMessage();
    sayGoodbye();  // after a failure the read handler saw, unless the events said it already
}

void clsSendMail::sendMessage() {
    m_failureReported = false;
    try {
        const bool multipart = m_encodeType == 0 && !m_attachments.isEmpty();
        if (m_from.isEmpty()) addError(kBadFrom);
        // Checked at every send: a failure report empties the error list, and a file may go
        // between sends.
        for (const QString& path : m_attachments)
            if (!QFileInfo(path).isFile()) addError(kNoFile);
        if (m_asHtml && m_encodeType == 1) addError(kHtmlNeedsMime);
        const qsizetype count = m_to.size() + m_cc.size() + m_bcc.size();
        if (count == 0) addError(kNoRecipient);
        if (count > 100) addError(kTooMany);
        while (m_toNames.size() < m_to.size()) m_toNames.append(QString());
        m_toNames = m_toNames.mid(0, m_to.size());
        while (m_ccNames.size() < m_cc.size()) m_ccNames.append(QString());
        m_ccNames = m_ccNames.mid(0, m_cc.size());
        if (!m_errors.isEmpty()) {
            reportFailure();
            return;
        }

        // Embedded pictures of an HTML body refer to their parts by content ID.
        QString body = m_message;
        bool related = false;
        if (m_asHtml && !m_attachments.isEmpty() && m_encodeType == 0) {
            related = EmbedFiles(body, m_attachmentNames, &m_embedded);
            if (related) setMessage(body);
        }
        computeTotal();
        m_failed = false;
        m_lastPercent = -1;

        if (!socketOpen() && !openConnection()) {
            if (!m_failureReported) {
                if (m_errors.isEmpty()) addError(kTimeout);
                reportFailure();
            }
            return;
        }

        m_bytesSent = 0;
        m_sending = true;
        m_pending = Pending::Other;
        emit Status(QStringLiteral("Sending Sender Information..."));
        m_positive = false;
        QByteArray mailFrom = "MAIL FROM: <" + Bytes(m_from) + ">";
        if (m_authAnnounced) mailFrom += " AUTH=" + Bytes(m_from);
        sendLine(mailFrom);
        if (!waitFor(m_positive, m_messageTimeout, true) || m_failed) return;

        emit Status(QStringLiteral("Sending Recipient Information..."));
        for (const QStringList* list : {&m_to, &m_cc, &m_bcc}) {
            for (const QString& address : *list) {
                m_positive = false;
                sendLine("RCPT TO: <" + Bytes(address) + ">");
                if (!waitFor(m_positive, m_messageTimeout, true) || m_failed) return;
            }
        }

        emit Status(QStringLiteral("Sending Message..."));
        m_dataReady = false;
        sendLine("DATA");
        if (!waitFor(m_dataReady, m_messageTimeout, true) || m_failed) return;

        m_positive = false;
        const QDateTime now = Clock::instance().now();
        MessageHeader h;
        h.from = m_from;
        h.fromDisplayName = m_fromDisplayName;
        h.to = m_to;
        h.toNames = m_toNames;
        h.cc = m_cc;
        h.ccNames = m_ccNames;
        h.subject = m_subject;
        h.replyTo = m_replyTo;
        h.now = now;
        h.mime = m_encodeType == 0;
        h.priority = m_priority;
        h.priorityText = m_priorityText;
        h.receipt = m_receipt;
        h.multipart = multipart;
        h.related = related;
        h.boundary = m_boundary = Boundary(now);
        h.html = m_asHtml;
        h.contentBase = m_contentBase;
        h.bodyCharset = m_bodyCharset;
        h.eightBit = m_eightBit;
        sendRaw(Headers(h));
        sendRaw(m_prepared + kCrLf + kCrLf + kCrLf);

        for (qsizetype i = 0; i < m_attachments.size(); ++i) {
            const bool embedded = related && m_embedded.value(i);
            emit Status((embedded ? QStringLiteral("Sending Embedded File, ") : QStringLiteral("Sending Attachment, ")) +
                        m_attachmentNames[i] + QStringLiteral("..."));
            if (!sendFile(i) || !waitForQueue()) return;
        }
        if (multipart) sendRaw("--" + h.boundary.toLatin1() + "--" + kCrLf);
        sendLine(".");
        if (!waitFor(m_positive, m_messageTimeout, true) || m_failed) return;

        m_sending = false;
        emit Progress(100);
        m_lastPercent = 100;
        emit Status(QStringLiteral("Transmission Complete..."));
        m_pending = Pending::None;
        if (!m_keepOpen) closeConnection();
        emit SendSuccesful();
    } catch (const std::exception& e) {
        const auto* vb = dynamic_cast<const VbError*>(&e);
        addError(vb ? vb->description() : QString::fromLocal8Bit(e.what()));
        reportFailure();
    }
}
