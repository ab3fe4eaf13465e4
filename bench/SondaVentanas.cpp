// The probe of the program a benchmark drives from outside (ProgramaX): loaded into the program
// (LD_PRELOAD) when the benchmark starts it, it tells the benchmark what the program shows, so
// that a benchmark knows it measured the work it names (the journal's rows listed, the preview's
// pages) and not a program that showed something else.
//
// It costs the program nothing while it is not asked: it watches a folder of the benchmark's
// (VELMORA_SONDA) with the kernel's notice of changes, no timer. The benchmark asks by making the
// file "pedido" there; the probe answers, from the program's own thread, once its event loop runs,
// with the file "informe" (written beside, then renamed): for each visible window, a line
// "ventana\t<title>", then "\tetiqueta\t<name>\t<text>" for each label with a name and
// "\tfilas\t<name>\t<rows>" for each list with a name.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QWidget>

namespace {

QString Linea(QString texto) { return texto.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' ')); }

void Informar(const QString& carpeta) {
    QString informe;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        informe += QStringLiteral("ventana\t") + Linea(w->windowTitle()) + QLatin1Char('\n');
        for (const QLabel* l : w->findChildren<QLabel*>())
            if (!l->objectName().isEmpty())
                informe += QStringLiteral("\tetiqueta\t") + l->objectName() + QLatin1Char('\t') + Linea(l->text()) + QLatin1Char('\n');
        for (const QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
            if (!v->objectName().isEmpty() && v->model())
                informe += QStringLiteral("\tfilas\t") + v->objectName() + QLatin1Char('\t') + QString::number(v->model()->rowCount()) +
                           QLatin1Char('\n');
    }
    QFile f(carpeta + QStringLiteral("/informe.nuevo"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(informe.toUtf8());
    f.close();
    QFile::remove(carpeta + QStringLiteral("/informe"));
    QFile::rename(f.fileName(), carpeta + QStringLiteral("/informe"));
}

void Instalar() {
    const QString carpeta = qEnvironmentVariable("VELMORA_SONDA");
    if (carpeta.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Once the application object is whole: the watcher needs its event loop.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [carpeta] {
            auto* vigia = new QFileSystemWatcher(QStringList{carpeta}, QCoreApplication::instance());
            QObject::connect(vigia, &QFileSystemWatcher::directoryChanged, vigia, [carpeta] {
                if (QFile::remove(carpeta + QStringLiteral("/pedido"))) Informar(carpeta);
            });
        },
        Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Instalar)
