#include "Module1Periodicos.h"

#include "Clock.h"
#include "Prompter.h"
#include "Regional.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/ledger/NombreGuardado.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"

namespace Module1 {

void IntroducirApuntesPeriodicos() {
    ProcGuard guard("Module1.IntroducirApuntesPeriodicos");
    DbConnection& db = Conexion();
    const QDate today = Clock::instance().today();
    const QDate firstDay(session().EjercicioActivo, 1, 1);
    Recordset due =
        db.Query(QStringLiteral("SELECT * FROM APUPER WHERE FechaAPP >= ? AND FechaAPP <= ? ORDER BY CodigoAPP"), {firstDay, today});
    for (; !due.Eof(); due.MoveNext()) {
        const QDate date = due.Date(QStringLiteral("FechaAPP"));
        // The amount as a plain number: decimal comma, no grouping, no symbol.
        const QString amount = due.Money(QStringLiteral("ImporteAPP")).toInvariantString().replace(QLatin1Char('.'), QLatin1Char(','));
        const QString tab(QLatin1Char('\t'));
        const QString question = QStringLiteral("¿Desea importar a la Base de datos el siguiente apunte?:") + Vb::CrLf + Vb::CrLf +
                                 Vb::CrLf + Regional::formatDate(date) + tab + due.Text(QStringLiteral("ConceptoAPP")) + tab +
                                 due.Text(QStringLiteral("DescripcionAPP")) + tab + amount + Vb::CrLf + Vb::CrLf;
        if (Prompter::instance().MsgBox(question, Vb::YesNo | Vb::DefaultButton1, QStringLiteral("Importación de Apuntes Periódicos")) !=
            Vb::Yes)
            continue;
        // Each payment taken is an operation of its own, as the lock's question tells it.
        db.OtraAccion();
        // The entry goes into the active fiscal year, a year the household keeps, whatever the
        // year of its own date: a payment of a later year offered while an earlier year is active
        // would otherwise lie in a year that may not exist, and that no journal lists. It is
        // copied and taken out of the periodic table together, or not at all. One given up at
        // another program's lock (the question said nothing of it would be saved) stays due, to
        // be offered again at the next start, and the next one is asked for. So does one whose
        // account or concept has gone meanwhile, checked in the same transaction: the entry
        // would count in no balance, total or budget; the user is told which.
        try {
            DbTransaction t(db);
            // A payment an older file keeps without a concept or an account names none.
            const auto nombre = [&](const char* columna, QString (*guardado)(DbConnection&, const QString&, const QString&)) {
                const QString c = QLatin1String(columna);
                return due.IsNull(c) ? QVariant() : QVariant(guardado(db, due.Text(c), QString()));
            };
            const QVariant concepto = nombre("ConceptoAPP", &NombreGuardado::DeConcepto);
            const QVariant cuenta = nombre("CuentaAPP", &NombreGuardado::DeCuenta);
            db.Execute(
                QStringLiteral("INSERT INTO APUNTES (ConceptoAPU, FechaAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, "
                               "NotasAPU, CuentaAPU) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {concepto, due.Value(QStringLiteral("FechaAPP")), due.Value(QStringLiteral("DescripcionAPP")),
                 due.Value(QStringLiteral("ImporteAPP")), int(session().EjercicioActivo), due.Value(QStringLiteral("NotasAPP")), cuenta});
            db.Execute(QStringLiteral("DELETE FROM APUPER WHERE CodigoAPP = ?"), {due.Value(QStringLiteral("CodigoAPP"))});
            t.Commit();
        } catch (const VbError& e) {
            if (EsNombreDesaparecido(e)) {
                AvisarNombreDesaparecido(QStringLiteral("No se ha importado el apunte periódico; se le volverá a ofrecer."), e);
                continue;
            }
            if (e.number() != ErrNum::DatabaseLocked) throw;
        }
    }
}

}  // namespace Module1
