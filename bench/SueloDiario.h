#pragma once
// The floor of the journal benchmarks: the plain read of the journal's rows through the sqlite3
// interface, as a small C program would do it with nothing taken from the program: the file
// opened read-only with the engine's default cache, then on one thread the accounts' opening
// balances and the year's entries by date and code (8 columns) stepped into vectors of structs.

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

// The file opened read-only, with no setting changed; ends the process when it cannot be opened.
sqlite3* Abrir(const QString& path);
// The journal's rows of `year` read plainly: the opening balances, then the year's entries.
void Leer(sqlite3* h, int year, std::vector<Saldo>& saldos, std::vector<Fila>& filas);

}  // namespace SueloDiario
