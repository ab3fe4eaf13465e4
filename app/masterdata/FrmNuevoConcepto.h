#pragma once
// FrmNuevoConcepto: one accounting concept typed in: type, name, description and notes. It only
// checks and tidies the input; the caller writes the concept.

#include "FichaDialog.h"

class QGroupBox;
class QPlainTextEdit;

class FrmNuevoConcepto : public FichaDialog {
    Q_OBJECT
public:
    explicit FrmNuevoConcepto(QWidget* parent = nullptr);

    // Selects the stored type of a concept being edited. A type the list does not offer (a special
    // concept other than the system one) is added, so that editing keeps it.
    void PonerTipo(const QString& tipo) { PonerTipoEn(CmbTipoCON, tipo); }

    QGroupBox* FraConcepto;
    QLabel* lblLabels_0;
    QComboBox* CmbTipoCON;
    QLabel* lblLabels_1;
    QLineEdit* txtfields_0;  // name
    QLabel* lblLabels_2;
    QLineEdit* txtfields_1;  // description
    QLabel* lblLabels_3;
    QPlainTextEdit* txtfields_2;  // notes

    void CmdAceptar_Click();
    void CmdCancelar_Click();

private:
    void Form_Load();
};
