/*
 * Reads one year of the journal the plain way, after Abrir: one statement sums each account's
 * amounts of earlier years, and a second steps through the year's entries by date, then code,
 * copying every column into the structs.
 */
#include "SueloDiario.h"

#include "BenchTiming.h"

#include <QFile>
#include <cstdlib>

namespace SueloDiario {

namespace {
std::string texto(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    // SQL NULL gives an empty string. The length comes from sqlite3_column_bytes, asked after the
    // text.
    return p ? std::string(p, size_t(sqlite3_column_bytes(st, i))) : std::string();
}
}  // namespace

sqlite3* Abrir(const QString& path) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        BenchTiming::Check(false, "the floor could not open " + path.toStdString());
    return h;
}

void Leer(sqlite3* h, int year, std::vector<Saldo>& saldos, std::vector<Fila>& filas) {
    // Both vectors are cleared first, so they hold only this call's rows.
    saldos.clear();
    filas.clear();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT CuentaAPU, sum(ImporteAPU) FROM APUNTES WHERE EjercicioAPU < ? GROUP BY CuentaAPU", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, year);
    while (sqlite3_step(st) == SQLITE_ROW)
        if (sqlite3_column_int64(st, 1) != 0) saldos.push_back({texto(st, 0), sqlite3_column_int64(st, 1)});
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h,
                       "SELECT CodigoAPU, FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU "
                       "FROM APUNTES WHERE EjercicioAPU = ? ORDER BY FechaAPU, CodigoAPU",
                       -1, &st, nullptr);
    sqlite3_bind_int(st, 1, year);
    while (sqlite3_step(st) == SQLITE_ROW)
        filas.push_back({sqlite3_column_int64(st, 0), texto(st, 1), texto(st, 2), texto(st, 3), sqlite3_column_int64(st, 4),
                         sqlite3_column_int64(st, 5), texto(st, 6), texto(st, 7)});
    sqlite3_finalize(st);
}

}  // namespace SueloDiario
