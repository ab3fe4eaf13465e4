#include "ApuntesPeriodicos.h"

#include "Cadencia.h"
#include "VbError.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/ledger/NombreGuardado.h"

#include <QHash>

namespace ApuntesPeriodicos {

namespace {
const QString kColumnas = QStringLiteral("CodigoAPP, FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP");

// Checked before any row is built, so that a count beyond the cadence's limit writes nothing.
void comprobarPagos(int pagos, int periodicidad, const QDate& primera) {
    if (pagos < 1 || pagos > Cadencia::MaximoPagos(periodicidad, primera))
        throw VbError(ErrNum::InvalidCall, Cadencia::TextoPagos(periodicidad, primera));
}

// The count in the suffix is the one the user typed ("04" stays "04").
QString textoPagos(const QString& tecleado, int pagos) { return tecleado.isEmpty() ? QString::number(pagos) : tecleado; }

// Amounts above the maximum would saturate every sum of the browser and the reports.
void comprobarImporte(Currency importe) {
    if (!DataRules::ImporteAdmitido(importe)) throw VbError(ErrNum::Overflow, DataRules::TextoImporteMaximo());
}

QDate fechaDePago(const QDate& primera, int periodicidad, int i) {
    const QDate fecha = Cadencia::FechaDePago(primera, periodicidad, i);
    if (!fecha.isValid())
        throw VbError(ErrNum::Overflow,
                      QStringLiteral("El pago ") + QString::number(i + 1) + QStringLiteral(" de la serie caería después del 31/12/9999."));
    return fecha;
}

Pago pago(const QDate& fecha, const QString& concepto, const QString& descripcion, Currency importe, const QString& notas,
          const QString& cuenta) {
    // Names as every writer stores them, notes cut at whole characters.
    return {0,       fecha,        DataRules::NombreClave(concepto), descripcion,
            importe, fecha.year(), DataRules::CortarNotas(notas),    DataRules::NombreClave(cuenta)};
}
}  // namespace

QString DescripcionDePago(const QString& descripcion, int ordinal, const QString& pagos) {
    return descripcion + QStringLiteral(" (") + QString::number(ordinal) + QStringLiteral(" de ") + pagos + QLatin1Char(')');
}

QVector<Pago> PagosDeSerie(const Serie& s) {
    comprobarPagos(s.pagos, s.periodicidad, s.primerPago);
    const QString pagos = textoPagos(s.textoPagos, s.pagos);
    QVector<Pago> filas;
    filas.reserve(s.pagos);
    for (int i = 0; i < s.pagos; ++i)
        filas << pago(fechaDePago(s.primerPago, s.periodicidad, i), s.concepto, DescripcionDePago(s.descripcion, i + 1, pagos), s.importe,
                      s.notas, s.cuenta);
    return filas;
}

QVector<Pago> PagosDeTraspaso(const SerieTraspaso& s) {
    // The later of the two first dates is the one the calendar bounds.
    comprobarPagos(s.pagos, s.periodicidad, std::max(s.origen, s.destino));
    const QString pagos = textoPagos(s.textoPagos, s.pagos);
    QVector<Pago> filas;
    filas.reserve(2 * s.pagos);
    const Currency importe = s.importe.abs();
    for (int i = 0; i < s.pagos; ++i) {
        const QString descripcion = DescripcionDePago(s.descripcion, i + 1, pagos);
        filas << pago(fechaDePago(s.origen, s.periodicidad, i), kTraspaso, descripcion, -importe, s.notas, s.cuentaOrigen);
        filas << pago(fechaDePago(s.destino, s.periodicidad, i), kTraspaso, descripcion, importe, s.notas, s.cuentaDestino);
    }
    return filas;
}

void FirmarEspecial(QVector<Pago>& pagos, const QString& tipo, const std::function<bool()>& esGasto) {
    if (!PreguntaSigno(tipo)) return;
    for (Pago& p : pagos) p.importe = ImporteConSigno(tipo, p.importe, esGasto());
}

void Grabar(DbConnection& db, const QVector<Pago>& pagos) {
    for (const Pago& p : pagos) comprobarImporte(p.importe);
    DbTransaction t(db);
    const QString sql = QStringLiteral(
        "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, "
        "NotasAPP, CuentaAPP) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Names as the account's and the concept's rows hold them, each looked up once, in the
    // transaction that writes them: one deleted meanwhile refuses the whole series, as does a file
    // that has lost the system concept of transfer rows.
    QHash<QString, QString> conceptos, cuentas;
    const auto nombre = [&](QHash<QString, QString>& vistos, const QString& n,
                            QString (*guardado)(DbConnection&, const QString&, const QString&)) {
        auto it = vistos.constFind(n);
        if (it == vistos.constEnd()) it = vistos.insert(n, guardado(db, n, QString()));
        return *it;
    };
    for (const Pago& p : pagos)
        db.Execute(sql, {p.fecha, nombre(conceptos, p.concepto, &NombreGuardado::DeConcepto), p.descripcion, QVariant::fromValue(p.importe),
                         p.ejercicio, p.notas, nombre(cuentas, p.cuenta, &NombreGuardado::DeCuenta)});
    t.Commit();
}

// ---- The browser --------------------------------------------------------------------------

Condicion CondicionFechas(const QDate& desde, const QDate& hasta) {
    return {QStringLiteral("FechaAPP >= ? AND FechaAPP <= ?"), {desde, hasta}};
}

Condicion CondicionCuenta(const QString& cuenta) { return {QStringLiteral("CuentaAPP = ?"), {cuenta}}; }

Condicion CondicionConcepto(const QString& concepto) { return {QStringLiteral("ConceptoAPP = ?"), {concepto}}; }

Condicion ConsultaGrid(const Condicion& condicion) {
    Condicion q;
    q.sql = QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM APUPER");
    if (!condicion.isEmpty()) q.sql += QStringLiteral(" WHERE ") + condicion.sql;
    q.sql += QStringLiteral(" ORDER BY FechaAPP, CodigoAPP");
    q.params = condicion.params;
    return q;
}

CompactRows FilasGrid(DbConnection& db, const Condicion& condicion) {
    const Condicion consulta = ConsultaGrid(condicion);
    return db.QueryCompact(consulta.sql, consulta.params);
}

Extracto::Listado Listar(DbConnection& db, const Condicion& condicion) { return {FilasGrid(db, condicion), {}}; }

std::pair<QDate, QDate> FechasExtremas(DbConnection& db) {
    const Recordset rs = db.Query(QStringLiteral("SELECT min(FechaAPP), max(FechaAPP) FROM APUPER"));
    if (rs.Eof()) return {};
    return {Recordset::toDate(rs.Value(0)), Recordset::toDate(rs.Value(1))};
}

// ---- One payment --------------------------------------------------------------------------

std::optional<Pago> Leer(DbConnection& db, qint64 codigo) {
    const Recordset rs = db.Query(QStringLiteral("SELECT ") + kColumnas + QStringLiteral(" FROM APUPER WHERE CodigoAPP = ?"), {codigo});
    if (rs.Eof()) return std::nullopt;
    return Pago{rs.Int(QStringLiteral("CodigoAPP")),    rs.Date(QStringLiteral("FechaAPP")),
                rs.Text(QStringLiteral("ConceptoAPP")), rs.Text(QStringLiteral("DescripcionAPP")),
                rs.Money(QStringLiteral("ImporteAPP")), int(rs.Int(QStringLiteral("EjercicioAPP"))),
                rs.Text(QStringLiteral("NotasAPP")),    rs.Text(QStringLiteral("CuentaAPP"))};
}

bool Actualizar(DbConnection& db, const Pago& p) {
    comprobarImporte(p.importe);
    // The names are checked against the rows in the transaction that writes them; the payment's
    // own account, given unchanged, stays as it is. Its concept must have its row whatever it was:
    // the periodic table's key requires it.
    DbTransaction t(db);
    const Recordset antes = db.Query(QStringLiteral("SELECT CuentaAPP FROM APUPER WHERE CodigoAPP = ?"), {p.codigo});
    if (antes.Eof()) return false;
    const QString concepto = NombreGuardado::DeConcepto(db, p.concepto);
    const QString cuenta = NombreGuardado::DeCuenta(db, p.cuenta, antes.Text(QStringLiteral("CuentaAPP")));
    // The payment keeps the fiscal year it was written with, wherever its date moves.
    db.Execute(QStringLiteral("UPDATE APUPER SET FechaAPP = ?, ConceptoAPP = ?, DescripcionAPP = ?, ImporteAPP = ?, "
                              "NotasAPP = ?, CuentaAPP = ? WHERE CodigoAPP = ?"),
               {p.fecha, concepto, p.descripcion.isEmpty() ? QStringLiteral(" ") : p.descripcion, QVariant::fromValue(p.importe),
                DataRules::CortarNotas(p.notas), cuenta, p.codigo});
    t.Commit();
    return true;
}

bool Borrar(DbConnection& db, qint64 codigo) { return db.Execute(QStringLiteral("DELETE FROM APUPER WHERE CodigoAPP = ?"), {codigo}) > 0; }

}  // namespace ApuntesPeriodicos
