#pragma once
// The library's mail client: one outgoing message with its envelope, sent to an SMTP server over a
// TCP connection that each object owns (optionally after a POP3 login, optionally with AUTH LOGIN),
// reporting its progress and outcome through signals. Without an SMTP host the message goes to the
// mail exchanger of the first recipient's domain (modMXQuery).
//
// What it promises:
// - Send never throws; its outcome is exactly one of SendSuccesful (the server accepted the
//   message after the final ".") or SendFailed with the explanation (the error list, each text
//   followed by CR LF). Status and Progress tell the stages in between.
// - Replies are read as whole lines; a multi-line reply ("250-...") counts once, at its last line.
//   A line holds at most 64 KB and a reply at most 1000 lines and 64 KB: past that the reply is a
//   failure, whatever its code, so an endless reply cannot fill memory.
// - The goodbye (QUIT) after a failure seen in a reply is said once the socket's read handler has
//   returned, never inside it, so a server that keeps sending meanwhile is read and dropped.
// - The connection is upgraded with STARTTLS (STLS for POP3) whenever the server offers it. User
//   name and password travel only over an encrypted connection whose certificate the system
//   trusts; the password is never written to the settings nor to any log.
// - Addresses with control characters, blanks, "<" or ">" are refused whatever the validation mode,
//   and every header value loses its control characters, so nothing typed into a property can add
//   a header line or an SMTP command.
// - The waits for the server keep the windows painted but hold back the user's input
//   (EventWait), so no other work can start in the middle of a dialogue.
//
// Settings live under the application name "CorreoSMTP", section "Settings" of the settings store,
// and are read and written only while PersistentSettings is on.
//
// This unit holds the interface, the properties with their rules and settings, and the state of
// the dialogue; the rest is one unit per concern: the dialogue with the server (SmtpDialogue), the
// reading of its replies (SmtpReplyReader), the logins (MailLogin), the encryption (MailTls), the
// attachments' encoding (AttachmentEncoder), the host checks (NetworkChecks).

#include "SmtpReplyReader.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QSslSocket;

class clsSendMail : public QObject {
    Q_OBJECT

public:
    explicit clsSendMail(QObject* parent = nullptr);
    ~clsSendMail() override;

    // ---- Properties (read and write); lists are texts split at the delimiter.
    bool AsHTML() const { return m_asHtml; }
    void setAsHTML(bool value) { m_asHtml = value; }
    QString Attachment() const;
    void setAttachment(const QString& value);
    QString BccRecipient() const { return joined(m_bcc); }
    void setBccRecipient(const QString& value);
    QString CcDisplayName() const { return joined(m_ccNames); }
    void setCcDisplayName(const QString& value);
    QString CcRecipient() const { return joined(m_cc); }
    void setCcRecipient(const QString& value);
    qint32 ConnectRetry() const { return m_connectRetry; }
    void setConnectRetry(qint32 value);
    qint32 ConnectTimeout() const { return m_connectTimeout; }
    void setConnectTimeout(qint32 value);
    QString ContentBase() const { return m_contentBase; }
    void setContentBase(const QString& value);
    QString Delimiter() const { return m_delimiter; }
    void setDelimiter(const QString& value);
    qint32 EmailAddressValidation() const { return m_validation; }
    void setEmailAddressValidation(qint32 value);
    qint32 EncodeType() const { return m_encodeType; }
    void setEncodeType(qint32 value);
    QString from() const { return m_from; }
    void setFrom(const QString& value);
    QString FromDisplayName() const { return m_fromDisplayName; }
    void setFromDisplayName(const QString& value);
    // The sender of this object's messages only: the rules of from and FromDisplayName apply, but
    // nothing is stored, so a sender the caller made up never becomes the user's setting.
    void UseSender(const QString& address, const QString& displayName);
    QString Message() const;
    void setMessage(const QString& value);
    qint32 MessageTimeout() const { return m_messageTimeout; }
    void setMessageTimeout(qint32 value);
    QString Password() const { return m_password; }
    void setPassword(const QString& value) { m_password = value; }
    bool PersistentSettings() const { return m_persistent; }
    void setPersistentSettings(bool value);
    qint32 Priority() const { return m_priority; }
    void setPriority(qint32 value);
    QString PriorityText() const { return m_priorityText; }
    bool Receipt() const { return m_receipt; }
    void setReceipt(bool value) { m_receipt = value; }
    QString Recipient() const { return joined(m_to); }
    void setRecipient(const QString& value);
    QString RecipientDisplayName() const { return joined(m_toNames); }
    void setRecipientDisplayName(const QString& value);
    QString ReplyToAddress() const { return m_replyTo; }
    void setReplyToAddress(const QString& value);
    QString POP3Host() const { return m_pop3Host; }
    void setPOP3Host(const QString& value);
    QString SMTPHost() const { return m_smtpHost; }
    void setSMTPHost(const QString& value);
    qint32 SMTPHostValidation() const { return m_hostValidation; }
    void setSMTPHostValidation(qint32 value);
    qint32 SMTPPort() const { return m_smtpPort; }
    void setSMTPPort(qint32 value);
    QString Subject() const { return m_subject; }
    void setSubject(const QString& value) { m_subject = value; }
    bool UseAuthentication() const { return m_useAuth; }
    void setUseAuthentication(bool value);
    bool UsePopAuthentication() const { return m_usePopAuth; }
    void setUsePopAuthentication(bool value);
    QString Username() const { return m_username; }
    void setUsername(const QString& value);

    // The POP3 service port (110). Not a setting: tests point it at their own server.
    void setPop3Port(quint16 port) { m_pop3Port = port; }

    // ---- Operations
    bool Connect();
    void Disconnect();
    QString GetContentType(const QString& strFile, const QString& strDefault = QString()) const;
    QString GetIPAddress(const QString& sHostName) const;
    QString GetIPHost() const;
    bool IsValidEmailAddress(const QString& AddressString) const;
    QString MXQuery(const QString& IPDomain = QString());
    bool Ping(QString& host, QString& echoTime, QString& size, bool& dataOk) const;
    void Send();
    void Shutdown() {}
    QString DecodeBase64String(const QString& str2Decode) const;

    // The texts waiting in the error list (a failure report empties it).
    QStringList Errors() const { return m_errors; }
    // The attachments as they will be sent: file names and whether each is embedded.
    QStringList AttachmentNames() const { return m_attachmentNames; }
    // The estimate of the bytes a send writes (drives Progress).
    qint64 EstimatedTotal() const { return m_total; }

    static QString settingsApplication() { return QStringLiteral("CorreoSMTP"); }
    static QString settingsSection() { return QStringLiteral("Settings"); }

signals:
    void SendSuccesful();
    void SendFailed(const QString& explanation);
    void Status(const QString& status);
    void Progress(qint32 percent);

private:
    // The client's own units, one per concern, which work on its state: the dialogue with the
    // server, the logins, the encryption.
    friend class SmtpDialogue;
    friend class MailLogin;
    friend class MailTls;

    // Texts of the error list that more than one unit adds.
    static inline const QString kNoFile = QStringLiteral("The file you tried to attach does not exist");
    static inline const QString kBadFrom = QStringLiteral("Missing or Invalid Sender E-mail Address");
    static inline const QString kBadPop3Host = QStringLiteral("Invalid or Missing POP3 Host Name");
    static inline const QString kBadSmtpHost = QStringLiteral("Invalid or Missing SMTP Host Name");
    static inline const QString kTimeout = QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request");

    enum class Pending { None, Greeting, Ehlo, Helo, StartTls, Auth, Other };

    QString joined(const QStringList& list) const;
    QStringList splitList(const QString& value) const;
    void addError(const QString& text);
    void removeError(const QString& text);
    void validateList(const QStringList& items, const QString& errorText);
    bool acceptHost(QString value, const QString& errorText) const;
    void save(const QString& key, const QString& value) const;
    void loadSettings();

    QSslSocket* m_socket = nullptr;

    // Properties
    bool m_asHtml = false;
    QStringList m_attachments, m_attachmentNames;
    QList<bool> m_embedded;
    qint64 m_attachmentBytes = 0;
    QStringList m_to, m_toNames, m_cc, m_ccNames, m_bcc;
    qint32 m_connectRetry = 4;
    qint32 m_connectTimeout = 30;
    QString m_contentBase;
    QString m_delimiter = QStringLiteral(";");
    qint32 m_validation = 1;
    qint32 m_encodeType = 0;
    QString m_from, m_fromDisplayName;
    QString m_message;
    QByteArray m_prepared;
    QByteArray m_bodyCharset = "iso-8859-1";
    bool m_eightBit = false;
    qint32 m_messageTimeout = 60;
    QString m_password;
    bool m_persistent = false;
    qint32 m_priority = 3;
    QString m_priorityText = QStringLiteral("Normal");
    bool m_receipt = false;
    QString m_replyTo;
    QString m_pop3Host, m_smtpHost;
    qint32 m_hostValidation = 3;
    qint32 m_smtpPort = 25;
    QString m_subject;
    bool m_useAuth = false, m_usePopAuth = false;
    QString m_username;
    quint16 m_pop3Port = 110;

    QStringList m_errors;

    // The dialogue's state (SmtpDialogue, MailLogin, MailTls)
    QString m_boundary;
    QString m_connectAddress;  // the exchanger's address from the MX answer, when given
    SmtpReplyReader m_replies;
    bool m_inReadHandler = false;
    bool m_goodbyePending = false;
    Pending m_pending = Pending::None;
    bool m_pop3 = false;
    bool m_failed = false;
    bool m_connected = false;
    bool m_positive = false;
    bool m_dataReady = false;
    bool m_authOffered = false;
    bool m_authAnnounced = false;
    bool m_startTlsOffered = false;
    bool m_ehloRefused = false;
    bool m_loginAccepted = false;
    bool m_pop3Done = false;
    bool m_encrypted = false;
    int m_pop3Step = 0;
    bool m_keepOpen = false;
    bool m_chunkSent = false;
    bool m_sending = false;
    bool m_connecting = false;
    bool m_reporting = false;
    bool m_failureReported = false;
    QString m_lastSocketError;
    qint64 m_bytesSent = 0;
    qint64 m_total = 0;
    qint32 m_lastPercent = -1;
};
