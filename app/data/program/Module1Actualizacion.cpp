#include "Module1Actualizacion.h"

#include "ErrorPolicy.h"
#include "Module1.h"
#include "SettingText.h"
#include "data/base/AppInfo.h"

#include "Clock.h"
#include "Launcher.h"
#include "Prompter.h"
#include "SettingsStore.h"
#include "cCheckVer.h"

#include <QDate>
#include <QStringList>

namespace Module1 {

namespace {

const QString kClave = QStringLiteral("FechaUltimoUpdate");
const QString kNinguno = QStringLiteral("Ninguno");
const QString kFormato = QStringLiteral("yyyy-MM-dd");

void guardarHoy() {
    SettingsStore::SaveSetting(App::Title, session().SeccionGeneral, kClave, Clock::instance().today().toString(kFormato));
}

QString textoRecordatorio() {
    return QStringList{
        QStringLiteral("Hace mas de 30 días que no comprueba en Internet si hay una versión "),
        QStringLiteral("mas actualizada de Velmora."),
        QString(),
        QStringLiteral("Constantemente estoy incluyendo nuevas mejoras que publico en la web,"),
        QStringLiteral("y a las que puede acceder automáticamente desde la opción "),
        QStringLiteral("\"Buscar Actualización\" del Menú Ayuda del Programa."),
        QString(),
        QStringLiteral("Le recomiendo que lo haga ahora mismo."),
        QString(),
        QStringLiteral("(Puede desactivar este recordatorio en las opciones de Velmora)"),
        QString(),
        QStringLiteral("¿Desea comprobar ahora si hay una nueva versión?"),
    }
        .join(Vb::CrLf);
}

QString preguntaDescarga(const QString& version, const QString& ruta, bool conRevisiones) {
    const QString doble = Vb::CrLf + Vb::CrLf;
    QString texto = QStringLiteral("Esta disponible la versión ") + version + QStringLiteral("  del Programa Velmora en ") + doble + ruta +
                    doble + QStringLiteral("¿Desea Descargarla ahora?") + doble +
                    QStringLiteral("(Se descargará el instalador de ACTUALIZACIÓN. Guárdelo, salga de la aplicación e instálelo)");
    if (conRevisiones)
        texto += doble + QStringLiteral("Al acceder nuevamente al programa Busque nuevas actualizaciones por si hay nuevas revisiones.");
    return texto;
}

// A newer version whose download address is not published, or is not a web address.
QString sinDireccion(const QString& version) {
    return QStringLiteral("Esta disponible la versión ") + version + QStringLiteral(" del Programa Velmora.") + Vb::CrLf + Vb::CrLf +
           QStringLiteral("El servidor de actualizaciones no ha publicado una dirección web desde la que descargarla.");
}

}  // namespace

void RecordatorioDeActualizacion() {
    ProcGuard guard("Module1.RecordatorioDeActualizacion");
    try {
        const QString guardada = SettingText::Read(session().SeccionGeneral, kClave, kNinguno);
        const QDate fecha = QDate::fromString(guardada, kFormato);
        // A date that no longer reads (an edited settings file) starts the count again, as the
        // first run does, instead of stopping the program at every start.
        if (guardada == kNinguno || !fecha.isValid()) {
            guardarHoy();
            return;
        }
        if (fecha.daysTo(Clock::instance().today()) <= 30) return;
        if (Prompter::instance().MsgBox(textoRecordatorio(), Vb::YesNo | Vb::Information | Vb::DefaultButton2) == Vb::Yes)
            ActualizarOnLine();
    } catch (const VbError& e) {
        ReportAndEnd(e);
    }
}

bool ActualizarOnLine() {
    ProcGuard guard("Module1.ActualizarOnLine");
    try {
        cCheckVer comprobador;
        const qr_ChkVer resultado = comprobador.CheckVer(App::Title, App::Major, App::Minor, App::Revision);
        const QString mayor = QString::number(comprobador.NewMajor());
        const QString menor = QString::number(comprobador.NewMinor());
        const QString revision = QString::number(comprobador.NewRevision());
        QString version, pregunta;
        switch (resultado) {
            case qr_error:
                // A check the user gave up needs no word; a close asked for meanwhile follows.
                if (comprobador.Cancelada()) return false;
                Prompter::instance().MsgBox(QStringLiteral("No se ha podido comprobar si existen nuevas versiones"), Vb::OKOnly);
                return true;  // the date of the last check stays, so the reminder comes again
            case qr_None:
                Prompter::instance().MsgBox(QStringLiteral("Su versión es la mas actual, en estos momentos"), Vb::OKOnly);
                break;
            case qr_Revision:
                version = mayor + QLatin1Char('.') + menor + QLatin1Char('.') + revision;
                pregunta = preguntaDescarga(version, comprobador.DownloadPath(), false);
                break;
            case qr_Minor:
                version = mayor + QLatin1Char('.') + menor;
                pregunta = preguntaDescarga(version, comprobador.DownloadPath(), true);
                break;
            case qr_Major:
                version = mayor;
                pregunta = preguntaDescarga(version, comprobador.DownloadPath(), true);
                break;
        }
        // The checker keeps only a web address as the download path; it is opened in the browser,
        // never run. Without one there is nothing to offer: the user hears of the version alone.
        if (!pregunta.isEmpty() && comprobador.DownloadPath().isEmpty()) Prompter::instance().MsgBox(sinDireccion(version), Vb::OKOnly);
        else if (!pregunta.isEmpty() && Prompter::instance().MsgBox(pregunta, Vb::YesNo) == Vb::Yes) AbrirEnWEB(comprobador.DownloadPath());
        guardarHoy();
    } catch (const VbError& e) {
        ReportAndEnd(e);
    }
    return true;
}

bool AbrirEnWEB(const QString& direccion) {
    ProcGuard guard("Module1.AbrirEnWEB");
    try {
        return Launcher::isWebAddress(direccion) && Launcher::instance().openUrl(direccion);
    } catch (const VbError& e) {
        ReportAndEnd(e);
    }
    return false;
}

}  // namespace Module1
