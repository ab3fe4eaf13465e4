#include "Ayuda.h"

#include "FrmBuscarAyuda.h"
#include "Launcher.h"
#include "Prompter.h"
#include "QtPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace {

QString& carpetaFijada() {
    static QString carpeta;
    return carpeta;
}

// Messages of the help titled as the main window is titled now (the program's title before it is).
QString TituloPrincipal() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain") && !w->windowTitle().isEmpty()) return w->windowTitle();
    return QString();
}

void Abrir(const QString& pagina) {
    if (!QFileInfo(pagina).isFile()) {
        Prompter::instance().MsgBox(QStringLiteral("No se puede mostrar el contenido de la Ayuda. No hay Ayuda asociada a este proyecto."),
                                    Vb::OKOnly | Vb::Information, TituloPrincipal());
        return;
    }
    if (!Launcher::instance().openLocalPage(pagina))
        Prompter::instance().MsgBox(QStringLiteral("No se ha podido abrir la página de Ayuda en el navegador: ") + pagina, Vb::OKOnly);
}

class TeclaF1 : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
            static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
            return false;
        // A key press reaches the focus widget first and then climbs to its window: answer it once,
        // where it first arrives.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        // A window without a number of its own opens the contents.
        Ayuda::Tema(Ayuda::TemaDe(widget));
        return true;
    }
};

// The "Ayuda" button of a message box opens the topic the box names, else the page of the window
// the box belongs to (the contents when it has none), as F1 there would.
const bool botonAyuda = [] {
    QtPrompter::SetAyuda([](QWidget* propietario, int tema) { Ayuda::Tema(tema > 0 ? tema : Ayuda::TemaDe(propietario)); });
    return true;
}();

}  // namespace

namespace Ayuda {

QString Carpeta() {
    if (!carpetaFijada().isEmpty()) return carpetaFijada();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ayuda"));
}

void SetCarpeta(const QString& carpeta) { carpetaFijada() = carpeta; }

QString Pagina(int tema) {
    const QString nombre = tema > 0 ? QStringLiteral("tema%1.html").arg(tema) : QStringLiteral("index.html");
    return QDir(Carpeta()).filePath(nombre);
}

void Contenido() { Abrir(Pagina(0)); }

void Buscar(QWidget* propietario) {
    // No help, no keywords: said as the contents say it.
    if (!QFileInfo(Pagina(0)).isFile()) {
        Abrir(Pagina(0));
        return;
    }
    // A page that is not a page (a FIFO, a link to a device, a huge file) is left out and told.
    QStringList avisos;
    QVector<IndiceAyuda::Entrada> indice = IndiceAyuda::Leer(Carpeta(), &avisos);
    if (!avisos.isEmpty())
        Prompter::instance().MsgBox(QStringLiteral("Estas páginas de la Ayuda no se han leído y sus palabras clave faltan del índice:") +
                                        Vb::CrLf + Vb::CrLf + avisos.join(Vb::CrLf),
                                    Vb::OKOnly | Vb::Exclamation, TituloPrincipal());
    FrmBuscarAyuda buscar(std::move(indice), propietario);
    buscar.exec();
}

void AbrirPagina(const QString& fichero) { Abrir(QDir(Carpeta()).filePath(fichero)); }

void Tema(int tema) { Abrir(Pagina(tema)); }

int TemaDe(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const int tema = w->property("HelpContextID").toInt();
        if (tema > 0) return tema;
        if (w->isWindow()) break;
    }
    return 0;
}

void InstalarTeclaF1() {
    static TeclaF1* filtro = nullptr;
    if (filtro) return;
    filtro = new TeclaF1(qApp);
    qApp->installEventFilter(filtro);
}

}  // namespace Ayuda
