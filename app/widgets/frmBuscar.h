#pragma once
// frmBuscar: the find dialog of the browse windows. One instance serves the whole program and is
// only ever hidden, so the search history, the last text and both options carry over from one
// search to the next and from one window to another. The caller sets the caption and fills the
// field list before every show.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class frmBuscar : public QDialog {
    Q_OBJECT
public:
    static frmBuscar& instance();
    static bool isLoaded();

    // Accepted with "Aceptar" the last time it was shown.
    bool Ok() const;

    QComboBox* cmbTexto;
    QComboBox* cmbCampo;
    QCheckBox* chkDesdePrimero;
    QCheckBox* chkExacto;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;
    int HelpContextID = 0;

private:
    explicit frmBuscar(QWidget* parent = nullptr);
    void Form_Load();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void reject() override;

    QGroupBox* FraDatos;
    QGroupBox* FraOpciones;
    QLabel* Label;
    QLabel* LblCampo;
    bool m_ok = false;
};
