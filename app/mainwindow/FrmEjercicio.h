#pragma once
// FrmEjercicio: the user picks the active fiscal year from the stored years, or creates a new one
// (a row of EJERCICIOS and, for every concept, twelve monthly budget rows of amount 0). The caller
// fills `CmbEjercicio` before showing it and reads `Ok` and the chosen text afterwards.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class FrmEjercicio : public QDialog {
    Q_OBJECT
public:
    explicit FrmEjercicio(QWidget* parent = nullptr);

    // True after Aceptar; False when the window was closed otherwise.
    bool Ok = false;

    QComboBox* CmbEjercicio;
    QLabel* Label1;
    QPushButton* CmdNuevo;
    QPushButton* CmdAceptar;

    // Asks for the year of a new fiscal year and creates it. Also called by the caller before the
    // dialog is shown, when no year exists yet.
    void cmdNuevo_Click();
    void CmdAceptar_Click();

private:
    void Form_Load();
    void nuevoEjercicio();
};
