#pragma once
// frmRuta: the dialog in which the user gives the path of the database file when the configured
// one cannot be opened, or restores a backup in the configured file's place. One shared instance
// serves the whole run: "Aceptar" only hides it, so the path stays readable afterwards and is still
// there when it is shown again. It has no cancel: a close asked by the window manager is ignored.

#include "widgets/DialogoSoloAceptar.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmRuta : public DialogoSoloAceptar {
    Q_OBJECT
public:
    // The shared instance, loaded on first use.
    static frmRuta& instance();
    static bool isLoaded();
    // Destroys the shared instance (its text is lost).
    static void unload();

    QLabel* lblMotivo = nullptr;  // why the last file was refused
    QGroupBox* Frame5 = nullptr;
    QLineEdit* txtBaseDeDatos = nullptr;
    QPushButton* cmdExplorarBD = nullptr;
    QPushButton* cmdRestaurarCopia = nullptr;
    QPushButton* CmdAceptar = nullptr;

    // Shows the dialog modal, saying why the last file could not be opened (`motivo`, "" for no
    // reason), with the file refused for what it holds in the box (`rechazado`; "" leaves the
    // box as it was), until "Aceptar" or a restore ends it: the path in the box, or the
    // configured database's path once a backup has been restored into it.
    QString Pedir(const QString& motivo, const QString& rechazado = QString());
    // Says above the path why the last file could not be opened ("" hides the line).
    void MostrarMotivo(const QString& motivo);

    void cmdExplorarBD_Click();
    // The restore of a backup into the configured database's place, as the menu's "Herramientas,
    // Restaurar Copia de Seguridad" does it; once restored, the display ends.
    void cmdRestaurarCopia_Click();
    void CmdAceptar_Click();

    static constexpr int HelpContextID = 0;

private:
    explicit frmRuta(QWidget* parent = nullptr);
    void ajustarTamano();

    QString m_ultimoArchivo;  // the file dialog offers the file chosen before
    QString m_ultimaCopia;    // and so does the restore's, with the backup chosen before
    bool m_restaurada = false;
};
