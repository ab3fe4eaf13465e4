#pragma once
// The one door through which a printer or a PDF writer of the program reaches a file: a report's
// or a chart's PDF, and a print whose printer is "Imprimir a archivo (PDF)". No other unit names a
// file to a printer or a writer, nor shows the print dialog (the layering test holds them to it).
//
// - The file is checked as the PDF save dialog checks it (DialogoArchivo::PuedeGuardarPdf: never
//   one of the program's own files, however named, never a folder, pipe, device or socket) before
//   anything opens it; a refusal is told to the user with the reason.
// - The document is written to a temporary file beside its target and put in the target's place
//   only once whole and on the disk (WholeFile), so a write that fails half-way, or a full or
//   read-only disk, leaves an older file as it was, and the message names the cause.
// - The print dialog offers its output file in the folder of the last PDF (else the home folder),
//   never in the program folder, and refuses a file the program must not write before Qt's own
//   dialog opens it or asks about replacing it: the dialog stays up for another name.

#include <QPageLayout>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace SalidaImpresora {

// Paints a whole document on a device (a printer or a PDF writer): begins its own painter, calls
// newPage() between pages and ends the painter. False when the device could not be painted on.
using Pintor = std::function<bool(QPagedPaintDevice& dispositivo)>;

// The print dialog, titled "Imprimir", over `owner`, for `impresora` (its document name names the
// output file offered). True when the user chose to print; the printer then holds the choice.
bool Dialogo(QPrinter& impresora, QWidget* owner);

// Prints with the printer as the dialog left it: on paper, or into its output file through
// EscribirPdf (checked, and written whole or not at all). False when nothing was printed: the
// file was refused (the user has been told, `error` is "") or the printer or file could not be
// written (`error` says so in a sentence for the user, when given).
bool Imprimir(QPrinter& impresora, const Pintor& pintar, QString* error = nullptr);

// Writes a PDF document of pages `pagina` at `puntosPorPulgada`, titled `titulo`, at `ruta`, on
// the terms of Imprimir.
bool EscribirPdf(const QString& ruta, const QPageLayout& pagina, int puntosPorPulgada, const QString& titulo, const Pintor& pintar,
                 QString* error = nullptr);

}  // namespace SalidaImpresora
