#include "SmtpDialogue.h"

#include "AttachmentEncoder.h"
#include "Clock.h"
#include "EventWait.h"
#include "MailComposition.h"
#include "MailLogin.h"
#include "MailTls.h"
#include "VbError.h"
#include "clsSendMail.h"
#include "modMXQuery.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSslSocket>

#include <cmath>

using namespace MailComposition;

namespace {

const QByteArray kCrLf("\r\n");

const QString kHtmlNeedsMime = QStringLiteral("Sending HTML requires MIME encoding");
const QString kNoRecipient = QStringLiteral("No Recipient E-mail Address Specified");
const QString kTooMany = QStringLiteral("Too many recipients");
const QString kSocketNotOpen = QStringLiteral("Socket not Open");
const QString kNoConnection = QStringLiteral("Could not connect to the host");

// What the socket takes from the system before the replies in it are read. Without a bound it
// takes all that waits, and a server sending at loopback speed had 13 MB waiting at a time.
constexpr qint64 kSocketBuffer = 256 * 1024;

}  // namespace

void SmtpDialogue::Attach(clsSendMail& mail) {
    QSslSocket* socket = mail.m_socket;
    socket->setReadBufferSize(kSocketBuffer);
    QObject::connect(socket, &QSslSocket::readyRead, &mail, [&mail] { onReadyRead(mail); });
    QObject::connect(socket, &QSslSocket::connected, &mail, [&mail] { mail.m_connected = true; });
    QObject::connect(socket, &QSslSocket::disconnected, &mail, [&mail] { mail.m_connected = false; });
    QObject::connect(socket, &QSslSocket::errorOccurred, &mail, [&mail] { onSocketError(mail); });
    QObject::connect(socket, &QSslSocket::bytesWritten, &mail, [&mail](qint64 bytes) { onBytesWritten(mail, bytes); });
}

// ---------------------------------------------------------------- replies

void SmtpDialogue::onReadyRead(clsSendMail& mail) {
    // After a failure nothing the server says counts until the goodbye.
    if (mail.m_socket->state() != QAbstractSocket::ConnectedState || mail.m_goodbyePending) {
        mail.m_socket->readAll();
        return;
    }
    const bool nested = mail.m_inReadHandler;
    mail.m_inReadHandler = true;
    const auto restore = qScopeGuard([&mail, nested] { mail.m_inReadHandler = nested; });
    mail.m_replies.Append(mail.m_socket->readAll());
    while (!mail.m_goodbyePending) {
        const std::optional<SmtpReplyReader::Reply> reply = mail.m_replies.Next(mail.m_pop3);
        if (!reply) break;
        if (reply->tooLong) failReply(mail, reply->text);
        else if (mail.m_pop3) MailLogin::Pop3Line(mail, reply->text);
        else handleReply(mail, reply->text);
    }
    if (mail.m_goodbyePending) mail.m_replies.Clear();
    // A line without end that grows without bound is not a reply either.
    if (const std::optional<SmtpReplyReader::Reply> overlong = mail.m_replies.Overlong()) failReply(mail, overlong->text);
}

void SmtpDialogue::failReply(clsSendMail& mail, const QString& text) {
    if (mail.m_reporting) return;  // a goodbye that goes wrong changes nothing
    mail.m_failed = true;
    mail.addError(text);
    ReportFailure(mail);
}

void SmtpDialogue::handleReply(clsSendMail& mail, const QString& text) {
    const QString code = text.left(3).toUpper();
    if (code == QLatin1String("220") || code == QLatin1String("221") || code == QLatin1String("251")) {
        mail.m_positive = true;
    } else if (code == QLatin1String("250")) {
        // The extensions of an EHLO reply, one per line after the code.
        for (const QString& line : text.split(QStringLiteral("\r\n"))) {
            const QString ext = line.mid(4).trimmed().toUpper();
            const QStringList words = ext.split(QRegularExpression(QStringLiteral("[\\s=]+")), Qt::SkipEmptyParts);
            if (!words.isEmpty() && words[0] == QLatin1String("AUTH") && words.mid(1).contains(QStringLiteral("LOGIN")))
                mail.m_authOffered = true;
            if (ext == QLatin1String("STARTTLS")) mail.m_startTlsOffered = true;
        }
        if (text.contains(QStringLiteral("auth=login"), Qt::CaseInsensitive)) mail.m_authAnnounced = true;
        mail.m_positive = true;
    } else if (code == QLatin1String("235")) {
        mail.m_loginAccepted = true;
    } else if (code == QLatin1String("334")) {
        MailLogin::Answer(mail, text);
    } else if (code == QLatin1String("354")) {
        mail.m_dataReady = true;
    } else if (code == QLatin1String("211") || code == QLatin1String("214")) {
        // informative only
    } else if (mail.m_pending == clsSendMail::Pending::Ehlo && code.startsWith(QLatin1Char('5'))) {
        mail.m_ehloRefused = true;  // an old server: greeted again with HELO
    } else {
        if (mail.m_reporting) return;  // a goodbye that goes wrong changes nothing
        if (code == QLatin1String("-ER")) {
            mail.m_pop3Done = false;
            mail.m_pop3Step = 0;
        }
        mail.m_failed = true;
        mail.addError(text);
        ReportFailure(mail);
    }
}

void SmtpDialogue::onSocketError(clsSendMail& mail) {
    const QString description = mail.m_socket->errorString();
    if (mail.m_connecting) {
        mail.m_lastSocketError = description;  // the attempt loop decides
        return;
    }
    if (mail.m_failed || mail.m_reporting) return;  // already reported
    if (mail.m_socket->error() == QAbstractSocket::RemoteHostClosedError && mail.m_pending == clsSendMail::Pending::None) return;
    mail.m_failed = true;
    mail.addError(description);
    ReportFailure(mail);
}

void SmtpDialogue::onBytesWritten(clsSendMail& mail, qint64 bytes) {
    mail.m_chunkSent = true;
    if (!mail.m_sending) return;  // the greeting and the goodbye are not part of the message
    mail.m_bytesSent += bytes;
    qint32 percent = 0;
    if (mail.m_total > 0) {
        const float ratio = float(mail.m_bytesSent) / float(mail.m_total) * 100.0f;
        percent = qint32(std::nearbyint(ratio));  // halves to even
        if (percent > 100) percent = 100;
    }
    if (percent != mail.m_lastPercent) {
        mail.m_lastPercent = percent;
        if (mail.m_socket->state() == QAbstractSocket::ConnectedState) emit mail.Progress(percent);
    }
}

void SmtpDialogue::ReportFailure(clsSendMail& mail) {
    if (mail.m_reporting) return;
    mail.m_reporting = true;
    mail.m_sending = false;
    mail.m_failed = true;
    QString explanation;
    for (const QString& e : mail.m_errors) explanation += e + QStringLiteral("\r\n");
    mail.m_errors.clear();
    mail.m_failureReported = true;
    emit mail.SendFailed(explanation);
    if (mail.m_socket->state() != QAbstractSocket::UnconnectedState) {
        if (mail.m_inReadHandler) {
            // Not here: while the read handler runs, the socket reads on into its buffer without
            // telling anyone, and a server that keeps sending fills memory for the whole wait.
            // The goodbye comes once the handler has returned, at the next turn of the events or
            // at the end of the call that is waiting, whichever is first.
            mail.m_goodbyePending = true;
            mail.m_replies.Clear();
            QMetaObject::invokeMethod(
                &mail, [&mail] { SayGoodbye(mail); }, Qt::QueuedConnection);
        } else {
            Close(mail);
        }
    }
    mail.m_failed = true;
    mail.m_reporting = false;
}

void SmtpDialogue::SayGoodbye(clsSendMail& mail) {
    if (!mail.m_goodbyePending) return;
    const bool reporting = mail.m_reporting;
    mail.m_reporting = true;
    Close(mail);
    mail.m_reporting = reporting;
    mail.m_failed = true;
}

// ---------------------------------------------------------------- connection

bool SmtpDialogue::SocketOpen(const clsSendMail& mail) { return mail.m_socket->state() == QAbstractSocket::ConnectedState; }

void SmtpDialogue::SendRaw(clsSendMail& mail, const QByteArray& bytes) {
    if (SocketOpen(mail)) mail.m_socket->write(bytes);
}

void SmtpDialogue::SendLine(clsSendMail& mail, const QByteArray& line) { SendRaw(mail, line + kCrLf); }

bool SmtpDialogue::WaitFor(clsSendMail& mail, const bool& flag, int seconds, bool reportTimeout) {
    if (seconds < 1) return false;
    EventWait::Until([&] { return flag || mail.m_failed; }, seconds * 1000);
    if (flag) return true;
    if (mail.m_failed) return false;
    if (reportTimeout) {
        mail.addError(clsSendMail::kTimeout);
        ReportFailure(mail);
    }
    return false;
}

bool SmtpDialogue::ConnectWithRetries(clsSendMail& mail, const QString& host, const QString& address, quint16 port) {
    mail.m_lastSocketError.clear();
    mail.m_connecting = true;
    for (int attempt = 0; attempt < mail.m_connectRetry; ++attempt) {
        if (SocketOpen(mail)) {
            mail.m_connected = true;
            break;
        }
        if (attempt > 0) EventWait::Pause(1000);  // a refused port is tried again after a moment
        mail.m_goodbyePending = false;            // nothing of an earlier connection is left to close
        mail.m_socket->abort();
        mail.m_socket->setPeerVerifyName(host);
        mail.m_socket->connectToHost(address.isEmpty() ? host : address, port);
        EventWait::Until([&] { return mail.m_connected || mail.m_socket->state() == QAbstractSocket::UnconnectedState; },
                         mail.m_connectTimeout * 1000);
        if (mail.m_connected) break;
    }
    mail.m_connecting = false;
    if (mail.m_connected) return true;
    mail.m_socket->abort();
    mail.addError(kNoConnection + QStringLiteral(" ") + host + QStringLiteral(":") + QString::number(port) +
                  (mail.m_lastSocketError.isEmpty() ? QString() : QStringLiteral(": ") + mail.m_lastSocketError));
    return false;
}

bool SmtpDialogue::greet(clsSendMail& mail) {
    const QString domain = mail.m_from.contains(QLatin1Char('@')) ? mail.m_from.section(QLatin1Char('@'), 1) : mail.m_from;
    const QByteArray name = Bytes(StripControlCharacters(domain));
    auto ehlo = [&] {
        mail.m_authOffered = mail.m_authAnnounced = mail.m_startTlsOffered = mail.m_ehloRefused = false;
        mail.m_pending = clsSendMail::Pending::Ehlo;
        mail.m_positive = false;
        SendLine(mail, "EHLO " + name);
        EventWait::Until([&] { return mail.m_positive || mail.m_ehloRefused || mail.m_failed; }, mail.m_connectTimeout * 1000);
        if (mail.m_ehloRefused) {
            mail.m_pending = clsSendMail::Pending::Helo;
            mail.m_positive = false;
            SendLine(mail, "HELO " + name);
        }
        return WaitFor(mail, mail.m_positive, mail.m_connectTimeout, true);
    };
    emit mail.Status(QStringLiteral("Initializing Communications..."));
    if (!ehlo()) return false;
    if (mail.m_startTlsOffered && !mail.m_encrypted) {
        if (!MailTls::StartTls(mail) || !ehlo()) return false;
    }
    return !mail.m_useAuth || MailLogin::Smtp(mail);
}

bool SmtpDialogue::Open(clsSendMail& mail) {
    try {
        if (SocketOpen(mail)) return true;
        if (mail.m_socket->state() != QAbstractSocket::UnconnectedState) mail.m_socket->abort();
        if (mail.m_smtpHost.isEmpty()) {
            // Without a smarthost the message goes to the exchanger of the recipient's domain.
            mail.m_smtpHost = mail.MXQuery(recipientDomain(mail));
            mail.m_connectAddress = mail.m_smtpHost.isEmpty() ? QString() : modMXQuery::AddressOf(mail.m_smtpHost);
            if (mail.m_smtpHost.isEmpty()) {
                mail.addError(clsSendMail::kBadSmtpHost);
                ReportFailure(mail);
                return false;
            }
        }
        mail.m_encrypted = false;
        if (mail.m_usePopAuth && !MailLogin::Pop3(mail)) return false;
        mail.m_positive = mail.m_dataReady = mail.m_authOffered = mail.m_authAnnounced = mail.m_loginAccepted = false;
        mail.m_failed = mail.m_connected = false;
        mail.m_replies.Clear();
        emit mail.Status(QStringLiteral("Connecting to SMTP Server (") + mail.m_smtpHost + QStringLiteral(")..."));
        mail.m_pending = clsSendMail::Pending::Greeting;
        if (!ConnectWithRetries(mail, mail.m_smtpHost, mail.m_connectAddress, quint16(mail.m_smtpPort))) {
            mail.addError(clsSendMail::kTimeout);
            ReportFailure(mail);
            return false;
        }
        WaitFor(mail, mail.m_positive, mail.m_connectTimeout, false);
        if (mail.m_failed) return false;
        if (mail.m_positive && SocketOpen(mail)) return greet(mail);
        mail.addError(clsSendMail::kTimeout);
        ReportFailure(mail);
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

void SmtpDialogue::Close(clsSendMail& mail) {
    mail.m_goodbyePending = false;
    mail.m_replies.Clear();
    if (mail.m_socket->state() == QAbstractSocket::UnconnectedState) return;
    emit mail.Status(QStringLiteral("Closing Connection..."));
    if (SocketOpen(mail)) {
        const bool reporting = mail.m_reporting;
        mail.m_reporting = true;  // what happens while saying goodbye is not reported
        mail.m_pending = clsSendMail::Pending::Other;
        mail.m_positive = false;
        mail.m_failed = false;
        SendLine(mail, "QUIT");
        EventWait::Until([&] { return mail.m_positive || !SocketOpen(mail); }, 2000);
        mail.m_reporting = reporting;
    }
    mail.m_pending = clsSendMail::Pending::None;
    mail.m_socket->abort();
    mail.m_connected = false;
    mail.m_encrypted = false;
}

QString SmtpDialogue::recipientDomain(const clsSendMail& mail) {
    for (const QStringList* list : {&mail.m_to, &mail.m_cc, &mail.m_bcc})
        for (const QString& a : *list)
            if (a.contains(QLatin1Char('@'))) return a.section(QLatin1Char('@'), -1);
    return QString();
}

// ---------------------------------------------------------------- sending

void SmtpDialogue::computeTotal(clsSendMail& mail) {
    qint64 total = 93 + mail.m_from.size();
    if (mail.m_useAuth) total += 25 + mail.m_from.size() + (mail.m_username.size() + mail.m_password.size()) * 4 / 3;
    for (qsizetype i = 0; i < mail.m_to.size(); ++i) total += 2 * mail.m_to[i].size() + 15 + (i > 0 ? 6 : 0);
    for (const QString& a : mail.m_cc) total += 2 * a.size() + 15;
    for (const QString& a : mail.m_bcc) total += 2 * a.size() + 15;
    for (const QString& n : mail.m_toNames) total += n.size() + 11;
    for (const QString& n : mail.m_ccNames) total += n.size() + 11;
    total += mail.m_subject.size() + 11 + mail.m_prepared.size() + 6 + 400;  // subject, body and the fixed header lines
    total += mail.m_attachmentBytes * 4 / 3 + mail.m_attachments.size() * 200;
    mail.m_total = total;
}

bool SmtpDialogue::sendFile(clsSendMail& mail, qsizetype index) {
    AttachmentEncoder file(mail.m_attachments[index], mail.m_attachmentNames[index], mail.m_encodeType == 1, mail.m_boundary,
                           mail.m_embedded.value(index) && mail.m_asHtml);
    if (!file.Open()) {
        mail.addError(file.Error());
        ReportFailure(mail);
        return false;
    }
    SendRaw(mail, file.Head());
    int pieces = 0;
    QByteArray piece;
    while (file.Next(piece)) {
        if (mail.m_failed) return false;  // reported already
        if (!SocketOpen(mail)) {
            mail.addError(kSocketNotOpen);
            ReportFailure(mail);
            return false;
        }
        if (file.Uuencoded()) {
            SendRaw(mail, piece);
            if (++pieces % 50 == 0) EventWait::Pause(1);
        } else {
            mail.m_chunkSent = false;
            SendRaw(mail, piece);
            EventWait::Until([&] { return mail.m_chunkSent || mail.m_failed; }, 2000);
        }
    }
    SendRaw(mail, file.Tail());
    if (!file.Error().isEmpty()) {
        mail.addError(file.Error());
        ReportFailure(mail);
        return false;
    }
    return true;
}

bool SmtpDialogue::waitForQueue(clsSendMail& mail) {
    while (SocketOpen(mail) && mail.m_socket->bytesToWrite() > 4096) {
        const qint64 queued = mail.m_socket->bytesToWrite();
        const bool moved = EventWait::Until(
            [&] {
                return mail.m_failed || !SocketOpen(mail) || mail.m_socket->bytesToWrite() != queued ||
                       mail.m_socket->bytesToWrite() < 4096;
            },
            qMax(1, mail.m_messageTimeout) * 1000);
        if (mail.m_failed) return false;
        if (!moved) {
            mail.addError(clsSendMail::kTimeout);
            ReportFailure(mail);
            return false;
        }
    }
    return !mail.m_failed;
}

void SmtpDialogue::Send(clsSendMail& mail) {
    mail.m_failureReported = false;
    try {
        const bool multipart = mail.m_encodeType == 0 && !mail.m_attachments.isEmpty();
        if (mail.m_from.isEmpty()) mail.addError(clsSendMail::kBadFrom);
        // Checked at every send: a failure report empties the error list, and a file may go
        // between sends.
        for (const QString& path : mail.m_attachments)
            if (!QFileInfo(path).isFile()) mail.addError(clsSendMail::kNoFile);
        if (mail.m_asHtml && mail.m_encodeType == 1) mail.addError(kHtmlNeedsMime);
        const qsizetype count = mail.m_to.size() + mail.m_cc.size() + mail.m_bcc.size();
        if (count == 0) mail.addError(kNoRecipient);
        if (count > 100) mail.addError(kTooMany);
        while (mail.m_toNames.size() < mail.m_to.size()) mail.m_toNames.append(QString());
        mail.m_toNames = mail.m_toNames.mid(0, mail.m_to.size());
        while (mail.m_ccNames.size() < mail.m_cc.size()) mail.m_ccNames.append(QString());
        mail.m_ccNames = mail.m_ccNames.mid(0, mail.m_cc.size());
        if (!mail.m_errors.isEmpty()) {
            ReportFailure(mail);
            return;
        }

        // Embedded pictures of an HTML body refer to their parts by content ID.
        QString body = mail.m_message;
        bool related = false;
        if (mail.m_asHtml && !mail.m_attachments.isEmpty() && mail.m_encodeType == 0) {
            related = EmbedFiles(body, mail.m_attachmentNames, &mail.m_embedded);
            if (related) mail.setMessage(body);
        }
        computeTotal(mail);
        mail.m_failed = false;
        mail.m_lastPercent = -1;

        if (!SocketOpen(mail) && !Open(mail)) {
            if (!mail.m_failureReported) {
                if (mail.m_errors.isEmpty()) mail.addError(clsSendMail::kTimeout);
                ReportFailure(mail);
            }
            return;
        }

        mail.m_bytesSent = 0;
        mail.m_sending = true;
        mail.m_pending = clsSendMail::Pending::Other;
        emit mail.Status(QStringLiteral("Sending Sender Information..."));
        mail.m_positive = false;
        QByteArray mailFrom = "MAIL FROM: <" + Bytes(mail.m_from) + ">";
        if (mail.m_authAnnounced) mailFrom += " AUTH=" + Bytes(mail.m_from);
        SendLine(mail, mailFrom);
        if (!WaitFor(mail, mail.m_positive, mail.m_messageTimeout, true) || mail.m_failed) return;

        emit mail.Status(QStringLiteral("Sending Recipient Information..."));
        for (const QStringList* list : {&mail.m_to, &mail.m_cc, &mail.m_bcc}) {
            for (const QString& address : *list) {
                mail.m_positive = false;
                SendLine(mail, "RCPT TO: <" + Bytes(address) + ">");
                if (!WaitFor(mail, mail.m_positive, mail.m_messageTimeout, true) || mail.m_failed) return;
            }
        }

        emit mail.Status(QStringLiteral("Sending Message..."));
        mail.m_dataReady = false;
        SendLine(mail, "DATA");
        if (!WaitFor(mail, mail.m_dataReady, mail.m_messageTimeout, true) || mail.m_failed) return;

        mail.m_positive = false;
        const QDateTime now = Clock::instance().now();
        MessageHeader h;
        h.from = mail.m_from;
        h.fromDisplayName = mail.m_fromDisplayName;
        h.to = mail.m_to;
        h.toNames = mail.m_toNames;
        h.cc = mail.m_cc;
        h.ccNames = mail.m_ccNames;
        h.subject = mail.m_subject;
        h.replyTo = mail.m_replyTo;
        h.now = now;
        h.mime = mail.m_encodeType == 0;
        h.priority = mail.m_priority;
        h.priorityText = mail.m_priorityText;
        h.receipt = mail.m_receipt;
        h.multipart = multipart;
        h.related = related;
        h.boundary = mail.m_boundary = Boundary(now);
        h.html = mail.m_asHtml;
        h.contentBase = mail.m_contentBase;
        h.bodyCharset = mail.m_bodyCharset;
        h.eightBit = mail.m_eightBit;
        SendRaw(mail, Headers(h));
        SendRaw(mail, mail.m_prepared + kCrLf + kCrLf + kCrLf);

        for (qsizetype i = 0; i < mail.m_attachments.size(); ++i) {
            const bool embedded = related && mail.m_embedded.value(i);
            emit mail.Status((embedded ? QStringLiteral("Sending Embedded File, ") : QStringLiteral("Sending Attachment, ")) +
                             mail.m_attachmentNames[i] + QStringLiteral("..."));
            if (!sendFile(mail, i) || !waitForQueue(mail)) return;
        }
        if (multipart) SendRaw(mail, "--" + h.boundary.toLatin1() + "--" + kCrLf);
        SendLine(mail, ".");
        if (!WaitFor(mail, mail.m_positive, mail.m_messageTimeout, true) || mail.m_failed) return;

        mail.m_sending = false;
        emit mail.Progress(100);
        mail.m_lastPercent = 100;
        emit mail.Status(QStringLiteral("Transmission Complete..."));
        mail.m_pending = clsSendMail::Pending::None;
        if (!mail.m_keepOpen) Close(mail);
        emit mail.SendSuccesful();
    } catch (const std::exception& e) {
        const auto* vb = dynamic_cast<const VbError*>(&e);
        mail.addError(vb ? vb->description() : QString::fromLocal8Bit(e.what()));
        ReportFailure(mail);
    }
}
