/*
 * Defines every failure of fixed words, builds the others from a server reply, a socket error, an
 * attachment or an exception, and keeps the list the client fills and drains. Each failure pairs
 * the client's English text with a Spanish sentence for the user. Add and Remove compare only the
 * English text, so that text is what makes two failures the same. Take is what ends a round: it
 * joins every waiting failure into the two-part explanation and leaves the list ready for the next
 * one.
 */
#include "MailErrors.h"

#include "FallosDeRed.h"
#include "VbError.h"

#include <new>

using Fallo = MailErrors::Fallo;

// Add and Remove match failures on `texto` alone, so any two of these constants must keep
// different English texts, or one would hide or remove the other.
const Fallo MailErrors::kBadPop3Host{QStringLiteral("Invalid or Missing POP3 Host Name"),
                                     QStringLiteral("Falta el nombre del servidor POP3, o no es válido.")};
const Fallo MailErrors::kBadSmtpHost{QStringLiteral("Invalid or Missing SMTP Host Name"),
                                     QStringLiteral("No se ha encontrado el servidor de correo (SMTP) al que enviar el mensaje, o su "
                                                    "nombre no es válido.")};
const Fallo MailErrors::kBadBcc{QStringLiteral("Invalid Bcc: Recipient E-mail Address"),
                                QStringLiteral("Una dirección de correo de la copia oculta (CCO) no es válida.")};
const Fallo MailErrors::kBadCc{QStringLiteral("Invalid Cc: Recipient E-mail Address"),
                               QStringLiteral("Una dirección de correo de la copia (CC) no es válida.")};
const Fallo MailErrors::kBadTo{QStringLiteral("Missing or Invalid Recipient E-mail Address"),
                               QStringLiteral("Falta la dirección de correo del destinatario, o no es válida.")};
const Fallo MailErrors::kBadPort{QStringLiteral("Invalid Remote Port"), QStringLiteral("El puerto del servidor de correo no es válido.")};
const Fallo MailErrors::kBadFrom{QStringLiteral("Missing or Invalid Sender E-mail Address"),
                                 QStringLiteral("Falta la dirección de correo del remitente, o no es válida.")};
const Fallo MailErrors::kNoFile{QStringLiteral("The file you tried to attach does not exist"),
                                QStringLiteral("No existe el archivo que se quería adjuntar.")};
const Fallo MailErrors::kHtmlNeedsMime{QStringLiteral("Sending HTML requires MIME encoding"),
                                       QStringLiteral("Un mensaje en HTML solo puede enviarse con la codificación MIME.")};
const Fallo MailErrors::kNoRecipient{QStringLiteral("No Recipient E-mail Address Specified"),
                                     QStringLiteral("No se ha indicado ninguna dirección de correo a la que enviar el mensaje.")};
const Fallo MailErrors::kTooMany{QStringLiteral("Too many recipients"),
                                 QStringLiteral("El mensaje tiene demasiados destinatarios: más de 100.")};
const Fallo MailErrors::kTimeout{QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request"),
                                 QStringLiteral("El servidor de correo (SMTP) no ha respondido a tiempo.")};
const Fallo MailErrors::kPop3Timeout{QStringLiteral("Timeout occurred: The POP3 Host did not respond to the request"),
                                     QStringLiteral("El servidor POP3 no ha respondido a tiempo.")};
const Fallo MailErrors::kLoginFailed{QStringLiteral("Host Login Failed!"),
                                     QStringLiteral("El servidor de correo no ha aceptado el usuario y la contraseña.")};
const Fallo MailErrors::kNotEncrypted{
    QStringLiteral("Login not attempted: the connection to the host is not encrypted, and the password is never sent in clear"),
    QStringLiteral("No se ha iniciado la sesión en el servidor de correo: la conexión no está cifrada, y la contraseña nunca se envía "
                   "sin cifrar.")};
const Fallo MailErrors::kSocketNotOpen{QStringLiteral("Socket not Open"),
                                       QStringLiteral("La conexión con el servidor de correo se ha cerrado antes de terminar el envío.")};

// Gives 16 failures, in the order they are declared; a new fixed failure must be added here by
// hand to be listed.
QList<Fallo> MailErrors::DePalabrasFijas() {
    return {kBadPop3Host,   kBadSmtpHost, kBadBcc,  kBadCc,   kBadTo,       kBadPort,     kBadFrom,      kNoFile,
            kHtmlNeedsMime, kNoRecipient, kTooMany, kTimeout, kPop3Timeout, kLoginFailed, kNotEncrypted, kSocketNotOpen};
}

namespace {
// A sentence of the words that say what went wrong ("el servidor ... ha rechazado la conexión").
QString frase(const QString& palabras) {
    // An empty text stays empty and gets no period; otherwise only the first character is raised,
    // so "el servidor no responde" becomes "El servidor no responde."
    if (palabras.isEmpty()) return palabras;
    return palabras.left(1).toUpper() + palabras.mid(1) + QLatin1Char('.');
}
}  // namespace

// The English text is the reply exactly as it came, line end included, while only the Spanish
// sentence trims it; two replies that differ only in trailing blanks are therefore two separate
// failures to Add.
Fallo MailErrors::Respuesta(const QString& respuesta, bool pop3) {
    return {respuesta,
            (pop3 ? QStringLiteral("El servidor POP3 ha respondido: ") : QStringLiteral("El servidor de correo ha respondido: ")) +
                respuesta.trimmed()};
}

// Every overlong reply gets the same Spanish sentence; they stay apart in the list only by their
// differing `texto`.
Fallo MailErrors::RespuestaDemasiadoLarga(const QString& texto) {
    return {texto, QStringLiteral("La respuesta del servidor de correo es demasiado larga (más de 64 KB o de 1000 líneas) y no se ha "
                                  "aceptado.")};
}

Fallo MailErrors::DeLaConexion(const QString& texto, QAbstractSocket::SocketError error, const QString& servidor) {
    // The Spanish sentence comes wholly from the socket error code and the server name; `texto` is
    // kept only as the English wording.
    return {texto, frase(FallosDeRed::Conexion(error, servidor))};
}

Fallo MailErrors::SinConexion(const QString& servidor, const QString& texto, QAbstractSocket::SocketError error) {
    // With no `texto`, the error code is ignored and both wordings end right after the server,
    // e.g. "Could not connect to the host smtp:25". With one, the English appends the socket's
    // text but the Spanish appends the description of the error code instead.
    return {QStringLiteral("Could not connect to the host ") + servidor + (texto.isEmpty() ? QString() : QStringLiteral(": ") + texto),
            QStringLiteral("No se ha podido conectar con el servidor de correo ") + servidor +
                (texto.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + FallosDeRed::Conexion(error, servidor) + QLatin1Char('.'))};
}

Fallo MailErrors::DelAdjunto(const QString& texto, const QString& ruta, bool abierto) {
    // `abierto` picks between "could not read to the end" and "cannot open"; the path and a period
    // follow either way, and `texto` stays English only.
    return {texto, (abierto ? QStringLiteral("No se ha podido leer hasta el final el archivo adjunto ")
                            : QStringLiteral("No se puede abrir el archivo adjunto ")) +
                       ruta + QLatin1Char('.')};
}

Fallo MailErrors::Inesperado(const std::exception& e) {
    // A VbError is tested first and uses its description for both wordings; any other exception
    // keeps its what() text, read in the local 8-bit encoding, as the English wording.
    if (const auto* vb = dynamic_cast<const VbError*>(&e)) return {vb->description(), vb->description()};
    const QString texto = QString::fromLocal8Bit(e.what());
    // Running out of memory gets its own Spanish sentence; every other exception shares the
    // general one.
    if (dynamic_cast<const std::bad_alloc*>(&e)) return {texto, QStringLiteral("No queda memoria para enviar el mensaje.")};
    return {texto, QStringLiteral("El envío ha fallado por un error inesperado del programa.")};
}

QStringList MailErrors::Texts() const {
    QStringList textos;
    // The texts come in the order the failures were added.
    for (const Fallo& f : m_fallos) textos << f.texto;
    return textos;
}

MailErrors::Explicacion MailErrors::Take() {
    Explicacion e;
    // Every entry, the last one included, ends in CR LF; an empty list gives two empty strings.
    for (const Fallo& f : m_fallos) {
        e.texto += f.texto + QStringLiteral("\r\n");
        e.palabras += f.palabras + QStringLiteral("\r\n");
    }
    // Cleared only after both texts are built, so the next failure's explanation holds none of
    // this one's reasons.
    m_fallos.clear();
    return e;
}
