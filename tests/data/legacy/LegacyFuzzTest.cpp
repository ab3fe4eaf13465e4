// Mutants of the generator's old file, read as the import reads it, and nothing a mutant does to
// the reader reaches this process.
//
// Random mutants, one part of the file at a time (table definitions, usage maps, data pages,
// catalogue, long-value pages): each changes one to three bytes of one page, chosen by the part's
// fixed seed, so a failure names the page, the offsets and the values that reproduce it; each
// either reads as the file now says or is refused. A part's mutants are spread over a few tests,
// so that each keeps far from the test timeout on a loaded machine and they run side by side.
//
// Mutants aimed at what places a value (each row's offset on its data page, each fixed column's
// offset, each variable column's index and each column's number in its table's definition, each
// row's bounds of its variable values and the null flags of its variable columns): each is
// refused or reads exactly as the original, never as some other plausible value.

#include "CraftedArchive.h"
#include "OldFiles.h"
#include "TestEnvironment.h"
#include "VbError.h"
#include "data/legacy/MdbSource.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QMap>

#include <random>

namespace {

constexpr int kPagina = 4096;
// The random mutants of each part, from its seed, and the tests they are spread over.
constexpr int kMutantes = 520;
constexpr int kTramos = 4;
const char* const kTablas[] = {"CONCEPTOS", "CONCEPTOSLINEAS", "EJERCICIOS", "PRESUPUESTO", "USUARIOS", "APUNTES", "APPL"};
// Where Jet 4 keeps what the aimed mutants change: a data page's row count and its list of row
// offsets; a table definition's column count and its column entries (no indexes in the
// generator's file), and in each entry the variable column's index, the flags (0x01: fixed
// size) and the fixed column's offset.
constexpr int kFilasPagina = 12;
constexpr int kVariablesDefinicion = 43;
constexpr int kColumnasDefinicion = 45;
constexpr int kEntradas = 63;
constexpr int kEntrada = 25;
constexpr int kNumeroColumna = 5;
constexpr int kIndiceVariable = 7;
constexpr int kBanderas = 15;
constexpr int kDesplazamientoFijo = 21;

struct Tabla {
    QStringList columnas;
    QList<QVariantList> filas;
    bool operator==(const Tabla&) const = default;
};
using Lectura = QMap<QString, Tabla>;

// The seven tables as the import reads them: each table's columns, then its rows.
Lectura Leer(const QString& ruta) {
    MdbSource::Opciones opciones;
    // The file is small: a reader that sends nothing for this long is stuck.
    opciones.esperaMaximaMs = 3000;
    MdbSource source(ruta, opciones);
    Lectura lectura;
    for (const char* nombre : kTablas) {
        Tabla& t = lectura[QLatin1String(nombre)];
        t.columnas = source.Columns(QLatin1String(nombre));
        auto filas = source.Rows(QLatin1String(nombre));
        while (filas->Next()) t.filas << filas->Values();
    }
    return lectura;
}

enum class Parte { Definiciones, Mapas, Datos, Catalogo, ValoresLargos };

// A mutant: what it changes, said so that it can be made again, and the bytes it writes where.
struct Mutante {
    QString receta;
    QList<std::pair<qsizetype, char>> cambios;
};

class LegacyFuzzBase : public ::testing::Test {
protected:
    void Preparar(const QStringList& opciones) {
        original = ReadWholeFile(MakeOldFile(env.path("original.mdb"), opciones));
        ASSERT_EQ(original.size() % kPagina, 0);
        esperada = Leer(env.path("original.mdb"));
        ASSERT_EQ(esperada.value("APUNTES").filas.size(), 3);
    }

    const uchar* Pagina(int pagina) const { return reinterpret_cast<const uchar*>(original.constData()) + qsizetype(pagina) * kPagina; }
    int U16(int pagina, int posicion) const { return Pagina(pagina)[posicion] | (Pagina(pagina)[posicion + 1] << 8); }
    int Paginas() const { return int(original.size() / kPagina); }
    // The page's type (1 data, 2 table definition) and, for a data page, the definition it
    // belongs to (0 for the usage maps, 2 for the catalogue); long-value pages say "LVAL" there.
    int Tipo(int pagina) const { return Pagina(pagina)[0]; }
    bool EsValorLargo(int pagina) const { return Tipo(pagina) == 1 && std::memcmp(Pagina(pagina) + 4, "LVAL", 4) == 0; }
    int Duena(int pagina) const { return U16(pagina, 4) | (U16(pagina, 6) << 16); }
    // The table a page belongs to; "" for the usage maps and the catalogue. Definitions follow
    // the catalogue's order from page 3; the generator keeps only APPL's notes on long-value pages.
    QString TablaDe(int pagina) const {
        if (EsValorLargo(pagina)) return QStringLiteral("APPL");
        const int definicion = Tipo(pagina) == 2 ? pagina : Duena(pagina);
        const int i = definicion - 3;
        return i >= 0 && i < int(std::size(kTablas)) ? QLatin1String(kTablas[i]) : QString();
    }

    // Writes the mutant and reads it: true when it was refused (as a refusal must be: naming the
    // file or its table, in Spanish), false with `leida` when it was read.
    bool Rechazado(const Mutante& m, Lectura& leida, QString* motivo = nullptr) {
        QByteArray bytes = original;
        for (const auto& [i, b] : m.cambios) bytes[i] = b;
        const QString ruta = env.path("VMDB.mdb");
        WriteWholeFile(ruta, bytes);
        try {
            leida = Leer(ruta);
            return false;
        } catch (const VbError& e) {
            EXPECT_TRUE(e.number() == ErrNum::ProviderError || e.number() == ErrNum::TableNotFound) << e.number();
            EXPECT_TRUE(e.description().contains(ruta) || e.description().contains(QStringLiteral(" del archivo antiguo ")))
                << e.description().toStdString();
            if (motivo) *motivo = e.description();
            return true;
        }
    }

    TestEnvironment env;
    QByteArray original;
    Lectura esperada;
};

// ---- Random mutants ----------------------------------------------------------------------------

struct Azar {
    Parte parte;
    const char* nombre;
    unsigned semilla;
    int tramo;  // which of the kTramos slices of the seed's mutants
};

void PrintTo(const Azar& a, std::ostream* os) { *os << a.nombre << ' ' << a.tramo + 1 << '/' << kTramos; }

class LegacyFuzzTest : public LegacyFuzzBase, public ::testing::WithParamInterface<Azar> {
protected:
    void SetUp() override { Preparar(GetParam().parte == Parte::ValoresLargos ? QStringList{"--memos", "long"} : QStringList()); }

    QList<int> PaginasDe(Parte parte) const {
        QList<int> paginas;
        for (int p = 1; p < Paginas(); ++p) {
            const bool es = parte == Parte::Definiciones    ? Tipo(p) == 2
                            : parte == Parte::ValoresLargos ? EsValorLargo(p)
                            : EsValorLargo(p)               ? false
                            : parte == Parte::Mapas         ? Tipo(p) == 1 && Duena(p) == 0
                            : parte == Parte::Catalogo      ? Tipo(p) == 1 && Duena(p) == 2
                                                            : Tipo(p) == 1 && Duena(p) > 2;
            if (es) paginas << p;
        }
        return paginas;
    }

    // The seed's mutants in order; those of this test's slice are read.
    void Mutar() {
        const Azar& a = GetParam();
        const QList<int> paginas = PaginasDe(a.parte);
        ASSERT_FALSE(paginas.isEmpty());
        std::mt19937 azar(a.semilla);
        int leidos = 0, rechazados = 0, caidos = 0, parados = 0, iguales = 0, distintos = 0;
        for (int n = 0; n < kMutantes; ++n) {
            const int pagina = paginas[int(azar() % unsigned(paginas.size()))];
            // Offsets where the page holds something, and its header, are where damage tells.
            QList<int> conDatos;
            for (int i = 0; i < kPagina; ++i)
                if (i < 64 || original.at(qsizetype(pagina) * kPagina + i) != 0) conDatos << i;
            Mutante m{QStringLiteral("page %1:").arg(pagina), {}};
            const int cambios = azar() % 8 == 0 ? 2 + int(azar() % 2) : 1;
            for (int k = 0; k < cambios; ++k) {
                const int desplazamiento = azar() % 4 == 0 ? int(azar() % kPagina) : conDatos[int(azar() % unsigned(conDatos.size()))];
                const qsizetype i = qsizetype(pagina) * kPagina + desplazamiento;
                const auto antes = uchar(original.at(i));
                const uchar valores[] = {uchar(azar()),   uchar(antes ^ (1u << (azar() % 8))), 0x00, 0xff, 0x7f, 0x80, uchar(antes + 1),
                                         uchar(antes - 1)};
                uchar despues = valores[azar() % std::size(valores)];
                if (despues == antes) despues = uchar(antes ^ 0xff);
                m.cambios.append({i, char(despues)});
                m.receta += QStringLiteral(" offset %1 %2->%3").arg(desplazamiento).arg(antes).arg(despues);
            }
            if (n * kTramos / kMutantes != a.tramo) continue;
            ++leidos;
            SCOPED_TRACE(m.receta.toStdString());
            Lectura leida;
            QString motivo;
            if (Rechazado(m, leida, &motivo)) {
                ++rechazados;
                if (motivo.contains(QStringLiteral("se ha interrumpido"))) ++caidos;
                if (motivo.contains(QStringLiteral("no ha avanzado"))) ++parados;
                continue;
            }
            // Read: every table outside the changed page reads as before, and the changed one has
            // the rows it declares, no more and no fewer.
            const QString tocada = TablaDe(pagina);
            for (const char* nombre : kTablas) {
                const QString t = QLatin1String(nombre);
                if (t == tocada) {
                    EXPECT_EQ(leida.value(t).filas.size(), esperada.value(t).filas.size()) << nombre;
                    for (const QVariantList& fila : leida.value(t).filas) EXPECT_EQ(fila.size(), leida.value(t).columnas.size()) << nombre;
                } else {
                    EXPECT_TRUE(leida.value(t) == esperada.value(t)) << nombre << " reads otherwise";
                }
            }
            if (leida == esperada) ++iguales;
            else ++distintos;
        }
        std::printf("%d mutants: %d refused (the reader crashed on %d, stalled on %d), %d read as the original, %d read otherwise\n",
                    leidos, rechazados, caidos, parados, iguales, distintos);
    }
};

TEST_P(LegacyFuzzTest, MutantsReadRightOrAreRefused) { Mutar(); }

std::vector<Azar> Tramos() {
    const struct {
        Parte parte;
        const char* nombre;
        unsigned semilla;
    } partes[] = {{Parte::Definiciones, "TableDefinitions", 1},
                  {Parte::Mapas, "UsageMaps", 2},
                  {Parte::Datos, "DataPages", 3},
                  {Parte::Catalogo, "Catalogue", 4},
                  {Parte::ValoresLargos, "LongValuePages", 5}};
    std::vector<Azar> tramos;
    for (const auto& p : partes)
        for (int t = 0; t < kTramos; ++t) tramos.push_back({p.parte, p.nombre, p.semilla, t});
    return tramos;
}

INSTANTIATE_TEST_SUITE_P(Parts, LegacyFuzzTest, ::testing::ValuesIn(Tramos()), [](const ::testing::TestParamInfo<Azar>& info) {
    return std::string(info.param.nombre) + "_" + std::to_string(info.param.tramo + 1) + "of" + std::to_string(kTramos);
});

// ---- Mutants aimed at what places a value ------------------------------------------------------

class LegacyFuzzAimedTest : public LegacyFuzzBase {
protected:
    void SetUp() override { Preparar({}); }

    // The 16-bit value at `posicion` of `pagina` set to each of `valores` but its own, one mutant each.
    void Poner(QList<Mutante>& mutantes, const QString& que, int pagina, int posicion, QList<int> valores) const {
        const int antes = U16(pagina, posicion);
        std::sort(valores.begin(), valores.end());
        valores.erase(std::unique(valores.begin(), valores.end()), valores.end());
        for (const int v : valores) {
            if (v == antes || v < 0 || v > 0xffff) continue;
            const qsizetype i = qsizetype(pagina) * kPagina + posicion;
            mutantes.append({QStringLiteral("page %1 %2 (offset %3): %4->%5").arg(pagina).arg(que).arg(posicion).arg(antes).arg(v),
                             {{i, char(v & 0xff)}, {i + 1, char(v >> 8)}}});
        }
    }

    // The data pages and the table definitions of the seven tables.
    QList<int> PaginasDeDatos() const {
        QList<int> p;
        for (int n = 1; n < Paginas(); ++n)
            if (Tipo(n) == 1 && !EsValorLargo(n) && Duena(n) > 2) p << n;
        return p;
    }
    QList<int> Definiciones() const {
        QList<int> p;
        for (int n = 3; n < Paginas(); ++n)
            if (Tipo(n) == 2) p << n;
        return p;
    }

    // A row of a table's data page: where it lies, its count of columns and of variable ones (none
    // kept when its table has none), its null mask, and where its list of variable values' starts
    // lies (start k at `Inicio(k)`).
    struct Fila {
        int pagina, numero, desde, hasta, columnas, mascara, variables;
        int Inicio(int k) const { return hasta - mascara - 4 - 2 * k; }
    };
    QList<Fila> Filas() const {
        QList<Fila> filas;
        for (const int p : PaginasDeDatos()) {
            const int n = U16(p, kFilasPagina);
            for (int f = 0; f < n; ++f) {
                Fila fila{p, f, U16(p, kFilasPagina + 2 + 2 * f) & 0x1fff, f == 0 ? kPagina : U16(p, kFilasPagina + 2 * f) & 0x1fff, 0,
                          0, 0};
                fila.columnas = U16(p, fila.desde);
                fila.mascara = (fila.columnas + 7) / 8;
                fila.variables = U16(Duena(p), kVariablesDefinicion) > 0 ? U16(p, fila.hasta - fila.mascara - 2) : 0;
                filas << fila;
            }
        }
        return filas;
    }
    // The table definition's columns: (number, variable) of each.
    QList<std::pair<int, bool>> ColumnasDe(int definicion) const {
        QList<std::pair<int, bool>> columnas;
        for (int c = 0; c < U16(definicion, kColumnasDefinicion); ++c) {
            const int entrada = kEntradas + kEntrada * c;
            columnas.append({U16(definicion, entrada + kNumeroColumna), !(Pagina(definicion)[entrada + kBanderas] & 0x01)});
        }
        return columnas;
    }

    // Each mutant is refused or reads exactly as the original.
    void RechazadosOExactos(const QList<Mutante>& mutantes) {
        ASSERT_GT(mutantes.size(), 20);
        int rechazados = 0;
        for (const Mutante& m : mutantes) {
            SCOPED_TRACE(m.receta.toStdString());
            Lectura leida;
            if (Rechazado(m, leida)) {
                ++rechazados;
                continue;
            }
            for (const char* nombre : kTablas)
                EXPECT_TRUE(leida.value(QLatin1String(nombre)) == esperada.value(QLatin1String(nombre))) << nombre << " reads otherwise";
        }
        std::printf("%lld mutants: %d refused, %lld read exactly\n", qint64(mutantes.size()), rechazados,
                    qint64(mutantes.size()) - rechazados);
    }
};

// Each row's offset: into the page's header or its list of offsets, a byte either side, another
// row's offset, the page's end, the last byte, or marked as pointing elsewhere.
TEST_F(LegacyFuzzAimedTest, EveryRowOffsetOfEveryTableIsRefusedOrReadsExactly) {
    QList<Mutante> mutantes;
    for (const int p : PaginasDeDatos()) {
        const int filas = U16(p, kFilasPagina);
        for (int f = 0; f < filas; ++f) {
            const int posicion = kFilasPagina + 2 + 2 * f;
            const int desde = U16(p, posicion);
            QList<int> valores = {0, 8, kFilasPagina + 1 + 2 * filas, desde + 1, desde - 1, kPagina, kPagina - 1, desde | 0x8000};
            for (int otra = 0; otra < filas; ++otra) valores << U16(p, kFilasPagina + 2 + 2 * otra);
            Poner(mutantes, QStringLiteral("%1 row %2").arg(TablaDe(p)).arg(f + 1), p, posicion, valores);
        }
    }
    RechazadosOExactos(mutantes);
}

// Each fixed column's offset in its table's definition: the start of the row's fixed part, a
// byte either side, where the other fixed columns lie, the end of the fixed part and far beyond.
TEST_F(LegacyFuzzAimedTest, EveryFixedColumnOffsetOfEveryTableIsRefusedOrReadsExactly) {
    QList<Mutante> mutantes;
    for (const int p : Definiciones()) {
        const int columnas = U16(p, kColumnasDefinicion);
        QList<int> fijas;
        for (int c = 0; c < columnas; ++c)
            if (Pagina(p)[kEntradas + kEntrada * c + kBanderas] & 0x01) fijas << U16(p, kEntradas + kEntrada * c + kDesplazamientoFijo);
        for (int c = 0; c < columnas; ++c) {
            const int entrada = kEntradas + kEntrada * c;
            if (!(Pagina(p)[entrada + kBanderas] & 0x01)) continue;
            const int desde = U16(p, entrada + kDesplazamientoFijo);
            QList<int> valores = fijas + QList<int>{0, 1, desde + 1, desde - 1, 0x7fff};
            valores << *std::max_element(fijas.cbegin(), fijas.cend()) + 8;
            Poner(mutantes, QStringLiteral("%1 column %2's offset").arg(TablaDe(p)).arg(c + 1), p, entrada + kDesplazamientoFijo, valores);
        }
    }
    RechazadosOExactos(mutantes);
}

// Each variable column's index in its table's definition: the other variable columns', one
// either side, the count of them and beyond.
TEST_F(LegacyFuzzAimedTest, EveryVariableColumnIndexOfEveryTableIsRefusedOrReadsExactly) {
    QList<Mutante> mutantes;
    for (const int p : Definiciones()) {
        const int columnas = U16(p, kColumnasDefinicion);
        QList<int> variables;
        for (int c = 0; c < columnas; ++c)
            if (!(Pagina(p)[kEntradas + kEntrada * c + kBanderas] & 0x01)) variables << U16(p, kEntradas + kEntrada * c + kIndiceVariable);
        for (int c = 0; c < columnas; ++c) {
            const int entrada = kEntradas + kEntrada * c;
            if (Pagina(p)[entrada + kBanderas] & 0x01) continue;
            const int indice = U16(p, entrada + kIndiceVariable);
            QList<int> valores = variables + QList<int>{indice + 1, indice - 1, int(variables.size()), 0xff};
            Poner(mutantes, QStringLiteral("%1 column %2's index").arg(TablaDe(p)).arg(c + 1), p, entrada + kIndiceVariable, valores);
        }
    }
    RechazadosOExactos(mutantes);
}

// Each column's number, which places its null flag in every row: past the table's count of
// columns, or another column's (whose flag it would then read).
TEST_F(LegacyFuzzAimedTest, EveryColumnNumberOfEveryTableIsRefusedOrReadsExactly) {
    QList<Mutante> mutantes;
    for (const int p : Definiciones()) {
        const int columnas = U16(p, kColumnasDefinicion);
        QList<int> numeros;
        for (const auto& [numero, variable] : ColumnasDe(p)) numeros << numero;
        for (int c = 0; c < columnas; ++c) {
            const int numero = numeros[c];
            const QList<int> valores = numeros + QList<int>{numero + 1, numero - 1, columnas, columnas + 1, 0xff, 0x7fff};
            Poner(mutantes, QStringLiteral("%1 column %2's number").arg(TablaDe(p)).arg(c + 1), p,
                  kEntradas + kEntrada * c + kNumeroColumna, valores);
        }
    }
    RechazadosOExactos(mutantes);
}

// Each row's null flag of each variable column turned over: a text there marked empty, an empty
// one marked there. (A fixed column keeps its bytes whatever its flag says: nothing in the row
// tells a flag turned over there.)
TEST_F(LegacyFuzzAimedTest, EveryNullFlagOfEveryVariableColumnIsRefusedOrReadsExactly) {
    QList<Mutante> mutantes;
    for (const Fila& f : Filas()) {
        for (const auto& [numero, variable] : ColumnasDe(Duena(f.pagina))) {
            if (!variable) continue;
            const int posicion = f.hasta - f.mascara + numero / 8;
            const qsizetype i = qsizetype(f.pagina) * kPagina + posicion;
            const auto antes = uchar(original.at(i));
            const auto despues = uchar(antes ^ (1u << (numero % 8)));
            mutantes.append({QStringLiteral("page %1 %2 row %3 column number %4's null flag (offset %5): %6->%7")
                                 .arg(f.pagina)
                                 .arg(TablaDe(f.pagina))
                                 .arg(f.numero + 1)
                                 .arg(numero)
                                 .arg(posicion)
                                 .arg(antes)
                                 .arg(despues),
                             {{i, char(despues)}}});
        }
    }
    RechazadosOExactos(mutantes);
}

// Each row's count of its columns: none, one, one fewer or one more than it has, past the table's,
// and far past it. (A row may hold fewer columns than its table, the last ones added after it was
// written; but then it holds no value for them.)
TEST_F(LegacyFuzzAimedTest, EveryRowsCountOfColumnsIsRefusedOrReadsExactly) {
    QList<Mutante> mutantes;
    for (const Fila& f : Filas()) {
        const int tabla = U16(Duena(f.pagina), kColumnasDefinicion);
        Poner(mutantes, QStringLiteral("%1 row %2's count of columns").arg(TablaDe(f.pagina)).arg(f.numero + 1), f.pagina, f.desde,
              {0, 1, f.columnas - 1, f.columnas + 1, tabla + 1, 0xff, 0xffff});
    }
    RechazadosOExactos(mutantes);
}

// Each row's list of where its variable values start: the first start and the end of the data,
// which bound them all, set to a byte either side, two bytes either side (a whole character of a
// text), each other start, the row's beginning and the list itself; the starts between them set
// outside those bounds, and out of order: to a start beyond the next one, or before the one before
// (with an empty value beside it, whose length then comes out below nothing, the value on its other
// side would take in its neighbour's bytes).
TEST_F(LegacyFuzzAimedTest, EveryRowsBoundsOfItsVariableValuesAreRefusedOrReadExactly) {
    QList<Mutante> mutantes;
    for (const Fila& f : Filas()) {
        if (f.variables == 0) continue;
        QList<int> inicios;
        for (int k = 0; k <= f.variables; ++k) inicios << U16(f.pagina, f.Inicio(k));
        const int lista = f.hasta - f.desde - f.mascara - 2 - 2 * (f.variables + 1);
        for (int k = 0; k <= f.variables; ++k) {
            const int inicio = inicios[k];
            QList<int> valores = {0, 1, inicios.first() - 1, lista + 1, lista + 2, 0x7fff};
            if (k == 0 || k == f.variables) valores += inicios + QList<int>{inicio - 2, inicio - 1, inicio + 1, inicio + 2, lista};
            else
                for (const int otro : inicios)
                    if (otro > inicios[k + 1] || otro < inicios[k - 1]) valores << otro;
            Poner(mutantes, QStringLiteral("%1 row %2's start %3").arg(TablaDe(f.pagina)).arg(f.numero + 1).arg(k), f.pagina, f.Inicio(k),
                  valores);
        }
    }
    RechazadosOExactos(mutantes);
}

// ---- Mutants of a decimal column's precision ----------------------------------------------------

class LegacyFuzzDecimalTest : public LegacyFuzzBase {
protected:
    void SetUp() override { Preparar({"--amounts", "decimal"}); }
};

// Each amount column's precision in its table's definition (the byte before its scale) set to what
// lies around its scale, around the figures its values hold, around the 28 figures a decimal has
// at most, and far past them: refused, naming the table and the column, exactly when no Jet file
// holds it (past 28 figures, fewer figures than decimals) or a value holds more figures; read as
// the original otherwise.
TEST_F(LegacyFuzzDecimalTest, EveryPrecisionOfAnAmountColumnIsRefusedExactlyWhenItCannotHoldItsValues) {
    constexpr int kPrecision = 11;
    const struct {
        const char* tabla;
        int columna;
        int escala;
        int cifras;  // the most figures of its values
    } columnas[] = {{"CONCEPTOSLINEAS", 2, 4, 19}, {"PRESUPUESTO", 1, 4, 18}, {"APUNTES", 4, 4, 16}, {"APPL", 4, 4, 8}};
    for (const auto& c : columnas) {
        const int definicion =
            3 + int(std::find_if(std::begin(kTablas), std::end(kTablas), [&](const char* t) { return std::strcmp(t, c.tabla) == 0; }) -
                    std::begin(kTablas));
        ASSERT_EQ(TablaDe(definicion), QLatin1String(c.tabla));
        const int posicion = kEntradas + kEntrada * c.columna + kPrecision;
        ASSERT_EQ(Pagina(definicion)[posicion + 1], c.escala) << c.tabla;
        for (const int precision : {0, 1, c.escala - 1, c.escala, c.cifras - 1, c.cifras, c.cifras + 1, 28, 29, 30, 38, 39, 128, 255}) {
            const qsizetype i = qsizetype(definicion) * kPagina + posicion;
            const Mutante m{QStringLiteral("%1 column %2's precision: %3").arg(c.tabla).arg(c.columna + 1).arg(precision),
                            {{i, char(precision)}}};
            SCOPED_TRACE(m.receta.toStdString());
            Lectura leida;
            QString motivo;
            const bool cabe = precision >= c.cifras && precision <= 28;
            if (Rechazado(m, leida, &motivo)) {
                EXPECT_FALSE(cabe) << motivo.toStdString();
                EXPECT_TRUE(motivo.contains(QStringLiteral("de la tabla ") + c.tabla) ||
                            motivo.contains(QStringLiteral("La tabla ") + c.tabla))
                    << motivo.toStdString();
                EXPECT_TRUE(motivo.contains(QStringLiteral("la columna ") + esperada.value(c.tabla).columnas.value(c.columna)))
                    << motivo.toStdString();
            } else {
                EXPECT_TRUE(cabe);
                EXPECT_TRUE(leida == esperada);
            }
        }
    }
}

}  // namespace
