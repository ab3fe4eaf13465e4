#pragma once
// The mail client's error list: the failures that will explain its next failure, each once, in the
// order they came. The property rules add theirs when a value is refused and take it back when a
// good one comes; the dialogue with the server, the logins and the encryption add the reasons of a
// failure; the failure report takes them all as its explanation, every text followed by CR LF, and
// the list starts empty again. The client owns the list and lends it to its dialogue
// (SmtpDialogue).
//
// Every failure has two wordings: the client's own text, which its explanation gives (SendFailed,
// Errors), and the Spanish words a user reads, which the report gives beside it. Here is every
// failure the client can report: those of fixed words, and the making of the others (a server's
// reply, a connection's failure, an attachment that cannot be read).

#include <QAbstractSocket>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

class MailErrors {
public:
    struct Fallo {
        QString texto;     // the client's own words
        QString palabras;  // the user's: a Spanish sentence
    };

    // The failures of fixed words.
    static const Fallo kBadPop3Host;
    static const Fallo kBadSmtpHost;
    static const Fallo kBadBcc;
    static const Fallo kBadCc;
    static const Fallo kBadTo;
    static const Fallo kBadPort;
    static const Fallo kBadFrom;
    static const Fallo kNoFile;
    static const Fallo kHtmlNeedsMime;
    static const Fallo kNoRecipient;
    static const Fallo kTooMany;
    // A server that does not answer in time.
    static const Fallo kTimeout;
    static const Fallo kPop3Timeout;
    static const Fallo kLoginFailed;
    static const Fallo kNotEncrypted;
    static const Fallo kSocketNotOpen;
    // All of the above.
    static QList<Fallo> DePalabrasFijas();

    // What a server replied where something else was awaited (`pop3`: a POP3 server's line).
    static Fallo Respuesta(const QString& respuesta, bool pop3 = false);
    // A reply past the bounds of one reply: `texto` says so, with the start of what came.
    static Fallo RespuestaDemasiadoLarga(const QString& texto);
    // The connection to `servidor` failed: `texto` is the socket's description of why.
    static Fallo DeLaConexion(const QString& texto, QAbstractSocket::SocketError error, const QString& servidor);
    // No connection could be made to `servidor` (host:port); the socket's last failure, when
    // there was one.
    static Fallo SinConexion(const QString& servidor, const QString& texto = QString(),
                             QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError);
    // The file at `ruta` could not be attached: `texto` is the file's description of why;
    // `abierto`, it was opened and could not be read to its end.
    static Fallo DelAdjunto(const QString& texto, const QString& ruta, bool abierto);
    // Anything unexpected during a send: an error of the program's own, whose description is
    // Spanish already, or any other exception.
    static Fallo Inesperado(const std::exception& e);

    // Adds a failure not already waiting.
    void Add(const Fallo& fallo) {
        for (const Fallo& f : m_fallos)
            if (f.texto == fallo.texto) return;
        m_fallos.append(fallo);
    }
    void Remove(const Fallo& fallo) {
        m_fallos.removeIf([&fallo](const Fallo& f) { return f.texto == fallo.texto; });
    }
    bool IsEmpty() const { return m_fallos.isEmpty(); }
    // The client's texts of the failures waiting.
    QStringList Texts() const;
    // The explanation of a failure in both wordings: every text (every sentence) followed by
    // CR LF. The list is left empty.
    struct Explicacion {
        QString texto;
        QString palabras;
    };
    Explicacion Take();

private:
    QList<Fallo> m_fallos;
};
