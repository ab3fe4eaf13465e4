#pragma once
// The floor of the journal benchmarks: a plain C read of the journal's rows with the sqlite3
// interface into vectors of structs, the accounts' opening balances and the year's entries by date
// and code, 8 columns each, on a connection of its own.

#include <sqlite3.h>
#include <QString>
#include <string>
#include <vector>

namespace SueloDiario {

struct Fila {
    qint64 codigo;
    std::string fecha;
    std::string concepto;
    std::string descripcion;
    qint64 importe;
    qint64 ejercicio;
    std::string notas;
    std::string cuenta;
};
struct Saldo {
    std::string cuenta;
    qint64 importe;
};

// A connection on the file with the program's cache and (when `mapa`) map; ends the process when
// the file cannot be opened.
sqlite3* Abrir(const QString& path, qint64 mapa);
// The journal's rows of `year` read plainly.
void Leer(sqlite3* h, int year, std::vector<Saldo>& saldos, std::vector<Fila>& filas);

}  // namespace SueloDiario
