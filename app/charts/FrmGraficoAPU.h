#pragma once
// FrmGraficoAPU: the window "Gráfico" that sets each budgeted concept's budget for the whole active
// fiscal year against what the concept actually moved in it, as a chart ("REAL" as an absolute
// amount, "PRESUPUESTO" as stored) and as a table with the signed actual. It rebuilds the deviation's
// scratch tables with the whole year's budget when it opens and drops them when it goes, however
// it is closed. No menu opens it. Its constructor reads what it shows: a reading that fails raises its
// error to the caller, and there is no window to show.

#include <QDialog>

class CtlGrafico;
class HojasGrafico;
class QPushButton;
class QTableWidget;

class FrmGraficoAPU : public QDialog {
    Q_OBJECT
public:
    explicit FrmGraficoAPU(QWidget* owner = nullptr);
    ~FrmGraficoAPU() override;

    HojasGrafico* Hojas;
    CtlGrafico* Grafico;
    QTableWidget* DataGrid1;
    QPushButton* CmdCerrar;

    void CmdCerrar_Click();

private:
    void Form_Load();
};
