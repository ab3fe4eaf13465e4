#pragma once
// frmRuta: the dialog in which the user gives the path of the database file when the configured
// one cannot be opened. One shared instance serves the whole run: "Aceptar" only hides it, so the
// path stays readable afterwards and is still there when it is shown again. Closed in any other
// way it is unloaded, and its path then reads as empty.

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
    QPushButton* CmdAceptar = nullptr;

    // Says above the path why the last file could not be opened ("" hides the line).
    void MostrarMotivo(const QString& motivo);

    void cmdExplorarBD_Click();
    void CmdAceptar_Click();

    static constexpr int HelpContextID = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit frmRuta(QWidget* parent = nullptr);
    void ajustarTamano();

    QString m_ultimoArchivo;  // the file dialog offers the file chosen before
};
