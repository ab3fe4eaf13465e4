#pragma once
// The two pages of the concept and budget charts: a tab strip "Gráfico" / "Datos" whose pages
// (Frame1_1 holding the chart, Frame1_2 holding the data grid) lie on its client area; a click on a
// tab shows its page and hides the one shown before.

#include <QWidget>

class CtlGrafico;
class QFrame;
class QTabBar;
class QTableWidget;

class HojasGrafico : public QObject {
    Q_OBJECT
public:
    // Builds the strip and its pages on `ventana` at `rect` (twips); `nombre` is the window's name
    // for its procedure names.
    HojasGrafico(QWidget* ventana, const QString& nombre, const QRect& rectTwips);

    QTabBar* TabStrip1;
    QFrame* Frame1[3] = {};  // 1 and 2
    CtlGrafico* Grafico;
    QTableWidget* DataGrid1;

    int TabActual() const { return m_tabActual; }
    // Places the pages on the strip's client area and the chart and grid inside them, each at
    // `margenSuperior` twips from the top, `ancho` of the client width and `alto` of `altoBase` twips.
    void Ajustar_Tamanos(int margenSuperior, double ancho, double alto, int altoBase);
    // Widens every column of the data grid that is narrower than its header or one of its texts.
    void AjustarColumnas();
    void Tabstrip1_Click();

private:
    QWidget* m_ventana;
    QString m_nombre;
    QRect m_rect;
    QFrame* m_marco;
    int m_tabActual = 1;
};
