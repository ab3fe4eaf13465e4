/*
 * Tests cVcard, which builds a vCard's text from its fields with Texto and writes it to a file
 * with Guardar. Written files are compared byte for byte with golden files, while single
 * properties are checked through lines(), which splits on LF and drops the CR. Escaping is checked
 * per version so no field value can add or end a property. Refused or impossible writes must raise
 * a VbError and leave the earlier file untouched.
 */
#include "DiscoQueFalla.h"
#include "TestEnvironment.h"
#include "VbError.h"
#include "cVcard.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace {
// A missing golden file gives a marker text that no written card equals, so two failed reads
// cannot compare equal.
QByteArray golden(const char* name) {
    QFile f(QStringLiteral(VELMORA_TEST_DIR "/formats/golden/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing golden file)");
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of a card as written (CR LF ends each one).
QList<QByteArray> lines(const QByteArray& card) {
    // The closing CR LF leaves an empty last piece, removed so size() counts only real lines; a
    // bare LF inside a value would also split here.
    QList<QByteArray> out = card.split('\n');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    for (QByteArray& l : out) {
        if (l.endsWith('\r')) l.chop(1);
    }
    return out;
}

// A card with every field set, non-ASCII letters and three e-mail addresses, used for the full
// golden file and the disk-failure test.
cVcard ana() {
    cVcard c;
    c.Apellidos = QStringLiteral("García Pérez");
    c.PrimerNombre = QStringLiteral("Ana");
    c.SegundoNombre = QStringLiteral("María");
    c.Titulo = QStringLiteral("Dra.");
    c.NombreMostrado = QStringLiteral("Ana García");
    c.SobreNombre = QStringLiteral("Anita");
    c.Organizacion = QStringLiteral("Cuentas Claras S.L.");
    c.Departamento = QStringLiteral("Contabilidad");
    c.Puesto = QStringLiteral("Jefa de administración");
    c.Notas = QStringLiteral("Cliente desde 2001, paga en €");
    c.TelefonoNegocio = QStringLiteral("+34 910 000 001");
    c.Telefono = QStringLiteral("+34 910 000 002");
    c.Movil = QStringLiteral("+34 600 000 003");
    c.FaxNegocio = QStringLiteral("+34 910 000 004");
    c.Fax = QStringLiteral("+34 910 000 005");
    c.DireccionNegocio = QStringLiteral("Calle Mayor 1");
    c.OficinaNegocio = QStringLiteral("Planta 3");
    c.CiudadNegocio = QStringLiteral("Madrid");
    c.EstadoNegocio = QStringLiteral("Madrid");
    c.CPostalNegocio = QStringLiteral("28013");
    c.PaisNegocio = QStringLiteral("España");
    c.Direccion = QStringLiteral("Avenida del Puerto 22");
    c.Ciudad = QStringLiteral("Valencia");
    c.Estado = QStringLiteral("Valencia");
    c.CPostal = QStringLiteral("46023");
    c.Pais = QStringLiteral("España");
    c.Sexo = Femenino;
    c.Url = QStringLiteral("http://ana.example");
    c.UrlNegocio = QStringLiteral("https://cuentasclaras.example");
    c.FNacimiento = QDate(1975, 4, 9);
    c.Email = QStringList{"ana@ejemplo.example", "ana.garcia@cuentasclaras.example", "anita@correo.example"};
    return c;
}
}  // namespace

TEST(VcardTest, FilesMatchTheGoldenCards) {
    QTemporaryDir dir;
    const QString nueva = dir.filePath("nueva.vcf");
    // A default card must give the empty golden card; the third save shows Guardar replaces an
    // existing file rather than appending.
    cVcard().Guardar(nueva);
    EXPECT_EQ(readAll(nueva), golden("vcard_nueva.vcf"));

    const QString completa = dir.filePath("completa.vcf");
    ana().Guardar(completa);
    EXPECT_EQ(readAll(completa), golden("vcard_completa.vcf"));

    // Saving again replaces the file whole with the current values.
    cVcard().Guardar(completa);
    EXPECT_EQ(readAll(completa), golden("vcard_nueva.vcf"));
}

TEST(VcardTest, VersionGenderAndBirthDate) {
    cVcard c;
    // Texto takes the version as text; the second line is VERSION, and the 18-line count shows the
    // version changes nothing else on an empty card.
    QList<QByteArray> l = lines(c.Texto(QStringLiteral("3.0")));
    EXPECT_EQ(l.value(1), "VERSION:3.0");
    EXPECT_EQ(l.size(), 18);  // nothing else changes

    c.Sexo = Masculino;
    c.FNacimiento = QDate(2001, 12, 31);
    l = lines(c.Texto());
    EXPECT_TRUE(l.contains("X-WEB-GENDER:2"));
    EXPECT_TRUE(l.contains("BDAY:20011231"));
    c.Sexo = -3;  // any value is kept and written
    EXPECT_TRUE(lines(c.Texto()).contains("X-WEB-GENDER:-3"));
}

// Only Notas is set, which is the card's eighth line. In 2.1, semicolons and backslashes get a
// backslash and commas stay. A CR or LF turns the value quoted-printable, with each break as
// =0D=0A and '=' as =3D. From 3.0 on, a break becomes \n and commas are escaped. The count and the
// single END:VCARD prove no row adds a line.
TEST(VcardTest, ValuesAreEscapedSoNoneCanAddALine) {
    struct Row {
        const char* name;
        const char* version;
        QString notas;
        QByteArray noteLine;
    } rows[] = {
        {"a plain value", "2.1", "hola", "NOTE:hola"},
        {"a semicolon", "2.1", "uno;dos", "NOTE:uno\\;dos"},
        {"a backslash", "2.1", "c:\\dir", "NOTE:c:\\\\dir"},
        {"a comma stays in 2.1", "2.1", "uno, dos", "NOTE:uno, dos"},
        {"a line break in 2.1 is quoted-printable", "2.1", "uno\r\ndos=3", "NOTE;ENCODING=QUOTED-PRINTABLE:uno=0D=0Ados=3D3"},
        {"a lone LF in 2.1", "2.1", "uno\ndos", "NOTE;ENCODING=QUOTED-PRINTABLE:uno=0D=0Ados"},
        {"an attempt to add a property in 2.1", "2.1", "x\r\nEMAIL;PREF;INTERNET:malo@x.example",
         "NOTE;ENCODING=QUOTED-PRINTABLE:x=0D=0AEMAIL\\;PREF\\;INTERNET:malo@x.example"},
        {"a line break from 3.0 on", "3.0", "uno\r\ndos", "NOTE:uno\\ndos"},
        {"a comma from 3.0 on", "3.0", "uno, dos", "NOTE:uno\\, dos"},
        {"an attempt to add a property in 3.0", "3.0", "x\rEND:VCARD", "NOTE:x\\nEND:VCARD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cVcard c;
        c.Notas = row.notas;
        const QList<QByteArray> l = lines(c.Texto(QString::fromLatin1(row.version)));
        EXPECT_EQ(l.size(), 18);
        EXPECT_EQ(l.value(7), row.noteLine);
        EXPECT_EQ(l.count("END:VCARD"), 1);
    }
}

// In N and ADR, a semicolon inside a part is escaped so the parts keep their places. A line break
// in any part, or in an e-mail, makes that property quoted-printable. Only the first e-mail
// carries PREF, and END:VCARD stays the last of 20 lines.
TEST(VcardTest, ASeparatorInsideAPartDoesNotShiftTheOthers) {
    cVcard c;
    c.Apellidos = QStringLiteral("Ruiz;Gil");
    c.PrimerNombre = QStringLiteral("Luis");
    c.Ciudad = QStringLiteral("Sevilla\r\nEMAIL:malo@x.example");
    c.Email = QStringList{"bueno@x.example", "otro@x.example\r\nEND:VCARD"};
    const QList<QByteArray> l = lines(c.Texto());
    EXPECT_EQ(l.value(2), "N:Ruiz\\;Gil;Luis;;");
    EXPECT_EQ(l.value(14), "ADR;HOME;ENCODING=QUOTED-PRINTABLE:;;;Sevilla=0D=0AEMAIL:malo@x.example;;;");
    EXPECT_EQ(l.value(17), "EMAIL;PREF;INTERNET:bueno@x.example");
    EXPECT_EQ(l.value(18), "EMAIL;INTERNET;ENCODING=QUOTED-PRINTABLE:otro@x.example=0D=0AEND:VCARD");
    EXPECT_EQ(l.value(19), "END:VCARD");
    EXPECT_EQ(l.size(), 20);
}

// Guardar raises PathNotFound for a missing folder and PathFileAccess when the path is itself a
// folder.
TEST(VcardTest, APathThatCannotBeWrittenRaises) {
    QTemporaryDir dir;
    struct Row {
        const char* name;
        QString path;
        qint32 number;
    } rows[] = {
        {"a folder that does not exist", dir.filePath("no/existe/tarjeta.vcf"), ErrNum::PathNotFound},
        {"a path that is a folder", dir.path(), ErrNum::PathFileAccess},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            cVcard().Guardar(row.path);
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), row.number);
        }
    }
}

// A card the disk refuses, at once or in its last bytes, keeps the card that was there.
TEST(VcardTest, ACardTheDiskRefusesKeepsTheOneThatWasThere) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath("ana.vcf");
    ana().Guardar(ruta);
    QFile antes(ruta);
    ASSERT_TRUE(antes.open(QIODevice::ReadOnly));
    const QByteArray tarjeta = antes.readAll();
    cVcard otra = ana();
    // 300 more characters of notes make the new card longer than the old. With the old card's size
    // as the allowance, the write is refused in its last bytes.
    otra.Notas = QString(300, QChar('n'));
    for (const long long permitidos : {0LL, qint64(tarjeta.size())}) {
        SCOPED_TRACE(permitidos);
        DiscoQueFalla disco(dir.path(), permitidos, ENOSPC);
        try {
            otra.Guardar(ruta);
            ADD_FAILURE() << "written on a full disk";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::PathFileAccess);
            // ENOSPC is described as "disco lleno", with the full path.
            EXPECT_EQ(e.description(), "No se ha podido escribir el archivo " + ruta + ": disco lleno.");
        }
        QFile despues(ruta);
        ASSERT_TRUE(despues.open(QIODevice::ReadOnly));
        // The old card must survive whole, and no temporary or hidden file may stay beside it.
        EXPECT_EQ(despues.readAll(), tarjeta);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ana.vcf"});
    }
}

// Leer reads nothing: it shows one OK-only message and leaves every field as it was.
TEST(VcardTest, ReadingIsNotProvided) {
    TestEnvironment env;
    cVcard c;
    c.Apellidos = QStringLiteral("Sin Cambios");
    c.Leer(QStringLiteral("/tmp/cualquiera.vcf"));
    ASSERT_EQ(env.prompter.calls.size(), 1);
    EXPECT_EQ(env.prompter.calls[0].prompt, QStringLiteral("Función en desarrollo"));
    EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly);
    EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("utilQRZ"));
    EXPECT_EQ(c.Apellidos, QStringLiteral("Sin Cambios"));
}
