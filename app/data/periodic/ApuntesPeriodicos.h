#pragma once
// ApuntesPeriodicos: the scheduled payments of APUPER, one row per payment of any year. Here are
// the series builders (a series of payments of one concept, and a series of transfers between
// two accounts, two rows per payment), their writing in one transaction, the queries of the
// periodic-entries browser and the edit and delete of one payment. A series has no record of its
// own: its rows share only their description and its suffix " (k de n)".
//
// Nothing here asks the user: where the sign of a special concept is needed, the caller passes
// the answer.

#include "Currency.h"
#include "data/db/CondicionSql.h"
#include "data/db/DataRules.h"
#include "data/ledger/Extracto.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>

class DbConnection;

namespace ApuntesPeriodicos {

// One row of APUPER.
struct Pago {
    qint64 codigo = 0;  // CodigoAPP; 0 until the database numbers it
    QDate fecha;
    QString concepto;
    QString descripcion;
    Currency importe;   // signed as stored
    int ejercicio = 0;  // the year of the payment's own date
    QString notas;
    QString cuenta;
    bool operator==(const Pago&) const = default;
};

// A series of payments of one concept, as the periodic entry dialog collects it.
struct Serie {
    QDate primerPago;
    QString concepto;
    QString descripcion;
    Currency importe;  // already signed (see ImporteConSigno; a special concept's by FirmarEspecial)
    QString notas;
    QString cuenta;
    int periodicidad = 3;  // a Cadencia::Periodicidad
    int pagos = 0;         // 1 .. Cadencia::MaximoPagos
    QString textoPagos;    // the count as typed, for the suffix; empty: the number
};

// A series of transfers between two accounts, as the periodic transfer dialog collects it.
struct SerieTraspaso {
    QDate origen;  // the first payment's dates, out of one account and into the other
    QDate destino;
    QString cuentaOrigen;
    QString cuentaDestino;
    Currency importe;  // its sign does not count
    QString descripcion;
    QString notas;
    int periodicidad = 3;
    int pagos = 0;
    QString textoPagos;  // the count as typed, for the suffix; empty: the number
};

// The concept of transfer rows.
inline const QString kTraspaso = QStringLiteral("TRASPASO");

// The sign of a series' amount follows its concept's type, as every writer signs it.
using DataRules::ImporteConSigno;
using DataRules::PreguntaSigno;

// The description of payment `ordinal` (from 1) of `pagos`, the count as typed: "Alquiler (3 de 12)".
QString DescripcionDePago(const QString& descripcion, int ordinal, const QString& pagos);

// The rows of a series, in payment order; the rows of a transfer series in pairs, the origin
// (minus the amount) before the destination (plus it). Notes are cut to 255 characters. A count
// outside 1 .. Cadencia::MaximoPagos (of the later first date for transfers) raises error 5 with
// Cadencia::TextoPagos, before any row is built.
QVector<Pago> PagosDeSerie(const Serie& serie);
QVector<Pago> PagosDeTraspaso(const SerieTraspaso& serie);

// A special concept's sign is the user's answer for each payment: `esGasto` is asked once per
// row, in payment order, and signs that row only (Yes an expense, negative). Other concept types
// keep the sign the series gave them, and nothing is asked.
void FirmarEspecial(QVector<Pago>& pagos, const QString& tipo, const std::function<bool()>& esGasto);

// Writes the rows in one transaction: all of them or, on a failure, none (the error is raised).
// An amount above DataRules::ImporteMaximo, either sign, raises error 6 before anything is written;
// a concept or account no row has (the transfer concept included) raises error 3201 with words
// that name it (NombreGuardado).
void Grabar(DbConnection& db, const QVector<Pago>& pagos);

// ---- The browser --------------------------------------------------------------------------
// A condition on APUPER, which the database runs.
using Condicion = CondicionSql;
// Its three filters (both dates included; names compare without regard to case), joined as the
// entries browsers join theirs (CombinarFiltros).
Condicion CondicionFechas(const QDate& desde, const QDate& hasta);
Condicion CondicionCuenta(const QString& cuenta);
Condicion CondicionConcepto(const QString& concepto);
// Every payment that meets the condition, by date and code: CodigoAPP, FechaAPP, ConceptoAPP,
// DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP.
Condicion ConsultaGrid(const Condicion& condicion);
// The rows of that query, read for the periodic window's grid.
CompactRows FilasGrid(DbConnection& db, const Condicion& condicion);
// Those rows with their running balance (from 0) and totals, as the grid lists them.
Extracto::Listado Listar(DbConnection& db, const Condicion& condicion);
// The earliest and the latest payment date; invalid dates when there is none.
std::pair<QDate, QDate> FechasExtremas(DbConnection& db);

// ---- One payment --------------------------------------------------------------------------
std::optional<Pago> Leer(DbConnection& db, qint64 codigo);
// Writes date, concept, description (" " for none), amount, notes (cut to 255) and account of
// the payment `pago.codigo`; its fiscal year stays as it was, whatever the new date (`pago.ejercicio`
// is not written). False when it is gone. An amount above the maximum raises error 6 and changes
// nothing, as does a concept no row has, or an account newly chosen that no row has (error 3201;
// the payment's own account, unchanged, stays).
bool Actualizar(DbConnection& db, const Pago& pago);
// Deletes that payment only; false when it was gone already.
bool Borrar(DbConnection& db, qint64 codigo);

}  // namespace ApuntesPeriodicos
