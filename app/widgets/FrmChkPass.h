#pragma once
// FrmChkPass: asks for a new password a second time. It decides nothing: the caller reads `Pass`
// after the dialog closes and compares it with the first typing.

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmChkPass : public QDialog {
    Q_OBJECT
public:
    explicit FrmChkPass(QWidget* parent = nullptr);

    QGroupBox* Frame;
    QLabel* lblLabels;
    QLineEdit* Pass;   // the password typed again, never cut (a longer one simply does not match)
    QPushButton* CmdAceptar;

    void CmdAceptar_Click();

private:
    void Form_Load();
};
