#pragma once
// The file dialogs of the program: Qt's own, as its static functions open them, with the kind and
// the date of each file in Spanish. Qt names a folder "Folder" and a drive "Drive" whatever its
// translation, and writes dates in the form of the machine's language ("12/15/26 10:09 PM"); here
// a folder is a "Carpeta", a file is named by its type's description in the default locale's
// language (Spanish, IdiomaQt), a household file of the program as what it is (SQLite's, though
// its name ends in ".mdb" as Jet's did), a size with Spain's decimal comma ("2,45 KiB") and a date
// as the program writes dates ("15/12/2026 22:09").

#include <QFileDialog>
#include <QString>

namespace SelectorArchivos {

// The file chosen in a dialog over `owner` titled `titulo`, opened on `inicial` (a folder, or a
// file to select in its folder) with the filters `filtros` (Qt's form, ";;" between them), the
// one named by `filtroElegido` selected and set to the one chosen; empty when cancelled.
QString Abrir(QWidget* owner, const QString& titulo, const QString& inicial, const QString& filtros, QString* filtroElegido = nullptr);
QString Guardar(QWidget* owner, const QString& titulo, const QString& inicial, const QString& filtros, QFileDialog::Options opciones = {});

}  // namespace SelectorArchivos
