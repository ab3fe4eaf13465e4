#pragma once
// Sends one mail in a single call, for the error service: a fresh mail client gets the user's
// sender, the recipient (also as its display name), subject, body and an optional attachment,
// sends, and the user is told the outcome: "Mensaje Enviado" only once the server has accepted the
// message, otherwise why it was not sent, in Spanish (the mail client's own texts are English).
//
// The sender is the mail client's own setting "From" (and "FromDisplayName"), else the address of
// the EMAIL environment variable ("Nombre <dirección>" or a bare address), else the maker's
// placeholder address with the name "Sin Mail". The sender chosen serves that mail only: it is never
// written to the mail settings, and a stored placeholder (left by earlier builds) counts as none.
// Without a smarthost in the mail client's settings the message goes to the mail exchanger of the
// recipient's domain.

#include <QString>

#include <functional>

class clsSendMail;

namespace Mod_EnviarMail {

// Sends the mail and shows the outcome through the prompter. Attachment: a full path, "" for none.
void EnviarMail(const QString& To, const QString& Subject, const QString& Body, const QString& Attachment);

// What the caller shows while a mail travels: `mostrar` runs as the dialogue with the server
// begins, `quitar` once it is over, before the outcome is told.
struct Espera {
    std::function<void()> mostrar;
    std::function<void()> quitar;
};
// EnviarMail, with `espera` shown while the mail travels.
void EnviarMailConEspera(const QString& To, const QString& Subject, const QString& Body, const QString& Attachment, const Espera& espera);

struct Sender {
    QString address;
    QString name;
};
// The sender as EnviarMail chooses it.
Sender Remitente();
// The maker's placeholder sender address (a build setting).
QString PlaceholderAddress();

// The client of the last call (kept until the next one), for tests.
clsSendMail* LastClient();

}  // namespace Mod_EnviarMail
