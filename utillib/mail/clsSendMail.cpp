/*
 * Holds the mail client's properties, checks each one as it is set and records the reasons against
 * it in the shared error list `m_errors`. When PersistentSettings is on, the properties are read
 * at construction and written back through SettingsStore as they change. A send checks readiness,
 * embeds pictures in an HTML body, estimates its size, picks a server by MX query when no host is
 * set, and then hands a Settings and a Message snapshot to the SmtpDialogue. The dialogue's
 * signals are forwarded as the client's own. Connect and Send end with SayGoodbye, so a goodbye
 * the read handler deferred is said before they return.
 */
#include "clsSendMail.h"

#include "MailComposition.h"
#include "NetworkChecks.h"
#include "SettingsStore.h"
#include "VbError.h"
#include "modMXQuery.h"

#include <QFileInfo>

using namespace MailComposition;

namespace {

// "True" in any letter case, or any integer other than zero, counts as true: "-1" and " 1 " give
// true, while "0", "yes" and "" give false.
bool isTrueText(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok && v != 0;
}
// -1 for true, the form isTrueText reads back as true.
QString boolText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

// Text that is not a whole integer after trimming, such as "" or "4x", gives `fallback`.
qint32 numberOr(const QString& text, qint32 fallback) {
    bool ok = false;
    const qint32 v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Only CR LF pairs and tabs are removed, wherever they are; a lone CR or LF stays.
QString cleanItem(QString item) {
    item.remove(QStringLiteral("\r\n"));
    item.remove(QLatin1Char('\t'));
    return item.trimmed();
}

}  // namespace

// The dialogue shares this client's error list, so a failure it reports is explained by what the
// setters recorded. loadSettings runs last so stored values replace the member defaults.
clsSendMail::clsSendMail(QObject* parent) : QObject(parent), m_dialogue(m_errors) {
    connect(&m_dialogue, &SmtpDialogue::SendSuccesful, this, &clsSendMail::SendSuccesful);
    connect(&m_dialogue, &SmtpDialogue::SendFailed, this, &clsSendMail::SendFailed);
    connect(&m_dialogue, &SmtpDialogue::Status, this, &clsSendMail::Status);
    connect(&m_dialogue, &SmtpDialogue::Progress, this, &clsSendMail::Progress);
    loadSettings();
}

clsSendMail::~clsSendMail() = default;

// ---------------------------------------------------------------- settings

void clsSendMail::loadSettings() {
    // A store that throws yields "", which numberOr turns into the fallback, isTrueText into
    // false, and From into no sender.
    auto get = [](const QString& key, const QString& fallback) {
        try {
            return SettingsStore::GetSetting(settingsApplication(), settingsSection(), key, fallback);
        } catch (...) {
            return QString();
        }
    };
    m_persistent = isTrueText(get(QStringLiteral("PersistentSettings"), QStringLiteral("0")));
    // Without persistent settings every member keeps its built-in default.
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

// Writes only while persistent; a store that throws is ignored.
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

// An empty value gives no items rather than one empty item, and without a delimiter the whole
// value is one item. Empty items between delimiters are kept: "a;;b" gives three items.
QStringList clsSendMail::splitList(const QString& value) const {
    if (value.isEmpty()) return {};
    const QStringList parts = m_delimiter.isEmpty() ? QStringList{value} : value.split(m_delimiter);
    QStringList out;
    for (const QString& p : parts) out.append(cleanItem(p));
    return out;
}

// The reason is removed first and added at most once, so it reflects only the latest value of this
// property. Mode 1 adds the full address check to the safety check.
void clsSendMail::validateList(const QStringList& items, const MailErrors::Fallo& errorText) {
    m_errors.Remove(errorText);
    for (const QString& item : items) {
        // Control characters, blanks and angle brackets never pass, whatever the validation mode.
        if (!IsSafeAddress(item) || (m_validation == 1 && !MailComposition::IsValidEmailAddress(item))) {
            m_errors.Add(errorText);
            return;
        }
    }
}

QString clsSendMail::Attachment() const { return joined(m_attachments); }

// Paths are only trimmed, unlike splitList's items, and the error list loses kNoFile before the
// new paths are checked.
void clsSendMail::setAttachment(const QString& value) {
    m_attachments = value.isEmpty() ? QStringList() : (m_delimiter.isEmpty() ? QStringList{value} : value.split(m_delimiter));
    for (QString& path : m_attachments) path = path.trimmed();
    m_attachmentNames.clear();
    m_embedded.clear();
    m_attachmentBytes = 0;
    m_errors.Remove(MailErrors::kNoFile);
    // Every path keeps its name and flag, missing or not: the three lists stay the same length.
    for (const QString& path : m_attachments) {
        // The name is the text after the last slash or backslash: "C:\pics\a.png" gives "a.png";
        // with neither, the whole path is the name.
        m_attachmentNames.append(path.mid(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1));
        // Flags start false; Send's EmbedFiles sets those of the pictures the HTML body refers to.
        m_embedded.append(false);
        const QFileInfo info(path);
        // Only existing files add to the byte count that computeTotal uses.
        if (info.isFile()) m_attachmentBytes += info.size();
        else m_errors.Add(MailErrors::kNoFile);
    }
}

void clsSendMail::setBccRecipient(const QString& value) {
    m_bcc = splitList(value);
    validateList(m_bcc, MailErrors::kBadBcc);
}
void clsSendMail::setCcDisplayName(const QString& value) { m_ccNames = splitList(value); }
void clsSendMail::setCcRecipient(const QString& value) {
    m_cc = splitList(value);
    validateList(m_cc, MailErrors::kBadCc);
}
void clsSendMail::setRecipient(const QString& value) {
    m_to = splitList(value);
    validateList(m_to, MailErrors::kBadTo);
}
void clsSendMail::setRecipientDisplayName(const QString& value) { m_toNames = splitList(value); }

// A value outside 1 to 20 leaves the current count unchanged.
void clsSendMail::setConnectRetry(qint32 value) {
    if (value >= 1 && value <= 20) m_connectRetry = value;
    save(QStringLiteral("ConnectRetry"), QString::number(value));
}
// A value outside 1 to 120 seconds leaves the current time-out unchanged.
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

// Only the first character is kept; an empty delimiter turns off splitting of every list.
void clsSendMail::setDelimiter(const QString& value) { m_delimiter = value.left(1); }

void clsSendMail::setEmailAddressValidation(qint32 value) {
    m_validation = value;
    save(QStringLiteral("EmailValidation"), QString::number(value));
}
void clsSendMail::setEncodeType(qint32 value) {
    m_encodeType = value;
    save(QStringLiteral("EncodeType"), QString::number(value));
}

// An empty sender passes validateList and is refused only in mode 1; readyToSend refuses it at
// send time in any mode. The stored value is the untrimmed one.
void clsSendMail::setFrom(const QString& value) {
    m_from = value.trimmed();
    validateList(m_from.isEmpty() ? QStringList{} : QStringList{m_from}, MailErrors::kBadFrom);
    if (m_from.isEmpty() && m_validation == 1) m_errors.Add(MailErrors::kBadFrom);
    save(QStringLiteral("From"), value);
}
void clsSendMail::setFromDisplayName(const QString& value) {
    m_fromDisplayName = value.trimmed();
    save(QStringLiteral("FromDisplayName"), m_fromDisplayName);
}

// Persistence is switched off for the two calls, so a sender given for this use is not stored.
void clsSendMail::UseSender(const QString& address, const QString& displayName) {
    const bool persistent = m_persistent;
    m_persistent = false;
    setFrom(address);
    setFromDisplayName(displayName);
    m_persistent = persistent;
}

QString clsSendMail::Message() const { return m_message; }

// The prepared bytes and the eight-bit flag derive from the text, and the prepared form is asked
// for when the text does not fit Latin-1. Send calls this again after embedding pictures.
void clsSendMail::setMessage(const QString& value) {
    m_message = value;
    m_bodyCharset = BodyCharset(value);
    m_prepared = PrepareMessage(Bytes(value), !FitsLatin1(value));
    m_eightBit = HasEightBit(m_prepared);
}

void clsSendMail::setMessageTimeout(qint32 value) {
    // A negative time-out is taken as its size: -30 gives 30.
    m_messageTimeout = value < 0 ? -value : value;
    save(QStringLiteral("MessageTimeout"), QString::number(value));
}

void clsSendMail::setPersistentSettings(bool value) {
    m_persistent = value;
    save(QStringLiteral("PersistentSettings"), boolText(value));
}

// Only 1, 3 and 5 change the priority text; any other value changes the number but keeps the
// previous text.
void clsSendMail::setPriority(qint32 value) {
    m_priority = value;
    if (value == 1) m_priorityText = QStringLiteral("High");
    else if (value == 3) m_priorityText = QStringLiteral("Normal");
    else if (value == 5) m_priorityText = QStringLiteral("Low");
}

void clsSendMail::setReplyToAddress(const QString& value) {
    // Angle brackets are removed anywhere in the text, not only around the address.
    QString v = StripControlCharacters(value).trimmed();
    v.remove(QLatin1Char('<'));
    v.remove(QLatin1Char('>'));
    m_replyTo = v;
}

// `errorText` is not used. An empty host is accepted, so a host can be cleared in any mode. Mode 1
// checks the domain's form, mode 2 needs a ping answer, mode 3 needs an address, and any other
// mode accepts everything.
bool clsSendMail::acceptHost(QString value, const MailErrors::Fallo& errorText) const {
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
    // A refused host leaves the previous one in place and records the reason.
    if (acceptHost(v, MailErrors::kBadPop3Host)) {
        m_errors.Remove(MailErrors::kBadPop3Host);
        m_pop3Host = v;
        save(QStringLiteral("Pop3Host"), v);
    } else {
        m_errors.Add(MailErrors::kBadPop3Host);
    }
}

void clsSendMail::setSMTPHost(const QString& value) {
    QString v = value;
    v.remove(QChar(0));
    // A refused host leaves the previous one in place and records the reason.
    if (acceptHost(v, MailErrors::kBadSmtpHost)) {
        m_errors.Remove(MailErrors::kBadSmtpHost);
        // The address the MX answer gave belongs to the exchanger it chose, not to another host.
        if (v.compare(m_smtpHost, Qt::CaseInsensitive) != 0) m_connectAddress.clear();
        m_smtpHost = v;
        save(QStringLiteral("RemoteHost"), v);
    } else {
        m_errors.Add(MailErrors::kBadSmtpHost);
    }
}

void clsSendMail::setSMTPHostValidation(qint32 value) {
    m_hostValidation = value;
    save(QStringLiteral("SMTPHostValidation"), QString::number(value));
    // Checks the current host again under the new mode, which may add or remove its error.
    if (!m_smtpHost.isEmpty()) setSMTPHost(m_smtpHost);
}

void clsSendMail::setSMTPPort(qint32 value) {
    // A port outside 1 to 65535 records kBadPort and keeps the previous port.
    if (value >= 1 && value <= 65535) {
        m_smtpPort = value;
        m_errors.Remove(MailErrors::kBadPort);
    } else {
        m_errors.Add(MailErrors::kBadPort);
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

bool clsSendMail::readyToSend() {
    // Reasons are added to whatever the setters left in the list, and the result is true only when
    // the list is empty.
    if (m_from.isEmpty()) m_errors.Add(MailErrors::kBadFrom);
    // Checked at every send: a failure report empties the error list, and a file may go between
    // sends.
    for (const QString& path : m_attachments)
        if (!QFileInfo(path).isFile()) m_errors.Add(MailErrors::kNoFile);
    if (m_asHtml && m_encodeType == 1) m_errors.Add(MailErrors::kHtmlNeedsMime);
    // The limit counts the envelope recipients of all three lists together: at most 100.
    const qsizetype count = m_to.size() + m_cc.size() + m_bcc.size();
    if (count == 0) m_errors.Add(MailErrors::kNoRecipient);
    if (count > 100) m_errors.Add(MailErrors::kTooMany);
    while (m_toNames.size() < m_to.size()) m_toNames.append(QString());
    m_toNames = m_toNames.mid(0, m_to.size());
    while (m_ccNames.size() < m_cc.size()) m_ccNames.append(QString());
    m_ccNames = m_ccNames.mid(0, m_cc.size());
    return m_errors.IsEmpty();
}

QString clsSendMail::recipientDomain() const {
    for (const QStringList* list : {&m_to, &m_cc, &m_bcc})
        for (const QString& a : *list)
            if (a.contains(QLatin1Char('@'))) return a.section(QLatin1Char('@'), -1);
    return QString();
}

// The exchanger the MX answer gives becomes the host for later sends too, together with the
// address it resolved to. A failed query is reported through the dialogue as SendFailed.
bool clsSendMail::serverChosen() {
    if (!m_smtpHost.isEmpty()) return true;
    // Without a smarthost the message goes to the exchanger of the recipient's domain.
    m_smtpHost = MXQuery(recipientDomain());
    m_connectAddress = m_smtpHost.isEmpty() ? QString() : modMXQuery::AddressOf(m_smtpHost);
    if (!m_smtpHost.isEmpty()) return true;
    m_dialogue.Fail(MailErrors::kBadSmtpHost);
    return false;
}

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

// A snapshot of the connection properties at the time of the call; later setters do not change a
// dialogue already under way.
SmtpDialogue::Settings clsSendMail::settings() const {
    SmtpDialogue::Settings s;
    s.host = m_smtpHost;
    s.address = m_connectAddress;
    s.port = quint16(m_smtpPort);
    s.connectRetry = m_connectRetry;
    s.connectTimeout = m_connectTimeout;
    s.messageTimeout = m_messageTimeout;
    s.from = m_from;
    s.login = m_useAuth;
    s.pop3Login = m_usePopAuth;
    s.pop3Host = m_pop3Host;
    s.pop3Port = m_pop3Port;
    s.username = m_username;
    s.password = m_password;
    return s;
}

SmtpDialogue::Message clsSendMail::message(bool related) const {
    SmtpDialogue::Message m;
    MessageHeader& h = m.header;
    h.from = m_from;
    h.fromDisplayName = m_fromDisplayName;
    h.to = m_to;
    h.toNames = m_toNames;
    h.cc = m_cc;
    h.ccNames = m_ccNames;
    h.subject = m_subject;
    h.replyTo = m_replyTo;
    // Encode type 0 means MIME and type 1 means uuencode; any other type makes the message
    // neither.
    h.mime = m_encodeType == 0;
    h.priority = m_priority;
    h.priorityText = m_priorityText;
    h.receipt = m_receipt;
    h.multipart = h.mime && !m_attachments.isEmpty();
    h.related = related;
    h.html = m_asHtml;
    h.contentBase = m_contentBase;
    h.bodyCharset = m_bodyCharset;
    h.eightBit = m_eightBit;
    m.bcc = m_bcc;
    m.body = m_prepared;
    for (qsizetype i = 0; i < m_attachments.size(); ++i)
        m.attachments.append({m_attachments[i], m_attachmentNames[i], m_embedded.value(i)});
    m.uuencode = m_encodeType == 1;
    m.total = m_total;
    return m;
}

// `m_keepOpen` makes later sends leave the connection open. An open connection is reused as it is,
// without the current settings.
bool clsSendMail::Connect() {
    m_keepOpen = true;
    const bool open = m_dialogue.IsOpen() || (serverChosen() && m_dialogue.Open(settings()));
    m_dialogue.SayGoodbye();
    return open;
}

// Later sends close their connection again after the message.
void clsSendMail::Disconnect() {
    m_keepOpen = false;
    m_dialogue.Close();
}

void clsSendMail::Send() {
    try {
        // A check that failed is reported at once as SendFailed with the collected reasons, and
        // nothing is sent.
        if (!readyToSend()) {
            m_dialogue.ReportFailure();
        } else {
            // Embedded pictures of an HTML body refer to their parts by content ID.
            bool related = false;
            // Only a MIME HTML message with attachments gets related parts; when pictures are
            // embedded, the rewritten body replaces the message.
            if (m_asHtml && !m_attachments.isEmpty() && m_encodeType == 0) {
                QString body = m_message;
                related = EmbedFiles(body, m_attachmentNames, &m_embedded);
                if (related) setMessage(body);
            }
            computeTotal();
            // When no server could be chosen, serverChosen has already reported the failure.
            if (m_dialogue.IsOpen() || serverChosen()) m_dialogue.Send(settings(), message(related), m_keepOpen);
        }
    } catch (const std::exception& e) {
        // An exception becomes one reported failure with the unexpected error's text.
        m_dialogue.Fail(MailErrors::Inesperado(e));
    }
    m_dialogue.SayGoodbye();  // after a failure the read handler saw, unless the events said it already
}
