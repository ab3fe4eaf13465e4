#include "cCheckVer.h"

#include "Ansi.h"
#include "Inet.h"
#include "Launcher.h"
#include "Prompter.h"
#include "VbError.h"

#include <QUrl>

#include <limits>

#ifndef VELMORA_UPDATE_URL
#define VELMORA_UPDATE_URL "http://www.velmora.example/"
#endif

namespace {
constexpr qint32 kSinConexion = 1001;
constexpr qint32 kSinVersiones = 1002;
constexpr qint32 kDireccionConUsuario = 1003;
constexpr int kTiempoNormal = 15000;

QString& direccionBase() {
    static QString base;
    return base;
}
int& tiempoMaximo() {
    static int ms = 0;
    return ms;
}

// A published number: an optional sign and decimal digits, within 16 bits. Anything else is a
// type mismatch, a number too large an overflow.
qint16 comoEntero(const QString& texto) {
    const QString t = texto.trimmed();
    qsizetype i = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (i == t.size()) throw VbError(ErrNum::TypeMismatch);
    for (qsizetype k = i; k < t.size(); ++k)
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9')) throw VbError(ErrNum::TypeMismatch);
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()) throw VbError(ErrNum::Overflow);
    return qint16(v);
}

// A download address is only ever an http or https link. One with a user name before its server
// ("http://www.velmora.example@other.example/") shows one site and leads to another: it is a
// failed check, naming the server it leads to.
QString soloWeb(const QString& ruta) {
    if (!Launcher::isWebAddress(ruta)) return QString();
    const QString texto = ruta.trimmed();
    const QUrl url(texto, QUrl::StrictMode);
    if (!url.userInfo().isEmpty() || texto.section(QLatin1Char('/'), 2, 2).contains(QLatin1Char('@')))
        throw VbError(kDireccionConUsuario, QStringLiteral("La dirección de descarga publicada no es válida: lleva un nombre de usuario "
                                                           "delante del servidor, que es \"") +
                                                url.host() + QStringLiteral("\"."));
    return ruta;
}

// Published against given, major first: 3 a newer major, 2 a newer minor, 1 a newer revision,
// 0 anything else (the same or an older version).
qr_ChkVer comparar(qint16 pMajor, qint16 pMinor, qint16 pRevision, qint16 aMajor, qint16 aMinor, qint16 aRevision) {
    if (pMajor != aMajor) return pMajor > aMajor ? qr_Major : qr_None;
    if (pMinor != aMinor) return pMinor > aMinor ? qr_Minor : qr_None;
    return pRevision > aRevision ? qr_Revision : qr_None;
}

// A check the user gave up is not a failure to tell: it ends without a word.
void mostrarError(const VbError& e) {
    if (e.number() != Inet::kErrorCancelada) Prompter::instance().MsgBox(e.description(), Vb::OKOnly, QStringLiteral("Error"));
}
}  // namespace

QString cCheckVer::DireccionVersiones() {
    QString base = direccionBase().isEmpty() ? QStringLiteral(VELMORA_UPDATE_URL) : direccionBase();
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base + QStringLiteral("soft/versiones.ini");
}

void cCheckVer::setDireccionBase(const QString& base) { direccionBase() = base; }
void cCheckVer::setTiempoMaximo(int milliseconds) { tiempoMaximo() = milliseconds; }

ProfileIni cCheckVer::leerVersiones(const QString& aplicacion) {
    Inet inet;
    inet.RequestTimeout = tiempoMaximo() > 0 ? tiempoMaximo() : kTiempoNormal;
    inet.Aviso = QStringLiteral("Comprobando si hay una nueva versión de ") + aplicacion + QStringLiteral("...");
    const QByteArray cuerpo = inet.OpenURL(DireccionVersiones());
    if (cuerpo.isEmpty()) throw VbError(kSinConexion, QStringLiteral("No hay conexión a Internet"));
    ProfileIni ini(Ansi::decode(cuerpo));
    // Without the program's section or its Major the answer is not the versions file (a web page
    // served in its place, a file of other programs): a failed check, not version 0.
    if (!ini.HasKey(aplicacion, QStringLiteral("Major")))
        throw VbError(kSinVersiones, QStringLiteral("El servidor de actualizaciones no ha enviado los datos de versión de ") + aplicacion +
                                         QStringLiteral(" (falta la sección [") + aplicacion + QStringLiteral("] o su clave Major)."));
    const QString cero = QStringLiteral("0");
    m_newMajor = comoEntero(ini.GetPrivateProfileString(aplicacion, QStringLiteral("Major"), cero));
    m_newMinor = comoEntero(ini.GetPrivateProfileString(aplicacion, QStringLiteral("Minor"), cero));
    m_newRevision = comoEntero(ini.GetPrivateProfileString(aplicacion, QStringLiteral("Revision"), cero));
    return ini;
}

bool cCheckVer::HayNuevaVer(const QString& Aplicacion, qint16 ActMajor, qint16 ActMinor, qint16 ActRevision) {
    m_cancelada = false;
    try {
        const ProfileIni ini = leerVersiones(Aplicacion);
        m_downloadPath = soloWeb(ini.GetPrivateProfileString(Aplicacion, QStringLiteral("DownloadPath"), QString()));
        return comparar(m_newMajor, m_newMinor, m_newRevision, ActMajor, ActMinor, ActRevision) != qr_None;
    } catch (const VbError& e) {
        m_cancelada = e.number() == Inet::kErrorCancelada;
        mostrarError(e);
        return false;
    }
}

qr_ChkVer cCheckVer::CheckVer(const QString& Aplicacion, qint16 ActMajor, qint16 ActMinor, qint16 ActRevision) {
    m_cancelada = false;
    try {
        const ProfileIni ini = leerVersiones(Aplicacion);
        m_downloadMinorPath = ini.GetPrivateProfileString(Aplicacion, QStringLiteral("DownloadMinorPath"), QString());
        m_downloadMajorPath = ini.GetPrivateProfileString(Aplicacion, QStringLiteral("DownloadMajorPath"), QString());
        m_downloadRevisionPath = ini.GetPrivateProfileString(Aplicacion, QStringLiteral("DownloadRevisionPath"), QString());
        const qr_ChkVer nivel = comparar(m_newMajor, m_newMinor, m_newRevision, ActMajor, ActMinor, ActRevision);
        switch (nivel) {
            case qr_Major:
                m_downloadPath = soloWeb(m_downloadMajorPath);
                break;
            case qr_Minor:
                m_downloadPath = soloWeb(m_downloadMinorPath);
                break;
            case qr_Revision:
                m_downloadPath = soloWeb(m_downloadRevisionPath);
                break;
            default:
                break;  // nothing newer: the download path stays as it was
        }
        return nivel;
    } catch (const VbError& e) {
        m_cancelada = e.number() == Inet::kErrorCancelada;
        mostrarError(e);
        return qr_error;
    }
}
