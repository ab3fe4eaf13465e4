/*
 * Draws a table of rows and columns as a chart, with one series per column and one category per
 * row, as bars (plain or stacked), lines or areas. Each setter stores its option and, only when it
 * changed, calls Refrescar, which builds a fresh chart with Construir and swaps it into the view.
 * Imagen builds a separate chart without click connections and renders it offscreen at the size
 * asked. Clicks on the view's bars, lines or areas emit PointSelected with a 1-based column and
 * row.
 */
#include "CtlGrafico.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsScene>
#include <QHash>
#include <QLineSeries>
#include <QPainter>
#include <QSet>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>

namespace {
// The series colours, one per column, repeating.
const QColor kColores[] = {QColor(0x3b, 0x6e, 0xc8), QColor(0xd0, 0x3c, 0x32), QColor(0x3c, 0xa0, 0x50), QColor(0xe0, 0xa0, 0x20),
                           QColor(0x80, 0x50, 0xb0), QColor(0x20, 0xa0, 0xb0), QColor(0xa0, 0x60, 0x30), QColor(0x70, 0x70, 0x70)};
// Columns past the table's end wrap around: with eight colours, column index 9 takes the colour of
// index 1.
QColor colorSerie(int c) { return kColores[c % int(std::size(kColores))]; }
}  // namespace

CtlGrafico::CtlGrafico(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    m_datos.SetColumnCount(2);
    Refrescar();
}

void CtlGrafico::SetChartType(int tipo) {
    // An unchanged value skips the rebuild.
    if (tipo == m_tipo) return;
    m_tipo = tipo;
    Refrescar();
}

void CtlGrafico::SetShowLegend(bool on) {
    if (on == m_leyenda) return;
    m_leyenda = on;
    Refrescar();
}

void CtlGrafico::SetStacking(bool on) {
    if (on == m_apilar) return;
    m_apilar = on;
    Refrescar();
}

void CtlGrafico::Refrescar() {
    QChart* anterior = chart();
    // The new chart is installed before the old one is deleted, so the view never points at a
    // freed chart.
    setChart(Construir(true));
    if (anterior) delete anterior;
}

QImage CtlGrafico::Imagen(const QSize& size) const {
    // A chart drawn in a scene of its own, sized as asked: a view that was never shown has no
    // size to lay the chart out in.
    QGraphicsScene escena;
    // The scene takes ownership of the chart once it is added, and deletes it when the scene goes
    // out of scope at return.
    QChart* c = Construir(false);
    escena.addItem(c);
    c->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    QImage imagen(size, QImage::Format_ARGB32);
    // A new ARGB32 image holds undefined pixels, so it is filled before painting.
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    escena.render(&p, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
    return imagen;
}

QChart* CtlGrafico::Construir(bool conSenales) const {
    auto* c = new QChart;
    c->setTitle(m_datos.TitleText);
    c->legend()->setVisible(m_leyenda);
    c->legend()->setAlignment(Qt::AlignRight);
    c->setAnimationOptions(QChart::NoAnimation);
    const int filas = m_datos.RowCount(), columnas = m_datos.ColumnCount();
    QStringList categorias;
    // The axis drops empty and repeated names: each row keeps a name of its own, blank if need be,
    // its name followed by as few spaces as make it unused. For each name, the spaces its last row
    // took: fewer are all taken already, so many rows of one name are not tried over and over.
    QSet<QString> usadas;
    QHash<QString, int> espacios;
    for (int r = 1; r <= filas; ++r) {
        QString base = m_datos.RowLabel(r);
        if (base.isEmpty()) base = QStringLiteral(" ");
        // The reference updates the hash in place. Rows "A", "A", "" become "A", "A " and " ": the
        // second "A" finds "A" used and moves to one space.
        int& n = espacios[base];
        QString nombre = base + QString(n, QLatin1Char(' '));
        while (usadas.contains(nombre)) nombre = base + QString(++n, QLatin1Char(' '));
        usadas.insert(nombre);
        categorias << nombre;
    }
    auto* ejeX = new QBarCategoryAxis;
    // With no rows, one blank category keeps the axis from being empty.
    ejeX->append(categorias.isEmpty() ? QStringList{QStringLiteral(" ")} : categorias);
    // Many categories: their names slant, so that they are read whole.
    if (filas > 5) ejeX->setLabelsAngle(-60);
    auto* ejeY = new QValueAxis;
    c->addAxis(ejeX, Qt::AlignBottom);
    c->addAxis(ejeY, Qt::AlignLeft);
    double minimo = 0, maximo = 0;
    auto abarcar = [&](double v) {
        minimo = std::min(minimo, v);
        maximo = std::max(maximo, v);
    };
    const CtlGrafico* self = this;

    // A type of 2 or 3 draws lines, 4 or 5 draws areas, and any other value draws bars.
    const int clase = (m_tipo == 2 || m_tipo == 3) ? 1 : (m_tipo == 4 || m_tipo == 5) ? 2 : 0;   // bars, lines, areas
    if (clase == 0) {
        QAbstractBarSeries* serie = m_apilar ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries) : new QBarSeries;
        // Stacked bars pile positives and negatives apart, so the range follows each pile's
        // running total. Row values 3, -2 and 4 give piles of 7 and -2, and a range of -2 to 7.
        QVector<double> positivo(filas, 0), negativo(filas, 0);
        for (int col = 1; col <= columnas; ++col) {
            auto* set = new QBarSet(m_datos.ColumnLabel(col));
            set->setColor(colorSerie(col - 1));
            for (int r = 1; r <= filas; ++r) {
                const double v = m_datos.Valor(r, col);
                set->append(v);
                if (m_apilar) {
                    (v < 0 ? negativo : positivo)[r - 1] += v;
                    abarcar(positivo[r - 1]);
                    abarcar(negativo[r - 1]);
                } else {
                    abarcar(v);
                }
            }
            if (conSenales)
                QObject::connect(set, &QBarSet::clicked, self, [self, col](int index) { emit const_cast<CtlGrafico*>(self)->PointSelected(col, index + 1); });
            serie->append(set);
        }
        c->addSeries(serie);
        serie->attachAxis(ejeX);
        serie->attachAxis(ejeY);
    } else {
        QVector<double> acumulado(filas, 0);
        for (int col = 1; col <= columnas; ++col) {
            auto* superior = new QLineSeries(c);
            QLineSeries* inferior = nullptr;
            if (clase == 2) inferior = new QLineSeries(c);
            for (int r = 1; r <= filas; ++r) {
                const double v = m_datos.Valor(r, col);
                // Stacked lines and areas sit on the running sum of earlier columns, negatives
                // included. With 5 and then 3, the second series spans 5 to 8.
                const double base = m_apilar ? acumulado[r - 1] : 0.0;
                superior->append(r - 1, base + v);
                if (inferior) inferior->append(r - 1, base);
                abarcar(base + v);
                if (m_apilar) acumulado[r - 1] += v;
            }
            QAbstractSeries* serie = superior;
            if (clase == 2) {
                // The area fills between the value line and its base line.
                auto* area = new QAreaSeries(superior, inferior);
                QColor relleno = colorSerie(col - 1);
                // Stacked areas do not overlap, so they are drawn opaque; unstacked ones are
                // translucent so covered series show through.
                relleno.setAlpha(m_apilar ? 255 : 170);
                area->setBrush(relleno);
                area->setPen(QPen(colorSerie(col - 1), 1));
                serie = area;
                if (conSenales)
                    QObject::connect(area, &QAreaSeries::clicked, self, [self, col](const QPointF& p) {
                        // The click's x is the 0-based row position and is rounded to the nearest
                        // row.
                        emit const_cast<CtlGrafico*>(self)->PointSelected(col, int(std::lround(p.x())) + 1);
                    });
            } else {
                superior->setPen(QPen(colorSerie(col - 1), 2));
                superior->setPointsVisible(true);
                if (conSenales)
                    QObject::connect(superior, &QLineSeries::clicked, self, [self, col](const QPointF& p) {
                        emit const_cast<CtlGrafico*>(self)->PointSelected(col, int(std::lround(p.x())) + 1);
                    });
            }
            serie->setName(m_datos.ColumnLabel(col));
            c->addSeries(serie);
            serie->attachAxis(ejeX);
            serie->attachAxis(ejeY);
        }
    }
    // Both bounds start at 0, so the range always includes zero; all-zero data would give an empty
    // range, which is widened to 0–1.
    if (maximo == minimo) maximo = minimo + 1;
    ejeY->setRange(minimo, maximo);
    ejeY->applyNiceNumbers();
    return c;
}
