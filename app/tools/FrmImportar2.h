#pragma once
// FrmImportar2: "Importación de Fichero Bancario", where the user names the statement file to
// import (typed, or chosen with Examinar). Aceptar hides the dialog and runs the whole import
// before the dialog's modal display returns; Cancelar closes it. A fresh dialog for each use.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmImportar2 : public QDialog {
    Q_OBJECT
public:
    explicit FrmImportar2(QWidget* parent = nullptr);

    // The file dialog's choices, in order; Norma 43 (the second) is offered first.
    static const QString FiltroFicheros;
    static constexpr int FiltroInicial = 2;

    void CmdExaminar_Click();
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    QLabel* Label1;
    QLineEdit* TxtFichero;
    QPushButton* CmdExaminar;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    int HelpContextID = 10;
};
