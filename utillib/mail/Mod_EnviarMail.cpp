#include "Mod_EnviarMail.h"

#include "Prompter.h"
#include "SettingsStore.h"
#include "VbError.h"
#include "clsSendMail.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <memory>

namespace Mod_EnviarMail {

namespace {
std::unique_ptr<clsSendMail>& client() {
    static thread_local std::unique_ptr<clsSendMail> c;
    return c;
}

QString setting(const QString& key) {
    try {
        return SettingsStore::GetSetting(clsSendMail::settingsApplication(), clsSendMail::settingsSection(), key, QString());
    } catch (...) {
        return QString();
    }
}
}  // namespace

QString PlaceholderAddress() { return QStringLiteral(VELMORA_SENDER_ADDRESS); }

clsSendMail* LastClient() { return client().get(); }

Sender Remitente() {
    Sender s{setting(QStringLiteral("From")).trimmed(), setting(QStringLiteral("FromDisplayName")).trimmed()};
    // Earlier builds stored the placeholder sender after a send; the user never set it.
    if (s.address.compare(PlaceholderAddress(), Qt::CaseInsensitive) == 0) {
        s.address.clear();
        if (s.name == QLatin1String("Sin Mail")) s.name.clear();
    }
    if (s.address.isEmpty()) {
        // EMAIL as mail programs read it: "Name <address>" or the bare address.
        const QString email = qEnvironmentVariable("EMAIL").trimmed();
        static const QRegularExpression named(QStringLiteral("^(.*)<([^<>]+)>\\s*$"));
        const QRegularExpressionMatch m = named.match(email);
        if (m.hasMatch()) {
            s.address = m.captured(2).trimmed();
            QString name = m.captured(1).trimmed();
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2);
            if (s.name.isEmpty()) s.name = name;
        } else {
            s.address = email;
        }
    }
    if (s.address.isEmpty()) s.address = PlaceholderAddress();
    if (s.name.isEmpty()) s.name = QStringLiteral("Sin Mail");
    return s;
}

void EnviarMail(const QString& To, const QString& Subject, const QString& Body, const QString& Attachment) {
    EnviarMailConEspera(To, Subject, Body, Attachment, {});
}

void EnviarMailConEspera(const QString& To, const QString& Subject, const QString& Body, const QString& Attachment, const Espera& espera) {
    Prompter& prompter = Prompter::instance();
    // Mail settings that cannot be read (a FIFO, a device, a huge file) would send the report by
    // another way than the one the user set: it is not sent, and the user is told why.
    if (const QString motivo = SettingsStore::Refusal(clsSendMail::settingsApplication()); !motivo.isEmpty()) {
        prompter.MsgBox(QStringLiteral("No se ha podido enviar el mensaje.") + Vb::CrLf + Vb::CrLf + motivo, Vb::OKOnly | Vb::Exclamation,
                        QStringLiteral("Aviso"));
        return;
    }
    try {
        client() = std::make_unique<clsSendMail>();
        clsSendMail& mail = *client();
        const Sender sender = Remitente();
        mail.UseSender(sender.address, sender.name);  // chosen for this mail, never stored
        mail.setRecipient(To);
        mail.setRecipientDisplayName(To);
        mail.setSubject(Subject);
        mail.setAttachment(Attachment);
        mail.setMessage(Body);

        bool accepted = false;
        // Why it failed, in the words a user reads: never the client's English.
        QString explanation;
        QObject::connect(&mail, &clsSendMail::SendSuccesful, [&accepted] { accepted = true; });
        QObject::connect(&mail, &clsSendMail::SendFailed, [&explanation](const QString&, const QString& why) { explanation += why; });
        {
            // Up to the end of the dialogue, however it ends; the outcome is told without it.
            if (espera.mostrar) espera.mostrar();
            const auto quitar = qScopeGuard([&espera] {
                if (espera.quitar) espera.quitar();
            });
            mail.Send();
        }
        client().reset();

        if (accepted) {
            prompter.MsgBox(QStringLiteral("Mensaje Enviado"), Vb::OKOnly, QStringLiteral("Aviso"));
        } else {
            QString why = explanation.trimmed();
            if (why.isEmpty()) why = QStringLiteral("El servidor de correo no ha confirmado la recepción.");
            prompter.MsgBox(QStringLiteral("No se ha podido enviar el mensaje.") + Vb::CrLf + Vb::CrLf + why, Vb::OKOnly | Vb::Exclamation,
                            QStringLiteral("Aviso"));
        }
    } catch (const VbError& e) {
        prompter.MsgBox(QStringLiteral("Error: ") + QString::number(e.number()) + Vb::CrLf + e.description());
    }
}

}  // namespace Mod_EnviarMail
