/*
 * Reads and writes the CUENTAS table for the accounts window and checks Spanish account numbers.
 * Every lookup by name goes through NombreGuardado, so a name in any case finds the row as stored.
 * Each write opens a DbTransaction, checks the name inside it and commits only when nothing
 * refuses. Lista and Leer share the query kLista, whose rows deFila turns into Cuenta values. A
 * rename carries the stored name into APUNTES and APUPER in the same transaction, and Borrar asks
 * what stops the deletion inside its own transaction.
 */
#include "ModCuentas.h"

#include "NombreGuardado.h"
#include "ccc.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "data/program/OrdenEspanol.h"

#include <QRegularExpression>

namespace ModCuentas {

namespace {
// The column order must match kLista's SELECT. An account with no entries gets NULL parts from the
// LEFT JOIN, which toLongLong reads as 0, so its balance is zero.
Cuenta deFila(const QVector<QVariant>& row) {
    Cuenta c;
    c.nombre = Recordset::toText(row[0]);
    c.numero = Recordset::toText(row[1]);
    c.tipo = Recordset::toText(row[2]);
    c.notas = Recordset::toText(row[3]);
    // The two parts of the sum, each far from the 64-bit limit, make the exact balance.
    c.saldo = SumaInforme::DePartes(row[4].toLongLong(), row[5].toLongLong());
    return c;
}

// Each account's balance is summed once for all accounts, not asked for account by account. Its
// entries may add up beyond the money type (and SQLite's sum stops at it): each amount is added
// as two parts that cannot (SumaInforme::PartesSql).
const QString kLista = QStringLiteral(
                           "SELECT c.NombreCUE, c.NumeroCUE, c.TipoCUE, c.NotasCUE, s.Alta, s.Baja FROM CUENTAS c "
                           "LEFT JOIN (SELECT CuentaAPU, ") +
                       SumaInforme::PartesSql(QStringLiteral("ImporteAPU"), QStringLiteral("Alta"), QStringLiteral("Baja")) +
                       QStringLiteral(" FROM APUNTES GROUP BY CuentaAPU) s ON s.CuentaAPU = c.NombreCUE COLLATE NOCASE");

// Whether another account than the one whose row holds `salvo` is called `nombre`, in any case.
bool nombreOcupado(DbConnection& db, const QString& nombre, const QString& salvo) {
    // Modificar passes the row's own stored name, so renaming "Caja" to "CAJA" finds that same row
    // and is not refused.
    const std::optional<QString> otra = NombreGuardado::Cuenta(db, nombre);
    return otra && *otra != salvo;
}
}  // namespace

QVector<Cuenta> Lista(const QString& tipo) {
    ProcGuard guard("ModCuentas.Lista");
    // The WHERE goes after the joined subquery, so it filters accounts, not entries. Ordering by
    // rowid keeps the order in which accounts were added.
    const Recordset rs = tipo.isEmpty()
                             ? Conexion().Query(kLista + QStringLiteral(" ORDER BY c.rowid"))
                             : Conexion().Query(kLista + QStringLiteral(" WHERE c.TipoCUE = ? COLLATE NOCASE ORDER BY c.rowid"), {tipo});
    QVector<Cuenta> out;
    out.reserve(rs.RecordCount());
    for (const auto& row : rs.Rows()) out.append(deFila(row));
    return out;
}

namespace {
QStringList nombres(const QString& sql) {
    const Recordset rs = Conexion().Query(sql);
    QStringList out;
    out.reserve(rs.RecordCount());
    for (const auto& row : rs.Rows()) out << Recordset::toText(row[0]);
    return out;
}
}  // namespace

QStringList NombresEnOrdenDeAlta() { return nombres(QStringLiteral("SELECT NombreCUE FROM CUENTAS ORDER BY rowid")); }

QStringList Nombres() {
    QStringList lista = NombresEnOrdenDeAlta();
    OrdenEspanol::Ordenar(lista);
    return lista;
}

std::optional<Cuenta> Leer(const QString& nombre) {
    ProcGuard guard("ModCuentas.Leer");
    const std::optional<QString> fila = NombreGuardado::Cuenta(Conexion(), nombre);
    // kLista's WHERE compares exactly, so the name given ("AÑO") is first turned into the form the
    // row holds ("año").
    if (!fila) return std::nullopt;
    const Recordset rs = Conexion().Query(kLista + QStringLiteral(" WHERE c.NombreCUE = ?"), {*fila});
    // No transaction spans the two queries, so the row may be deleted between them.
    if (rs.RecordCount() == 0) return std::nullopt;
    return deFila(rs.Rows().first());
}

bool Alta(const Cuenta& cuenta) {
    ProcGuard guard("ModCuentas.Alta");
    DbConnection& db = Conexion();
    const QString nombre = DataRules::NombreClave(cuenta.nombre);
    DbTransaction t(db);
    // The check runs inside the transaction, so no other program can add the name before the
    // INSERT. Returning false comes before Commit.
    if (nombreOcupado(db, nombre, QString())) return false;
    db.Execute(QStringLiteral("INSERT INTO CUENTAS (NombreCUE, NumeroCUE, TipoCUE, NotasCUE) VALUES (?, ?, ?, ?)"),
               {nombre, cuenta.numero, cuenta.tipo, cuenta.notas});
    t.Commit();
    return true;
}

bool Modificar(const QString& anterior, const Cuenta& cuenta) {
    ProcGuard guard("ModCuentas.Modificar");
    DbConnection& db = Conexion();
    const QString nombre = DataRules::NombreClave(cuenta.nombre);
    DbTransaction t(db);
    // Throws error 3201 when the account has gone. It needs the open transaction, so it must stay
    // after `t`.
    const QString guardado = NombreGuardado::DeCuenta(db, anterior);
    if (nombreOcupado(db, nombre, guardado)) return false;
    db.Execute(QStringLiteral("UPDATE CUENTAS SET NombreCUE = ?, NumeroCUE = ?, TipoCUE = ?, NotasCUE = ? WHERE NombreCUE = ?"),
               {nombre, cuenta.numero, cuenta.tipo, cuenta.notas, guardado});
    // The entries follow the account, so that its balance and its history stay with it.
    NombreGuardado::Renombrar(db, QStringLiteral("APUNTES"), QStringLiteral("CuentaAPU"), guardado, nombre);
    // Both tables are renamed from `guardado`, not `anterior`, so every spelling of the old name
    // in the entries follows the account.
    NombreGuardado::Renombrar(db, QStringLiteral("APUPER"), QStringLiteral("CuentaAPP"), guardado, nombre);
    t.Commit();
    return true;
}

bool TieneApuntes(const QString& nombre) {
    ProcGuard guard("ModCuentas.TieneApuntes");
    return NombreGuardado::Nombrado(Conexion(), QStringLiteral("APUNTES"), QStringLiteral("CuentaAPU"), nombre);
}

bool TieneApuntesPeriodicos(const QString& nombre) {
    ProcGuard guard("ModCuentas.TieneApuntesPeriodicos");
    return NombreGuardado::Nombrado(Conexion(), QStringLiteral("APUPER"), QStringLiteral("CuentaAPP"), nombre);
}

namespace {
NombreGuardado::Impedimento queImpide(DbConnection& db, const QString& nombre) {
    return NombreGuardado::QueImpideBorrar(db, QStringLiteral("CuentaAPU"), QStringLiteral("CuentaAPP"), nombre);
}
}  // namespace

NombreGuardado::Impedimento QueImpideBorrar(const QString& nombre) {
    ProcGuard guard("ModCuentas.QueImpideBorrar");
    return queImpide(Conexion(), nombre);
}

NombreGuardado::Impedimento Borrar(const QString& nombre) {
    ProcGuard guard("ModCuentas.Borrar");
    DbConnection& db = Conexion();
    DbTransaction t(db);
    // The impediment is checked in the same transaction as the DELETE, so an entry posted
    // meanwhile cannot be left without its account.
    if (const auto impedimento = queImpide(db, nombre); impedimento != NombreGuardado::Impedimento::Ninguno) return impedimento;
    // An account already gone deletes nothing and still reports Ninguno.
    if (const std::optional<QString> fila = NombreGuardado::Cuenta(db, nombre))
        db.Execute(QStringLiteral("DELETE FROM CUENTAS WHERE NombreCUE = ?"), {*fila});
    t.Commit();
    return NombreGuardado::Impedimento::Ninguno;
}

QStringList Tipos() {
    const QStringList& todos = Module1::session().TiposCuenta;
    // Drops the last element, e.g. ["BANCO", "CAJA", ""] gives ["BANCO", "CAJA"]. An empty list
    // stays empty instead of calling mid with -1.
    return todos.isEmpty() ? QStringList() : todos.mid(0, todos.size() - 1);
}

bool FormatoValido(const QString& numero) {
    // Compiled once. "1234-5678-06-1234567890" matches, but a space before or after it does not.
    static const QRegularExpression layout(QStringLiteral("^[0-9]{4}-[0-9]{4}-[0-9]{2}-[0-9]{10}$"));
    return layout.match(numero).hasMatch();
}

QString DigitosCorrectos(const QString& numero) {
    ProcGuard guard("ModCuentas.DigitosCorrectos");
    // Offsets follow the layout: entity at 0–3, office at 5–8, account as the last 10. The carried
    // digits at 10–11 are skipped. The number must first pass FormatoValido.
    QString entidad = numero.mid(0, 4), oficina = numero.mid(5, 4), cuenta = numero.right(10);
    return ccc::CalculaCCC(entidad, oficina, cuenta);
}

}  // namespace ModCuentas
