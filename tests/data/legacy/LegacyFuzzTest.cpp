// Mutants of the generator's old file, read as the import reads it: each either reads as the file
// now says or is refused, and nothing a mutant does to the reader reaches this process. One test
// per part of the file (table definitions, usage maps, data pages, catalogue), so that they run
// side by side; each mutant changes one to three bytes of one page, chosen by a fixed seed, so a
// failure names the page, the offsets and the values that reproduce it.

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
constexpr int kMutantes = 520;
const char* const kTablas[] = {"CONCEPTOS", "CONCEPTOSLINEAS", "EJERCICIOS", "PRESUPUESTO", "USUARIOS", "APUNTES", "APPL"};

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

enum class Parte { Definiciones, Mapas, Datos, Catalogo };

class LegacyFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        original = ReadWholeFile(MakeOldFile(env.path("original.mdb")));
        ASSERT_EQ(original.size() % kPagina, 0);
        esperada = Leer(env.path("original.mdb"));
        ASSERT_EQ(esperada.value("APUNTES").filas.size(), 3);
    }

    // The page's type (1 data, 2 table definition) and, for a data page, the definition it
    // belongs to (0 for the usage maps, 2 for the catalogue).
    int Tipo(int pagina) const { return original.at(qsizetype(pagina) * kPagina); }
    int Duena(int pagina) const {
        const auto* p = reinterpret_cast<const uchar*>(original.constData()) + qsizetype(pagina) * kPagina + 4;
        return p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24);
    }
    // The table a page belongs to; "" for the usage maps and the catalogue. Definitions follow
    // the catalogue's order from page 3.
    QString TablaDe(int pagina) const {
        const int definicion = Tipo(pagina) == 2 ? pagina : Duena(pagina);
        const int i = definicion - 3;
        return i >= 0 && i < int(std::size(kTablas)) ? QLatin1String(kTablas[i]) : QString();
    }
    QList<int> Paginas(Parte parte) const {
        QList<int> paginas;
        for (int p = 1; p < original.size() / kPagina; ++p) {
            const bool es = parte == Parte::Definiciones ? Tipo(p) == 2
                            : parte == Parte::Mapas      ? Tipo(p) == 1 && Duena(p) == 0
                            : parte == Parte::Catalogo   ? Tipo(p) == 1 && Duena(p) == 2
                                                         : Tipo(p) == 1 && Duena(p) > 2;
            if (es) paginas << p;
        }
        return paginas;
    }

    void Mutar(Parte parte, unsigned semilla) {
        const QList<int> paginas = Paginas(parte);
        ASSERT_FALSE(paginas.isEmpty());
        std::mt19937 azar(semilla);
        const QString ruta = env.path("VMDB.mdb");
        int rechazados = 0, caidos = 0, parados = 0, iguales = 0, distintos = 0;
        for (int n = 0; n < kMutantes; ++n) {
            const int pagina = paginas[int(azar() % unsigned(paginas.size()))];
            // Offsets where the page holds something, and its header, are where damage tells.
            QList<int> conDatos;
            for (int i = 0; i < kPagina; ++i)
                if (i < 64 || original.at(qsizetype(pagina) * kPagina + i) != 0) conDatos << i;
            QByteArray mutante = original;
            QString receta = QStringLiteral("page %1:").arg(pagina);
            const int cambios = azar() % 8 == 0 ? 2 + int(azar() % 2) : 1;
            for (int k = 0; k < cambios; ++k) {
                const int desplazamiento = azar() % 4 == 0 ? int(azar() % kPagina) : conDatos[int(azar() % unsigned(conDatos.size()))];
                const qsizetype i = qsizetype(pagina) * kPagina + desplazamiento;
                const auto antes = uchar(original.at(i));
                const uchar valores[] = {uchar(azar()),   uchar(antes ^ (1u << (azar() % 8))), 0x00, 0xff, 0x7f, 0x80, uchar(antes + 1),
                                         uchar(antes - 1)};
                uchar despues = valores[azar() % std::size(valores)];
                if (despues == antes) despues = uchar(antes ^ 0xff);
                mutante[i] = char(despues);
                receta += QStringLiteral(" offset %1 %2->%3").arg(desplazamiento).arg(antes).arg(despues);
            }
            SCOPED_TRACE(receta.toStdString());
            WriteWholeFile(ruta, mutante);

            Lectura leida;
            try {
                leida = Leer(ruta);
            } catch (const VbError& e) {
                ++rechazados;
                if (e.description().contains(QStringLiteral("se ha interrumpido"))) ++caidos;
                if (e.description().contains(QStringLiteral("no ha avanzado"))) ++parados;
                // A refusal says which file or which of its tables, and why, in Spanish.
                EXPECT_TRUE(e.number() == ErrNum::ProviderError || e.number() == ErrNum::TableNotFound) << e.number();
                EXPECT_TRUE(e.description().contains(ruta) || e.description().contains(QStringLiteral(" del archivo antiguo ")))
                    << e.description().toStdString();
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
                    kMutantes, rechazados, caidos, parados, iguales, distintos);
    }

    TestEnvironment env;
    QByteArray original;
    Lectura esperada;
};

TEST_F(LegacyFuzzTest, MutantsOfTheTableDefinitionsReadRightOrAreRefused) { Mutar(Parte::Definiciones, 1); }
TEST_F(LegacyFuzzTest, MutantsOfTheUsageMapsReadRightOrAreRefused) { Mutar(Parte::Mapas, 2); }
TEST_F(LegacyFuzzTest, MutantsOfTheDataPagesReadRightOrAreRefused) { Mutar(Parte::Datos, 3); }
TEST_F(LegacyFuzzTest, MutantsOfTheCatalogueReadRightOrAreRefused) { Mutar(Parte::Catalogo, 4); }

}  // namespace
