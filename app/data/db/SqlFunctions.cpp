#include "SqlFunctions.h"

#include "DataRules.h"

#include <sqlite3.h>
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

struct Suma {
    __int128 entera = 0;
    double real = 0;
    qint64 valores = 0;  // non-null values taken
    bool aproximada = false;
};

// The engine keeps a sum in memory of its own, zeroed at first (a sum of nothing) and aligned for
// eight bytes only: the 128-bit integer needs sixteen, so the sum is copied out of it and back.
// Where the engine keeps it (`bytes` 0: null when it keeps none yet; null too when it has no
// memory for it), and `s` holding it.
void* leer(sqlite3_context* ctx, int bytes, Suma& s) {
    void* guardada = sqlite3_aggregate_context(ctx, bytes);
    if (guardada) std::memcpy(&s, guardada, sizeof s);
    return guardada;
}

// Takes one value into the sum (`signo` 1) or out of it again (-1, a row leaving a window
// frame). Once a real number has been in, the sum stays a real number.
void sumar(sqlite3_context* ctx, sqlite3_value* valor, int signo) {
    Suma s;
    void* guardada = leer(ctx, sizeof(Suma), s);
    if (!guardada) return sqlite3_result_error_nomem(ctx);
    switch (sqlite3_value_numeric_type(valor)) {
        case SQLITE_NULL:
            return;
        case SQLITE_INTEGER:
            s.entera += static_cast<__int128>(sqlite3_value_int64(valor)) * signo;
            break;
        default:
            s.aproximada = true;
            s.real += sqlite3_value_double(valor) * signo;
            break;
    }
    s.valores += signo;
    std::memcpy(guardada, &s, sizeof s);
}

void sumaPaso(sqlite3_context* ctx, int, sqlite3_value** argv) { sumar(ctx, argv[0], 1); }

void sumaInversa(sqlite3_context* ctx, int, sqlite3_value** argv) { sumar(ctx, argv[0], -1); }

void sumaResultado(sqlite3_context* ctx, bool final) {
    Suma s;
    if (!leer(ctx, final ? 0 : int(sizeof(Suma)), s) || s.valores == 0) return sqlite3_result_null(ctx);
    if (s.aproximada) return sqlite3_result_double(ctx, s.real + static_cast<double>(s.entera));
    // Held symmetrically at ±(2^63 - 1), so that the program can still negate and show it.
    constexpr __int128 maximo = std::numeric_limits<qint64>::max(), minimo = -maximo;
    sqlite3_result_int64(ctx, static_cast<qint64>(std::clamp(s.entera, minimo, maximo)));
}

void nombreClave(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    const QByteArray texto =
        DataRules::NombreClave(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0])))
            .toUtf8();
    sqlite3_result_text(ctx, texto.constData(), int(texto.size()), SQLITE_TRANSIENT);
}

}  // namespace

namespace SqlFunctions {

void InstalarSuma(sqlite3* conexion) {
    sqlite3_create_window_function(
        conexion, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumaPaso, [](sqlite3_context* ctx) { sumaResultado(ctx, true); },
        [](sqlite3_context* ctx) { sumaResultado(ctx, false); }, sumaInversa, nullptr);
}

NombreClaveEnSql::NombreClaveEnSql(sqlite3* conexion) : m_conexion(conexion) {
    sqlite3_create_function(m_conexion, "velmora_nombre_clave", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &nombreClave, nullptr,
                            nullptr);
}

NombreClaveEnSql::~NombreClaveEnSql() {
    sqlite3_create_function(m_conexion, "velmora_nombre_clave", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace SqlFunctions
