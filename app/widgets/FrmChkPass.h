#pragma once
// FrmChkPass: asks for a new password a second time. It decides nothing: the caller reads `Pass`
// after the dialog closes and compares it with the first typing. There is no cancel: only
// Aceptar ends it, so a user cannot be created by backing out of the second typing (Escape and
// a close asked by the window manager do nothing).

#include "DialogoSoloAceptar.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmChkPass : public DialogoSoloAceptar {
    Q_OBJECT
public:
    explicit FrmChkPass(QWidget* parent = nullptr);

    QGroupBox* Frame;
    QLabel* lblLabels;
    QLineEdit* Pass;  // the password typed again, never cut (a longer one simply does not match)
    QPushButton* CmdAceptar;

    void CmdAceptar_Click();

private:
    void Form_Load();
};
