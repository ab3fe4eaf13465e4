#include "Module1Ventanas.h"

#include "ListaAlDia.h"

#include "Dialogos.h"
#include "FlexGrid.h"
#include "Prompter.h"
#include "Regional.h"
#include "SettingsStore.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "data/reports/SumaInforme.h"
#include "frmBuscar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>

namespace Module1 {

// ---- Grid services -------------------------------------------------------------------------

CriterioBusqueda CriterioDeBuscar() {
    frmBuscar& f = frmBuscar::instance();
    CriterioBusqueda c;
    c.texto = f.cmbTexto->currentText();
    c.exacto = f.chkExacto->isChecked();
    c.columna = f.cmbCampo->currentIndex() >= 0 ? f.cmbCampo->currentData().toInt() : 0;
    return c;
}

bool BuscarEnGrid(FlexGrid* grid, int filaInicio, int columnaInicio) {
    return BuscarEnGrid(grid, filaInicio, columnaInicio, CriterioDeBuscar());
}

bool BuscarEnGrid(FlexGrid* grid, int filaInicio, int columnaInicio, const CriterioBusqueda& criterio) {
    ProcGuard guard("Module1.BuscarEnGrid");
    const QString buscado = criterio.texto.toUpper();
    auto coincide = [&](const QString& celda) {
        const QString s = celda.toUpper();
        return criterio.exacto ? s == buscado : s.contains(buscado);
    };
    const int filaDesde = std::max(filaInicio, 0);
    if (criterio.columna != 0) {
        const int k = criterio.columna;
        if (k > 0 && k < grid->Cols())
            for (int r = filaDesde; r < grid->Rows(); ++r)
                if (coincide(grid->TextMatrix(r, k))) {
                    grid->SetRow(r);
                    grid->SetCol(k);
                    return true;
                }
    } else {
        for (int r = filaDesde; r < grid->Rows(); ++r) {
            for (int c = r == filaInicio ? std::max(columnaInicio, 0) : 1; c < grid->Cols(); ++c) {
                if (grid->ColWidth(c) > 0 && coincide(grid->TextMatrix(r, c))) {
                    grid->SetRow(r);
                    grid->SetCol(c);
                    return true;
                }
            }
        }
    }
    Prompter::instance().MsgBox(QStringLiteral("No se ha encontrado el elemento buscado"), Vb::OKOnly | Vb::Information,
                                QStringLiteral("Buscar"));
    return false;
}

int FilaSuperiorCentrada(int filas, int fila, int filaSuperior, double alto, double altoFila) {
    const int n = int(std::floor(alto / altoFila)) - 3;
    const int maxTop = filas > n ? filas - n : filas;
    if (fila > maxTop) return maxTop;
    if (fila >= filaSuperior + n) return fila - n;
    if (fila < filaSuperior) return fila;
    return filaSuperior;
}

void CentrarGrid(FlexGrid* grid) {
    ProcGuard guard("Module1.CentrarGrid");
    if (grid->Rows() < 2) return;
    int top = FilaSuperiorCentrada(grid->Rows(), grid->Row(), grid->TopRow(), grid->Height(), grid->RowHeight(1));
    // A grid too low for the three-row margin would scroll past its last row.
    top = std::max(grid->FixedRows(), std::min(top, grid->Rows() - 1));
    if (top != grid->TopRow()) grid->SetTopRow(top);
}

void MostrarToolTip(FlexGrid* grid, QLineEdit* box, int columna, int X, int Y) {
    ProcGuard guard("Module1.MostrarToolTip");
    if (grid->RowSel() != grid->Row() && grid->ColSel() != grid->Col()) {
        // Added as the prints add: a sum beyond the money type says "más de ...".
        SumaInforme suma;
        const int desde = std::min(grid->Row(), grid->RowSel()), hasta = std::max(grid->Row(), grid->RowSel());
        for (int r = desde; r <= hasta; ++r) {
            // A row without an amount (the blank row of an empty grid) adds nothing.
            if (grid->HasSortKeys(columna)) {
                if (const FlexGrid::Clave clave = grid->SortKey(r, columna); clave != FlexGrid::NoValue) suma.SumarDiezMilesimas(clave);
            } else if (const auto importe = Currency::parse(grid->TextMatrix(r, columna).trimmed())) {
                suma.Sumar(*importe);
            }
        }
        const QPoint donde(X / FlexGrid::TwipsPerPixel, Y / FlexGrid::TwipsPerPixel);
        box->move(box->parentWidget() ? grid->mapTo(box->parentWidget(), donde) : donde);
        box->raise();
        box->setText(suma.Texto(session().FormatoMonedaPrincipal));
        box->show();
    } else {
        box->hide();
    }
}

// ---- Window state --------------------------------------------------------------------------

namespace {
QString prefijoEstado(const QWidget* window) { return window->windowTitle().remove(QLatin1Char(' ')); }

// A stored position or size: the window's own value when missing or not a number.
int leerTwips(const QString& clave, int actual) {
    const QString texto = SettingsStore::GetSetting(App::Title, session().SeccionEstado, clave, QString::number(actual));
    const auto valor = Regional::parseNumber(texto);
    if (!valor || !std::isfinite(*valor)) return actual;
    // Far beyond any screen, but still a whole number of pixels to work with.
    return int(std::lround(std::clamp(*valor, -1e9, 1e9)));
}

// The first column captioned in the alternative currency (its amount or balance column), which
// follows the option whatever was saved; -1 when the grid has none.
int columnaMonedaAlternativa(const FlexGrid* grid) {
    const QString marca = QLatin1Char('(') + session().SimboloMonedaAlternativa + QLatin1Char(')');
    for (int c = 0; c < grid->Cols(); ++c)
        if (grid->TextMatrix(0, c).contains(marca)) return c;
    return -1;
}

// The saved widths, when they fit the grid they are read into as it was laid out: one whole
// number of twips from 0 to 32767 for each of its columns, every column the layout shows still in
// view (the alternative currency's column apart, which follows the option), and every column
// shown at least wide enough for its heading (or for the width the layout gives it, when that is
// narrower). Any other list (one of another layout, one saved by a window whose opening never
// ended, one edited by hand, one that left a column a sliver a pixel or two wide) is ignored whole
// and the grid keeps its own widths: no saved state hides a column for good.
std::optional<QList<int>> anchosQueEncajan(const QString& lista, const FlexGrid* grid) {
    const QStringList partes = lista.split(QLatin1Char(','));
    if (partes.size() != grid->Cols()) return std::nullopt;
    const int alternativa = columnaMonedaAlternativa(grid);
    QList<int> anchos;
    for (int c = 0; c < grid->Cols(); ++c) {
        bool ok = false;
        const int v = partes[c].trimmed().toInt(&ok);
        if (!ok || v < 0 || v > 32767) return std::nullopt;
        // A width under half a pixel is drawn as no column at all.
        const bool oculta = std::lround(v / double(FlexGrid::TwipsPerPixel)) <= 0;
        if (oculta && grid->ColWidth(c) > 0 && c != alternativa) return std::nullopt;
        if (!oculta && v < std::min(grid->HeadingWidth(c), grid->ColWidth(c))) return std::nullopt;
        anchos << v;
    }
    return anchos;
}
}  // namespace

void GuardarEstado(QWidget* window, FlexGrid* grid) {
    ProcGuard guard("Module1.GuardarEstado");
    if (window->isMinimized()) return;
    const QString prefijo = prefijoEstado(window);
    const int tw = FlexGrid::TwipsPerPixel;
    // The place and the widths are stored in one save: a disk that refuses it leaves the place
    // stored before whole, never one edge of the new place with the old size.
    SettingsStore::Edit estado(App::Title);
    const QString& seccion = session().SeccionEstado;
    estado.SaveSetting(seccion, prefijo + QStringLiteral("Top"), QString::number(window->y() * tw));
    estado.SaveSetting(seccion, prefijo + QStringLiteral("Left"), QString::number(window->x() * tw));
    estado.SaveSetting(seccion, prefijo + QStringLiteral("Height"), QString::number(window->height() * tw));
    estado.SaveSetting(seccion, prefijo + QStringLiteral("Width"), QString::number(window->width() * tw));
    if (grid) {
        QStringList anchos;
        for (int c = 0; c < grid->Cols(); ++c) anchos << QString::number(grid->ColWidth(c));
        estado.SaveSetting(seccion, prefijo + QStringLiteral("GridColWidth"), anchos.join(QLatin1Char(',')));
    }
    estado.Save();
}

namespace {

// The title bar and borders a window has, or will have: its own once the window manager has
// framed it; before that (a window restored before it is shown) those of another framed window of
// the program, which the same window manager decorates alike; none when no window is framed yet.
QSize Marco(const QWidget* window) {
    const auto marcoDe = [](const QWidget* w) { return (w->frameGeometry().size() - w->geometry().size()).expandedTo(QSize(0, 0)); };
    const QSize propio = marcoDe(window);
    if (!propio.isEmpty() || window->isVisible()) return propio;
    for (const QWidget* otra : QApplication::topLevelWidgets()) {
        if (otra == window || !otra->isVisible() || otra->windowType() != Qt::Window) continue;
        const QSize marco = marcoDe(otra);
        if (!marco.isEmpty()) return marco;
    }
    return propio;
}

// Once the window manager has framed a window placed before it was shown, the window is put back
// on the screen if its real frame took it off; then it watches no more, so the user's own moves
// are never undone.
class Recolocar : public QObject {
public:
    explicit Recolocar(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(Nombre());
        window->installEventFilter(this);
    }
    static QString Nombre() { return QStringLiteral("Module1.Recolocar"); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (watched == m_window && (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize) && m_window->isVisible() &&
            m_window->frameGeometry().size() != m_window->geometry().size()) {
            m_window->removeEventFilter(this);
            deleteLater();
            const QRect r = EnPantalla(m_window, QRect(m_window->pos(), m_window->size()));
            if (r.topLeft() != m_window->pos()) m_window->move(r.topLeft());
            if (r.size() != m_window->size()) m_window->resize(r.size());
        }
        return false;
    }

private:
    QWidget* m_window;
};

}  // namespace

QRect EnPantalla(const QWidget* window, QRect r) {
    // A rectangle with no size (a value edited by hand) takes the window's own.
    if (r.width() <= 0) r.setWidth(window->width());
    if (r.height() <= 0) r.setHeight(window->height());
    r.setSize(r.size().expandedTo(window->minimumSize()));
    // The screen that holds the window's centre; one since unplugged gives way to the main one.
    QScreen* screen = QGuiApplication::screenAt(r.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return r;
    const QRect area = screen->availableGeometry();
    const QSize marco = Marco(window);
    r.setSize(r.size().boundedTo(area.size() - marco));
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width() - marco.width()));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height() - marco.height()));
    return r;
}

void ColocarEnPantalla(QWidget* window, const QRect& rectangulo) {
    const QRect r = EnPantalla(window, rectangulo);
    window->move(r.topLeft());
    window->resize(r.size());
    // Not framed yet: its frame may still differ from the one counted.
    if (!window->isVisible() && !window->findChild<QObject*>(Recolocar::Nombre(), Qt::FindDirectChildrenOnly)) new Recolocar(window);
}

void RecuperarEstado(QWidget* window, FlexGrid* grid) {
    ProcGuard guard("Module1.RecuperarEstado");
    const QString prefijo = prefijoEstado(window);
    const int tw = FlexGrid::TwipsPerPixel;
    const int top = leerTwips(prefijo + QStringLiteral("Top"), window->y() * tw);
    const int left = leerTwips(prefijo + QStringLiteral("Left"), window->x() * tw);
    const int height = leerTwips(prefijo + QStringLiteral("Height"), window->height() * tw);
    const int width = leerTwips(prefijo + QStringLiteral("Width"), window->width() * tw);
    ColocarEnPantalla(window, QRect(left / tw, top / tw, width / tw, height / tw));
    // A second window of the same kind (periodic entries) would stand exactly over the first.
    Dialogos::Apartar(window);
    if (!grid) return;
    const QString lista = SettingsStore::GetSetting(App::Title, session().SeccionEstado, prefijo + QStringLiteral("GridColWidth"),
                                                    QStringLiteral("SinDefinir"));
    if (lista == QLatin1String("SinDefinir")) return;
    const std::optional<QList<int>> anchos = anchosQueEncajan(lista, grid);
    if (!anchos) return;
    for (int c = 0; c < grid->Cols(); ++c) grid->SetColWidth(c, anchos->at(c));
    // The first column captioned in the alternative currency is its amount (or balance) column:
    // it follows the option. Only that one: a later one (the entries' alternative balance) is not
    // shown because the first already was.
    if (const int c = columnaMonedaAlternativa(grid); c >= 0) {
        if (!session().UsarMonedaAlternativa) grid->SetColWidth(c, 0);
        else if (grid->ColWidth(c) == 0) grid->SetColWidth(c, 1300);
    }
}

// ---- Small shared services -----------------------------------------------------------------

void CargarCombo(QComboBox* combo, const QString& tabla, const QString& columna) { CargarCombos({combo}, tabla, columna); }

void CargarCombos(const QList<QComboBox*>& combos, const QString& tabla, const QString& columna) {
    ProcGuard guard("Module1.CargarCombo");
    // Read before the lists are emptied: a reading given up at another program's lock leaves the
    // lists, and the choice in each, as they were, and the lists out of date (ListaAlDia): each is
    // read again before it offers a name that may have gone.
    VigilarCombos(combos, tabla, columna);
    const QStringList valores = ListaAlDia::Leer(combos);
    for (QComboBox* combo : combos) {
        combo->clear();
        combo->addItems(valores);
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
}

void VigilarCombos(const QList<QComboBox*>& combos, const QString& tabla, const QString& columna) {
    for (QComboBox* combo : combos)
        ListaAlDia::Vigilar(combo, [tabla, columna] { return ModBD::ValoresColumna(Conexion(), tabla, columna); });
}

void SeleccionaTodo(QLineEdit* box) {
    ProcGuard guard("Module1.SeleccionaTodo");
    box->setFocus();
    box->setSelection(0, int(box->text().size()));
}

}  // namespace Module1
