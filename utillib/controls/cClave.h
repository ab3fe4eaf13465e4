#pragma once
// A login prompt: cClave.Acceso lets the person at the computer choose one of a list of users and
// type a password, and answers a new cUser with the chosen name and the typed text. It checks
// nothing: comparing the password with a stored one is the caller's business.
//
// The dialog itself (fPedirClave) belongs to the widget part of the library, which installs it
// here; tests may install a scripted one. The password box starts empty: the answer says whether
// anything was typed in it.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class cClave;

class cUser {
public:
    QString Nombre;
    QString Clave;
    // True when the password was typed in the prompt; false for a box left untouched or disabled.
    bool ClaveTecleada = false;

    // The login prompt that goes with this user, created on first read.
    std::shared_ptr<::cClave> cClave();
    void setcClave(std::shared_ptr<::cClave> clave) { m_clave = std::move(clave); }

private:
    std::shared_ptr<::cClave> m_clave;
};

// What the prompt shows, and what it answers.
struct PeticionClave {
    QString titulo;
    QStringList nombres;
    int seleccion = 0;  // position in `nombres` shown at first
    bool listaHabilitada = true;
    bool claveHabilitada = true;
};
struct RespuestaClave {
    bool cancelado = true;
    QString nombre;  // the list's text when accepted
    QString clave;
    bool claveTecleada = false;
};

class PedirClave {
public:
    virtual ~PedirClave() = default;
    // Shows the prompt modally and answers when it is closed.
    virtual RespuestaClave Pedir(const PeticionClave& peticion) = 0;

    // The prompt in use: the one a test installed, else the library's dialog. Without either,
    // error 430.
    static PedirClave& instance();
    static void setInstance(PedirClave* prompt);    // nullptr: the library's dialog
    static void setPorDefecto(PedirClave* prompt);  // the widget part installs its dialog
};

class cClave {
public:
    // Modo 1: only choose a user (the password box is disabled); 2: only type the password (the
    // list is disabled); anything else: both. `Usuario` is the user shown at first (the last one
    // of that exact name; the first user when none matches), by default the first user's name;
    // `msgClave` the caption, by default "Clave de Acceso". Cancelled: a user with empty name and
    // password. An empty `Usuarios` raises error 9 (no user to preselect) or 380 (a name given).
    cUser Acceso(const QList<cUser>& Usuarios, qint16 Modo, const std::optional<QString>& Usuario = std::nullopt,
                 const std::optional<QString>& msgClave = std::nullopt);
};
