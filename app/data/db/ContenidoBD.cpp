#include "ContenidoBD.h"

#include "DataRules.h"
#include "Schema.h"
#include "SqliteResult.h"
#include "SqliteStatement.h"
#include "VbError.h"
#include "data/base/TextoMensaje.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QSet>
#include <algorithm>

namespace ContenidoBD {

void Hallazgos::Anadir(const QString& texto) {
    if (primeros.size() < TextoMensaje::MaxElementos) primeros << texto;
    ++total;
}

namespace {

using Schema::Clase;

QLatin1String Latin1(std::string_view texto) { return QLatin1String(texto.data(), qsizetype(texto.size())); }
QByteArray Bytes(std::string_view texto) { return QByteArray(texto.data(), qsizetype(texto.size())); }

// A table with an autonumber, whose numbering must leave room for new rows.
bool Numerada(const Schema::Tabla& tabla) {
    return std::any_of(tabla.columnas.begin(), tabla.columnas.end(), [](const Schema::Columna& c) { return c.clase == Clase::Numero; });
}

// The household's tables, each with its columns as a new file has them (those of every earlier
// version among them), read in the order their findings are listed: first the numbered tables (the
// entries, the periodic entries, the concept lines), then the others, each group by name.
const QList<const Schema::Tabla*>& Tablas() {
    static const QList<const Schema::Tabla*> tablas = [] {
        QList<const Schema::Tabla*> t;
        for (const Schema::Tabla& tabla : Schema::Tablas())
            if (tabla.uso == Schema::Uso::Hogar) t << &tabla;
        std::stable_sort(t.begin(), t.end(), [](const Schema::Tabla* a, const Schema::Tabla* b) {
            return std::pair(!Numerada(*a), a->nombre) < std::pair(!Numerada(*b), b->nombre);
        });
        return t;
    }();
    return tablas;
}

// A read-only connection of its own to the file, and its statements.
class Lector {
public:
    explicit Lector(const QString& ruta) : m_ruta(ruta) {
        if (OpenSqlite(QFile::encodeName(ruta).constData(), SQLITE_OPEN_READONLY, m_db) != SQLITE_OK) Fallo();
        sqlite3_exec(m_db.get(), "PRAGMA cache_size = -32000; PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    }

    SqliteStatement Preparar(const QByteArray& sql) {
        SqliteStatement st;
        if (st.Prepare(m_db.get(), sql.constData(), int(sql.size())) != SQLITE_OK) Fallo();
        return st;
    }
    // Steps `st`: true for a row, false at the end; a failure raises.
    bool Paso(SqliteStatement& st) {
        const int rc = st.Step();
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fallo();
    }
    QStringList Columnas(const QByteArray& tabla) {
        QStringList columnas;
        SqliteStatement st = Preparar("SELECT name FROM pragma_table_info(?)");
        st.BindText(1, tabla.constData(), int(tabla.size()));
        while (Paso(st)) columnas << QString::fromUtf8(st.Text(0));
        return columnas;
    }

private:
    [[noreturn]] void Fallo() {
        throw VbError(ErrNum::ProviderError, QStringLiteral("No se puede leer la base de datos ") + m_ruta + QStringLiteral(": ") +
                                                 SqliteResult::Motivo(sqlite3_extended_errcode(m_db.get())) + QLatin1Char('.'));
    }

    QString m_ruta;
    SqliteHandle m_db;
};

// The names of the accounts or of the concepts: as stored, and as the program compares them.
struct Nombres {
    QSet<QByteArray> guardados;
    QSet<QString> claves;

    bool Contiene(const SqliteStatement& st, int i) const {
        const char* texto = st.Text(i);
        const int bytes = st.Bytes(i);
        // Nearly every name is stored as its account or concept is: no conversion for those.
        if (guardados.contains(QByteArray::fromRawData(texto, bytes))) return true;
        return claves.contains(DataRules::NombreClave(QString::fromUtf8(texto, bytes)));
    }
};

Nombres LeerNombres(Lector& lector, const char* sql) {
    Nombres n;
    SqliteStatement st = lector.Preparar(sql);
    while (lector.Paso(st)) {
        if (st.Type(0) != SQLITE_TEXT) continue;
        const char* guardado = st.Text(0);
        const QByteArray texto(guardado, st.Bytes(0));
        n.guardados.insert(texto);
        n.claves.insert(DataRules::NombreClave(QString::fromUtf8(texto)));
    }
    return n;
}

// "yyyy-MM-dd" of a real day of the years 1 to 9999, as the program stores dates.
bool EsFecha(const SqliteStatement& st, int i) {
    if (st.Type(i) != SQLITE_TEXT || st.Bytes(i) != 10) return false;
    const auto* t = reinterpret_cast<const unsigned char*>(st.Text(i));
    int cifras[8];
    int k = 0;
    for (int p = 0; p < 10; ++p) {
        if (p == 4 || p == 7) {
            if (t[p] != '-') return false;
        } else {
            if (t[p] < '0' || t[p] > '9') return false;
            cifras[k++] = t[p] - '0';
        }
    }
    const int anio = cifras[0] * 1000 + cifras[1] * 100 + cifras[2] * 10 + cifras[3];
    return anio >= 1 && QDate::isValid(anio, cifras[4] * 10 + cifras[5], cifras[6] * 10 + cifras[7]);
}

// A stored value as a message shows it.
QString Valor(const SqliteStatement& st, int i) {
    switch (st.Type(i)) {
        case SQLITE_INTEGER:
            return QString::number(st.Int64(i));
        case SQLITE_FLOAT:
            return QStringLiteral("«") + QString::number(st.Double(i), 'g', 15) + QStringLiteral("»");
        case SQLITE_BLOB:
            return st.Bytes(i) == 1 ? QStringLiteral("un dato binario de 1 byte")
                                    : QStringLiteral("un dato binario de %1 bytes").arg(st.Bytes(i));
        default:
            return QStringLiteral("«") + TextoMensaje::Nombre(st.String(i)) + QStringLiteral("»");
    }
}

// Why the value in column `i` of the current row is none the program writes there; empty when
// it is one.
QString Motivo(const SqliteStatement& st, int i, Clase clase, const Nombres& cuentas, const Nombres& conceptos) {
    const int tipo = st.Type(i);
    if (tipo == SQLITE_NULL) return QString();
    switch (clase) {
        case Clase::Numero:  // never read: SQLite keeps it a whole number
        case Clase::Texto:
            return tipo == SQLITE_BLOB ? Valor(st, i) + QStringLiteral(" en lugar de un texto") : QString();
        case Clase::Entero:
            return tipo == SQLITE_INTEGER ? QString() : Valor(st, i) + QStringLiteral(" no es un número entero");
        case Clase::Importe:
            return tipo == SQLITE_INTEGER ? QString() : Valor(st, i) + QStringLiteral(" no es un importe");
        case Clase::Fecha:
            return EsFecha(st, i) ? QString() : Valor(st, i) + QStringLiteral(" no es una fecha");
        case Clase::Cuenta:
            if (tipo != SQLITE_TEXT) return Valor(st, i) + QStringLiteral(" no es el nombre de una cuenta");
            return cuentas.Contiene(st, i) ? QString() : QStringLiteral("la cuenta ") + Valor(st, i) + QStringLiteral(" no existe");
        case Clase::Concepto:
            if (tipo != SQLITE_TEXT) return Valor(st, i) + QStringLiteral(" no es el código de un concepto");
            return conceptos.Contiene(st, i) ? QString() : QStringLiteral("el concepto ") + Valor(st, i) + QStringLiteral(" no existe");
    }
    return QString();
}

QString SinNumeros(const QString& tabla) {
    return QStringLiteral("a la tabla ") + tabla + QStringLiteral(" no le quedan números para nuevas filas");
}

}  // namespace

Hallazgos ValoresAjenos(const QString& ruta, int version) {
    Hallazgos hallazgos;
    Lector lector(ruta);
    const Nombres cuentas = LeerNombres(lector, "SELECT NombreCUE FROM CUENTAS");
    const Nombres conceptos = LeerNombres(lector, "SELECT CodigoCON FROM CONCEPTOS");
    for (const Schema::Tabla* tabla : Tablas()) {
        const QStringList existentes = lector.Columnas(Bytes(tabla->nombre));
        if (existentes.isEmpty()) continue;  // a table a file of its version may lack
        // Each column as it is checked: a name whose account or concept the file's version need
        // not hold, or that is never looked up, is a text.
        QList<std::pair<std::string_view, Clase>> columnas;
        QByteArray sql = "SELECT rowid";
        for (const Schema::Columna& c : tabla->columnas) {
            if (c.clase == Clase::Numero || !existentes.contains(Latin1(c.nombre), Qt::CaseInsensitive)) continue;
            const bool nombre = c.clase == Clase::Cuenta || c.clase == Clase::Concepto;
            columnas.append({c.nombre, nombre && version < c.relacionDesde ? Clase::Texto : c.clase});
            sql += QByteArray(", ") + Bytes(c.nombre);
        }
        sql += QByteArray(" FROM ") + Bytes(tabla->nombre);
        SqliteStatement st = lector.Preparar(sql);
        qint64 ultimo = 0;
        while (lector.Paso(st)) {
            const qint64 fila = st.Int64(0);
            ultimo = std::max(ultimo, fila);
            for (int j = 0; j < columnas.size(); ++j) {
                const QString motivo = Motivo(st, j + 1, columnas[j].second, cuentas, conceptos);
                if (motivo.isEmpty()) continue;
                if (hallazgos.primeros.size() < TextoMensaje::MaxElementos)
                    hallazgos.Anadir(Latin1(tabla->nombre) + QStringLiteral(", fila ") + QString::number(fila) + QStringLiteral(", ") +
                                     Latin1(columnas[j].first) + QStringLiteral(": ") + motivo);
                else ++hallazgos.total;
            }
        }
        if (Numerada(*tabla) && ultimo > UltimoNumeroAdmitido) hallazgos.Anadir(SinNumeros(Latin1(tabla->nombre)));
    }
    // The autonumbers' counters: the next row of a table gets one above its counter.
    if (!lector.Columnas("sqlite_sequence").isEmpty()) {
        SqliteStatement st = lector.Preparar("SELECT name, seq FROM sqlite_sequence");
        while (lector.Paso(st)) {
            const QString tabla = TextoMensaje::Nombre(st.String(0));
            if (st.Type(1) != SQLITE_INTEGER || st.Int64(1) < 0)
                hallazgos.Anadir(QStringLiteral("la numeración de la tabla ") + tabla + QStringLiteral(" (") + Valor(st, 1) +
                                 QStringLiteral(") no es un número que Velmora pueda seguir"));
            else if (st.Int64(1) > UltimoNumeroAdmitido)
                hallazgos.Anadir(SinNumeros(tabla) + QStringLiteral(" (su numeración va por el ") + Valor(st, 1) + QLatin1Char(')'));
        }
    }
    return hallazgos;
}

}  // namespace ContenidoBD
