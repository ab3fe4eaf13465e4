/*
 * Declares every table the program makes, and the forms earlier versions left, as arrays of
 * columns from which the CREATE statements are built. The same declarations let ObjetosAjenos
 * compare each object in a file's sqlite_master against every definition the program knows, once
 * both are reduced to tokens as SQLite reads them, and report anything else in words for the user.
 * LeerVersion reads the version a file declares and VersionParaActualizar turns it into a number
 * to upgrade from. NombresRepetidos finds master names that differ only by case, and
 * CreateDatabase makes a new file, removing it again if its initialisation fails.
 */
#include "Schema.h"

#include "DataRules.h"
#include "DbConnection.h"
#include "ModBDDatos.h"
#include "data/base/TextoMensaje.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>
#include <algorithm>

namespace Schema {

namespace {

using C = Clase;

// NOCASE on the key makes names differing only by case collide, which is why NombresRepetidos
// reports such names in older files.
constexpr Columna kCuentas[] = {
    {"NombreCUE", "TEXT NOT NULL COLLATE NOCASE PRIMARY KEY", C::Cuenta},
    {"NumeroCUE", "TEXT", C::Texto},
    {"TipoCUE", "TEXT", C::Texto},
    {"NotasCUE", "TEXT", C::Texto},
};

constexpr Columna kConceptos[] = {
    {"CodigoCON", "TEXT NOT NULL COLLATE NOCASE PRIMARY KEY", C::Concepto},
    {"DescripcionCON", "TEXT", C::Texto},
    {"TipoCON", "TEXT", C::Texto},
    {"NotasCON", "TEXT", C::Texto},
};

// An entry's concept is never looked up: the first generation's import brings entries whose concept
// that program left behind when it was renamed.
constexpr Columna kApuntes[] = {
    {"CodigoAPU", "INTEGER PRIMARY KEY AUTOINCREMENT", C::Numero},
    {"FechaAPU", "TEXT", C::Fecha},
    {"ConceptoAPU", "TEXT COLLATE NOCASE", C::Concepto},
    {"DescripcionAPU", "TEXT", C::Texto},
    {"ImporteAPU", "INTEGER", C::Importe},
    {"EjercicioAPU", "INTEGER", C::Entero},
    {"NotasAPU", "TEXT CHECK (length(NotasAPU) <= 255)", C::Texto},
    {"CuentaAPU", "TEXT COLLATE NOCASE", C::Cuenta, 0},
};

// Periodic entries are related to their concepts from upgrade 2 on.
constexpr Columna kApuper[] = {
    {"CodigoAPP", "INTEGER PRIMARY KEY AUTOINCREMENT", C::Numero},
    {"FechaAPP", "TEXT", C::Fecha},
    {"ConceptoAPP", "TEXT COLLATE NOCASE", C::Concepto, 2},
    {"DescripcionAPP", "TEXT", C::Texto},
    {"ImporteAPP", "INTEGER", C::Importe},
    {"EjercicioAPP", "INTEGER", C::Entero},
    {"NotasAPP", "TEXT CHECK (length(NotasAPP) <= 255)", C::Texto},
    {"CuentaAPP", "TEXT COLLATE NOCASE", C::Cuenta, 0},
};
// A table's constraint lines are written after its columns by Cuerpo.
constexpr std::string_view kRelacionApuper[] = {
    "CONSTRAINT Conceptos_Apuper FOREIGN KEY (ConceptoAPP) REFERENCES CONCEPTOS (CodigoCON)\n    ON UPDATE CASCADE ON DELETE CASCADE"};

// Upgrade 1 added the description, the notes and the account (the first three columns are those
// of before it) and related the lines to their accounts.
constexpr Columna kConceptosLineas[] = {
    {"CodigoCONL", "INTEGER PRIMARY KEY AUTOINCREMENT", C::Numero},
    {"ConceptoCONL", "TEXT COLLATE NOCASE", C::Concepto},
    {"ImporteCONL", "INTEGER", C::Importe},
    {"DescripcionCONL", "TEXT CHECK (length(DescripcionCONL) <= 100)", C::Texto},
    {"NotasCONL", "TEXT CHECK (length(NotasCONL) <= 255)", C::Texto},
    {"CuentaCONL", "TEXT COLLATE NOCASE CHECK (length(CuentaCONL) <= 50)", C::Cuenta, 1},
};
constexpr std::string_view kRelacionLineas[] = {
    "CONSTRAINT ConceptosLineas_Cuentas FOREIGN KEY (CuentaCONL) REFERENCES CUENTAS (NombreCUE)\n    ON UPDATE CASCADE ON DELETE CASCADE"};

constexpr Columna kEjercicios[] = {{"EjercicioEJE", "INTEGER", C::Entero}};

constexpr Columna kPresupuesto[] = {
    {"ConceptoPRE", "TEXT COLLATE NOCASE", C::Concepto},
    {"ImportePRE", "INTEGER", C::Importe},
    {"FDesdePRE", "TEXT", C::Fecha},
    {"EjercicioPRE", "INTEGER", C::Entero},
};

constexpr Columna kUsuarios[] = {{"NombreUSU", "TEXT", C::Texto}, {"PassUSU", "TEXT", C::Texto}};

constexpr Columna kVersiones[] = {{"VersionVER", "INTEGER", C::Entero}};

// The journal's rows, an entry's number among them.
constexpr Columna kExtracto[] = {
    {"CodigoAPU", "INTEGER", C::Entero},
    {"FechaAPU", "TEXT", C::Fecha},
    {"ConceptoAPU", "TEXT COLLATE NOCASE", C::Concepto},
    {"DescripcionAPU", "TEXT", C::Texto},
    {"ImporteAPU", "INTEGER", C::Importe},
    {"EjercicioAPU", "INTEGER", C::Entero},
    {"NotasAPU", "TEXT", C::Texto},
    {"CuentaAPU", "TEXT COLLATE NOCASE", C::Cuenta},
    {"EsSaldo", "INTEGER NOT NULL DEFAULT 0", C::Entero},
};

// The print buffer (a balance beyond the money type is kept as the text of its figure): before
// upgrade 3 with floating-point amounts and their alternative-currency twins; upgrade 3 leaves the
// amounts after the other columns.
constexpr Columna kFechaTmp = {"FechaTMP", "TEXT", C::Fecha};
constexpr Columna kConceptoTmp = {"ConceptoTMP", "TEXT", C::Concepto};
constexpr Columna kDescripcionTmp = {"DescripcionTMP", "TEXT", C::Texto};
constexpr Columna kImporteTmp = {"ImporteTMP", "INTEGER", C::Importe};
constexpr Columna kSaldoTmp = {"SaldoTMP", "INTEGER", C::Importe};
constexpr Columna kCuentaTmp = {"CuentaTMP", "TEXT", C::Cuenta};
constexpr Columna kNotasTmp = {"NotasTMP", "TEXT", C::Texto};
// kTmpPrint and kTmpPrintTras3 hold the same columns in another order; since Desmontar compares
// columns in order, they are distinct definitions.
constexpr Columna kTmpPrint[] = {kFechaTmp, kConceptoTmp, kDescripcionTmp, kImporteTmp, kSaldoTmp, kCuentaTmp, kNotasTmp};
constexpr Columna kTmpPrintAntes3[] = {
    kFechaTmp,
    kConceptoTmp,
    kDescripcionTmp,
    {"ImporteTMP", "REAL", C::Importe},
    {"SaldoTMP", "REAL", C::Importe},
    {"ImpAltTMP", "REAL", C::Importe},
    {"SdoAltTMP", "REAL", C::Importe},
    kCuentaTmp,
    kNotasTmp,
};
// Upgrade 3's form: the amounts follow CuentaTMP and NotasTMP.
constexpr Columna kTmpPrintTras3[] = {kFechaTmp, kConceptoTmp, kDescripcionTmp, kCuentaTmp, kNotasTmp, kImporteTmp, kSaldoTmp};

// The order here is the order in which CurrentDdl creates the tables. The numbers after the
// columns become the Definicion's desde and hasta in DefinicionesPropias.
constexpr Tabla kTablas[] = {
    {"CUENTAS", Uso::Hogar, kCuentas},
    {"CONCEPTOS", Uso::Hogar, kConceptos},
    {"APUNTES", Uso::Hogar, kApuntes},
    {"APUPER", Uso::Hogar, kApuper, kRelacionApuper, 2},
    {"CONCEPTOSLINEAS", Uso::Hogar, kConceptosLineas, kRelacionLineas, 1},
    {"EJERCICIOS", Uso::Hogar, kEjercicios},
    {"PRESUPUESTO", Uso::Hogar, kPresupuesto},
    {"USUARIOS", Uso::Hogar, kUsuarios},
    {"VERSIONES", Uso::Version, kVersiones},
    {"EXTRACTO", Uso::Trabajo, kExtracto},
    {"TMPPRINT", Uso::Trabajo, kTmpPrint, {}, 3},
};

// CONCEPTOSLINEAS before upgrade 1, APUPER before upgrade 2 related it to CONCEPTOS, TMPPRINT before
// upgrade 3 and as upgrade 3 leaves it.
constexpr Tabla kTablasAnteriores[] = {
    {"CONCEPTOSLINEAS", Uso::Hogar, std::span(kConceptosLineas).first(3), {}, 0, 0},
    {"APUPER", Uso::Hogar, kApuper, {}, 0, 1},
    {"TMPPRINT", Uso::Trabajo, kTmpPrintAntes3, {}, 0, 2},
    {"TMPPRINT", Uso::Trabajo, kTmpPrintTras3, {}, 3, 3},
};

// A string_view need not end in a null byte, so its size is passed.
QString Latin1(std::string_view texto) { return QString::fromLatin1(texto.data(), qsizetype(texto.size())); }

// The lines between a CREATE TABLE's parentheses.
QString Cuerpo(const Tabla& tabla) {
    // For EJERCICIOS this gives "\n  EjercicioEJE INTEGER\n": one indented line per column and per
    // constraint, joined by ",\n".
    QStringList lineas;
    for (const Columna& c : tabla.columnas) lineas << QStringLiteral("  ") + Latin1(c.nombre) + QLatin1Char(' ') + Latin1(c.definicion);
    for (std::string_view r : tabla.restricciones) lineas << QStringLiteral("  ") + Latin1(r);
    return QLatin1Char('\n') + lineas.join(QStringLiteral(",\n")) + QLatin1Char('\n');
}

const Tabla& TablaNueva(std::string_view nombre) {
    // The result is not checked, so the name must be one of kTablas'.
    return *std::find_if(std::begin(kTablas), std::end(kTablas), [&](const Tabla& t) { return t.nombre == nombre; });
}

}  // namespace

std::span<const Tabla> Tablas() { return kTablas; }

std::span<const Tabla> TablasAnteriores() { return kTablasAnteriores; }

QString Ddl(const Tabla& tabla) {
    // For example "CREATE TABLE EJERCICIOS (\n  EjercicioEJE INTEGER\n)", without a semicolon.
    return QStringLiteral("CREATE TABLE ") + Latin1(tabla.nombre) + QStringLiteral(" (") + Cuerpo(tabla) + QLatin1Char(')');
}

// The EXTRACTO body only, without CREATE TABLE and its name.
QString ExtractoColumns() { return Cuerpo(TablaNueva("EXTRACTO")); }

QString CurrentDdl() {
    // Each statement ends in ";\n", which both ExecuteScript and the split on ';' in
    // DefinicionesPropias rely on.
    QString ddl = QStringLiteral("\n");
    for (const Tabla& tabla : kTablas) ddl += Ddl(tabla) + QStringLiteral(";\n");
    return ddl;
}

// IF NOT EXISTS lets this script run again on a file that already has the indexes; Desmontar drops
// those words, so the text the engine stores still matches.
QString IndexDdl() {
    // IX_APUNTES_Saldo holds the amount beside account and year, so that the journal's opening
    // balances are summed from the index alone.
    return QStringLiteral(R"SQL(
CREATE INDEX IF NOT EXISTS IX_APUNTES_Ejercicio ON APUNTES (EjercicioAPU, FechaAPU);
CREATE INDEX IF NOT EXISTS IX_APUNTES_Concepto ON APUNTES (ConceptoAPU, EjercicioAPU);
CREATE INDEX IF NOT EXISTS IX_APUNTES_Saldo ON APUNTES (CuentaAPU, EjercicioAPU, ImporteAPU);
CREATE INDEX IF NOT EXISTS IX_APUPER_Fecha ON APUPER (FechaAPP);
CREATE INDEX IF NOT EXISTS IX_APUPER_Concepto ON APUPER (ConceptoAPP);
CREATE INDEX IF NOT EXISTS IX_CONCEPTOSLINEAS_Cuenta ON CONCEPTOSLINEAS (CuentaCONL);
CREATE INDEX IF NOT EXISTS IX_PRESUPUESTO_Ejercicio ON PRESUPUESTO (EjercicioPRE, ConceptoPRE, FDesdePRE);
CREATE INDEX IF NOT EXISTS IX_EJERCICIOS ON EJERCICIOS (EjercicioEJE);
)SQL");
}

namespace {

// The index of earlier versions that IX_APUNTES_Saldo replaced.
const char* const kIndiceAnterior = "CREATE INDEX IX_APUNTES_Cuenta ON APUNTES (CuentaAPU, EjercicioAPU)";

// SQLite's own tables, as the engine makes them: the autonumbers' counters and the statistics of
// ANALYZE (a user may run it with any SQLite tool).
const char* const kTablasDelMotor[] = {
    "CREATE TABLE sqlite_sequence(name,seq)",
    "CREATE TABLE sqlite_stat1(tbl,idx,stat)",
    "CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)",
};

// The work tables that the budget deviation and the concept chart of earlier builds filled in
// the file (a program killed while they existed leaves them behind).
bool EsNombreDeTrabajo(const QString& nombre) {
    // The name arrives upper-cased by MayusculasAscii, so these match in any case.
    return nombre == QLatin1String("TEMPAPU") || nombre == QLatin1String("TEMPPRE") || nombre == QLatin1String("TABLATMP");
}

// Characters from 0x80 up and '$' count as parts of a name, as SQLite reads them.
bool EsLetra(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80; }

// SQLite folds the case of ASCII letters only: "NOTAſAPU" is no NotasAPU.
QString MayusculasAscii(QString texto) {
    // Only a to z change; every other character, accented ones included, is kept.
    for (QChar& c : texto)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return texto;
}

// The words of an SQL definition as SQLite reads them: names and keywords in upper case (SQLite
// compares names without regard to case, and a quoted name is the bare one unless it spells a
// keyword), strings and numbers as written, each sign on its own, no blanks or comments.
QStringList Fichas(const QString& sql) {
    // Walks the text once, one token per branch; what cannot start anything else becomes a sign of
    // one or two characters.
    QStringList fichas;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype fin = sql.indexOf(QStringLiteral("*/"), i + 2);
            // A block comment with no end runs to the end of the text.
            i = fin < 0 ? n : fin + 2;
        } else if (c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            // A doubled quote inside a string stays in it: 'it''s' is one token, kept with its
            // quotes and case. A string with no end takes the rest of the text.
            for (; j < n; ++j) {
                if (sql[j] != QLatin1Char('\'')) continue;
                if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) ++j;
                else break;
            }
            fichas << sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            // Names may be quoted with "", `` or []. Inside the first two a doubled closing mark
            // is one mark; a bracket has no escape.
            const QChar cierre = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString nombre;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql[j] != cierre) {
                    nombre += sql[j];
                } else if (cierre != QLatin1Char(']') && j + 1 < n && sql[j + 1] == cierre) {
                    nombre += cierre;
                    ++j;
                } else {
                    break;
                }
            }
            i = j + 1;
            nombre = MayusculasAscii(nombre);
            static const QRegularExpression simple(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
            const QByteArray utf8 = nombre.toUtf8();
            const bool palabraClave = sqlite3_keyword_check(utf8.constData(), int(utf8.size())) != 0;
            // "notasapu" gives NOTASAPU; [order] gives "ORDER", quoted because it is a keyword;
            // "mi tabla" gives "MI TABLA", quoted because of its blank.
            fichas << (simple.match(nombre).hasMatch() && !palabraClave ? nombre : QLatin1Char('"') + nombre + QLatin1Char('"'));
        } else if (EsLetra(c) && !c.isDigit()) {
            // A name or keyword starts with a letter that is no digit and runs while EsLetra
            // holds.
            qsizetype j = i;
            while (j < n && EsLetra(sql[j])) ++j;
            fichas << MayusculasAscii(sql.mid(i, j - i));
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
            qsizetype j = i;
            // A number takes letters, dots, and a sign only right after e or E: 1.5e-3 is one
            // token, and 0x1f becomes 0X1F.
            while (j < n && (EsLetra(sql[j]) || sql[j] == QLatin1Char('.') ||
                             ((sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-')) &&
                              (sql[j - 1] == QLatin1Char('e') || sql[j - 1] == QLatin1Char('E')))))
                ++j;
            fichas << MayusculasAscii(sql.mid(i, j - i));
            i = j;
        } else {
            // These pairs are single signs in SQLite; any other character is a token of its own.
            static const QStringList dobles = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                               QStringLiteral("!="), QStringLiteral("=="), QStringLiteral("||"),
                                               QStringLiteral("<<"), QStringLiteral(">>"), QStringLiteral("->")};
            const QString par = sql.mid(i, 2);
            if (dobles.contains(par)) {
                fichas << par;
                i += 2;
            } else {
                fichas << QString(c);
                ++i;
            }
        }
    }
    return fichas;
}

// A CREATE statement taken apart: what comes before the opening parenthesis ("CREATE TABLE
// APUNTES"), the column definitions in their order, the table constraints (their order does not
// matter), and what follows the closing parenthesis. An index keeps its whole text in `cabeza`.
struct Definicion {
    // For a table, "CREATE TABLE APUNTES"; for an index, every token of the statement.
    QString cabeza;
    // Each column is its tokens joined by blanks, e.g. "NOTASAPU TEXT CHECK ( LENGTH ( NOTASAPU )
    // <= 255 )".
    QStringList columnas;
    QStringList restricciones;
    // What follows the closing parenthesis, e.g. "WITHOUT ROWID", or empty.
    QString cola;
    // False when the text could not be taken apart; an invalid definition equals nothing in
    // Iguales.
    bool valida = false;
    // The schema versions whose files may hold a table so defined: its own and those whose
    // upgrades make it.
    int desde = 0;
    int hasta = CurrentVersion;

    // The first token of a column is its name, already upper-cased or quoted by Fichas.
    QString NombreColumna(qsizetype k) const { return columnas[k].section(QLatin1Char(' '), 0, 0); }
    QStringList NombresColumnas() const {
        QStringList nombres;
        for (qsizetype k = 0; k < columnas.size(); ++k) nombres << NombreColumna(k);
        return nombres;
    }
};

Definicion Desmontar(const QString& sql) {
    QStringList fichas = Fichas(sql);
    // The engine keeps "CREATE TABLE name ...", without IF NOT EXISTS, as it was given.
    if (fichas.size() > 5 && fichas[0] == QLatin1String("CREATE") && fichas.mid(2, 3) == QStringList({"IF", "NOT", "EXISTS"}))
        fichas.remove(2, 3);
    else if (fichas.size() > 6 && fichas[0] == QLatin1String("CREATE") && fichas.mid(3, 3) == QStringList({"IF", "NOT", "EXISTS"}))
        fichas.remove(3, 3);
    Definicion d;
    // The first "(" starts the body. Before it, IF NOT EXISTS has been dropped from a table or an
    // index so named, so both forms compare as the same.
    const qsizetype abre = fichas.indexOf(QStringLiteral("("));
    // Neither CREATE nor any parenthesis: invalid.
    if (fichas.value(0) != QLatin1String("CREATE") || abre < 0) return d;
    // An index is compared as a whole, with its column list kept in order.
    if (fichas.value(1) == QLatin1String("INDEX") || fichas.value(1) == QLatin1String("UNIQUE")) {
        d.cabeza = fichas.join(QLatin1Char(' '));
        d.valida = true;
        return d;
    }
    d.cabeza = fichas.mid(0, abre).join(QLatin1Char(' '));
    // A part that starts with one of these words is a table constraint; any other part is a
    // column.
    static const QStringList restriccion = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                            QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
    // The depth of nested parentheses keeps the commas inside CHECK (...) or DECIMAL(10,2) from
    // splitting a part.
    int nivel = 0;
    QStringList parte;
    qsizetype k = abre + 1;
    for (; k < fichas.size(); ++k) {
        const QString& f = fichas[k];
        if ((f == QLatin1String(",") || f == QLatin1String(")")) && nivel == 0) {
            // An empty part, as in "(a,,b)" or "()", makes the definition invalid.
            if (parte.isEmpty()) return d;
            (restriccion.contains(parte.first()) ? d.restricciones : d.columnas) << parte.join(QLatin1Char(' '));
            parte.clear();
            if (f == QLatin1String(")")) break;
            continue;
        }
        if (f == QLatin1String("(")) ++nivel;
        else if (f == QLatin1String(")")) --nivel;
        parte << f;
    }
    // No closing parenthesis at depth 0: invalid.
    if (k >= fichas.size()) return d;
    d.cola = fichas.mid(k + 1).join(QLatin1Char(' '));
    // Sorted so that two tables whose constraints differ only in order compare equal.
    d.restricciones.sort();
    d.valida = true;
    return d;
}

// Both must be valid, so two texts that could not be taken apart never match.
bool Iguales(const Definicion& a, const Definicion& b) {
    return a.valida && b.valida && a.cabeza == b.cabeza && a.columnas == b.columnas && a.restricciones == b.restricciones &&
           a.cola == b.cola;
}

// What tells a table found from every definition the program gives it, as the user reads it.
// `declaradas` are its columns as the file spells them.
QString Diferencia(const Definicion& hallada, const QList<Definicion>& propias, const QStringList& declaradas) {
    for (const Definicion& propia : propias) {
        if (!hallada.valida || propia.NombresColumnas() != hallada.NombresColumnas()) continue;
        for (qsizetype k = 0; k < propia.columnas.size(); ++k)
            if (propia.columnas[k] != hallada.columnas[k])
                return QStringLiteral(" con la columna «") + TextoMensaje::Nombre(declaradas.value(k, hallada.NombreColumna(k))) +
                       QStringLiteral("» definida de otro modo");
    }
    // Second pass: equal columns, so the constraints or the tail differ; the same tail means the
    // constraints do.
    for (const Definicion& propia : propias)
        if (hallada.valida && propia.columnas == hallada.columnas)
            return propia.cola == hallada.cola ? QStringLiteral(" con otras restricciones") : QStringLiteral(" con otras opciones");
    // No definition shares the columns, or the table found could not be taken apart.
    return QStringLiteral(" con otras columnas");
}

// A work table of an earlier build: made by CREATE TABLE ... AS SELECT, so plain columns, each with
// at most the type SQLite gives a selected value, and nothing else.
bool EsTablaDeTrabajo(const Definicion& d) {
    // An optionally quoted plain name, optionally followed by one of the types SQLite gives a
    // selected value, and nothing more.
    static const QRegularExpression columna(QStringLiteral("^\"?[A-Z_][A-Z0-9_]*\"?( (TEXT|INT|INTEGER|NUM|NUMERIC|REAL))?$"));
    if (!d.valida || !d.restricciones.isEmpty() || !d.cola.isEmpty() || d.columnas.isEmpty()) return false;
    return std::all_of(d.columnas.cbegin(), d.columnas.cend(), [](const QString& c) { return columna.match(c).hasMatch(); });
}

// Every column name as the file spells it, hidden ones included, for Diferencia's message.
QStringList ColumnasDeclaradas(DbConnection& db, const QString& tabla) {
    QStringList nombres;
    for (const auto& fila : db.Query(QStringLiteral("SELECT name FROM pragma_table_xinfo(?)"), {tabla}).Rows())
        nombres << fila.value(0).toString();
    return nombres;
}

struct Propias {
    QHash<QString, QList<Definicion>> tablas;  // upper-cased name -> every definition a version gives it
    QHash<QString, Definicion> indices;        // upper-cased name -> its definition
};

const Propias& DefinicionesPropias() {
    // Built on the first call and kept for the program's life; C++ makes the initialisation of
    // this local static run once.
    static const Propias propias = [] {
        Propias p;
        // Captures the object's name; a piece of text left by the split that has none is skipped.
        static const QRegularExpression nombre(QStringLiteral("^CREATE (?:UNIQUE )?(?:TABLE|INDEX) (?:IF NOT EXISTS )?(\\w+)"));
        const auto anadir = [&](const QString& ddl, bool indice, int desde, int hasta) {
            // Splitting on ';' works because no definition here holds a semicolon.
            for (const QString& sentencia : ddl.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString texto = sentencia.trimmed();
                const QString n = MayusculasAscii(nombre.match(texto).captured(1));
                if (n.isEmpty()) continue;
                Definicion d = Desmontar(texto);
                d.desde = desde;
                d.hasta = hasta;
                // A table name gathers one definition per version's form: TMPPRINT gets three,
                // APUPER and CONCEPTOSLINEAS two, the rest one.
                if (indice) p.indices.insert(n, d);
                else p.tablas[n].append(d);
            }
        };
        // The current tables come before the earlier forms, so a table that matches both is found
        // in its current form first.
        for (const std::span<const Tabla> tablas : {Tablas(), TablasAnteriores()})
            for (const Tabla& t : tablas) anadir(Ddl(t), false, t.desde, t.hasta);
        anadir(IndexDdl(), true, 0, CurrentVersion);
        // The index that IX_APUNTES_Saldo replaced is still accepted in any file.
        anadir(QString::fromLatin1(kIndiceAnterior), true, 0, CurrentVersion);
        // Tables the engine makes itself are accepted in any version's file.
        for (const char* t : kTablasDelMotor) anadir(QString::fromLatin1(t), false, 0, CurrentVersion);
        return p;
    }();
    return propias;
}

QString Versiones(const Definicion& d) {
    // desde 3 and hasta 3 give "de la versión 3"; 0 and 1 give "de las versiones 0 a 1".
    return d.desde == d.hasta ? QStringLiteral("de la versión %1").arg(d.desde)
                              : QStringLiteral("de las versiones %1 a %2").arg(d.desde).arg(d.hasta);
}

}  // namespace

const Columna* BuscarColumna(const QString& tabla, const QString& columna) {
    // Both names are upper-cased in ASCII only, as SQLite compares them.
    const QString t = MayusculasAscii(tabla), c = MayusculasAscii(columna);
    // The current tables are searched first; the first match is returned. The pointer is into
    // static arrays, so it stays valid.
    for (const std::span<const Tabla> tablas : {Tablas(), TablasAnteriores()})
        for (const Tabla& definida : tablas) {
            if (MayusculasAscii(Latin1(definida.nombre)) != t) continue;
            for (const Columna& k : definida.columnas)
                if (MayusculasAscii(Latin1(k.nombre)) == c) return &k;
        }
    // No table of that name has the column.
    return nullptr;
}

QStringList ObjetosAjenos(DbConnection& db, int version) {
    const Propias& propias = DefinicionesPropias();
    QStringList ajenos;
    // Objects are read in rowid order, so the list follows the order of the file's objects.
    const Recordset objetos = db.Query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
    for (const auto& fila : objetos.Rows()) {
        const QString tipo = fila.value(0).toString(), nombre = fila.value(1).toString(), tabla = fila.value(2).toString();
        const QString sql = fila.value(3).toString();
        const QString citado = QStringLiteral(" «") + TextoMensaje::Nombre(nombre) + QStringLiteral("»");
        if (tipo == QLatin1String("table")) {
            const QString clave = MayusculasAscii(nombre);
            const Definicion hallada = Desmontar(sql);
            // A known name must equal one of its definitions; if it equals only a form whose last
            // version is below the file's declared one, the file claims upgrades that did not make
            // it. For example, APUPER as before upgrade 2 (hasta 1) in a file declaring version 3
            // is listed.
            if (propias.tablas.contains(clave)) {
                const QList<Definicion>& suyas = propias.tablas[clave];
                const auto igual = std::find_if(suyas.cbegin(), suyas.cend(), [&](const Definicion& d) { return Iguales(d, hallada); });
                if (igual == suyas.cend())
                    ajenos << QStringLiteral("la tabla") + citado + Diferencia(hallada, suyas, ColumnasDeclaradas(db, nombre));
                else if (igual->hasta < version)
                    // A table as an earlier version had it, in a file that says its upgrades
                    // have run: they would not run again, and the program would work on a table
                    // it does not know.
                    ajenos << QStringLiteral("la tabla") + citado + QLatin1Char(' ') + Versiones(*igual) +
                                  QStringLiteral(" de la base de datos, en un archivo que dice ser de la versión %1").arg(version);
            } else if (EsNombreDeTrabajo(clave)) {
                // A work table's name is accepted only for a plain table of columns, as CREATE
                // TABLE ... AS SELECT makes.
                if (!EsTablaDeTrabajo(hallada)) ajenos << QStringLiteral("la tabla") + citado + QStringLiteral(" con otra definición");
            } else {
                // A table the program never names is listed by name alone.
                ajenos << QStringLiteral("la tabla") + citado;
            }
        } else if (tipo == QLatin1String("index")) {
            // An index SQLite makes for a key of one of the program's tables, whose definition
            // has been checked with the table.
            const bool automatico = nombre.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive) && sql.isEmpty() &&
                                    propias.tablas.contains(MayusculasAscii(tabla));
            if (automatico) continue;
            const auto propio = propias.indices.constFind(MayusculasAscii(nombre));
            // An index of another name is listed; one of a known name but another definition is
            // listed with that said.
            if (propio == propias.indices.cend()) ajenos << QStringLiteral("el índice") + citado;
            else if (!Iguales(*propio, Desmontar(sql)))
                ajenos << QStringLiteral("el índice") + citado + QStringLiteral(" con otra definición");
        } else if (tipo == QLatin1String("trigger")) {
            ajenos << QStringLiteral("el disparador") + citado;
        } else if (tipo == QLatin1String("view")) {
            ajenos << QStringLiteral("la vista") + citado;
        } else {
            // Any other type of object is named by its own type text.
            ajenos << TextoMensaje::Nombre(tipo) + citado;
        }
    }
    return ajenos;
}

VersionDeclarada LeerVersion(DbConnection& db) {
    VersionDeclarada v;
    // A file without the table returns the VersionDeclarada as default-built.
    if (!db.TableExists(QStringLiteral("VERSIONES"))) return v;
    // One query gives the first row's value together with the number of rows, so a table holding
    // more than one row shows in filas.
    const Recordset rs = db.Query(QStringLiteral("SELECT VersionVER, (SELECT count(*) FROM VERSIONES) FROM VERSIONES LIMIT 1"));
    if (rs.RecordCount() == 0) {
        v.estado = VersionDeclarada::SinFila;
        return v;
    }
    const QVariant valor = rs.Rows().first().value(0);
    v.filas = rs.Rows().first().value(1).toLongLong();
    // The value's type picks the state: an integer gives Entera, a real gives Decimal with its
    // text at up to 15 significant digits (2.5 gives "2.5"), binary data gives its size in bytes,
    // any other value gives its quoted text, and a value with no type gives Nula.
    switch (valor.typeId()) {
        case QMetaType::UnknownType:
            v.estado = VersionDeclarada::Nula;
            break;
        case QMetaType::LongLong:
            v.estado = VersionDeclarada::Entera;
            v.entera = valor.toLongLong();
            break;
        case QMetaType::Double:
            v.estado = VersionDeclarada::Decimal;
            v.decimal = valor.toDouble();
            v.texto = QString::number(v.decimal, 'g', 15);
            break;
        case QMetaType::QByteArray:
            v.estado = VersionDeclarada::Otra;
            v.texto = QStringLiteral("un dato binario de %1 bytes").arg(valor.toByteArray().size());
            break;
        default:
            v.estado = VersionDeclarada::Otra;
            v.texto = QStringLiteral("«") + TextoMensaje::Nombre(valor.toString()) + QStringLiteral("»");
            break;
    }
    return v;
}

qint64 VersionParaActualizar(const VersionDeclarada& v) {
    switch (v.estado) {
        case VersionDeclarada::SinTabla:
        case VersionDeclarada::SinFila:
            return 0;
        case VersionDeclarada::Entera:
            // A negative integer counts as 0: -3 gives 0.
            return std::max<qint64>(v.entera, 0);
        case VersionDeclarada::Decimal:
            // A fraction below 1 gives 0 and any other gives CurrentVersion: 0.5 gives 0, while
            // 2.5 gives CurrentVersion.
            return v.decimal < 1 ? 0 : CurrentVersion;
        case VersionDeclarada::Nula:
        case VersionDeclarada::Otra:
            break;
    }
    // A null version or one of another type also gives CurrentVersion.
    return CurrentVersion;
}

QString NombresRepetidos(DbConnection& db) {
    QStringList partes;
    const struct {
        const char* tabla;
        const char* columna;
        const char* plural;
    } maestros[] = {{"CUENTAS", "NombreCUE", "cuentas"}, {"CONCEPTOS", "CodigoCON", "conceptos"}};
    for (const auto& m : maestros) {
        // A file without the table has nothing to report for it.
        if (!db.TableExists(QLatin1String(m.tabla))) continue;
        QHash<QString, QStringList> porClave;
        QStringList claves;  // in the table's order
        const Recordset rs =
            db.Query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(QLatin1String(m.columna), QLatin1String(m.tabla)));
        for (const auto& fila : rs.Rows()) {
            const QString nombre = Recordset::toText(fila.value(0));
            // Names are grouped by DataRules::NombreClave, and the keys are kept in the order the
            // table holds their first names.
            const QString clave = DataRules::NombreClave(nombre);
            if (!porClave.contains(clave)) claves << clave;
            porClave[clave] << QStringLiteral("«") + TextoMensaje::Nombre(nombre) + QStringLiteral("»");
        }
        QStringList grupos;
        for (const QString& clave : claves) {
            const QStringList& nombres = porClave[clave];
            if (nombres.size() < 2) continue;
            // Only keys with two names or more form a group, written as «a», «b» y «c».
            grupos << nombres.mid(0, nombres.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + nombres.last();
        }
        if (grupos.isEmpty()) continue;
        partes << QLatin1String(m.plural) + QStringLiteral(" que solo se distinguen por sus mayúsculas y minúsculas (") +
                      TextoMensaje::Lista(grupos, 0, QStringLiteral("; ")) + QLatin1Char(')');
    }
    // An empty string means no name is repeated.
    if (partes.isEmpty()) return QString();
    return QStringLiteral("tiene ") + partes.join(QStringLiteral(" y ")) +
           QStringLiteral(", que Velmora no puede tener por separado: guarda los nombres en mayúsculas.");
}

void InitialiseDatabase(DbConnection& db) {
    // Tables, indexes, version row and default data are made in one transaction, committed only at
    // the end. The default data comes after the tables, since it writes into CONCEPTOS.
    DbTransaction t(db);
    db.ExecuteScript(CurrentDdl());
    db.ExecuteScript(IndexDdl());
    db.Execute(QStringLiteral("INSERT INTO VERSIONES (VersionVER) VALUES (?)"), {CurrentVersion});
    ModBD::CrearDatosPorDefecto(db);
    t.Commit();
}

void CreateDatabase(DbConnection& db, const QString& path) {
    // On any failure, the connection is closed before the file is removed, so the file is no
    // longer held open, and the error is thrown on to the caller.
    db.CreateAndOpen(path);
    try {
        InitialiseDatabase(db);
    } catch (...) {
        db.Close();
        QFile::remove(path);
        throw;
    }
}

}  // namespace Schema
