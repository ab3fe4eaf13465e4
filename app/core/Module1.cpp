/*
 * Runs the program's start-up and holds shared services used by the forms. `Main` takes the
 * single-instance lock, shows the splash, moves old settings, optionally logs in and builds the
 * per-user section names. It then opens the database, sets currency formats, picks the fiscal
 * year, shows the main window and offers due periodic entries. Later functions read the
 * program-wide values that `Main` sets, such as `SeccionUsuario`, `SeccionEstado`,
 * `EjercicioActivo` and the currency formats, so they rely on start-up having run. The rest covers
 * bank-file field parsing, grid searching, centring and selection sums, window geometry kept in
 * settings, combo filling, and background painting.
 */
#include "Module1.h"

#include "AppInfo.h"
#include "BDreg.h"
#include "DatePicker.h"
#include "ErrorPolicy.h"
#include "Regional.h"
#include "VbError.h"

#include "Clock.h"
#include "DbConnection.h"
#include "FlexGrid.h"
#include "Launcher.h"
#include "ModBD.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "cLocalinfo.h"
#include "frmBuscar.h"
#include "journal/frmNuevoApunte.h"
#include "journal/frmTraspasos.h"
#include "mainwindow/FrmEjercicio.h"
#include "mainwindow/frmLogin.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmSplash.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLocale>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Module1 {

// ---- Program-wide state ----------------------------------------------------------------------

DataFormat& FormatoDatosPrincipal() {
    // Created on first call and never deleted; `FormatosMonedas` sets its format.
    static DataFormat* f = new DataFormat();
    return *f;
}

DataFormat& FormatoDatosAlternativo() {
    static DataFormat* f = new DataFormat();
    return *f;
}

// ---- Start-up ------------------------------------------------------------------------------

namespace {

// Settings are text. A value that does not read as what its reader expects is taken as the
// reader's default: a damaged or hand-edited settings file must not stop the program at every
// start.
std::optional<double> comoNumero(const QString& text) {
    // Tries a C-locale parse first, then `Regional::parseNumber`; blank text gives no value. For
    // example, "166,386" fails the first parse and is read by the Spanish parser.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);   // "166.386", as the options write it
    if (ok && std::isfinite(v)) return v;
    if (const auto spanish = Regional::parseNumber(t)) return *spanish;   // "166,386"
    return std::nullopt;
}

std::optional<bool> comoBooleano(const QString& text) {
    const QString t = text.trimmed();
    // Words are matched case-insensitively; numbers count as true when non-zero, so "-1" is true
    // and "0" false, and anything else gives no value.
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("Verdadero"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = comoNumero(t)) return *n != 0.0;
    return std::nullopt;
}

// A whole number as the runtime converts one (halves to even), within 16 bits.
std::optional<qint16> comoEntero16(const QString& text) {
    const auto n = comoNumero(text);
    if (!n) return std::nullopt;
    // Under the default rounding mode `nearbyint` rounds halves to even: 2.5 gives 2 and 3.5 gives
    // 4. Results outside -32768 to 32767 give no value.
    const double r = std::nearbyint(*n);
    if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max()) return std::nullopt;
    return qint16(r);
}

QString ajuste(const QString& seccion, const QString& clave, const QString& porDefecto) {
    return SettingsStore::GetSetting(App::Title, seccion, clave, porDefecto);
}

// The ways out of start-up that end the program: the splash goes with it.
[[noreturn]] void terminar(int code) {
    // The splash is closed before `EndProgram`, which does not return.
    frmSplash::Descargar();
    EndProgram(code);
}

}  // namespace

bool Main() {
    ProcGuard guard("Module1.Main");
    try {
        // A second copy of the program leaves at once, without a word.
        if (!SingleInstance::Acquire()) EndProgram(0);

        frmSplash::Mostrar();

        // `SeccionGeneral` must be set before the first `ajuste` call, which reads it.
        SeccionGeneral = QStringLiteral("Settings");
        RutaAplicacion = ProgramFolder::path();
        // The working directory becomes the program folder, so relative paths resolve there.
        QDir::setCurrent(RutaAplicacion);

        // Settings of an installation that predates the per-user layout are moved first: the move
        // may write the user list that the login reads.
        if (ajuste(SeccionGeneral, QStringLiteral("RegVer"), QStringLiteral("0")) == QLatin1String("0"))
            ModBD::ActualizarRegistroA1();

        // Logins switched on with no user left to log in with would lock everybody out.
        const bool logins = comoNumero(ajuste(SeccionGeneral, QStringLiteral("Usuarios"), QStringLiteral("0"))).value_or(0) == 1 &&
                            !SettingsStore::GetAllSettings(App::Title, QStringLiteral("Usuarios")).isEmpty();
        // An unreadable Usuarios value counts as 0, meaning no login.
        if (logins) {
            frmLogin login;
            login.exec();
            // Leaving the login without success ends the program.
            if (!login.Ok) terminar(0);
            UsuarioActual = login.txtUserName->text();
        } else {
            UsuarioActual = QStringLiteral("DESCONOCIDO");
        }
        // Section names come from the uppercased user name: "ana" gives "ANA\Settings" and
        // "ANA\Estado", and without logins they become "DESCONOCIDO\Settings" and
        // "DESCONOCIDO\Estado".
        SeccionUsuario = UsuarioActual.toUpper() + QStringLiteral("\\Settings");
        SeccionEstado = UsuarioActual.toUpper() + QStringLiteral("\\Estado");

        ModBD::AbrirConexion();

        // The main window exists before the year functions, which set its title.
        frmMain& main = frmMain::instance();
        TiposCuenta = {QStringLiteral("Efectivo"),           QStringLiteral("Cuenta Corriente"),
                       QStringLiteral("Tarjeta de Crédito"), QStringLiteral("Fondo de Inversión"),
                       QStringLiteral("Plan de Pensiones"),  QStringLiteral("Cuenta Vivienda"),
                       QString()};
        FormatosMonedas();

        // An Ejercicios value of 1, or an unreadable one, selects the current calendar year; any
        // other number opens the chooser.
        if (comoNumero(ajuste(SeccionUsuario, QStringLiteral("Ejercicios"), QStringLiteral("1"))).value_or(1) == 1) {
            EjercicioPorDefecto();
        } else {
            ElegirEjercicio();
            // Closing the chooser without a choice still leaves a year to work in.
            if (EjercicioActivo == 0) EjercicioPorDefecto();
        }

        frmSplash::Descargar();
        main.show();
        // Runs after the year is settled because the query starts at 1 January of
        // `EjercicioActivo`.
        IntroducirApuntesPeriodicos();
        // The reminder of a newer version joins here.
        return true;
    } catch (const VbError& e) {
        // `VbError`s go to the start-up handler, and other standard exceptions are reported after
        // closing the splash.
        TratarErrorArranque(e);
    } catch (const std::exception& e) {
        frmSplash::Descargar();
        ReportAndEnd(e);
    }
}

void TratarErrorArranque(const VbError& error) {
    frmSplash::Descargar();
    // Only a failure of start-up's own steps gets the fatal message; the procedures it calls
    // report theirs through the error service, as they do whoever calls them.
    const bool propio = !error.stack().isEmpty() && error.stack().last() == QLatin1String("Module1.Main");
    // A ProviderError from Main's own steps gets the fatal message and exit code 1; every other
    // error goes to `ReportAndEnd`.
    if (propio && error.number() == ErrNum::ProviderError) {
        const QStringList lineas = {
            QStringLiteral("No se ha encontrado la base de datos: VMDB2.mdb"),
            QStringLiteral("Asegurese de que se encuentra en el subdirectorio de la aplicación."),
            QStringLiteral("Si no recupera la base de datos, tendrá que reinstalar Velmora"),
            QString(),
            QStringLiteral("Este error es fatal. Se abandona la aplicación"),
        };
        Prompter::instance().MsgBox(lineas.join(Vb::CrLf), Vb::OKOnly | Vb::Critical, QStringLiteral("Error Fatal"));
        EndProgram(1);
    }
    ReportAndEnd(error);
}

// ---- Fiscal year ---------------------------------------------------------------------------

namespace {
// A year outside the 16-bit range throws Overflow instead of being truncated.
qint16 comoEjercicio(qint64 year) {
    if (year < std::numeric_limits<qint16>::min() || year > std::numeric_limits<qint16>::max())
        throw VbError(ErrNum::Overflow);
    return qint16(year);
}
}  // namespace

QString TituloEjercicio(int ejercicio) {
    return App::Title + QStringLiteral(" - Versión ") + App::VersionText() + QStringLiteral(" - Ejercicio ") +
           QString::number(ejercicio);
}

void EjercicioPorDefecto() {
    ProcGuard guard("Module1.EjercicioPorDefecto");
    const int year = Clock::instance().today().year();
    DbConnection& db = Conexion();
    // The row is inserted only when missing, so repeated start-ups do not duplicate the year.
    if (db.Scalar(QStringLiteral("SELECT count(*) FROM EJERCICIOS WHERE EjercicioEJE = ?"), {year}).toInt() == 0)
        db.Execute(QStringLiteral("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (?)"), {year});
    EjercicioActivo = comoEjercicio(year);
    frmMain::instance().setWindowTitle(TituloEjercicio(EjercicioActivo));
}

void ElegirEjercicio() {
    ProcGuard guard("Module1.ElegirEjercicio");
    const QString years = QStringLiteral("SELECT EjercicioEJE FROM EJERCICIOS WHERE EjercicioEJE IS NOT NULL ORDER BY EjercicioEJE");
    FrmEjercicio chooser;
    // With no year stored the user has to create one before choosing.
    if (Conexion().Query(years).RecordCount() == 0) chooser.cmdNuevo_Click();
    const Recordset rs = Conexion().Query(years);
    for (const auto& row : rs.Rows()) chooser.CmbEjercicio->addItem(QString::number(row[0].toLongLong()));
    // Years are sorted ascending, so the last item, the latest year, is preselected; an empty list
    // gives index -1.
    chooser.CmbEjercicio->setCurrentIndex(chooser.CmbEjercicio->count() - 1);
    chooser.exec();
    // When the chooser is not accepted, `EjercicioActivo` is left unchanged and `Main` checks it
    // for 0.
    if (!chooser.Ok) return;
    bool ok = false;
    const int year = chooser.CmbEjercicio->currentText().toInt(&ok);
    if (!ok) throw VbError(ErrNum::TypeMismatch);
    EjercicioActivo = comoEjercicio(year);
    frmMain::instance().setWindowTitle(TituloEjercicio(EjercicioActivo));
}

// ---- Currency presentation -----------------------------------------------------------------

QString CargarFormatoMoneda(qint16 decimales, QString simbolo, bool despues) {
    ProcGuard guard("Module1.CargarFormatoMoneda");
    static const char* const bases[] = {"#,##0", "#,##0.0", "#,##0.00", "#,##0.000", "#,##0.0000"};
    // Values 0 to 4 pick that many decimals; any other value, negative ones included, gets five.
    const QString base = QString::fromLatin1(decimales >= 0 && decimales <= 4 ? bases[decimales] : "#,##0.00000");
    if (simbolo.isEmpty()) return base;
    // Points and commas of a symbol would read as separators; blanks around it are dropped.
    simbolo.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    while (simbolo.startsWith(QLatin1Char(' '))) simbolo.remove(0, 1);
    while (simbolo.endsWith(QLatin1Char(' '))) simbolo.chop(1);
    // Every character of the symbol is a literal, never a format character.
    QString literal;
    // Each character is escaped with a backslash. For example, 0 decimals, "Pts." and `despues`
    // true give "#,##0 \P\t\s".
    for (qsizetype i = 0; i < simbolo.size(); ++i) {
        literal += QLatin1Char('\\');
        literal += simbolo[i];
        // A surrogate pair stays together behind a single backslash, so a symbol outside the BMP
        // is not split.
        if (simbolo[i].isHighSurrogate() && i + 1 < simbolo.size()) literal += simbolo[++i];
    }
    if (despues) return base + QLatin1Char(' ') + literal;
    // With the symbol in front, the format has a positive section and a "- " negative section
    // separated by ';'.
    return literal + QLatin1Char(' ') + base + QStringLiteral(";- ") + literal + QLatin1Char(' ') + base;
}

void FormatosMonedas() {
    ProcGuard guard("Module1.FormatosMonedas");
    // The main currency symbol comes from the locale info, and its format is the named format
    // "Currency".
    SimboloMonedaPrincipal = cLocalinfo().GetInfo(LtSimboloMoneda);
    FormatoMonedaPrincipal = QStringLiteral("Currency");
    UsarMonedaAlternativa = comoBooleano(ajuste(SeccionUsuario, QStringLiteral("MonedaAlternativa"), QStringLiteral("0"))).value_or(false);
    SimboloMonedaAlternativa = ajuste(SeccionUsuario, QStringLiteral("SimboloMonedaAlt"),
                                      ajuste(SeccionUsuario, QStringLiteral("SimboloMoneda"), QString()));
    FactorMonedaAlternativa = comoNumero(ajuste(SeccionUsuario, QStringLiteral("FactorConversion"), QStringLiteral("1"))).value_or(1.0);
    // The alternative keys fall back to the older ones, and a value that does not convert to the
    // older one's value.
    const QString decimales = ajuste(SeccionUsuario, QStringLiteral("Decimales"), QStringLiteral("0"));
    // For example, DecimalesAlt "x" with Decimales "2" gives 2; if both are unreadable the result
    // is 0.
    const qint16 decimalesAlt = comoEntero16(ajuste(SeccionUsuario, QStringLiteral("DecimalesAlt"), decimales))
                                    .value_or(comoEntero16(decimales).value_or(0));
    const QString colocar = ajuste(SeccionUsuario, QStringLiteral("Colocar"), QStringLiteral("1"));
    // The same fallback applies to placement, ending at true when neither value reads as a
    // boolean.
    const bool colocarAlt = comoBooleano(ajuste(SeccionUsuario, QStringLiteral("ColocarAlt"), colocar))
                                .value_or(comoBooleano(colocar).value_or(true));
    FormatoMonedaAlternativa = CargarFormatoMoneda(decimalesAlt, SimboloMonedaAlternativa, colocarAlt);
    FormatoDatosPrincipal().SetFormat(FormatoMonedaPrincipal);
    FormatoDatosAlternativo().SetFormat(FormatoMonedaAlternativa);
}

// ---- Due periodic entries ------------------------------------------------------------------

void IntroducirApuntesPeriodicos() {
    ProcGuard guard("Module1.IntroducirApuntesPeriodicos");
    DbConnection& db = Conexion();
    const QDate today = Clock::instance().today();
    const QDate firstDay(EjercicioActivo, 1, 1);
    // Only entries dated from 1 January of the active year up to today are offered; earlier and
    // later ones stay in APUPER.
    Recordset due = db.Query(QStringLiteral("SELECT * FROM APUPER WHERE FechaAPP >= ? AND FechaAPP <= ? ORDER BY CodigoAPP"),
                             {firstDay, today});
    for (; !due.Eof(); due.MoveNext()) {
        const QDate date = due.Date(QStringLiteral("FechaAPP"));
        // The amount as a plain number: decimal comma, no grouping, no symbol.
        const QString amount = due.Money(QStringLiteral("ImporteAPP")).toInvariantString().replace(QLatin1Char('.'), QLatin1Char(','));
        const QString tab(QLatin1Char('\t'));
        const QString question = QStringLiteral("¿Desea importar a la Base de datos el siguiente apunte?:") + Vb::CrLf + Vb::CrLf +
                                 Vb::CrLf + Regional::formatDate(date) + tab + due.Text(QStringLiteral("ConceptoAPP")) + tab +
                                 due.Text(QStringLiteral("DescripcionAPP")) + tab + amount + Vb::CrLf + Vb::CrLf;
        // An answer other than Yes skips the entry and leaves it in APUPER to be offered again at
        // a later start.
        if (Prompter::instance().MsgBox(question, Vb::YesNo | Vb::DefaultButton1,
                                        QStringLiteral("Importación de Apuntes Periódicos")) != Vb::Yes)
            continue;
        // The entry belongs to the fiscal year of its own date, as every other entry does. It is
        // copied and taken out of the periodic table together, or not at all.
        DbTransaction t(db);
        db.Execute(QStringLiteral("INSERT INTO APUNTES (ConceptoAPU, FechaAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, "
                                  "NotasAPU, CuentaAPU) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {due.Value(QStringLiteral("ConceptoAPP")), due.Value(QStringLiteral("FechaAPP")),
                    due.Value(QStringLiteral("DescripcionAPP")), due.Value(QStringLiteral("ImporteAPP")), date.year(),
                    due.Value(QStringLiteral("NotasAPP")), due.Value(QStringLiteral("CuentaAPP"))});
        db.Execute(QStringLiteral("DELETE FROM APUPER WHERE CodigoAPP = ?"), {due.Value(QStringLiteral("CodigoAPP"))});
        t.Commit();
    }
}

// ---- Transfers -----------------------------------------------------------------------------

bool Traspasar() {
    ProcGuard guard("Module1.Traspasar");
    frmTraspasos dialogo;
    // The dialog is not shown when its loading was cancelled.
    dialogo.Form_Load();
    if (dialogo.CancelarCarga()) return false;
    // Yesterday, where the active fiscal year allows it; otherwise the picker keeps its date.
    const QDate ayer = Clock::instance().today().addDays(-1);
    frmNuevoApunte::PonerFecha(dialogo.dtOrigen, ayer);
    frmNuevoApunte::PonerFecha(dialogo.dtDestino, ayer);
    dialogo.exec();
    if (!dialogo.Ok()) return false;

    const Currency importe = dialogo.Importe();
    const QString traspaso = QStringLiteral("TRASPASO");
    const QString descripcion = dialogo.txtDescripcion->text(), notas = dialogo.txtNotas->toPlainText();
    // Both legs or neither: a failure on the second leaves no half transfer behind.
    DbTransaction t(Conexion());
    BDreg registro;
    // The origin leg is negative and the destination leg positive, so the two amounts cancel out.
    // Both legs use the TRASPASO concept that `ModBD::CrearDatosPorDefecto` inserts.
    registro.AnadirApunte(dialogo.dtOrigen->Value(), traspaso, descripcion, traspaso, -importe, notas,
                          dialogo.cmbCuentaOrigen->currentText());
    registro.AnadirApunte(dialogo.dtDestino->Value(), traspaso, descripcion, traspaso, importe, notas,
                          dialogo.cmbCuentaDestino->currentText());
    t.Commit();
    return true;
}

// ---- Bank-file fields ----------------------------------------------------------------------

QDate CambiarFecha(const QString& TextoFecha) {
    ProcGuard guard("Module1.CambiarFecha");
    // The text is read as YYMMDD from its first six characters; for example, "240315" gives year
    // 24 (expanded by `Regional::expandYear`), month 3 and day 15.
    const QString year = TextoFecha.mid(0, 2), month = TextoFecha.mid(2, 2), day = TextoFecha.mid(4, 2);
    auto number = [](const QString& piece) {
        bool ok = piece.size() == 2 && piece[0].isDigit() && piece[1].isDigit();
        return ok ? piece.toInt() : -1;
    };
    const int y = number(year), m = number(month), d = number(day);
    // Any piece that is not exactly two digits, including ones cut short in short text, makes the
    // date invalid. A month of 13 is also rejected and raises TypeMismatch.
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
    // Text with no digits reads as 0; for example, "-." gives 0.
    if (!digits) return 0.0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') || s[i] == QLatin1Char('D'))) {
        QString exp = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j].unicode() >= '0' && s[j].unicode() <= '9') { exp += s[j++]; expDigits = true; }
        // An exponent marker (e, E, d or D) is kept only when digits follow it, so "1.5e" reads as
        // 1.5.
        if (expDigits) num += exp;
    }
    return num.toDouble();
}
}  // namespace

Currency DevolverImporte(const QString& TextoImporte) {
    ProcGuard guard("Module1.DevolverImporte");
    // The text needs at least the key digit and two decimals.
    if (TextoImporte.size() < 3)
        throw VbError(ErrNum::InvalidCall, QStringLiteral("El importe \"") + TextoImporte +
                                               QStringLiteral("\" del fichero bancario es demasiado corto."));
    const QChar key = TextoImporte[0];
    if (key.unicode() < '0' || key.unicode() > '9')
        throw VbError(ErrNum::TypeMismatch, QStringLiteral("El importe \"") + TextoImporte +
                                                QStringLiteral("\" del fichero bancario no empieza por la clave de debe o haber."));
    // The last two characters are the decimals. For example, "2001234" has key '2', body "0012"
    // and decimals "34", giving 12.34; "123" becomes ".23", giving 0.23.
    const QString text = TextoImporte.mid(1, TextoImporte.size() - 3) + QLatin1Char('.') + TextoImporte.right(2);
    const double value = val(text);
    // A huge exponent can make the value non-finite, which is reported as Overflow.
    if (!std::isfinite(value)) throw VbError(ErrNum::Overflow);
    const Currency amount = Currency::fromDouble(value);
    // Key '1' makes the amount negative; any other digit keeps it positive.
    return key == QLatin1Char('1') ? -amount : amount;
}

// ---- Grid services -------------------------------------------------------------------------

CriterioBusqueda CriterioDeBuscar() {
    frmBuscar& f = frmBuscar::instance();
    CriterioBusqueda c;
    c.texto = f.cmbTexto->currentText();
    c.exacto = f.chkExacto->isChecked();
    // The column is the selected item's data, or 0 when nothing is selected.
    c.columna = f.cmbCampo->currentIndex() >= 0 ? f.cmbCampo->currentData().toInt() : 0;
    return c;
}

bool BuscarEnGrid(FlexGrid* grid, int filaInicio, int columnaInicio) {
    return BuscarEnGrid(grid, filaInicio, columnaInicio, CriterioDeBuscar());
}

bool BuscarEnGrid(FlexGrid* grid, int filaInicio, int columnaInicio, const CriterioBusqueda& criterio) {
    ProcGuard guard("Module1.BuscarEnGrid");
    // Both sides are uppercased, so matching ignores case; exact mode compares the whole cell,
    // otherwise a substring is enough.
    const QString buscado = criterio.texto.toUpper();
    auto coincide = [&](const QString& celda) {
        const QString s = celda.toUpper();
        return criterio.exacto ? s == buscado : s.contains(buscado);
    };
    const int filaDesde = std::max(filaInicio, 0);
    if (criterio.columna != 0) {
        const int k = criterio.columna;
        // A given column is searched only when it lies between 1 and `Cols()`-1, from the start
        // row down.
        if (k > 0 && k < grid->Cols())
            for (int r = filaDesde; r < grid->Rows(); ++r)
                if (coincide(grid->TextMatrix(r, k))) {
                    grid->SetRow(r);
                    grid->SetCol(k);
                    return true;
                }
    } else {
        for (int r = filaDesde; r < grid->Rows(); ++r) {
            // Without a column every visible column is searched: the start row begins at
            // `columnaInicio`, later rows at column 1. For example, a start at (5,3) checks row 5
            // from column 3, then row 6 from column 1.
            for (int c = r == filaInicio ? std::max(columnaInicio, 0) : 1; c < grid->Cols(); ++c) {
                // Zero-width columns are hidden and are skipped.
                if (grid->ColWidth(c) > 0 && coincide(grid->TextMatrix(r, c))) {
                    grid->SetRow(r);
                    grid->SetCol(c);
                    return true;
                }
            }
        }
    }
    // When nothing matches, the grid's current cell is left unchanged.
    Prompter::instance().MsgBox(QStringLiteral("No se ha encontrado el elemento buscado"), Vb::OKOnly | Vb::Information,
                                QStringLiteral("Buscar"));
    return false;
}

int FilaSuperiorCentrada(int filas, int fila, int filaSuperior, double alto, double altoFila) {
    // `n` is the number of rows that fit, minus a margin of 3. For example, height 3000 and row
    // height 240 give floor(12.5) - 3 = 9. With 50 rows, `maxTop` is 41: row 45 gives 41, row 20
    // with top 10 gives 11, row 5 gives 5, and row 15 keeps top 10.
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
    // The sum shows only when the selection extends beyond the current cell in both rows and
    // columns; it adds column `columna` over the selected rows, both ends included.
    if (grid->RowSel() != grid->Row() && grid->ColSel() != grid->Col()) {
        Currency suma;
        const int desde = std::min(grid->Row(), grid->RowSel()), hasta = std::max(grid->Row(), grid->RowSel());
        for (int r = desde; r <= hasta; ++r) {
            // A row without an amount (the blank row of an empty grid) adds nothing.
            if (const auto importe = Currency::parse(grid->TextMatrix(r, columna).trimmed())) suma += *importe;
        }
        // X and Y arrive in twips and are turned into pixels, then mapped into the box's parent
        // when it has one.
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
// The key prefix is the window title without spaces, so two windows with the same title share
// stored geometry.
QString prefijoEstado(const QWidget* window) { return window->windowTitle().remove(QLatin1Char(' ')); }

// A stored position or size: the window's own value when missing or not a number.
int leerTwips(const QString& clave, int actual) {
    const QString texto = SettingsStore::GetSetting(App::Title, SeccionEstado, clave, QString::number(actual));
    const auto valor = Regional::parseNumber(texto);
    // Missing or unreadable values fall back to the window's current value; others are rounded to
    // the nearest integer.
    return valor && std::isfinite(*valor) ? int(std::lround(*valor)) : actual;
}

// A width list is applied only when every entry is a width (a list edited by hand into something
// else is ignored whole, so the grid keeps the widths it was laid out with).
bool listaDeAnchosValida(const QString& lista) {
    for (const QString& parte : lista.split(QLatin1Char(','))) {
        bool ok = false;
        const int v = parte.trimmed().toInt(&ok);
        // Every comma-separated part must be an integer from 0 to 32767; for example, "1200,,800"
        // fails on its empty part.
        if (!ok || v < 0 || v > 32767) return false;
    }
    return true;
}
}  // namespace

void GuardarEstado(QWidget* window, FlexGrid* grid) {
    ProcGuard guard("Module1.GuardarEstado");
    // A minimized window saves nothing, so its reduced geometry never overwrites the stored one.
    if (window->isMinimized()) return;
    const QString prefijo = prefijoEstado(window);
    const int tw = FlexGrid::TwipsPerPixel;
    // Geometry is stored in twips, pixels times `TwipsPerPixel`; `RecuperarEstado` divides back.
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
    // Twips turn back into pixels by integer division.
    window->move(left / tw, top / tw);
    window->resize(width / tw, height / tw);
    if (!grid) return;
    QString lista = SettingsStore::GetSetting(App::Title, SeccionEstado, prefijo + QStringLiteral("GridColWidth"),
                                              QStringLiteral("SinDefinir"));
    if (lista == QLatin1String("SinDefinir") || !listaDeAnchosValida(lista)) return;
    // Each `getToken` call consumes one width from the front of the list; once the list runs out,
    // the remaining columns get 0.
    for (int c = 0; c < grid->Cols(); ++c) grid->SetColWidth(c, getToken(lista));
    // The alternative-currency column is found by a header containing "(symbol)". At the first
    // such column that needs changing, it is shown at 1300 when the alternative currency is on and
    // hidden when it is off, and the loop stops there.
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

// Cuts the first comma-separated piece off the caller's string and reads it with `val`; for
// example, "1200,800" returns 1200 and leaves "800". Values outside the 16-bit range throw
// Overflow.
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
    // `lround` rounds halves away from zero: 2.5 gives 3.
    return qint16(std::lround(valor));
}

// ---- Small shared services -----------------------------------------------------------------

void CargarCombo(QComboBox* combo, const QString& tabla, const QString& columna) {
    ProcGuard guard("Module1.CargarCombo");
    combo->clear();
    DbConnection& db = Conexion();
    // Names reach the SQL text only as the database itself spells them.
    const QString table = db.Scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                                    {tabla}).toString();
    if (table.isEmpty())
        throw VbError(ErrNum::TableNotFound, QStringLiteral("No existe la tabla ") + tabla + QLatin1Char('.'));
    const QStringList columns = db.Columns(table);
    // The column is matched case-insensitively against the table's columns; a missing one throws
    // InvalidCall.
    const auto column = std::find_if(columns.begin(), columns.end(),
                                     [&](const QString& c) { return c.compare(columna, Qt::CaseInsensitive) == 0; });
    if (column == columns.end())
        throw VbError(ErrNum::InvalidCall, QStringLiteral("La tabla ") + tabla + QStringLiteral(" no tiene el campo ") + columna +
                                               QLatin1Char('.'));
    // Identifiers are double-quoted, with any embedded quote doubled.
    auto quoted = [](QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    const Recordset rs = db.Query(QStringLiteral("SELECT ") + quoted(*column) + QStringLiteral(" FROM ") + quoted(table));
    QStringList items;
    items.reserve(rs.RecordCount());
    for (const auto& row : rs.Rows()) items << Recordset::toText(row[0]);
    // Spanish order: Ñ after N, accented letters with their base letter.
    QCollator spanish{QLocale(QLocale::Spanish, QLocale::Spain)};
    // `stable_sort` keeps the database order of items that compare equal.
    std::stable_sort(items.begin(), items.end(), [&](const QString& a, const QString& b) { return spanish.compare(a, b) < 0; });
    combo->addItems(items);
    // The first item is selected, or none when the table is empty.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void SeleccionaTodo(QLineEdit* box) {
    ProcGuard guard("Module1.SeleccionaTodo");
    box->setFocus();
    box->setSelection(0, int(box->text().size()));
}

Currency SaldoActual(const QString& cuenta) {
    ProcGuard guard("Module1.SaldoActual");
    // Sums every entry of the account across all fiscal years.
    return Recordset::toMoney(
        Conexion().Scalar(QStringLiteral("SELECT sum(ImporteAPU) AS Saldo FROM APUNTES WHERE CuentaAPU = ?"), {cuenta}));
}

void ActivarCalculadora() {
    ProcGuard guard("Module1.ActivarCalculadora");
    static const char* const calculators[] = {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"};
    // The calculators are tried in order; the first one found that starts wins, and the message
    // appears only when none started.
    for (const char* name : calculators) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty() && Launcher::instance().startProgram(path)) return;
    }
    Prompter::instance().MsgBox(QStringLiteral("No se ha encontrado ninguna calculadora (gnome-calculator, kcalc, galculator, "
                                               "mate-calc o xcalc). No tiene calculadora instalada en el sistema."),
                                Vb::OKOnly | Vb::Exclamation);
}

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
    // The picture area is cleared first; with no picture, or a `PosicionFondo` other than the
    // three names, it stays cleared.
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
    // Tiles start below the toolbar at y = T and repeat by the tile size while their corner is
    // still inside the scale area, so the last row and column may be cut off.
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
    // The holder is moved to the toolbar's lower edge.
    main.PicFondo->move(0, int(T / 15));
    try {
        // The picture is stretched over the whole scale size, starting at T.
        main.PaintPicture(picture, 0, T, main.ScaleWidth(), main.ScaleHeight());
    } catch (const VbError& e) {
        if (e.number() != ErrNum::InvalidCall) throw;   // a client area without size draws nothing
    }
}

}  // namespace Module1
