#pragma once
// The file dialogs through which the user names a file the program writes (a PDF of a report or a
// chart, a backup) or a backup to restore, asked through the Prompter, and the folders the file
// dialogs open in (a bank statement's too).
//
// Each kind of file opens its dialog in the folder where the user last chose one of that kind
// (a per-user setting), else in the home folder: never in the program folder, which holds the
// database, unless the user goes there. A name the program must not write over (see
// ArchivosProtegidos: the program's own files, and whatever is not a regular file) is refused
// with a message naming what it is, and the dialog comes back; so is a backup to restore that is
// one of those files. Only a name that passes is asked about when a file of that name is already
// there ("¿Desea reemplazarlo?"). Cancelling any dialog gives "".

#include <QString>

namespace DialogoArchivo {

enum class Clase {
    Pdf,       // a report or a chart saved as a PDF document
    Copia,     // a backup archive, made or restored
    Extracto,  // a bank statement to import
};

// The folder a dialog of this kind opens in: the last one chosen, while it exists and is not the
// program folder, else the user's home folder.
QString CarpetaInicial(Clase clase);
// Keeps the folder of `archivo` as the last one chosen for this kind (for the current user), when
// that folder is there.
void RecordarCarpeta(Clase clase, const QString& archivo);

// The filter of the PDF dialogs.
inline const QString FiltroPdf = QStringLiteral("Documentos PDF (*.pdf)|*.pdf");

// Asks where to save a PDF document. A name without an extension gets ".pdf"; a name with another
// extension is used only when the user says so.
QString GuardarPdf(const QString& titulo);

// True when a PDF may be written at `ruta`; else the user is told what the file is. The writers
// ask it too, whoever named the file.
bool PuedeGuardarPdf(const QString& ruta);

// The backup's save dialog: the name is used as typed, asking before it replaces a file; a name in
// a folder that is not there is refused as the names above are. `inicial` is what the dialog offers (the
// file chosen last); empty, the folder of CarpetaInicial(Clase::Copia).
QString GuardarCopia(const QString& titulo, const QString& filtro, const QString& inicial);
// The restore's open dialog, on the same terms.
QString AbrirCopia(const QString& titulo, const QString& filtro, const QString& inicial);

}  // namespace DialogoArchivo
