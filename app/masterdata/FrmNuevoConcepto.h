#pragma once
// FrmNuevoConcepto: one accounting concept typed in: type, name, description and notes. It only
// checks and tidies the input; the caller reads the boxes once `Ok` is set and writes the concept.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FrmNuevoConcepto : public QDialog {
    Q_OBJECT
public:
    explicit FrmNuevoConcepto(QWidget* parent = nullptr);

    // True once Aceptar accepted the data; False after Cancelar or any other way of closing.
    bool Ok() const { return m_ok; }
    // Selects the stored type of a concept being edited. A type the list does not offer (a special
    // concept other than the system one) is added, so that editing keeps it.
    void PonerTipo(const QString& tipo);

    QGroupBox* FraConcepto;
    QLabel* lblLabels_0;
    QComboBox* CmbTipoCON;
    QLabel* lblLabels_1;
    QLineEdit* txtfields_0;        // name
    QLabel* lblLabels_2;
    QLineEdit* txtfields_1;        // description
    QLabel* lblLabels_3;
    QPlainTextEdit* txtfields_2;   // notes
    QPushButton* cmdCancelar;
    QPushButton* CmdAceptar;

    void CmdAceptar_Click();
    void CmdCancelar_Click();

    // Esc and the close box.
    void reject() override;

private:
    void Form_Load();

    bool m_ok = false;
};
