#pragma once
// FrmImportar2: "Importación de Fichero Bancario", where the user names the statement file to
// import (typed, or chosen with Examinar). Aceptar hides the dialog and runs the whole import
// before the dialog's modal display returns; Cancelar closes it. An import given up at another
// program's lock brings the dialog back with the path typed, for the user to try again or to
// cancel. A fresh dialog for each use.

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

    // Shows the dialog modal, again after an import given up at another program's lock.
    int exec() override;

    // How the last import ended when it imported nothing, for the status line to say in place of
    // "Fichero Bancario Importado": given up at another program's lock (and the dialog closed
    // after it without another), or unable to start (no file where named, no account to post to).
    // Empty when the import ran, or the user cancelled the dialog.
    QString Resultado() const { return m_resultado; }
    // The status line while the import runs, and once it was given up.
    static QString TextoImportando();
    static QString TextoAbandonada();

    void CmdExaminar_Click();
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    QLabel* Label1;
    QLineEdit* TxtFichero;
    QPushButton* CmdExaminar;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    int HelpContextID = 10;

private:
    bool m_abandonada = false;
    QString m_resultado;
    bool m_otraVez = false;
};
