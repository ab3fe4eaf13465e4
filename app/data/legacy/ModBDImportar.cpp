// ModBD: the import of the first-generation database ("VMDB.mdb").

#include "ModBDImportar.h"

#include "MdbSource.h"
#include "Prompter.h"
#include "RegularFile.h"
#include "SettingsStore.h"
#include "VbError.h"
#include "data/base/AppInfo.h"
#include "data/base/DataDialogs.h"
#include "data/base/TextoMensaje.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/db/ModBDDatos.h"
#include "data/db/Schema.h"
#include "data/db/SqliteResult.h"
#include "data/ledger/ModUsuarios.h"
#include "data/ledger/NombreGuardado.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "data/program/PasswordHash.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <future>
#include <limits>
#include <string_view>

namespace ModBD {

namespace {

// A column the first generation's table is known to have: what the copy reads from it, the type
// the old program gave it (another type stands in for it when the old engine converts it into that
// one without loss of meaning, see Admite), and whether the old program could leave it empty (keys,
// concepts, dates, amounts and years it could not).
struct Conocida {
    const char* vieja;
    const char* nueva;  // the new table's column it fills
    LegacyType tipo;
    bool obligatoria;
};

// What one table of the new database receives: the known columns of the old one, and, when
// `todas`, every other column of the old one, by name (what the new one has besides keeps its
// default; a column it lacks refuses the import, which would lose its values). Tables whose entries are booked to an account get the note
// and the account.
struct Copia {
    const char* destino;
    const char* origen;
    bool todas;
    QList<Conocida> conocidas;
    const char* notas = nullptr;
    const char* cuenta = nullptr;
    // Entries, which the journal sums: their amounts keep the limit every other writer keeps.
    bool limitaImportes = false;
};

const QList<Copia>& Copias() {
    using T = LegacyType;
    static const QList<Copia> copias = {
        {"CONCEPTOS",
         "CONCEPTOS",
         false,
         {{"CodigoCON", "CodigoCON", T::Text, true},
          {"DescripcionCON", "DescripcionCON", T::Text, false},
          {"TipoCON", "TipoCON", T::Text, true}},
         "NotasCON"},
        {"CONCEPTOSLINEAS",
         "CONCEPTOSLINEAS",
         true,
         {{"CodigoCONL", "CodigoCONL", T::Integer, true},
          {"ConceptoCONL", "ConceptoCONL", T::Text, true},
          {"ImporteCONL", "ImporteCONL", T::Money, true}}},
        {"EJERCICIOS", "EJERCICIOS", false, {{"EjercicioEJE", "EjercicioEJE", T::Integer, true}}},
        {"PRESUPUESTO",
         "PRESUPUESTO",
         true,
         {{"ConceptoPRE", "ConceptoPRE", T::Text, true},
          {"ImportePRE", "ImportePRE", T::Double, true},
          {"FDesdePRE", "FDesdePRE", T::Date, true},
          {"EjercicioPRE", "EjercicioPRE", T::Integer, true}}},
        {"USUARIOS", "USUARIOS", true, {{"NombreUSU", "NombreUSU", T::Text, true}, {"PassUSU", "PassUSU", T::Text, false}}},
        {"APUNTES",
         "APUNTES",
         false,
         {{"FechaAPU", "FechaAPU", T::Date, true},
          {"ConceptoAPU", "ConceptoAPU", T::Text, true},
          {"DescripcionAPU", "DescripcionAPU", T::Text, false},
          {"ImporteAPU", "ImporteAPU", T::Money, true},
          {"EjercicioAPU", "EjercicioAPU", T::Integer, true}},
         "NotasAPU",
         "CuentaAPU",
         true},
        {"APUPER",
         "APPL",
         false,
         {{"FechaAPPL", "FechaAPP", T::Date, true},
          {"ConceptoAPPL", "ConceptoAPP", T::Text, true},
          {"DescripcionAPPL", "DescripcionAPP", T::Text, false},
          {"ImporteAPPL", "ImporteAPP", T::Money, true},
          {"EjercicioAPPL", "EjercicioAPP", T::Integer, true}},
         "NotasAPP",
         "CuentaAPP",
         true},
    };
    return copias;
}

// A type of the old file in the words of a message.
QString NombreDeTipo(LegacyType tipo) {
    switch (tipo) {
        case LegacyType::Text:
            return QStringLiteral("texto");
        case LegacyType::Money:
            return QStringLiteral("moneda");
        case LegacyType::Date:
            return QStringLiteral("fecha");
        case LegacyType::Integer:
            return QStringLiteral("número entero");
        case LegacyType::Single:
            return QStringLiteral("número simple");
        case LegacyType::Double:
            return QStringLiteral("número doble");
        case LegacyType::Decimal:
            return QStringLiteral("número decimal");
        case LegacyType::YesNo:
            return QStringLiteral("sí/no");
        case LegacyType::Other:
            break;
    }
    return QStringLiteral("identificador");
}

bool EsNumero(LegacyType tipo) {
    switch (tipo) {
        case LegacyType::Money:
        case LegacyType::Integer:
        case LegacyType::Single:
        case LegacyType::Double:
        case LegacyType::Decimal:
            return true;
        default:
            return false;
    }
}

// Whether a column of type `hallado` stands in for one the first generation made of type `propio`:
// every type the old engine converts into that one without loss of meaning. An amount (money in the
// entries, a double-precision number in the budget) may be kept as any number, whole ones
// included; a year or a key as a whole number of any width, which the file's definition already
// calls one type; a text or a date only as itself.
bool Admite(LegacyType propio, LegacyType hallado) {
    if (hallado == propio) return true;
    return propio != LegacyType::Integer && EsNumero(propio) && EsNumero(hallado);
}

// How the copy converts a value for a column of the new database.
enum class Clase { Texto, Nombre, Entero, Importe, Fecha };

// By what column `columna` of the new table of `c` holds (Schema's description of the columns):
// amounts are ten-thousandths and dates "yyyy-MM-dd" text; names of concepts and accounts, and every
// reference to one, are stored as every writer stores them (DataRules::NombreClave): the old program
// kept them as typed. A column the program never gave the table, which another tool added to both
// files, is copied as its declared type stores it.
Clase ClaseDe(const Copia& c, const QString& columna, const QString& tipoDeclarado) {
    const Schema::Columna* descrita = Schema::BuscarColumna(QLatin1String(c.destino), columna);
    if (!descrita) return tipoDeclarado.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 ? Clase::Entero : Clase::Texto;
    switch (descrita->clase) {
        case Schema::Clase::Numero:
        case Schema::Clase::Entero:
            return Clase::Entero;
        case Schema::Clase::Importe:
            return Clase::Importe;
        case Schema::Clase::Fecha:
            return Clase::Fecha;
        case Schema::Clase::Cuenta:
        case Schema::Clase::Concepto:
            return Clase::Nombre;
        case Schema::Clase::Texto:
            break;
    }
    return Clase::Texto;
}

QString Citado(const QString& nombre) {
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString ComoTexto(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>().toInvariantString();
    if (v.metaType() == QMetaType::fromType<LegacyDecimal>()) return v.value<LegacyDecimal>().ToString();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.metaType().id() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// A number's text in the "C" locale ("-1234.5") taken apart: its sign, and its digits before the
// point and after it.
struct Cifras {
    bool negativo = false;
    std::string_view entera;
    std::string_view fraccion;
};

Cifras Separar(std::string_view texto) {
    Cifras c;
    c.negativo = !texto.empty() && texto.front() == '-';
    if (c.negativo) texto.remove_prefix(1);
    const size_t punto = std::min(texto.find('.'), texto.size());
    c.entera = texto.substr(0, punto);
    c.fraccion = texto.substr(std::min(punto + 1, texto.size()));
    // No zeros before the first figure of the whole part (one stays for a whole part of nothing).
    while (c.entera.size() > 1 && c.entera.front() == '0') c.entera.remove_prefix(1);
    return c;
}

std::string_view Vista(const QByteArray& bytes) { return std::string_view(bytes.constData(), size_t(bytes.size())); }

// Digits as a Spanish reader writes them: the whole part in groups of three joined by points, the
// decimals, when there are any, after a comma.
QString EnEspanol(const Cifras& c) {
    QString texto = c.negativo ? QStringLiteral("-") : QString();
    for (size_t i = 0; i < c.entera.size(); ++i) {
        if (i > 0 && (c.entera.size() - i) % 3 == 0) texto += QLatin1Char('.');
        texto += QLatin1Char(c.entera[i]);
    }
    if (!c.fraccion.empty()) texto += QLatin1Char(',') + QString::fromLatin1(c.fraccion.data(), qsizetype(c.fraccion.size()));
    return texto;
}

// A value of the old file in the words of a refusal, as the file holds it and as a Spanish reader
// writes it: a number with all its figures (a double as the shortest decimal that gives it back,
// whose power of ten is written apart when it is very large or very small: "1,5 × 10³⁰⁰"), a date
// day first, a text without the characters that would break the message. Empty for a number that
// is no number or infinite, which the refusal says in words.
QString ValorCitado(const QVariant& v) {
    const int id = v.metaType().id();
    if (v.metaType() == QMetaType::fromType<Currency>() || v.metaType() == QMetaType::fromType<LegacyDecimal>()) {
        const QByteArray texto = ComoTexto(v).toLatin1();
        return EnEspanol(Separar(Vista(texto)));
    }
    if (id == QMetaType::LongLong || id == QMetaType::Int) {
        const QByteArray texto = QByteArray::number(v.toLongLong());
        return EnEspanol(Separar(Vista(texto)));
    }
    if (id == QMetaType::Double) {
        const double numero = v.toDouble();
        if (!std::isfinite(numero)) return QString();
        char texto[64];
        const double magnitud = std::fabs(numero);
        if (magnitud == 0 || (magnitud >= 1e-6 && magnitud < 1e21)) {
            const auto fin = std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::fixed).ptr;
            return EnEspanol(Separar(std::string_view(texto, size_t(fin - texto))));
        }
        // "1.5e+300": the power of ten in raised figures.
        const auto fin = std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::scientific).ptr;
        const std::string_view cifras(texto, size_t(fin - texto));
        const size_t e = cifras.find('e');
        static const QString kVolados = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
        QString potencia = cifras[e + 1] == '-' ? QStringLiteral("⁻") : QString();
        std::string_view exponente = cifras.substr(e + 2);
        while (exponente.size() > 1 && exponente.front() == '0') exponente.remove_prefix(1);
        for (const char c : exponente) potencia += kVolados[c - '0'];
        return EnEspanol(Separar(cifras.substr(0, e))) + QStringLiteral(" × 10") + potencia;
    }
    if (id == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (id == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (id == QMetaType::Bool) return v.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    return TextoMensaje::Nombre(v.toString());
}

QString QueSeEsperaba(Clase clase) {
    switch (clase) {
        case Clase::Importe:
            return QStringLiteral("un importe");
        case Clase::Entero:
            return QStringLiteral("un número entero");
        case Clase::Fecha:
            return QStringLiteral("una fecha");
        case Clase::Texto:
        case Clase::Nombre:
            break;
    }
    return QStringLiteral("un texto");
}

const QString kFueraDeMoneda =
    QStringLiteral("está fuera de los importes que admite el tipo moneda, de -922.337.203.685.477,5808 a 922.337.203.685.477,5807");

// The digits of an amount as money: its whole part has at most 16 figures (the callers see to it:
// more would wrap around the sum below), its decimals any number of them, rounded to four with
// halves away from zero. Nullopt when it lies past the money type.
std::optional<Currency> ImporteDeCifras(const Cifras& c) {
    quint64 unidades = 0;
    for (const char d : c.entera) unidades = unidades * 10 + quint64(d - '0');
    quint64 diezmilesimas = 0;
    for (size_t i = 0; i < 4; ++i) diezmilesimas = diezmilesimas * 10 + (i < c.fraccion.size() ? quint64(c.fraccion[i] - '0') : 0);
    const bool arriba = c.fraccion.size() > 4 && c.fraccion[4] >= '5';
    constexpr quint64 kMayor = quint64(std::numeric_limits<qint64>::max());
    if (unidades > kMayor / quint64(Currency::Scale)) return std::nullopt;
    const quint64 magnitud = unidades * quint64(Currency::Scale) + diezmilesimas + (arriba ? 1 : 0);
    if (magnitud > kMayor + (c.negativo ? 1 : 0)) return std::nullopt;
    return Currency::fromRaw(c.negativo ? qint64(quint64(0) - magnitud) : qint64(magnitud));
}

// A number of the old file as money: taken to the money scale once, from the shortest decimal that
// gives the number back (the figure the old program showed for it, and the one typed), and rounded
// there to four decimals with halves away from zero. Nullopt when it lies past the money type.
// `numero` is finite.
std::optional<Currency> ImporteDeNumero(double numero) {
    // Below half a ten-thousandth it rounds to nothing, and its decimal form is long.
    if (std::fabs(numero) < 0.00005) return Currency();
    // Far past the money type, and past the 16 whole figures the conversion takes.
    if (std::fabs(numero) >= 1e16) return std::nullopt;
    char texto[64];
    const auto [fin, error] = std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::fixed);
    if (error != std::errc()) return std::nullopt;
    return ImporteDeCifras(Separar(std::string_view(texto, size_t(fin - texto))));
}

// A decimal of the old file as money, from its own digits: exact to four decimals, rounded there
// as a number is. Nullopt when it lies past the money type.
std::optional<Currency> ImporteDeDecimal(const LegacyDecimal& decimal) {
    const QByteArray texto = decimal.ToString().toLatin1();
    const Cifras c = Separar(Vista(texto));
    if (c.entera.size() > 16) return std::nullopt;
    return ImporteDeCifras(c);
}

// The value as the new column stores it; nullopt when it does not convert, and `motivo` then says
// why, after the words "el valor «...» de la columna X" (or "el valor de la columna X" for a number
// that ValorCitado leaves unquoted).
std::optional<QVariant> Convertir(const QVariant& v, Clase clase, QString& motivo) {
    motivo = QStringLiteral("no es ") + QueSeEsperaba(clase);
    if (!v.isValid() || v.isNull()) return QVariant();
    const int id = v.metaType().id();
    const bool esImporte = v.metaType() == QMetaType::fromType<Currency>();
    const bool esDecimal = v.metaType() == QMetaType::fromType<LegacyDecimal>();
    if (id == QMetaType::Double && !std::isfinite(v.toDouble()) && clase != Clase::Texto && clase != Clase::Nombre) {
        motivo = std::isnan(v.toDouble()) ? QStringLiteral("no es un número") : QStringLiteral("es infinito");
        return std::nullopt;
    }
    switch (clase) {
        case Clase::Texto:
            return QVariant(ComoTexto(v));
        case Clase::Nombre:
            return QVariant(DataRules::NombreClave(ComoTexto(v)));
        case Clase::Importe:
            if (esImporte) return v;
            if (id == QMetaType::Double || esDecimal) {
                const std::optional<Currency> importe =
                    esDecimal ? ImporteDeDecimal(v.value<LegacyDecimal>()) : ImporteDeNumero(v.toDouble());
                if (!importe) motivo = kFueraDeMoneda;
                return importe ? std::optional<QVariant>(QVariant::fromValue(*importe)) : std::nullopt;
            }
            try {
                if (id == QMetaType::LongLong || id == QMetaType::Int) return QVariant::fromValue(Currency::fromUnits(v.toLongLong()));
            } catch (const VbError&) {
                motivo = kFueraDeMoneda;
                return std::nullopt;
            }
            if (id == QMetaType::QString) {
                try {
                    auto c = Currency::parseInvariant(v.toString());
                    if (!c) c = Currency::parse(v.toString());
                    if (c) return QVariant::fromValue(*c);
                } catch (const VbError&) {  // out of the currency range
                }
            }
            return std::nullopt;
        case Clase::Entero: {
            if (id == QMetaType::LongLong || id == QMetaType::Int) return QVariant(v.toLongLong());
            if (id == QMetaType::Bool) return QVariant(qint64(v.toBool() ? -1 : 0));
            if (id == QMetaType::Double) {
                // Within the 64-bit range before it is converted: past it the conversion means nothing.
                const double d = v.toDouble();
                if (d >= -0x1p63 && d < 0x1p63 && d == std::trunc(d)) return QVariant(qint64(d));
                return std::nullopt;
            }
            if (esImporte) {
                const Currency c = v.value<Currency>();
                if (c.raw() % Currency::Scale == 0) return QVariant(c.raw() / Currency::Scale);
                return std::nullopt;
            }
            if (esDecimal) {
                // Whole when its decimals are all zeros.
                const LegacyDecimal d = v.value<LegacyDecimal>();
                bool ok = false;
                const qint64 n = d.Whole().toLongLong(&ok);
                if (ok && QByteArray(d.Fraction()).replace('0', "").isEmpty()) return QVariant(d.negative ? -n : n);
                return std::nullopt;
            }
            bool ok = false;
            const qint64 n = v.toString().trimmed().toLongLong(&ok);
            if (ok) return QVariant(n);
            return std::nullopt;
        }
        case Clase::Fecha: {
            if (id == QMetaType::QDate) return v;
            if (id == QMetaType::QDateTime) return QVariant(v.toDateTime().date());
            if (id == QMetaType::QString) {
                for (const char* formato : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "dd/MM/yyyy"}) {
                    const QDateTime d = QDateTime::fromString(v.toString().trimmed(), QLatin1String(formato));
                    if (d.isValid()) return QVariant(d.date());
                }
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The rule of the new tables a row of the old file broke, in words a user can act on; empty when
// the engine's refusal was no rule a row broke.
QString MotivoRechazo(SqliteResult::Regla regla) {
    switch (regla) {
        case SqliteResult::Regla::Unica:
            return QStringLiteral("repite un código que ya tiene otra fila de la misma tabla");
        case SqliteResult::Regla::Relacion:
            return QStringLiteral("nombra un concepto o una cuenta que no existe");
        case SqliteResult::Regla::Obligatoria:
            return QStringLiteral("tiene vacío un dato obligatorio");
        case SqliteResult::Regla::Condicion:
            // The only conditions of the tables the import fills bound the length of a text.
            return QStringLiteral("tiene un texto más largo de lo que admite esta versión");
        case SqliteResult::Regla::Ninguna:
            break;
    }
    return QString();
}

QString Fila(const Copia& c, int fila) {
    return QStringLiteral("La fila ") + QString::number(fila) + QStringLiteral(" de la tabla ") + QLatin1String(c.origen) +
           QStringLiteral(" del archivo antiguo");
}

struct Columna {
    int origen;     // position in the old row; -1 for a fixed value
    QString vieja;  // the old column's name as the file spells it
    QString destino;
    Clase clase;
    QVariant fijo;
    bool obligatoria = false;
};

// What the copy of `c` reads, checked against what the first generation's table is known to
// have: a known column that is missing or of another type refuses the import, naming both.
QList<Columna> Columnas(DbConnection& db, LegacySource& origen, const Copia& c, const QString& cuenta) {
    const QString tabla = QLatin1String(c.origen);
    const QStringList viejas = origen.Columns(tabla);
    const QList<LegacyType> tiposViejos = origen.ColumnTypes(tabla);
    QHash<QString, QString> tipos;  // new column, upper-cased -> declared type
    QHash<QString, QString> nombres;
    const Recordset info = db.Query(QStringLiteral("PRAGMA table_info(") + Citado(QLatin1String(c.destino)) + QLatin1Char(')'));
    for (const auto& f : info.Rows()) {
        tipos.insert(f.value(1).toString().toUpper(), f.value(2).toString());
        nombres.insert(f.value(1).toString().toUpper(), f.value(1).toString());
    }
    auto posicion = [&](const QString& nombre) {
        for (int i = 0; i < viejas.size(); ++i)
            if (viejas[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    const QString laTabla = QStringLiteral("La tabla ") + tabla + QStringLiteral(" del archivo antiguo");
    QList<Columna> columnas;
    QSet<int> leidas;
    for (const Conocida& k : c.conocidas) {
        const int i = posicion(QLatin1String(k.vieja));
        if (i < 0)
            throw VbError(ErrNum::ProviderError,
                          laTabla + QStringLiteral(" no tiene la columna ") + QLatin1String(k.vieja) + QLatin1Char('.'));
        const LegacyType tipo = tiposViejos.value(i, LegacyType::Other);
        if (!Admite(k.tipo, tipo))
            throw VbError(ErrNum::ProviderError, laTabla + QStringLiteral(" tiene la columna ") + TextoMensaje::Nombre(viejas[i]) +
                                                     QStringLiteral(" de tipo ") + NombreDeTipo(tipo) +
                                                     QStringLiteral(", y en la versión 1.1 de Velmora es de tipo ") + NombreDeTipo(k.tipo) +
                                                     QLatin1Char('.'));
        const QString n = QLatin1String(k.nueva);
        columnas.append({i, viejas[i], n, ClaseDe(c, n, tipos.value(n.toUpper())), {}, k.obligatoria});
        leidas.insert(i);
    }
    if (c.todas) {
        for (int i = 0; i < viejas.size(); ++i) {
            const QString clave = viejas[i].toUpper();
            if (leidas.contains(i)) continue;
            if (!nombres.contains(clave))
                throw VbError(ErrNum::ProviderError, laTabla + QStringLiteral(" tiene la columna ") + TextoMensaje::Nombre(viejas[i]) +
                                                         QStringLiteral(", que la tabla ") + QLatin1String(c.destino) +
                                                         QStringLiteral(" de esta versión de Velmora no tiene: sus datos se perderían."));
            columnas.append({i, viejas[i], nombres.value(clave), ClaseDe(c, nombres.value(clave), tipos.value(clave)), {}});
        }
    }
    if (c.notas) {
        const QString n = QLatin1String(c.notas);
        columnas.append({-1, {}, n, ClaseDe(c, n, tipos.value(n.toUpper())), NotaImportacion});
    }
    if (c.cuenta) {
        const QString n = QLatin1String(c.cuenta);
        columnas.append({-1, {}, n, ClaseDe(c, n, tipos.value(n.toUpper())), cuenta});
    }
    return columnas;
}

// A refusal of the row for a rule it broke names the row; any other (the household disk's, a
// damaged household file, another program's lock) is no fault of the old file and is said as the
// engine's reading of it says it.
void Insertar(DbConnection& db, const QString& sql, const QVariantList& valores, const Copia& c, int fila) {
    try {
        db.Execute(sql, valores);
    } catch (const VbError& e) {
        const QString motivo = MotivoRechazo(SqliteResult::ReglaRota(db.CodigoDelRechazo()));
        if (motivo.isEmpty()) throw;
        throw VbError(e.number(), Fila(c, fila) + QStringLiteral(" no se puede importar: ") + motivo + QLatin1Char('.'));
    }
}

// The old users kept their passwords in clear; only a hash of each is stored. A hash is slow on
// purpose: made on a thread of its own while the entries are copied, it adds nothing to the
// import's time. The users' rows wait for their hashes and are written last, in the same
// transaction, so nothing can tell them from rows written in order.
struct UsuariosPendientes {
    QString sql;
    const Copia* copia = nullptr;
    int columnaClave = -1;                      // position of the password among the values
    QList<std::pair<int, QVariantList>> filas;  // number of the old row, its values
    std::future<QList<std::optional<QString>>> claves;

    void Empezar() {
        if (columnaClave < 0) return;
        QStringList enClaro;
        for (const auto& f : filas) enClaro << f.second.value(columnaClave).toString();
        claves = std::async(std::launch::async, [enClaro] {
            QList<std::optional<QString>> hechas;
            for (const QString& clave : enClaro) hechas.append(PasswordHash::TryHash(clave));
            return hechas;
        });
    }

    void Escribir(DbConnection& db) {
        const QList<std::optional<QString>> hechas = claves.valid() ? claves.get() : QList<std::optional<QString>>();
        for (int i = 0; i < filas.size(); ++i) {
            QVariantList& valores = filas[i].second;
            if (columnaClave >= 0 && !valores.value(columnaClave).isNull()) {
                if (!hechas.value(i)) throw VbError(ErrNum::OutOfMemory);
                valores[columnaClave] = *hechas.value(i);
            }
            Insertar(db, sql, valores, *copia, filas[i].first);
        }
    }
};

// A concept's types, as every writer stores them.
const QStringList& TiposDeConcepto() {
    static const QStringList tipos = {QStringLiteral("INGRESO"), QStringLiteral("GASTO"), QStringLiteral("ESPECIAL")};
    return tipos;
}

// The rows of an old table as the new one stores them: (number of the old row, its values).
using Filas = QList<std::pair<int, QVariantList>>;

// Reads the old table of `c` whole and converts each row; any row that cannot be imported
// exactly refuses the import before anything of the table is touched. The concepts' codes are
// gathered into `conceptos`, for the periodic entries that must name one.
Filas LeerFilas(LegacySource& origen, const Copia& c, const QList<Columna>& columnas, QSet<QString>& conceptos) {
    const QString destino = QLatin1String(c.destino);
    const bool esConceptos = destino == QLatin1String("CONCEPTOS");
    const bool esPeriodicos = destino == QLatin1String("APUPER");
    // Each concept's code as stored, with the row and the spelling it came with.
    QHash<QString, std::pair<int, QString>> codigos;
    std::unique_ptr<LegacyCursor> cursor = origen.Rows(QLatin1String(c.origen));
    Filas filas;
    int fila = 0;
    while (cursor->Next()) {
        ++fila;
        const QVariantList& viejos = cursor->Values();
        QVariantList valores;
        valores.reserve(columnas.size());
        for (const Columna& col : columnas) {
            if (col.origen < 0) {
                valores.append(col.fijo);
                continue;
            }
            const QVariant viejo = viejos.value(col.origen);
            QString motivo;
            std::optional<QVariant> nuevo = Convertir(viejo, col.clase, motivo);
            if (!nuevo) {
                const QString citado = ValorCitado(viejo);
                throw VbError(ErrNum::TypeMismatch,
                              Fila(c, fila) + QStringLiteral(" no se puede importar: el valor ") +
                                  (citado.isEmpty() ? QString() : QStringLiteral("«") + citado + QStringLiteral("» ")) +
                                  QStringLiteral("de la columna ") + col.vieja + QLatin1Char(' ') + motivo + QLatin1Char('.'));
            }
            // What the old program always filled is never made up here; a free text it always
            // filled (a user's name) is no blanks either.
            const bool vacio =
                nuevo->isNull() || (nuevo->typeId() == QMetaType::QString &&
                                    (col.clase == Clase::Texto ? nuevo->toString().trimmed().isEmpty() : nuevo->toString().isEmpty()));
            if (col.obligatoria && vacio)
                throw VbError(ErrNum::ProviderError, Fila(c, fila) + QStringLiteral(" no se puede importar: la columna ") + col.vieja +
                                                         QStringLiteral(" está vacía."));
            if (c.limitaImportes && col.clase == Clase::Importe && !nuevo->isNull() &&
                !DataRules::ImporteAdmitido(nuevo->value<Currency>()))
                throw VbError(ErrNum::Overflow, Fila(c, fila) + QStringLiteral(" no se puede importar: el importe «") + ValorCitado(viejo) +
                                                    QStringLiteral("» de la columna ") + col.vieja +
                                                    QStringLiteral(" pasa de 999.999.999.999,99."));
            if (esConceptos && col.destino == QLatin1String("CodigoCON")) {
                // Two codes that become one when stored upper-cased: both are named, as the
                // opening of a database names them.
                const QString codigo = nuevo->toString();
                const QString escrito = ComoTexto(viejo);
                const auto otro = codigos.constFind(codigo);
                if (otro != codigos.constEnd()) {
                    const QString antes = TextoMensaje::Nombre(otro->second);
                    const QString ahora = TextoMensaje::Nombre(escrito);
                    throw VbError(ErrNum::ProviderError,
                                  Fila(c, fila) + QStringLiteral(" no se puede importar: ") +
                                      (otro->second == escrito
                                           ? QStringLiteral("repite el código «") + ahora + QStringLiteral("» de la fila ") +
                                                 QString::number(otro->first) + QLatin1Char('.')
                                           : QStringLiteral("su código «") + ahora + QStringLiteral("» y el código «") + antes +
                                                 QStringLiteral("» de la fila ") + QString::number(otro->first) +
                                                 QStringLiteral(" solo se distinguen por sus mayúsculas y minúsculas, que Velmora no puede "
                                                                "tener por separado: guarda los nombres en mayúsculas.")));
                }
                codigos.insert(codigo, {fila, escrito});
                conceptos.insert(codigo);
            }
            // The lists and sums of every window tell income, expense and the special concepts by
            // these words alone.
            if (esConceptos && col.destino == QLatin1String("TipoCON") && !TiposDeConcepto().contains(nuevo->toString()))
                throw VbError(ErrNum::ProviderError, Fila(c, fila) + QStringLiteral(" no se puede importar: su tipo «") +
                                                         TextoMensaje::Nombre(nuevo->toString()) +
                                                         QStringLiteral("» no es válido: ha de ser INGRESO, GASTO o ESPECIAL."));
            // A periodic entry must name one of the imported concepts: said plainly, before the
            // engine refuses it.
            if (esPeriodicos && col.destino == QLatin1String("ConceptoAPP") && !nuevo->isNull() && !conceptos.contains(nuevo->toString()))
                throw VbError(ErrNum::ProviderError, Fila(c, fila) + QStringLiteral(" no se puede importar: su concepto «") +
                                                         nuevo->toString() + QStringLiteral("» no está entre los conceptos del archivo."));
            valores.append(*nuevo);
        }
        filas.append({fila, valores});
    }
    return filas;
}

// Writes the rows read from the old table into the new one, emptied; the users' rows wait for
// their passwords' hashes.
void EscribirFilas(DbConnection& db, const Copia& c, const QList<Columna>& columnas, Filas filas, UsuariosPendientes& usuarios) {
    QStringList nombres, marcas;
    for (const Columna& col : columnas) {
        nombres << Citado(col.destino);
        marcas << QStringLiteral("?");
    }
    const QString destino = QLatin1String(c.destino);
    const QString sql = QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" (") + nombres.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (destino == QLatin1String("USUARIOS")) {
        usuarios.sql = sql;
        usuarios.copia = &c;
        usuarios.filas = std::move(filas);
        for (int i = 0; i < columnas.size(); ++i)
            if (columnas[i].destino.compare(QLatin1String("PassUSU"), Qt::CaseInsensitive) == 0) usuarios.columnaClave = i;
        usuarios.Empezar();
        return;
    }
    // An index built once over the copied rows costs a fraction of keeping it up to date row by
    // row. Unique ones stay, so that a repeated code is still refused at its own row; all of it is
    // inside the import's transaction, so a refusal brings the indexes back with the rows.
    const Recordset indices = db.Query(QStringLiteral("SELECT m.name, m.sql FROM pragma_index_list(?) AS l "
                                                      "JOIN sqlite_master AS m ON m.type = 'index' AND m.name = l.name "
                                                      "WHERE l.\"unique\" = 0 AND m.sql IS NOT NULL"),
                                       {destino});
    for (const auto& indice : indices.Rows()) db.ExecuteScript(QStringLiteral("DROP INDEX ") + Citado(indice[0].toString()));
    for (const auto& [fila, valores] : filas) Insertar(db, sql, valores, c, fila);
    for (const auto& indice : indices.Rows()) db.ExecuteScript(indice[1].toString());
}

// The old file through its reader; `ventana` is painted while the reader keeps the import waiting.
std::unique_ptr<LegacySource> AbrirMdb(const QString& ruta, ProgressWindow& ventana) {
    MdbSource::Opciones opciones;
    opciones.latido = [&ventana] { ventana.Refresh(); };
    return std::make_unique<MdbSource>(ruta, opciones);
}

// The program's users live in the settings, not in the table USUARIOS, which only the one-time
// move of the old settings layout reads: the imported users join the list the users window and
// the login read, with the hash of their old password (an old user without one gets the hash of
// an empty password, as the old program let it in) and this database as theirs. A user of the
// same name that exists already keeps its own password. These are the users of the table that are
// not users of the program yet, with their passwords as the table keeps them.
QList<UsuarioImportado> UsuariosPorIncorporar(DbConnection& db) {
    const QStringList columnas = db.Columns(QStringLiteral("USUARIOS"));
    if (!columnas.contains(QStringLiteral("NombreUSU"), Qt::CaseInsensitive) ||
        !columnas.contains(QStringLiteral("PassUSU"), Qt::CaseInsensitive))
        return {};
    const Recordset filas = db.Query(QStringLiteral("SELECT NombreUSU, PassUSU FROM USUARIOS WHERE trim(ifnull(NombreUSU, '')) <> ''"));
    QList<UsuarioImportado> usuarios;
    if (filas.Rows().isEmpty()) return usuarios;
    const QStringList hay = ModUsuarios::Nombres();
    for (const auto& fila : filas.Rows()) {
        const QString nombre = fila.value(0).toString().trimmed();
        const QString clave = fila.value(1).isNull() ? QString() : fila.value(1).toString();
        if (!ModUsuarios::NombreAdmisible(nombre) || hay.contains(nombre, Qt::CaseInsensitive)) continue;
        usuarios.append({nombre, clave});
    }
    return usuarios;
}

QString Nombres(const QList<UsuarioImportado>& usuarios) {
    QStringList nombres;
    for (const UsuarioImportado& usuario : usuarios) nombres << usuario.nombre.toUpper();
    nombres.removeDuplicates();
    return nombres.join(QStringLiteral(", "));
}

// The users `usuarios` join the program's users, all in one save of the settings. When the
// settings refuse them (a disk turned read-only since the import checked it could take them), the
// user is told what was done and what was not (`hecho`), and may try again at once, or later from
// the same menu, without importing the data again. True when none is left out. The list is read
// before, so that nothing here waits for another program's lock on the database.
bool IncorporarUsuarios(const QList<UsuarioImportado>& usuarios, const QString& hecho) {
    if (usuarios.isEmpty()) return true;
    QList<std::pair<QString, QString>> conHash;
    for (const UsuarioImportado& u : usuarios)
        conHash.append({u.nombre, PasswordHash::IsHash(u.clave) ? u.clave : PasswordHash::Hash(u.clave)});
    for (;;) {
        try {
            ModUsuarios::Incorporar(conHash, RutaBaseDeDatos());
            return true;
        } catch (const VbError& e) {
            if (!SettingsStore::IsSaveFailure(e)) throw;
            if (Prompter::instance().MsgBox(
                    hecho + QStringLiteral(" (") + Nombres(usuarios) + QStringLiteral(") a los usuarios del programa.") + Vb::CrLf +
                        Vb::CrLf + e.description() + Vb::CrLf + Vb::CrLf +
                        QStringLiteral("Pulse Reintentar para añadirlos ahora, sin volver a importar los datos, cuando se pueda guardar la "
                                       "configuración. Si pulsa Cancelar, podrá añadirlos más tarde desde Importar Datos de Velmora "
                                       "1.1, también sin volver a importar los datos."),
                    Vb::RetryCancel | Vb::Exclamation) != Vb::Retry)
                return false;
        }
    }
}

// Offers the users of the household that are not users of the program (an earlier import could not
// add them) to be added alone. True when the import goes no further: they were offered and the
// user added them or gave the import up.
bool UsuariosAparte() {
    const QList<UsuarioImportado> pendientes = UsuariosPorIncorporar(Conexion());
    if (pendientes.isEmpty()) return false;
    Prompter& prompter = Prompter::instance();
    const int respuesta = prompter.MsgBox(
        QStringLiteral("La base de datos guarda usuarios de la versión 1.1 de Velmora que no están entre los usuarios del programa: ") +
            Nombres(pendientes) + QLatin1Char('.') + Vb::CrLf + Vb::CrLf +
            QStringLiteral("¿Desea añadirlos ahora, sin volver a importar los datos? Pulse No para seguir con la importación."),
        Vb::YesNoCancel | Vb::Question);
    if (respuesta == Vb::No) return false;
    if (respuesta == Vb::Yes &&
        IncorporarUsuarios(pendientes, QStringLiteral("No se han podido añadir los usuarios de la versión 1.1 de Velmora")))
        prompter.MsgBox(QStringLiteral("Se han añadido a los usuarios del programa: ") + Nombres(pendientes) + QLatin1Char('.'),
                        Vb::OKOnly | Vb::Information);
    return true;
}

// The old users join the program's users, which the settings keep: settings that cannot take them
// refuse the import before anything of the household is replaced, rather than leave the household
// replaced and its users out. The users to join.
QList<UsuarioImportado> ComprobarConfiguracion(DbConnection& db) {
    QList<UsuarioImportado> usuarios = UsuariosPorIncorporar(db);
    if (usuarios.isEmpty()) return usuarios;
    try {
        SettingsStore::CheckSave(App::Title);
    } catch (const VbError& e) {
        throw VbError(e.number(), QStringLiteral("Los usuarios de ese archivo (") + Nombres(usuarios) +
                                      QStringLiteral(") se añaden a los usuarios del programa, que se guardan en su configuración. ") +
                                      e.description());
    }
    return usuarios;
}

// A refused import: which file, why, and that the household's data are as they were. The words of
// a lock given up asked for Reintentar, which this box does not offer: it says what happened.
void Rechazada(const QString& ruta, const VbError& e) {
    const QString motivo = e.number() == ErrNum::DatabaseLocked ? QStringLiteral("Otro programa estaba usando la base de datos ") +
                                                                      QDir::toNativeSeparators(Conexion().Path()) +
                                                                      QStringLiteral(" y se ha dejado de esperar a que termine.")
                                                                : e.description();
    Prompter::instance().MsgBox(QStringLiteral("No se han podido importar los datos de la versión 1.1 de Velmora del archivo ") + ruta +
                                    QLatin1Char('.') + Vb::CrLf + Vb::CrLf + motivo + Vb::CrLf + Vb::CrLf +
                                    QStringLiteral("Sus datos actuales no han cambiado."),
                                Vb::OKOnly | Vb::Critical);
}

}  // namespace

void CopiarTablas(DbConnection& db, LegacySource& origen, const QString& cuenta, const std::function<void(int)>& paso,
                  QList<UsuarioImportado>* usuariosPorIncorporar) {
    auto avisar = [&](int k) {
        if (paso) paso(k);
    };
    DbTransaction t(db);
    // Every imported entry and periodic entry is booked to the account chosen, under the name its
    // row holds (an older file may hold it in another case), checked in the transaction that
    // writes them: one that names no account (deleted meanwhile) would show in no journal and no
    // balance. The old file's own names are its history: an entry keeps the concept the old
    // program left it with, and a periodic entry must name one of the concepts imported.
    QString guardada;
    try {
        guardada = NombreGuardado::DeCuenta(db, cuenta);
    } catch (const VbError& e) {
        if (e.number() != ErrNum::RelatedRecordRequired) throw;
        throw VbError(
            ErrNum::InvalidCall,
            cuenta.trimmed().isEmpty()
                ? QStringLiteral("No se ha elegido ninguna cuenta para los apuntes y apuntes periódicos importados.")
                : QStringLiteral("La cuenta ") + cuenta +
                      QStringLiteral(", elegida para los apuntes y apuntes periódicos importados, no existe en la base de datos."));
    }
    // Every old table has what the copy reads, of its type, before anything is written.
    QList<QList<Columna>> planes;
    for (const Copia& c : Copias()) planes << Columnas(db, origen, c, guardada);
    QSet<QString> conceptos;
    UsuariosPendientes usuarios;
    int k = 1;
    for (qsizetype i = 0; i < Copias().size(); ++i) {
        const Copia& c = Copias()[i];
        avisar(k++);
        // A table is emptied only once the rows that replace it are known good.
        Filas filas = LeerFilas(origen, c, planes[i], conceptos);
        db.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(c.destino));
        avisar(k++);
        EscribirFilas(db, c, planes[i], std::move(filas), usuarios);
    }
    usuarios.Escribir(db);
    const QList<UsuarioImportado> incorporar = ComprobarConfiguracion(db);
    avisar(15);
    // With the copy, so that a refused default row cannot leave the import half done; a
    // TRASPASO brought by the old file is kept as it is.
    CrearDatosPorDefecto(db);
    t.Commit();
    if (usuariosPorIncorporar) *usuariosPorIncorporar = incorporar;
}

bool ImportarTablas(const QString& ruta, const ElegirCuenta& elegir, const AbrirOrigen& abrir, QList<UsuarioImportado>* usuarios) {
    ProcGuard guard("ModBD.ImportarTablas");
    Prompter& prompter = Prompter::instance();
    prompter.MsgBox(QStringLiteral("En esta nueva versión de Velmora, todos los apuntes y apuntes periódicos, tienen asignada una cuenta. "
                                   "Seleccione en la siguiente ventana, la cuenta en la que desea importar los apuntes y apuntes "
                                   "periódicos de la versión anterior. Posteriormente podrá editar los apuntes uno a uno para "
                                   "asignarles otras cuentas si asi lo desea."),
                    Vb::OKOnly | Vb::Information);
    QString cuenta;
    if (!elegir || !elegir(cuenta)) return false;
    std::unique_ptr<ProgressWindow> ventana = DataDialogs::instance().NewProgressWindow();
    ventana->SetStep(1, 15);
    ventana->SetText(QStringLiteral("Importando base de datos..."));
    ventana->Show();
    ventana->Refresh();
    try {
        std::unique_ptr<LegacySource> origen = abrir ? abrir(ruta) : AbrirMdb(ruta, *ventana);
        origen->AlEsperar([&] { ventana->Refresh(); });
        CopiarTablas(
            Conexion(), *origen, cuenta,
            [&](int k) {
                ventana->SetStep(k, 15);
                ventana->Refresh();
            },
            usuarios);
    } catch (const VbError& e) {
        // Refused: nothing of the import stays, and the program goes on with its data.
        ventana->Hide();
        Rechazada(ruta, e);
        return false;
    }
    ventana->Hide();
    return true;
}

bool ImportarDatosVMDB(const ElegirCuenta& elegir, const AbrirOrigen& abrir) {
    ProcGuard guard("ModBD.ImportarDatosVMDB");
    Prompter& prompter = Prompter::instance();
    QString ruta = Module1::session().RutaAplicacion + QStringLiteral("VMDB.mdb");
    // A folder, a pipe or a device of that name is no database, and is said to be what it is;
    // hidden or read-only files count. Either way the user may point at the file elsewhere.
    if (!QFileInfo(ruta).isFile()) {
        const QString noEs = RegularFile::notRegularReason(ruta);
        prompter.MsgBox(
            (noEs.isEmpty() ? QStringLiteral("No se ha encontrado el Archivo de Base de datos (VMDB.mdb), de la versión 1.1 de Velmora.")
                            : QStringLiteral("No se puede leer el archivo ") + ruta + QStringLiteral(": ") + noEs + QLatin1Char('.')) +
                Vb::CrLf +
                QStringLiteral("Si tiene la versión 1.1 de Velmora en un subdirectorio distinto a dónde tiene la versión "
                               "2.0 de Velmora, copie el fichero VMDB.mdb desde el subdirectorio de la versión 1.1 de "
                               "Velmora, al subdirectorio de la versión 2.0 de Velmora, y vuelva a intentar la "
                               "importación."),
            Vb::OKOnly | Vb::Exclamation);
        // The old file may be anywhere: the user can point at it instead of copying it.
        ruta = prompter.GetOpenFileName(QStringLiteral("Buscar la Base de Datos de la versión 1.1 de Velmora (VMDB.mdb)"),
                                        QStringLiteral("Base de Datos de Velmora 1.1 (*.mdb)|*.mdb|Todos los Ficheros (*.*)|*.*"),
                                        Module1::session().RutaAplicacion);
        if (ruta.isEmpty()) return false;
    }
    // A file that is not the old program's is refused now, before the user is warned of losing
    // the current data and asked for an account.
    std::unique_ptr<LegacySource> origen;
    try {
        // The old file is read by a process of its own, which a damaged file can keep busy for a
        // while before it is stopped: the user sees what the program waits for.
        const std::unique_ptr<ProgressWindow> lectura = DataDialogs::instance().NewProgressWindow();
        lectura->SetText(QStringLiteral("Leyendo la base de datos de la versión 1.1 de Velmora..."));
        lectura->Show();
        lectura->Refresh();
        origen = abrir ? abrir(ruta) : AbrirMdb(ruta, *lectura);
        // The window goes with this block; the copy paints its own.
        origen->AlEsperar({});
        QStringList faltan;
        for (const Copia& c : Copias())
            if (!origen->HasTable(QLatin1String(c.origen))) faltan << QLatin1String(c.origen);
        if (!faltan.isEmpty())
            throw VbError(ErrNum::ProviderError,
                          QStringLiteral("El archivo ") + ruta + QStringLiteral(" no es una base de datos de la versión 1.1 de Velmora: ") +
                              (faltan.size() == 1 ? QStringLiteral("le falta la tabla ") : QStringLiteral("le faltan las tablas ")) +
                              faltan.join(QStringLiteral(", ")) + QLatin1Char('.'));
    } catch (const VbError& e) {
        Rechazada(ruta, e);
        return false;
    }
    if (prompter.MsgBox(QStringLiteral("Atención: Se dispone a importar los datos de una versión anterior de Velmora. Por cuestiones de "
                                       "integridad, esto supondrá perder los datos actuales en esta versión de Velmora. ¿Desea "
                                       "continuar?"),
                        Vb::YesNo | Vb::Exclamation) != Vb::Yes)
        return false;
    // Users an earlier import brought into the household and could not add to the program's users
    // (its settings could not be saved then) are offered alone before the account is chosen, where
    // the household is first read: adding them needs no new import, which would replace it again.
    const ElegirCuenta elegirTrasUsuarios = [&](QString& cuenta) { return !UsuariosAparte() && elegir && elegir(cuenta); };
    QList<UsuarioImportado> usuarios;
    if (!ImportarTablas(
            ruta, elegirTrasUsuarios, [&](const QString&) { return std::move(origen); }, &usuarios))
        return false;
    IncorporarUsuarios(usuarios, QStringLiteral("Se han importado los datos de la versión 1.1 de Velmora, pero no se han podido añadir sus "
                                                "usuarios"));
    prompter.MsgBox(QStringLiteral("Se han importado los datos de la versión anterior de Velmora. ") + Vb::CrLf +
                        QStringLiteral("Se recomienda SALIR y VOLVER A ENTRAR en el programa") + Vb::CrLf +
                        QStringLiteral("para inicializar las variables y evitar posibles errores."),
                    Vb::OKOnly | Vb::Information);
    return true;
}

}  // namespace ModBD
