#pragma once
// The library's mail client: one outgoing message with its envelope, sent to an SMTP server over a
// TCP connection that each object owns (optionally after a POP3 login, optionally with AUTH LOGIN),
// reporting its progress and outcome through signals. Without an SMTP host the message goes to the
// mail exchanger of the first recipient's domain (modMXQuery).
//
// What it promises:
// - Send never throws; its outcome is exactly one of SendSuccesful (the server accepted the
//   message after the final ".") or SendFailed with the explanation (the error list, each text
//   followed by CR LF) and the same in the Spanish words a user reads (MailErrors). Status and
//   Progress tell the stages in between.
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
// This unit holds the interface, the properties with their rules and settings, the checks of a
// message before it goes and the choice of its server; it owns the error list (MailErrors) and the
// dialogue with the server (SmtpDialogue), whose signals are its own. The rest is one unit per
// concern, each with its own state: the dialogue, the reading of its replies (SmtpReplyReader), the
// logins (MailLogin), the encryption (MailTls), the attachments' encoding (AttachmentEncoder), the
// host checks (NetworkChecks).

#include "MailErrors.h"
#include "SmtpDialogue.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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
    QStringList Errors() const { return m_errors.Texts(); }
    // The attachments as they will be sent: file names and whether each is embedded.
    QStringList AttachmentNames() const { return m_attachmentNames; }
    // The estimate of the bytes a send writes (drives Progress).
    qint64 EstimatedTotal() const { return m_total; }

    static QString settingsApplication() { return QStringLiteral("CorreoSMTP"); }
    static QString settingsSection() { return QStringLiteral("Settings"); }

signals:
    void SendSuccesful();
    // `explanation` in the client's words, `palabras` in the user's (Spanish).
    void SendFailed(const QString& explanation, const QString& palabras);
    void Status(const QString& status);
    void Progress(qint32 percent);

private:
    QString joined(const QStringList& list) const;
    QStringList splitList(const QString& value) const;
    void validateList(const QStringList& items, const MailErrors::Fallo& errorText);
    bool acceptHost(QString value, const MailErrors::Fallo& errorText) const;
    void save(const QString& key, const QString& value) const;
    void loadSettings();
    // The send's checks of the properties: false, with the reasons in the error list, when the
    // message cannot go.
    bool readyToSend();
    // The server of the next connection: the SMTP host, else the exchanger of the first
    // recipient's domain, which becomes the SMTP host. False, reported, when there is none.
    bool serverChosen();
    QString recipientDomain() const;
    // The estimate of the bytes a send writes, which drives Progress.
    void computeTotal();
    // What the dialogue connects with, and the message it sends, as the properties say now.
    SmtpDialogue::Settings settings() const;
    SmtpDialogue::Message message(bool related) const;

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

    QString m_connectAddress;  // the exchanger's address from the MX answer, when it chose the host
    bool m_keepOpen = false;   // Connect was called: the connection stays open after a send
    qint64 m_total = 0;

    MailErrors m_errors;  // before the dialogue, which reports with it
    SmtpDialogue m_dialogue;
};
