#pragma once
// CtlGrafico: the chart control of the chart windows, on Qt Charts. It draws its table
// (DatosGrafico: rows are categories, columns are series) as bars, lines or areas, with or without
// legend and stacking, and tells which point the user clicked. The chart type codes are those the
// program stores: 0 3-D bars, 1 bars, 2 3-D lines, 3 lines, 4 3-D areas, 5 areas; the 3-D kinds
// are drawn as their flat kinds and keep their own code.

#include "data/charts/DatosGrafico.h"

#include <QChartView>
#include <QImage>

class CtlGrafico : public QChartView {
    Q_OBJECT
public:
    explicit CtlGrafico(QWidget* parent = nullptr);

    DatosGrafico& Datos() { return m_datos; }
    const DatosGrafico& Datos() const { return m_datos; }

    // The settings: a change draws the chart again; setting what is already set draws nothing.
    int chartType() const { return m_tipo; }
    void SetChartType(int tipo);
    bool ShowLegend() const { return m_leyenda; }
    void SetShowLegend(bool on);
    bool Stacking() const { return m_apilar; }
    void SetStacking(bool on);
    // Draws the table again after it changed.
    void Refrescar();

    // The chart drawn on an image of the given size, as it is shown.
    QImage Imagen(const QSize& size) const;

signals:
    // A click on a data point: series (column) and point (row), both from 1.
    void PointSelected(int serie, int punto);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QChart* Construir(bool conSenales) const;

    DatosGrafico m_datos;
    int m_tipo = 1;
    bool m_leyenda = false;
    bool m_apilar = false;
};
