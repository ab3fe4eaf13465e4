// Creating a series of periodic payments (dates by cadence, descriptions with their suffix, signs,
// one transaction) against the same rows inserted through the bare connection in one
// transaction, on one household database, in interleaved rounds (minimum and median).
// Usage: bench_periodic [payments]

#include "BenchTiming.h"
#include "HouseholdGenerator.h"
#include "data/db/DbConnection.h"
#include "data/periodic/ApuntesPeriodicos.h"
#include "data/periodic/Cadencia.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace AP = ApuntesPeriodicos;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // By default the longest series there is: daily, as many payments as a series may hold.
    const int pagos = argc > 1 ? std::atoi(argv[1]) : Cadencia::MaximoPagos(Cadencia::Diaria, QDate(2024, 1, 31));
    HouseholdOptions o;
    o.entries = 20000;
    QTemporaryDir dir;
    DbConnection db(QStringLiteral("bench"));
    HouseholdGenerator::Create(db, dir.filePath(QStringLiteral("VMDB2.mdb")), o);

    AP::Serie serie;
    serie.primerPago = QDate(2024, 1, 31);
    serie.concepto = HouseholdGenerator::ConceptName(0);
    serie.descripcion = QStringLiteral("Alquiler");
    serie.importe = AP::ImporteConSigno(QStringLiteral("GASTO"), Currency::fromRaw(6502500), false);
    serie.notas = QStringLiteral("Contrato de 2024");
    serie.cuenta = HouseholdGenerator::AccountName(0);
    serie.periodicidad = Cadencia::Diaria;  // the cadence that reaches furthest into the calendar
    serie.pagos = pagos;

    const qint64 antes = db.Scalar(QStringLiteral("SELECT coalesce(max(CodigoAPP), 0) FROM APUPER")).toLongLong();
    const auto limpiar = [&] { db.Execute(QStringLiteral("DELETE FROM APUPER WHERE CodigoAPP > ?"), {antes}); };

    // The same rows, computed beforehand, inserted with nothing around them but the transaction.
    const QVector<AP::Pago> filas = AP::PagosDeSerie(serie);
    const QString sql = QStringLiteral(
        "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, "
        "NotasAPP, CuentaAPP) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Both take turns, round after round, so that other work on the machine falls on both alike.
    const auto f = BenchTiming::Interleaved(
        9, {{"series", [&] { AP::Grabar(db, AP::PagosDeSerie(serie)); }, limpiar},
            {"bare",
             [&] {
                 DbTransaction t(db);
                 for (const AP::Pago& p : filas)
                     db.Execute(sql, {p.fecha, p.concepto, p.descripcion, QVariant::fromValue(p.importe), p.ejercicio, p.notas, p.cuenta});
                 t.Commit();
             },
             limpiar}});
    // The series writes every payment.
    limpiar();
    AP::Grabar(db, AP::PagosDeSerie(serie));
    const qint64 grabados = db.Scalar(QStringLiteral("SELECT count(*) FROM APUPER WHERE CodigoAPP > ?"), {antes}).toLongLong();
    limpiar();
    BenchTiming::Check(grabados == pagos && filas.size() == pagos,
                       "the series wrote " + std::to_string(grabados) + " of " + std::to_string(pagos) + " payments");

    std::printf("series of %d payments, 9 interleaved rounds\n", pagos);
    const bool met = BenchTiming::PrintRatio("series (build + write) / the same rows through the bare connection", f[0], f[1], 1.5);
    BenchTiming::Check(met, "the goal was not met");
    return 0;
}
