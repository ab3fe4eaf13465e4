#pragma once
// frmTipoGrafico: the small modal chooser "Tipo de Gráfico" of the grid charts: by dates, months,
// concepts or accounts. Ok is true only when it was left with Aceptar; Indice is the option last
// clicked (0, the date kind, when none was).

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

class frmTipoGrafico : public QDialog {
    Q_OBJECT
public:
    explicit frmTipoGrafico(QWidget* owner = nullptr);

    int Indice() const { return m_indice; }
    bool Ok() const { return m_ok; }

    QGroupBox* Frame1;
    QRadioButton* Tipo[4];
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;

    void Tipo_Click(int index) { m_indice = index; }
    void CmdAceptar_Click();
    void CmdCancelar_Click();

private:
    int m_indice = 0;
    bool m_ok = false;
};
