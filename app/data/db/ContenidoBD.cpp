#include "ContenidoBD.h"

#include "DataRules.h"
#include "SqliteStatement.h"
#include "VbError.h"
#include "data/program/TextoMensaje.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QSet>

namespace ContenidoBD {

void Hallazgos::Anadir(const QString& texto) {
    if (primeros.size() < TextoMensaje::MaxElementos) primeros << texto;
    ++total;
}

namespace {

enum class Clase { Texto, Entero, Importe, Fecha, Cuenta, Concepto };

struct Columna {
    const char* nombre;
    Clase clase;
    int desde = 0;  // the schema version from which a reference must exist (earlier: any text)
};

struct Tabla {
    const char* nombre;
    QList<Columna> columnas;
    bool numerada = false;  // AUTOINCREMENT
};

const QList<Tabla>& Tablas() {
    static const QList<Tabla> tablas = {
        {"APUNTES",
         {{"FechaAPU", Clase::Fecha},
          {"ConceptoAPU", Clase::Texto},
          {"DescripcionAPU", Clase::Texto},
          {"ImporteAPU", Clase::Importe},
          {"EjercicioAPU", Clase::Entero},
          {"NotasAPU", Clase::Texto},
          {"CuentaAPU", Clase::Cuenta}},
         true},
        {"APUPER",
         {{"FechaAPP", Clase::Fecha},
          {"ConceptoAPP", Clase::Concepto, 2},
          {"DescripcionAPP", Clase::Texto},
          {"ImporteAPP", Clase::Importe},
          {"EjercicioAPP", Clase::Entero},
          {"NotasAPP", Clase::Texto},
          {"CuentaAPP", Clase::Cuenta}},
         true},
        {"CONCEPTOSLINEAS",
         {{"ConceptoCONL", Clase::Texto},
          {"ImporteCONL", Clase::Importe},
          {"DescripcionCONL", Clase::Texto},
          {"NotasCONL", Clase::Texto},
          {"CuentaCONL", Clase::Cuenta, 1}},
         true},
        {"CONCEPTOS",
         {{"CodigoCON", Clase::Texto}, {"DescripcionCON", Clase::Texto}, {"TipoCON", Clase::Texto}, {"NotasCON", Clase::Texto}}},
        {"CUENTAS", {{"NombreCUE", Clase::Texto}, {"NumeroCUE", Clase::Texto}, {"TipoCUE", Clase::Texto}, {"NotasCUE", Clase::Texto}}},
        {"EJERCICIOS", {{"EjercicioEJE", Clase::Entero}}},
        {"PRESUPUESTO",
         {{"ConceptoPRE", Clase::Texto}, {"ImportePRE", Clase::Importe}, {"FDesdePRE", Clase::Fecha}, {"EjercicioPRE", Clase::Entero}}},
        {"USUARIOS", {{"NombreUSU", Clase::Texto}, {"PassUSU", Clase::Texto}}},
    };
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
    QStringList Columnas(const char* tabla) {
        QStringList columnas;
        SqliteStatement st = Preparar("SELECT name FROM pragma_table_info(?)");
        st.BindText(1, tabla, -1);
        while (Paso(st)) columnas << QString::fromUtf8(st.Text(0));
        return columnas;
    }

private:
    [[noreturn]] void Fallo() {
        throw VbError(ErrNum::ProviderError, QStringLiteral("No se puede leer la base de datos ") + m_ruta + QStringLiteral(": ") +
                                                 SqliteStatement::TextoDelMotor(m_db.get()));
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
    for (const Tabla& tabla : Tablas()) {
        const QStringList existentes = lector.Columnas(tabla.nombre);
        if (existentes.isEmpty()) continue;  // a table a file of its version may lack
        QList<Columna> columnas;
        QByteArray sql = "SELECT rowid";
        for (const Columna& c : tabla.columnas) {
            if (!existentes.contains(QLatin1String(c.nombre), Qt::CaseInsensitive)) continue;
            columnas << c;
            if (version < c.desde) columnas.last().clase = Clase::Texto;
            sql += QByteArray(", ") + c.nombre;
        }
        sql += QByteArray(" FROM ") + tabla.nombre;
        SqliteStatement st = lector.Preparar(sql);
        qint64 ultimo = 0;
        while (lector.Paso(st)) {
            const qint64 fila = st.Int64(0);
            ultimo = std::max(ultimo, fila);
            for (int j = 0; j < columnas.size(); ++j) {
                const QString motivo = Motivo(st, j + 1, columnas[j].clase, cuentas, conceptos);
                if (motivo.isEmpty()) continue;
                if (hallazgos.primeros.size() < TextoMensaje::MaxElementos)
                    hallazgos.Anadir(QLatin1String(tabla.nombre) + QStringLiteral(", fila ") + QString::number(fila) +
                                     QStringLiteral(", ") + QLatin1String(columnas[j].nombre) + QStringLiteral(": ") + motivo);
                else ++hallazgos.total;
            }
        }
        if (tabla.numerada && ultimo > UltimoNumeroAdmitido) hallazgos.Anadir(SinNumeros(QLatin1String(tabla.nombre)));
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
