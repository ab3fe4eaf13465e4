// Simple forms of the start-up services, in use until their complete versions land.

#include "AppInfo.h"
#include "DbConnection.h"
#include "ErrorPolicy.h"
#include "Launcher.h"
#include "Module1.h"
#include "mainwindow/frmMain.h"

#include <QComboBox>
#include <QLineEdit>

namespace Module1 {

void EjercicioPorDefecto() {
    ProcGuard guard("Module1.EjercicioPorDefecto");
    // Takes the calendar year from the clock and creates nothing in the database.
    EjercicioActivo = qint16(QDate::currentDate().year());
    // Retitles the main window only when frmMain is loaded, in the same form as the
    // TituloEjercicio example.
    if (frmMain::isLoaded())
        frmMain::instance().setWindowTitle(App::Title + QStringLiteral(" - Versión ") + App::VersionText() +
                                           QStringLiteral(" - Ejercicio ") + QString::number(EjercicioActivo));
}

// No choice is offered: the current calendar year becomes active, as in EjercicioPorDefecto.
void ElegirEjercicio() { EjercicioPorDefecto(); }

// Ignores decimals, symbol and position and returns "#,##0" for every call.
QString CargarFormatoMoneda(qint16, QString, bool) { return QStringLiteral("#,##0"); }

void FormatosMonedas() {
    ProcGuard guard("Module1.FormatosMonedas");
    // The principal format is "Currency" with the euro sign (U+20AC), and the alternative format
    // is "#,##0". The alternative symbol, factor and switch keep their values, and both shared
    // data formats are then given these texts.
    FormatoMonedaPrincipal = QStringLiteral("Currency");
    SimboloMonedaPrincipal = QString(QChar(0x20AC));
    FormatoMonedaAlternativa = QStringLiteral("#,##0");
    FormatoDatosPrincipal().SetFormat(FormatoMonedaPrincipal);
    FormatoDatosAlternativo().SetFormat(FormatoMonedaAlternativa);
}

void IntroducirApuntesPeriodicos() { ProcGuard guard("Module1.IntroducirApuntesPeriodicos"); }

void CargarCombo(QComboBox* combo, const QString& tabla, const QString& columna) {
    ProcGuard guard("Module1.CargarCombo");
    combo->clear();
    // The query comes from the table name alone. "Cuentas", in any letter case, lists account
    // names, and every other table lists concept codes, each sorted by its own column.
    const bool accounts = tabla.compare(QLatin1String("Cuentas"), Qt::CaseInsensitive) == 0;
    const Recordset rs = Conexion().Query(accounts ? QStringLiteral("SELECT NombreCUE FROM CUENTAS ORDER BY NombreCUE")
                                                   : QStringLiteral("SELECT CodigoCON FROM CONCEPTOS ORDER BY CodigoCON"));
    Q_UNUSED(columna);
    for (const auto& row : rs.Rows()) combo->addItem(row[0].toString());
    // An empty result leaves the combo with no current entry.
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

void SeleccionaTodo(QLineEdit* box) {
    box->setFocus();
    box->selectAll();
}

Currency SaldoActual(const QString& cuenta) {
    ProcGuard guard("Module1.SaldoActual");
    // Adds ImporteAPU over every entry of the account, in all fiscal years, and hands the one
    // aggregate value to Recordset::toMoney.
    return Recordset::toMoney(Conexion().Scalar(QStringLiteral("SELECT sum(ImporteAPU) FROM APUNTES WHERE CuentaAPU = ?"), {cuenta}));
}

// The program name is fixed here, so no PATH search happens in this procedure.
void ActivarCalculadora() { Launcher::instance().startProgram(QStringLiteral("gnome-calculator")); }

}  // namespace Module1
