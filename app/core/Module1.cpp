#include "Module1.h"

#include "AppInfo.h"
#include "ErrorPolicy.h"
#include "Regional.h"
#include "VbError.h"

#include "FlexGrid.h"
#include "ModBD.h"
#include "Prompter.h"
#include "ProgramFolder.h"
#include "SettingsStore.h"
#include "frmBuscar.h"
#include "mainwindow/frmMain.h"

#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>

#include <QDir>
#include <cmath>

namespace Module1 {

// ---- Program-wide state ----------------------------------------------------------------------

DataFormat& FormatoDatosPrincipal() {
    static DataFormat* f = new DataFormat();
    return *f;
}

DataFormat& FormatoDatosAlternativo() {
    static DataFormat* f = new DataFormat();
    return *f;
}

// ---- Start-up ------------------------------------------------------------------------------

bool Main() {
    ProcGuard guard("Module1.Main");
    SeccionGeneral = QStringLiteral("Settings");
    RutaAplicacion = ProgramFolder::path();
    QDir::setCurrent(RutaAplicacion);
    UsuarioActual = QStringLiteral("DESCONOCIDO");
    SeccionUsuario = UsuarioActual.toUpper() + QStringLiteral("\\Settings");
    SeccionEstado = UsuarioActual.toUpper() + QStringLiteral("\\Estado");
    ModBD::AbrirConexion();
    frmMain& main = frmMain::instance();
    TiposCuenta = {QStringLiteral("Efectivo"), QStringLiteral("Cuenta Corriente"), QStringLiteral("Tarjeta de Crédito"),
                   QStringLiteral("Fondo de Inversión"), QStringLiteral("Plan de Pensiones"), QStringLiteral("Cuenta Vivienda"),
                   QString()};
    FormatosMonedas();
    EjercicioPorDefecto();
    main.show();
    return true;
}

// ---- Fiscal year ---------------------------------------------------------------------------

// ---- Currency presentation -----------------------------------------------------------------

// ---- Due periodic entries ------------------------------------------------------------------

// ---- Transfers -----------------------------------------------------------------------------

// ---- Bank-file fields ----------------------------------------------------------------------

QDate CambiarFecha(const QString& TextoFecha) {
    ProcGuard guard("Module1.CambiarFecha");
    const QString year = TextoFecha.mid(0, 2), month = TextoFecha.mid(2, 2), day = TextoFecha.mid(4, 2);
    auto number = [](const QString& piece) {
        bool ok = piece.size() == 2 && piece[0].isDigit() && piece[1].isDigit();
        return ok ? piece.toInt() : -1;
    };
    const int y = number(year), m = number(month), d = number(day);
    const QDate date = (y < 0 || m < 0 || d < 0) ? QDate() : QDate(Regional::expandYear(y), m, d);
    if (!date.isValid())
        throw VbError(ErrNum::TypeMismatch, QStringLiteral("La fecha \"") + TextoFecha.left(6) +
                                                QStringLiteral("\" del fichero bancario no es válida."));
    return date;
}

namespace {
// Reads a number the way the runtime's Val does: blanks are skipped, reading stops at the first
// character that cannot continue the number, no digits read as 0.
double val(const QString& text) {
    QString s;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) s += c;
    qsizetype i = 0;
    QString num;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) num += s[i++];
    bool digits = false;
    while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9') { num += s[i++]; digits = true; }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        num += s[i++];
        while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9') { num += s[i++]; digits = true; }
    }
    if (!digits) return 0.0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') || s[i] == QLatin1Char('D'))) {
        QString exp = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j].unicode() >= '0' && s[j].unicode() <= '9') { exp += s[j++]; expDigits = true; }
        if (expDigits) num += exp;
    }
    return num.toDouble();
}
}  // namespace

Currency DevolverImporte(const QString& TextoImporte) {
    ProcGuard guard("Module1.DevolverImporte");
    if (TextoImporte.size() < 3)
        throw VbError(ErrNum::InvalidCall, QStringLiteral("El importe \"") + TextoImporte +
                                               QStringLiteral("\" del fichero bancario es demasiado corto."));
    const QChar key = TextoImporte[0];
    if (key.unicode() < '0' || key.unicode() > '9')
        throw VbError(ErrNum::TypeMismatch, QStringLiteral("El importe \"") + TextoImporte +
                                                QStringLiteral("\" del fichero bancario no empieza por la clave de debe o haber."));
    const QString text = TextoImporte.mid(1, TextoImporte.size() - 3) + QLatin1Char('.') + TextoImporte.right(2);
    const double value = val(text);
    if (!std::isfinite(value)) throw VbError(ErrNum::Overflow);
    const Currency amount = Currency::fromDouble(value);
    return key == QLatin1Char('1') ? -amount : amount;
}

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
        Currency suma;
        const int desde = std::min(grid->Row(), grid->RowSel()), hasta = std::max(grid->Row(), grid->RowSel());
        for (int r = desde; r <= hasta; ++r) {
            // A row without an amount (the blank row of an empty grid) adds nothing.
            if (const auto importe = Currency::parse(grid->TextMatrix(r, columna).trimmed())) suma += *importe;
        }
        const QPoint donde(X / FlexGrid::TwipsPerPixel, Y / FlexGrid::TwipsPerPixel);
        box->move(box->parentWidget() ? grid->mapTo(box->parentWidget(), donde) : donde);
        box->raise();
        box->setText(Regional::format(suma, FormatoMonedaPrincipal));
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
    const QString texto = SettingsStore::GetSetting(App::Title, SeccionEstado, clave, QString::number(actual));
    const auto valor = Regional::parseNumber(texto);
    return valor && std::isfinite(*valor) ? int(std::lround(*valor)) : actual;
}

// A width list is applied only when every entry is a width (a list edited by hand into something
// else is ignored whole, so the grid keeps the widths it was laid out with).
bool listaDeAnchosValida(const QString& lista) {
    for (const QString& parte : lista.split(QLatin1Char(','))) {
        bool ok = false;
        const int v = parte.trimmed().toInt(&ok);
        if (!ok || v < 0 || v > 32767) return false;
    }
    return true;
}
}  // namespace

void GuardarEstado(QWidget* window, FlexGrid* grid) {
    ProcGuard guard("Module1.GuardarEstado");
    if (window->isMinimized()) return;
    const QString prefijo = prefijoEstado(window);
    const int tw = FlexGrid::TwipsPerPixel;
    SettingsStore::SaveSetting(App::Title, SeccionEstado, prefijo + QStringLiteral("Top"), QString::number(window->y() * tw));
    SettingsStore::SaveSetting(App::Title, SeccionEstado, prefijo + QStringLiteral("Left"), QString::number(window->x() * tw));
    SettingsStore::SaveSetting(App::Title, SeccionEstado, prefijo + QStringLiteral("Height"),
                               QString::number(window->height() * tw));
    SettingsStore::SaveSetting(App::Title, SeccionEstado, prefijo + QStringLiteral("Width"),
                               QString::number(window->width() * tw));
    if (!grid) return;
    QStringList anchos;
    for (int c = 0; c < grid->Cols(); ++c) anchos << QString::number(grid->ColWidth(c));
    SettingsStore::SaveSetting(App::Title, SeccionEstado, prefijo + QStringLiteral("GridColWidth"),
                               anchos.join(QLatin1Char(',')));
}

void RecuperarEstado(QWidget* window, FlexGrid* grid) {
    ProcGuard guard("Module1.RecuperarEstado");
    const QString prefijo = prefijoEstado(window);
    const int tw = FlexGrid::TwipsPerPixel;
    const int top = leerTwips(prefijo + QStringLiteral("Top"), window->y() * tw);
    const int left = leerTwips(prefijo + QStringLiteral("Left"), window->x() * tw);
    const int height = leerTwips(prefijo + QStringLiteral("Height"), window->height() * tw);
    const int width = leerTwips(prefijo + QStringLiteral("Width"), window->width() * tw);
    window->move(left / tw, top / tw);
    window->resize(width / tw, height / tw);
    if (!grid) return;
    QString lista = SettingsStore::GetSetting(App::Title, SeccionEstado, prefijo + QStringLiteral("GridColWidth"),
                                              QStringLiteral("SinDefinir"));
    if (lista == QLatin1String("SinDefinir") || !listaDeAnchosValida(lista)) return;
    for (int c = 0; c < grid->Cols(); ++c) grid->SetColWidth(c, getToken(lista));
    const QString marca = QLatin1Char('(') + SimboloMonedaAlternativa + QLatin1Char(')');
    for (int c = 0; c < grid->Cols(); ++c) {
        if (!grid->TextMatrix(0, c).contains(marca)) continue;
        if (UsarMonedaAlternativa && grid->ColWidth(c) == 0) {
            grid->SetColWidth(c, 1300);
            break;
        }
        if (!UsarMonedaAlternativa) {
            grid->SetColWidth(c, 0);
            break;
        }
    }
}

qint16 getToken(QString& texto) {
    ProcGuard guard("Module1.getToken");
    const qsizetype coma = texto.indexOf(QLatin1Char(','));
    QString parte;
    if (coma < 0) {
        parte = texto;
        texto.clear();
    } else {
        parte = texto.left(coma);
        texto = texto.mid(coma + 1);
    }
    const double valor = val(parte);
    if (valor < -32768 || valor > 32767) throw VbError(ErrNum::Overflow);
    return qint16(std::lround(valor));
}

// ---- Small shared services -----------------------------------------------------------------

// ---- Main window background ----------------------------------------------------------------

}  // namespace Module1
