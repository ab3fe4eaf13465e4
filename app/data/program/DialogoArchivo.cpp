#include "DialogoArchivo.h"

#include "ArchivosProtegidos.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "SettingsStore.h"
#include "VbError.h"
#include "data/base/AppInfo.h"
#include "data/program/Module1.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace DialogoArchivo {

namespace {

const QString kRechazoPdf = QStringLiteral("No se puede guardar el documento PDF en '");

QString Clave(Clase clase) {
    switch (clase) {
        case Clase::Pdf:
            return QStringLiteral("CarpetaPDF");
        case Clase::Extracto:
            return QStringLiteral("CarpetaExtractos");
        case Clase::Copia:
            break;
    }
    return QStringLiteral("CarpetaCopias");
}

// The user's own section; before anyone is known, the general one.
QString Seccion() {
    return Module1::session().SeccionUsuario.isEmpty() ? Module1::session().SeccionGeneral : Module1::session().SeccionUsuario;
}

// Tells the user, with `rechazo` before the name, why the program will not write at `ruta`.
void Rechazar(const QString& rechazo, const QString& ruta, const QString& motivo) {
    Prompter::instance().MsgBox(rechazo + ruta + QStringLiteral("': ") + motivo + QLatin1Char('.'), Vb::OKOnly | Vb::Exclamation);
}

// Tells the user when `ruta` is a file the program must not write over.
bool Comprobar(const QString& rechazo, const QString& ruta) {
    const QString motivo = ArchivosProtegidos::Motivo(ruta);
    if (motivo.isEmpty()) return true;
    Rechazar(rechazo, ruta, motivo);
    return false;
}

// Shows `dialogo` from `inicial` until the user cancels or names a file the program may use.
// `nombre` turns what the dialog gave into the file to write; a file the program must not write
// over is refused, naming what it is, and the dialog comes back. `aceptar` may still ask the user
// about the name (given what was typed and what will be written); turned down, the dialog comes
// back at that name.
QString Elegir(Clase clase, QString inicial, const std::function<QString(const QString&)>& dialogo, const QString& rechazo,
               const std::function<QString(const QString&)>& nombre = {},
               const std::function<bool(const QString&, const QString&)>& aceptar = {}) {
    for (;;) {
        const QString elegido = dialogo(inicial);
        if (elegido.isEmpty()) return QString();
        const QString ruta = nombre ? nombre(elegido) : elegido;
        if (!Comprobar(rechazo, ruta)) continue;
        if (aceptar && !aceptar(elegido, ruta)) {
            inicial = ruta;
            continue;
        }
        RecordarCarpeta(clase, ruta);
        return ruta;
    }
}

// A name without an extension gets ".pdf".
QString ConExtensionPdf(const QString& ruta) {
    if (!QFileInfo(ruta).suffix().isEmpty()) return ruta;
    return ruta + (ruta.endsWith(QLatin1Char('.')) ? QStringLiteral("pdf") : QStringLiteral(".pdf"));
}

QString Inicial(Clase clase, const QString& inicial) { return inicial.isEmpty() ? CarpetaInicial(clase) : inicial; }

// The save dialogs leave the question about a file already there to their caller, so that it comes
// only for a name the program may use. False when the user keeps the file.
bool Reemplazar(const QString& ruta) {
    return !QFileInfo::exists(ruta) ||
           Prompter::instance().MsgBox(QStringLiteral("El archivo ") + ruta + QStringLiteral(" ya existe. ¿Desea reemplazarlo?"),
                                       Vb::YesNo | Vb::Exclamation) == Vb::Yes;
}

}  // namespace

QString CarpetaInicial(Clase clase) {
    const QString seccion = Seccion();
    const QString guardada = seccion.isEmpty() ? QString() : SettingsStore::GetSetting(App::Title, seccion, Clave(clase));
    const QFileInfo carpeta(guardada);
    if (!guardada.isEmpty() && carpeta.isAbsolute() && carpeta.isDir() &&
        carpeta.canonicalFilePath() != QFileInfo(ProgramFolder::path()).canonicalFilePath())
        return carpeta.absoluteFilePath();
    return QDir::homePath();
}

void RecordarCarpeta(Clase clase, const QString& archivo) {
    const QString seccion = Seccion();
    // Only a folder that is there is worth offering next time.
    if (seccion.isEmpty() || !QFileInfo(QFileInfo(archivo).absolutePath()).isDir()) return;
    try {
        SettingsStore::SaveSetting(App::Title, seccion, Clave(clase), QFileInfo(archivo).absolutePath());
    } catch (const VbError&) {
        // Only a convenience for the next dialog: the file itself is what the user asked for.
    }
}

QString GuardarPdf(const QString& titulo) {
    Prompter& prompter = Prompter::instance();
    return Elegir(
        Clase::Pdf, CarpetaInicial(Clase::Pdf),
        [&](const QString& inicial) { return prompter.GetSaveFileName(titulo, FiltroPdf, inicial); }, kRechazoPdf, ConExtensionPdf,
        [&](const QString&, const QString& ruta) {
            if (!Reemplazar(ruta)) return false;
            if (QFileInfo(ruta).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) return true;
            return prompter.MsgBox(QStringLiteral("El nombre ") + ruta +
                                       QStringLiteral(" no acaba en .pdf. ¿Desea guardar el documento PDF con ese nombre?"),
                                   Vb::YesNo | Vb::Question | Vb::DefaultButton2) == Vb::Yes;
        });
}

bool PuedeGuardarPdf(const QString& ruta) { return Comprobar(kRechazoPdf, ruta); }

QString GuardarCopia(const QString& titulo, const QString& filtro, const QString& inicial) {
    const QString rechazo = QStringLiteral("No se puede guardar la copia de seguridad en '");
    return Elegir(
        Clase::Copia, Inicial(Clase::Copia, inicial),
        [&](const QString& desde) { return Prompter::instance().GetSaveFileName(titulo, filtro, desde); }, rechazo, {},
        [&](const QString&, const QString& ruta) {
            // The dialog takes a path typed into it whole, in a folder that may not be there.
            if (const QString carpeta = ArchivosProtegidos::MotivoCarpeta(ruta); !carpeta.isEmpty()) {
                Rechazar(rechazo, ruta, carpeta);
                return false;
            }
            return Reemplazar(ruta);
        });
}

QString AbrirCopia(const QString& titulo, const QString& filtro, const QString& inicial) {
    return Elegir(
        Clase::Copia, Inicial(Clase::Copia, inicial),
        [&](const QString& desde) { return Prompter::instance().GetOpenFileName(titulo, filtro, desde); },
        QStringLiteral("No se puede restaurar una copia de seguridad desde '"));
}

}  // namespace DialogoArchivo
