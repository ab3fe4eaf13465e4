#include "CtlGrafico.h"

#include "Regional.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QGraphicsScene>
#include <QHash>
#include <QLineSeries>
#include <QPainter>
#include <QResizeEvent>
#include <QSet>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>

namespace {
// The series colours, one per column, repeating.
const QColor kColores[] = {QColor(0x3b, 0x6e, 0xc8), QColor(0xd0, 0x3c, 0x32), QColor(0x3c, 0xa0, 0x50), QColor(0xe0, 0xa0, 0x20),
                           QColor(0x80, 0x50, 0xb0), QColor(0x20, 0xa0, 0xb0), QColor(0xa0, 0x60, 0x30), QColor(0x70, 0x70, 0x70)};
QColor colorSerie(int c) { return kColores[c % int(std::size(kColores))]; }

// A name broken at its blanks into lines no wider than `ancho` where it can be (a word wider
// than that keeps a line of its own).
QStringList partir(const QString& nombre, const QFontMetricsF& fm, qreal ancho) {
    QStringList lineas;
    QString linea;
    for (const QString& palabra : nombre.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString con = linea.isEmpty() ? palabra : linea + QLatin1Char(' ') + palabra;
        if (!linea.isEmpty() && fm.horizontalAdvance(con) > ancho) {
            lineas << linea;
            linea = palabra;
        } else {
            linea = con;
        }
    }
    if (!linea.isEmpty() || lineas.isEmpty()) lineas << linea;
    return lineas;
}

// Lays out the category names for a chart of this size so that each is read whole (the axis
// would cut them down to a few letters): side by side, broken into lines at their blanks where
// need be; where they still do not fit, upright, broken into lines no longer than the space
// below the plot. The axis draws its names as rich text: each is escaped, and keeps the blanks
// that follow it, which tell apart rows of one name.
void ajustarEtiquetas(QChart* c, const QSizeF& tamano) {
    for (QAbstractAxis* a : c->axes(Qt::Horizontal)) {
        auto* eje = qobject_cast<QBarCategoryAxis*>(a);
        if (!eje) continue;
        const QStringList nombres = eje->property("nombres").toStringList();
        if (nombres.isEmpty()) continue;
        const QFontMetricsF fm(eje->labelsFont());
        // What the value axis and the margins take, and a legend at the right.
        qreal resto = 110;
        if (c->legend()->isVisible() && c->legend()->alignment() == Qt::AlignRight)
            for (QAbstractSeries* s : c->series()) {
                resto = std::max(resto, 110 + fm.horizontalAdvance(s->name()) + 40);
                if (auto* barras = qobject_cast<QAbstractBarSeries*>(s))
                    for (QBarSet* set : barras->barSets()) resto = std::max(resto, 110 + fm.horizontalAdvance(set->label()) + 40);
            }
        const qreal porNombre = (tamano.width() - resto) / nombres.size() - 8, debajo = tamano.height() * 0.3;
        auto colocar = [&](qreal ancho, int maxLineas) {
            QVector<QStringList> todas;
            for (const QString& n : nombres) {
                const QStringList lineas = partir(n, fm, ancho);
                if (lineas.size() > maxLineas) return QVector<QStringList>();
                for (const QString& l : lineas)
                    if (fm.horizontalAdvance(l) > ancho) return QVector<QStringList>();
                todas << lineas;
            }
            return todas;
        };
        QVector<QStringList> lineas = colocar(porNombre, 3);
        const bool derecho = lineas.isEmpty();
        if (derecho) {
            lineas = colocar(debajo, std::max(1, int(porNombre / fm.height())));
            if (lineas.isEmpty())
                for (const QString& n : nombres) lineas << partir(n, fm, debajo);
        }
        QStringList textos;
        for (int i = 0; i < nombres.size(); ++i) {
            QStringList escapados;
            for (const QString& l : lineas[i]) escapados << l.toHtmlEscaped();
            const QString& n = nombres[i];
            qsizetype fin = n.size();
            while (fin > 0 && n[fin - 1] == QLatin1Char(' ')) --fin;
            textos << escapados.join(QStringLiteral("<br>")) + n.mid(fin);
        }
        if (eje->categories() != textos) {
            eje->clear();
            eje->append(textos);
        }
        eje->setLabelsAngle(derecho ? -90 : 0);
    }
}
}  // namespace

CtlGrafico::CtlGrafico(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    m_datos.SetColumnCount(2);
    Refrescar();
}

void CtlGrafico::SetChartType(int tipo) {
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
    QChart* nuevo = Construir(true);
    ajustarEtiquetas(nuevo, size());
    setChart(nuevo);
    if (anterior) delete anterior;
}

void CtlGrafico::resizeEvent(QResizeEvent* event) {
    if (chart()) ajustarEtiquetas(chart(), event->size());
    QChartView::resizeEvent(event);
}

QImage CtlGrafico::Imagen(const QSize& size) const {
    // A chart drawn in a scene of its own, sized as asked: a view that was never shown has no
    // size to lay the chart out in.
    QGraphicsScene escena;
    QChart* c = Construir(false);
    ajustarEtiquetas(c, size);
    escena.addItem(c);
    c->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    QImage imagen(size, QImage::Format_ARGB32);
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
    // A few series are named below the plot, which keeps its width; many, in a column beside it.
    c->legend()->setAlignment(m_datos.ColumnCount() > 3 ? Qt::AlignRight : Qt::AlignBottom);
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
        int& n = espacios[base];
        QString nombre = base + QString(n, QLatin1Char(' '));
        while (usadas.contains(nombre)) nombre = base + QString(++n, QLatin1Char(' '));
        usadas.insert(nombre);
        categorias << nombre;
    }
    auto* ejeX = new QBarCategoryAxis;
    ejeX->append(categorias.isEmpty() ? QStringList{QStringLiteral(" ")} : categorias);
    // Names are never cut: they are laid out for the chart's size (ajustarEtiquetas).
    ejeX->setProperty("nombres", ejeX->categories());
    ejeX->setTruncateLabels(false);
    // The amounts are written as the grid writes them ("2.000,00"), at the marks of a value axis.
    auto* ejeY = new QCategoryAxis;
    ejeY->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    c->addAxis(ejeX, Qt::AlignBottom);
    c->addAxis(ejeY, Qt::AlignLeft);
    double minimo = 0, maximo = 0;
    auto abarcar = [&](double v) {
        minimo = std::min(minimo, v);
        maximo = std::max(maximo, v);
    };
    const CtlGrafico* self = this;

    const int clase = (m_tipo == 2 || m_tipo == 3) ? 1 : (m_tipo == 4 || m_tipo == 5) ? 2 : 0;  // bars, lines, areas
    if (clase == 0) {
        QAbstractBarSeries* serie = m_apilar ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries) : new QBarSeries;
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
                QObject::connect(set, &QBarSet::clicked, self,
                                 [self, col](int index) { emit const_cast<CtlGrafico*>(self)->PointSelected(col, index + 1); });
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
                const double base = m_apilar ? acumulado[r - 1] : 0.0;
                superior->append(r - 1, base + v);
                if (inferior) inferior->append(r - 1, base);
                abarcar(base + v);
                if (m_apilar) acumulado[r - 1] += v;
            }
            QAbstractSeries* serie = superior;
            if (clase == 2) {
                auto* area = new QAreaSeries(superior, inferior);
                QColor relleno = colorSerie(col - 1);
                relleno.setAlpha(m_apilar ? 255 : 170);
                area->setBrush(relleno);
                area->setPen(QPen(colorSerie(col - 1), 1));
                serie = area;
                if (conSenales)
                    QObject::connect(area, &QAreaSeries::clicked, self, [self, col](const QPointF& p) {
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
    if (maximo == minimo) maximo = minimo + 1;
    QValueAxis escala;
    escala.setRange(minimo, maximo);
    escala.applyNiceNumbers();
    const double desde = escala.min(), hasta = escala.max();
    const int marcas = std::max(2, escala.tickCount());
    ejeY->setStartValue(desde);
    for (int i = 0; i < marcas; ++i) {
        const double v = desde + (hasta - desde) * i / (marcas - 1);
        ejeY->append(Regional::formatNumber(v, 2), v);
    }
    ejeY->setRange(desde, hasta);
    return c;
}
