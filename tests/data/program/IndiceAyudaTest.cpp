// The help's keyword index: read from the keywords each page names, merged across pages, in
// Spanish order, and narrowed by the first letters typed.

#include "NotAFile.h"
#include "data/program/IndiceAyuda.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void pagina(const QTemporaryDir& dir, const char* nombre, const char* cabecera) {
    QFile f(QDir(dir.path()).filePath(QString::fromLatin1(nombre)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n") + cabecera +
            "\n</head>\n<body><p>keywords: no es una palabra clave</p></body>\n</html>\n");
}

QStringList palabras(const QVector<IndiceAyuda::Entrada>& indice) {
    QStringList out;
    for (const auto& e : indice) out << e.palabra;
    return out;
}

}  // namespace

TEST(IndiceAyudaTest, KeywordsComeFromEachPagesHeadMergedAndInSpanishOrder) {
    QTemporaryDir dir;
    pagina(dir, "tema12.html",
           "<meta name=\"keywords\" content=\"presupuesto, Ñandú, distribución anual,  total anual ,\">\n"
           "<title>Presupuesto por conceptos contables - Ayuda de Velmora</title>");
    pagina(dir, "tema16.html",
           "<title>Desviación del presupuesto</title>\n<META CONTENT='Presupuesto, árbol, gráficos &amp; datos' NAME='Keywords'>");
    pagina(dir, "tema3.html", "<title>Sin palabras - Ayuda de Velmora</title>");  // names none
    pagina(dir, "notas.txt", "<meta name=\"keywords\" content=\"fuera\">");       // not a page
    const QVector<IndiceAyuda::Entrada> indice = IndiceAyuda::Leer(dir.path());
    EXPECT_EQ(palabras(indice), (QStringList{"árbol", "distribución anual", "gráficos & datos", "Ñandú", "presupuesto", "total anual"}));
    // A keyword of two pages leads to both, in order of their topics, as the first page wrote it.
    const auto& presupuesto = indice[4];
    ASSERT_EQ(presupuesto.temas.size(), 2);
    EXPECT_EQ(presupuesto.temas[0], (IndiceAyuda::Tema{"tema16.html", "Desviación del presupuesto"}));
    EXPECT_EQ(presupuesto.temas[1], (IndiceAyuda::Tema{"tema12.html", "Presupuesto por conceptos contables"}));
    EXPECT_EQ(indice[0].temas, (QVector<IndiceAyuda::Tema>{{"tema16.html", "Desviación del presupuesto"}}));
    // A folder that is not there gives no keywords.
    EXPECT_TRUE(IndiceAyuda::Leer(QDir(dir.path()).filePath("no-existe")).isEmpty());
}

TEST(IndiceAyudaTest, TypingTheFirstLettersNarrowsTheKeywords) {
    QVector<IndiceAyuda::Entrada> indice;
    for (const char* p : {"apuntes", "apuntes periódicos", "cuenta", "cuenta de origen", "crédito", "Norma 43", "ñandú", "presupuesto"})
        indice.append({QString::fromUtf8(p), {{"tema1.html", "Tema"}}});
    const struct {
        const char* tecleado;
        QStringList quedan;
    } casos[] = {
        {"", {"apuntes", "apuntes periódicos", "cuenta", "cuenta de origen", "crédito", "Norma 43", "ñandú", "presupuesto"}},
        {"a", {"apuntes", "apuntes periódicos"}},
        {"APUNTES ", {"apuntes periódicos"}},  // a blank after the word: keywords of more words
        {"c", {"cuenta", "cuenta de origen", "crédito"}},
        {"cre", {"crédito"}},  // accents aside
        {"CRÉ", {"crédito"}},
        {"  pre", {"presupuesto"}},  // blanks before the first letter count for nothing
        {"n", {"Norma 43"}},         // Ñ is a letter of its own
        {"ñ", {"ñandú"}},
        {"Ñan", {"ñandú"}},
        {"x", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        EXPECT_EQ(palabras(IndiceAyuda::Filtrar(indice, QString::fromUtf8(c.tecleado))), c.quedan);
    }
}

// Only regular files of a page's size are read. A link to /dev/zero in the help folder was read
// without end (memory from 43 MB to 6 GB in 20 s); a FIFO would hold the search; a huge file is no
// page. Each is left out and named with its reason; the other pages' keywords stay.
TEST(IndiceAyudaTest, OnlyRegularFilesOfAPagesSizeAreRead) {
    QTemporaryDir dir;
    pagina(dir, "tema12.html", "<meta name=\"keywords\" content=\"presupuesto\">\n<title>Presupuesto</title>");
    ASSERT_TRUE(LinkTo(QDir(dir.path()).filePath("cero.html"), "/dev/zero"));
    FifoAt fifo(QDir(dir.path()).filePath("fifo.html"), FifoAt::Side::Read);
    ASSERT_TRUE(fifo.made());
    const QString grande = QDir(dir.path()).filePath("grande.html");
    WriteLargeFile(grande, IndiceAyuda::MaxPaginaBytes + 1, "<meta name=\"keywords\" content=\"enorme\">\n");
    QStringList avisos;
    const QVector<IndiceAyuda::Entrada> indice = IndiceAyuda::Leer(dir.path(), &avisos);
    EXPECT_EQ(palabras(indice), QStringList{"presupuesto"});
    EXPECT_EQ(avisos, (QStringList{"cero.html: es un dispositivo, no un archivo normal",
                                   "fifo.html: es una tubería con nombre (FIFO), no un archivo normal",
                                   "grande.html: ocupa más de 1 MB, lo más que puede ocupar"}));
    EXPECT_FALSE(fifo.opened());
}
