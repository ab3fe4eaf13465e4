#include "Module1.h"

#include "AppInfo.h"
#include "ErrorPolicy.h"
#include "Regional.h"
#include "VbError.h"

#include "ModBD.h"
#include "ProgramFolder.h"
#include "mainwindow/frmMain.h"

#include <QDir>
#include <QLabel>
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

// ---- Window state --------------------------------------------------------------------------

// ---- Small shared services -----------------------------------------------------------------

// ---- Main window background ----------------------------------------------------------------

// Sizes in twips, as the window's client area is measured; the toolbar covers the top T twips.

namespace {
// Every painter first hides the holder of the picture it paints.
QPixmap PictureToPaint(frmMain& main) {
    main.PicFondo->hide();
    return main.PicFondo->pixmap();
}
}  // namespace

void PosicionarPicture() {
    ProcGuard guard("Module1.PosicionarPicture");
    frmMain& main = frmMain::instance();
    main.ClearPicture();
    if (main.PicFondo->pixmap().isNull()) return;
    if (PosicionFondo == QLatin1String("Mosaico")) FondoMosaico();
    else if (PosicionFondo == QLatin1String("Centrado")) FondoCentrado();
    else if (PosicionFondo == QLatin1String("Ajustado")) FondoAjustado();
}

void FondoMosaico() {
    ProcGuard guard("Module1.FondoMosaico");
    frmMain& main = frmMain::instance();
    const QPixmap picture = PictureToPaint(main);
    if (picture.isNull()) return;
    const float T = float(main.ToolbarTop());
    const float w = float(picture.width() * 15), h = float(picture.height() * 15);
    const float scaleWidth = float(main.ScaleWidth()), scaleHeight = float(main.ScaleHeight());
    for (float y = T; y <= scaleHeight; y += h)
        for (float x = 0; x <= scaleWidth; x += w) main.PaintPicture(picture, x, y, w, h);
}

void FondoCentrado() {
    ProcGuard guard("Module1.FondoCentrado");
    frmMain& main = frmMain::instance();
    const QPixmap picture = PictureToPaint(main);
    if (picture.isNull()) return;
    const double T = main.ToolbarTop();
    const double w = picture.width() * 15.0, h = picture.height() * 15.0;
    // Centred on the whole client height, then moved below the toolbar.
    const double x = qMax(0.0, (main.ScaleWidth() - w) / 2);
    const double y = qMax(0.0, (main.ScaleHeight() - h) / 2 + T);
    main.PaintPicture(picture, x, y, w, h);
}

void FondoAjustado() {
    ProcGuard guard("Module1.FondoAjustado");
    frmMain& main = frmMain::instance();
    const QPixmap picture = PictureToPaint(main);
    if (picture.isNull()) return;
    const double T = main.ToolbarTop();
    main.PicFondo->move(0, int(T / 15));
    try {
        main.PaintPicture(picture, 0, T, main.ScaleWidth(), main.ScaleHeight());
    } catch (const VbError& e) {
        if (e.number() != ErrNum::InvalidCall) throw;   // a client area without size draws nothing
    }
}

}  // namespace Module1
