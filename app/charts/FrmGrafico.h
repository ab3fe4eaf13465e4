#pragma once
// FrmGrafico: the window "Grafico" with the totals of the active fiscal year's entries per concept
// of one type (expenses or income) between two dates, for the concepts picked in FrmSelect: as a
// chart of one bar per concept on the tab "Gráfico" and as a table on the tab "Datos". "Actualizar"
// recomputes with the dates and the selection of the moment.

#include <QDialog>

class CtlGrafico;
class DatePicker;
class FrmSelect;
class HojasGrafico;
class QLabel;
class QPushButton;
class QTableWidget;

class FrmGrafico : public QDialog {
    Q_OBJECT
public:
    // `seleccion`: the dialog whose selected codes are charted; it must outlive this window.
    FrmGrafico(FrmSelect* seleccion, QWidget* owner = nullptr);
    ~FrmGrafico() override;

    // Main menu "Gráfico de Gastos/Ingresos por Concepto": the selection, then the chart, both modal
    // over the main window. Closing the selection without "Continuar..." shows no chart.
    static void GraficoPorConcepto(const QString& tipo, QWidget* owner);

    QString TipoDeGrafico() const { return m_tipo; }
    void SetTipoDeGrafico(const QString& tipo) { m_tipo = tipo; }

    QLabel* Label1;
    DatePicker* FDesde;
    QLabel* Label2;
    DatePicker* FHasta;
    QPushButton* CmdActualizar;
    QPushButton* CmdCerrar;
    HojasGrafico* Hojas;
    CtlGrafico* Grafico;
    QTableWidget* DataGrid1;

    void Hacer_Consulta();
    void CmdActualizar_Click();
    void CmdCerrar_Click();

    // Reads the totals into the chart and its table now, before the dialog shows: an opening given up at another
    // program's lock raises its error and no dialog shows. Otherwise showing it reads them.
    void Cargar();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    FrmSelect* m_seleccion;
    QString m_tipo;
    bool m_cargado = false;
};
