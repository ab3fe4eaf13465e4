#include "clsSendMail.h"

#include "MailComposition.h"
#include "MailTls.h"
#include "NetworkChecks.h"
#include "SettingsStore.h"
#include "SmtpDialogue.h"
#include "VbError.h"
#include "modMXQuery.h"

#include <QFileInfo>
#include <QSslSocket>

using namespace MailComposition;

namespace {

const QString kBadBcc = QStringLiteral("Invalid Bcc: Recipient E-mail Address");
const QString kBadCc = QStringLiteral("Invalid Cc: Recipient E-mail Address");
const QString kBadTo = QStringLiteral("Missing or Invalid Recipient E-mail Address");
const QString kBadPort = QStringLiteral("Invalid Remote Port");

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
    SmtpDialogue::Attach(*this);
    MailTls::Attach(*this);
    loadSettings();
}

clsSendMail::~clsSendMail() {
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_reporting = true;  // no reports from a dying object
        SmtpDialogue::Close(*this);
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

// ---------------------------------------------------------------- the dialogue

bool clsSendMail::Connect() {
    m_keepOpen = true;
    m_failureReported = false;
    const bool open = SmtpDialogue::Open(*this);
    SmtpDialogue::SayGoodbye(*this);
    return open;
}

void clsSendMail::Disconnect() {
    m_keepOpen = false;
    SmtpDialogue::Close(*this);
}

void clsSendMail::Send() {
    SmtpDialogue::Send(*this);
    SmtpDialogue::SayGoodbye(*this);  // after a failure the read handler saw, unless the events said it already
}
