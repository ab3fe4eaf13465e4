#pragma once
// The main window's commands on the household database as a whole: emptying it of every record
// ("Vaciado de Base de Datos"), backing it up into a zip archive and restoring such an archive in
// its place. They run from the main window's command table, under the main window's procedure
// names on the error stack, ask the user through the prompter and report on the main window's
// status line.

#include <QString>

class frmMain;

class ComandosBaseDatos {
public:
    explicit ComandosBaseDatos(frmMain& ventana) : m_ventana(ventana) {}

    // Deletes the household data of every fiscal year after three warnings (No the default), once
    // a new fiscal year has been chosen; nothing is deleted without one.
    void MnuVaciado_Click();
    // Backup of the database into a zip archive, and its restore after two warnings. A backup
    // or restore that fails is reported and changes nothing.
    void mnuHacerCopia_Click();
    void mnuRestaurarCopia_Click();

    // The first half of every restore the user asks for, from the menu or from the path dialog:
    // the backup chosen in the open dialog (which offers `ultimoArchivo`, and keeps the choice
    // there) and the two warnings, No the default. The path dialog's warnings name the file the
    // restore replaces, `sustituido` (it may be no database at all), and say that it is kept. ""
    // when the user gave up.
    static QString ElegirCopiaARestaurar(QString& ultimoArchivo, const QString& sustituido = QString());
    // The restore of `archivo` into the configured database while the program's connection is
    // closed (the path dialog, when the database could not be opened): the same checks and the
    // same swap as the menu's, and its messages; the file it replaces, whatever it held, is kept
    // beside it under a dated name that the closing message gives. True when the backup took
    // the database's place.
    static bool RestaurarSinConexion(const QString& archivo);
    // The file the path dialog's restore replaces: the configured database, or the file a link
    // there leads to; "" when it cannot be told.
    static QString ArchivoQueSustituye();

private:
    frmMain& m_ventana;
    // The file chosen last in the backup or restore dialog: both offer it again.
    QString m_archivoCopia;
};
