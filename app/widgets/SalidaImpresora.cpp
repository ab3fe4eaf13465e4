#include "SalidaImpresora.h"

#include "WholeFile.h"
#include "data/program/DialogoArchivo.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace SalidaImpresora {

namespace {

// The output file the print dialog offers: the document's name in the folder of the last PDF.
QString ArchivoPropuesto(const QPrinter& impresora) {
    QString nombre = impresora.docName().trimmed();
    nombre.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (nombre.isEmpty()) nombre = QStringLiteral("Informe");
    return QDir(DialogoArchivo::CarpetaInicial(DialogoArchivo::Clase::Pdf)).filePath(nombre + QStringLiteral(".pdf"));
}

// Qt's print dialog opens the output file to see that it can be written, and asks before it
// replaces one, as soon as its print button is pressed: a pipe would hold the program there, and
// the program's own files would be offered for replacing. The file is checked here first; Qt's own
// checks follow only for a file the program may write.
void ComprobarAntesQueQt(QPrintDialog& dialogo) {
    auto* salida = dialogo.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* botones = dialogo.findChild<QDialogButtonBox*>();
    if (!salida || !botones) return;
    QObject::disconnect(botones, &QDialogButtonBox::accepted, &dialogo, nullptr);
    QObject::connect(botones, &QDialogButtonBox::accepted, &dialogo, [&dialogo, salida] {
        // The field counts only while the printer chosen prints to a file, as for Qt.
        if (salida->isEnabled() && !DialogoArchivo::PuedeGuardarPdf(salida->text())) return;
        if (!QMetaObject::invokeMethod(&dialogo, "_q_checkFields")) dialogo.accept();
    });
}

}  // namespace

bool Dialogo(QPrinter& impresora, QWidget* owner) {
    QPrintDialog dialogo(&impresora, owner);
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    if (impresora.outputFileName().isEmpty())
        if (auto* salida = dialogo.findChild<QLineEdit*>(QStringLiteral("filename"))) salida->setText(ArchivoPropuesto(impresora));
    ComprobarAntesQueQt(dialogo);
    for (;;) {
        if (dialogo.exec() != QDialog::Accepted) return false;
        const QString archivo = impresora.outputFileName();
        if (archivo.isEmpty()) return true;
        // Whatever reached the printer is checked again; refused, the dialog comes back.
        if (DialogoArchivo::PuedeGuardarPdf(archivo)) {
            DialogoArchivo::RecordarCarpeta(DialogoArchivo::Clase::Pdf, archivo);
            return true;
        }
    }
}

bool Imprimir(QPrinter& impresora, const Pintor& pintar, QString* error) {
    if (error) error->clear();
    const QString archivo = impresora.outputFileName();
    if (archivo.isEmpty()) {
        if (pintar(impresora)) return true;
        if (error)
            *error = impresora.printerName().isEmpty()
                         ? QStringLiteral("No se ha podido imprimir.")
                         : QStringLiteral("No se ha podido imprimir en la impresora ") + impresora.printerName() + QLatin1Char('.');
        return false;
    }
    // The printer would open the file itself, in its place: the same pages go through the writer.
    QPageLayout pagina = impresora.pageLayout();
    if (impresora.fullPage()) {
        pagina.setMode(QPageLayout::FullPageMode);
        pagina.setMargins(QMarginsF());
    }
    return EscribirPdf(archivo, pagina, impresora.resolution(), impresora.docName(), pintar, error);
}

bool EscribirPdf(const QString& ruta, const QPageLayout& pagina, int puntosPorPulgada, const QString& titulo, const Pintor& pintar,
                 QString* error) {
    if (error) error->clear();
    if (!DialogoArchivo::PuedeGuardarPdf(ruta)) return false;
    // A temporary file beside the target, put in its place once the document is whole and on the
    // disk; never the target itself when no temporary file can be made there.
    WholeFile archivo(ruta);
    bool hecho = archivo.open(QIODevice::WriteOnly);
    if (hecho) {
        {
            QPdfWriter escritor(&archivo);
            escritor.setCreator(QStringLiteral("Velmora"));
            escritor.setTitle(titulo);
            escritor.setResolution(puntosPorPulgada);
            escritor.setPageLayout(pagina);
            hecho = pintar(escritor);
        }
        hecho = hecho && archivo.commit();
        if (!hecho) archivo.cancel();
    }
    if (!hecho && error) {
        *error = QStringLiteral("No se ha podido escribir el archivo ") + ruta;
        // What the disk said, when it said something: "disco lleno", "disco de solo lectura".
        if (archivo.systemError()) *error += QStringLiteral(": ") + archivo.reason();
        *error += QLatin1Char('.');
    }
    return hecho;
}

}  // namespace SalidaImpresora
