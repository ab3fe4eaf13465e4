// A restore reads what the backup's database holds, not only how its tables are defined: its
// tables as the version it declares (or that version's upgrades) make them, its version row, every
// value of the household's tables and the autonumbers' counters. A value the program could never
// have written is refused by table, row and column; a refusal names at most ten things, each
// without control characters; the household file stays byte for byte as it was.

#include "CraftedArchive.h"
#include "SecondConnection.h"
#include "TestDatabase.h"
#include "VbError.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/DbConnection.h"
#include "data/db/ModBDDatos.h"
#include "data/db/Schema.h"
#include "data/ledger/BDreg.h"
#include "data/ledger/ModConceptos.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class ContenidoCopiaTest : public ::testing::Test {
protected:
    TestDatabase db;
    QTemporaryDir trabajo;

    void SetUp() override {
        db.addAccount(QStringLiteral("CAJA"));
        db.addAccount(QStringLiteral("CAÑA"));
        db.addConcept(QStringLiteral("LUZ"), QStringLiteral("GASTO"));
        db.addEntry(QDate(2024, 1, 10), QStringLiteral("LUZ"), M("-30"), QStringLiteral("CAJA"));
        db.addEntry(QDate(2024, 2, 10), QStringLiteral("LUZ"), M("-31"), QStringLiteral("CAÑA"));
        Conexion().Execute(
            "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, CuentaAPP) "
            "VALUES ('2024-07-01', 'LUZ', 'Recibo', -600000, 2024, 'CAJA')");
        ModBD::CrearPresupuestoCero(Conexion(), 2024, QStringLiteral("LUZ"));
        Conexion().Execute(
            "INSERT INTO CONCEPTOSLINEAS (ConceptoCONL, ImporteCONL, DescripcionCONL, CuentaCONL) VALUES ('LUZ', 10, 'uno', 'CAJA'), "
            "('LUZ', 20, 'dos', 'CAÑA')");
    }

    // A backup of the test's household whose copy `sql` then changes, as another program would.
    QString copiaCon(const QString& sql, const QString& nombre = QStringLiteral("hostil")) {
        const QString base = trabajo.filePath(nombre + QStringLiteral(".mdb"));
        QFile::remove(base);
        Conexion().Close();
        EXPECT_TRUE(QFile::copy(db.dbPath(), base));
        Conexion().Open(db.dbPath());
        {
            SecondConnection otro(base);
            otro.exec(sql);
        }
        const QString archivo = trabajo.filePath(nombre + QStringLiteral(".bak"));
        WriteCraftedArchive(archivo, {{QStringLiteral("VMDB2.mdb"), ReadWholeFile(base)}});
        return archivo;
    }

    // What the restore of `archivo` over the household says; empty when it accepts it.
    QString rechazo(const QString& archivo) {
        try {
            CopiaSeguridad::Restauracion r(archivo, db.dbPath());
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::InvalidFileFormat) << e.description().toStdString();
            return e.description();
        }
        return QString();
    }

    void restaurar(const QString& archivo) { db.restaurar(archivo); }
};

}  // namespace

TEST_F(ContenidoCopiaTest, ValuesTheProgramCouldNeverWriteAreRefusedByTableRowAndColumn) {
    const struct {
        const char* name;
        const char* sql;
        const char* said;
    } cases[] = {
        {"a text for an amount", "UPDATE APUNTES SET ImporteAPU = 'mucho' WHERE CodigoAPU = 2",
         "APUNTES, fila 2, ImporteAPU: «mucho» no es un importe"},
        {"an amount no money type holds", "UPDATE APUNTES SET ImporteAPU = 1e300 WHERE CodigoAPU = 1",
         "APUNTES, fila 1, ImporteAPU: «1e+300» no es un importe"},
        {"a fraction of a ten-thousandth", "UPDATE APUPER SET ImporteAPP = 0.5", "APUPER, fila 1, ImporteAPP: «0.5» no es un importe"},
        {"a day that does not exist", "UPDATE APUNTES SET FechaAPU = '2026-02-31' WHERE CodigoAPU = 1",
         "APUNTES, fila 1, FechaAPU: «2026-02-31» no es una fecha"},
        {"a date that is no date", "UPDATE APUPER SET FechaAPP = 'garbage'", "APUPER, fila 1, FechaAPP: «garbage» no es una fecha"},
        {"a date of another form", "UPDATE APUNTES SET FechaAPU = '10/01/2024' WHERE CodigoAPU = 1",
         "APUNTES, fila 1, FechaAPU: «10/01/2024» no es una fecha"},
        {"the year 0", "UPDATE APUNTES SET FechaAPU = '0000-01-01' WHERE CodigoAPU = 1",
         "APUNTES, fila 1, FechaAPU: «0000-01-01» no es una fecha"},
        {"a budget month of its own", "UPDATE PRESUPUESTO SET FDesdePRE = '2024-13-01' WHERE rowid = 3",
         "PRESUPUESTO, fila 3, FDesdePRE: «2024-13-01» no es una fecha"},
        {"binary data for a text", "UPDATE APUNTES SET DescripcionAPU = x'00ff' WHERE CodigoAPU = 2",
         "APUNTES, fila 2, DescripcionAPU: un dato binario de 2 bytes en lugar de un texto"},
        {"binary data for a concept's name", "INSERT INTO CONCEPTOS (CodigoCON) VALUES (x'41')",
         "CONCEPTOS, fila 3, CodigoCON: un dato binario de 1 byte en lugar de un texto"},
        {"a text for a year", "UPDATE APUNTES SET EjercicioAPU = 'dos mil' WHERE CodigoAPU = 1",
         "APUNTES, fila 1, EjercicioAPU: «dos mil» no es un número entero"},
        {"an entry of an account that does not exist", "UPDATE APUNTES SET CuentaAPU = 'NADIE' WHERE CodigoAPU = 2",
         "APUNTES, fila 2, CuentaAPU: la cuenta «NADIE» no existe"},
        {"a periodic entry of an account that does not exist", "UPDATE APUPER SET CuentaAPP = ''",
         "APUPER, fila 1, CuentaAPP: la cuenta «» no existe"},
        {"a periodic entry of a concept that does not exist", "UPDATE APUPER SET ConceptoAPP = 'NADA'",
         "APUPER, fila 1, ConceptoAPP: el concepto «NADA» no existe"},
        {"a concept line of an account that does not exist", "UPDATE CONCEPTOSLINEAS SET CuentaCONL = 'OTRA' WHERE CodigoCONL = 2",
         "CONCEPTOSLINEAS, fila 2, CuentaCONL: la cuenta «OTRA» no existe"},
        {"the journal's numbering at its end", "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'APUNTES'",
         "a la tabla APUNTES no le quedan números para nuevas filas (su numeración va por el 9223372036854775807)"},
        {"a numbering close to its end", "UPDATE sqlite_sequence SET seq = 9223372034707292160 WHERE name = 'APUPER'",
         "a la tabla APUPER no le quedan números para nuevas filas"},
        {"a numbering that is no number", "UPDATE sqlite_sequence SET seq = 1e300 WHERE name = 'APUNTES'",
         "la numeración de la tabla APUNTES («1e+300») no es un número que Velmora pueda seguir"},
        {"an entry numbered at the end", "UPDATE APUNTES SET CodigoAPU = 9223372036854775807 WHERE CodigoAPU = 2",
         "a la tabla APUNTES no le quedan números para nuevas filas"},
        {"a version that is a fraction", "UPDATE VERSIONES SET VersionVER = 3.9", "la versión de su base de datos (3.9) no se entiende"},
        {"a version that is a text", "UPDATE VERSIONES SET VersionVER = 'tres'", "la versión de su base de datos («tres») no se entiende"},
        {"a version below 0", "UPDATE VERSIONES SET VersionVER = -1", "la versión de su base de datos (-1) no se entiende"},
        {"two version rows", "INSERT INTO VERSIONES VALUES (3)", "la tabla VERSIONES de su base de datos tiene 2 filas en lugar de una"},
        {"version 3 with the concept lines of version 0",
         "DROP TABLE CONCEPTOSLINEAS; CREATE TABLE CONCEPTOSLINEAS (CodigoCONL INTEGER PRIMARY KEY AUTOINCREMENT, ConceptoCONL TEXT "
         "COLLATE NOCASE, ImporteCONL INTEGER)",
         "la tabla «CONCEPTOSLINEAS» de la versión 0 de la base de datos, en un archivo que dice ser de la versión 3"},
        {"version 2 with the periodic entries of version 1",
         "UPDATE VERSIONES SET VersionVER = 2; DROP TABLE APUPER; CREATE TABLE APUPER (CodigoAPP INTEGER PRIMARY KEY AUTOINCREMENT, "
         "FechaAPP TEXT, ConceptoAPP TEXT COLLATE NOCASE, DescripcionAPP TEXT, ImporteAPP INTEGER, EjercicioAPP INTEGER, NotasAPP TEXT "
         "CHECK (length(NotasAPP) <= 255), CuentaAPP TEXT COLLATE NOCASE)",
         "la tabla «APUPER» de las versiones 0 a 1 de la base de datos, en un archivo que dice ser de la versión 2"},
        {"an empty version with a print buffer of version 2",
         "UPDATE VERSIONES SET VersionVER = NULL; DROP TABLE TMPPRINT; CREATE TABLE TMPPRINT (FechaTMP TEXT, ConceptoTMP TEXT, "
         "DescripcionTMP TEXT, ImporteTMP REAL, SaldoTMP REAL, ImpAltTMP REAL, SdoAltTMP REAL, CuentaTMP TEXT, NotasTMP TEXT)",
         "la tabla «TMPPRINT» de las versiones 0 a 2 de la base de datos, en un archivo que dice ser de la versión 3"},
    };
    const QByteArray baseAntes = ReadWholeFile(db.dbPath());
    const QStringList carpetaAntes = FilesBelow(db.programFolder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archivo = copiaCon(QString::fromUtf8(c.sql));
        const QString said = rechazo(archivo);
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
        EXPECT_TRUE(said.startsWith(QStringLiteral("El archivo '") + archivo + QStringLiteral("' no es una copia de seguridad válida")))
            << said.toStdString();
        EXPECT_EQ(ReadWholeFile(db.dbPath()), baseAntes) << "the household file is as it was";
        EXPECT_EQ(FilesBelow(db.programFolder()), carpetaAntes);
    }
}

// What genuine files hold passes: empty values (files of earlier generations have them), names in
// another case than their account's (files of earlier builds), an entry of a concept the first
// generation's import brought without its concept, a numbering with room left, and a file of
// version 0 whose tables its upgrades have made already.
TEST_F(ContenidoCopiaTest, WhatGenuineFilesHoldIsRestored) {
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"empty values",
         "INSERT INTO APUNTES (CodigoAPU) VALUES (10); INSERT INTO APUPER (CodigoAPP) VALUES (10); "
         "INSERT INTO EJERCICIOS VALUES (NULL); INSERT INTO PRESUPUESTO (ConceptoPRE) VALUES (NULL)"},
        {"names in another case",
         "UPDATE APUNTES SET CuentaAPU = 'caja' WHERE CodigoAPU = 1; UPDATE APUNTES SET CuentaAPU = 'Caña' "
         "WHERE CodigoAPU = 2; UPDATE APUPER SET ConceptoAPP = 'luz', CuentaAPP = 'cAñA'"},
        {"an imported entry of a concept the old file lacked",
         "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) VALUES ('2005-03-01', "
         "'GASOLINA', -10000, 2005, 'Importado de la Versión 1.1 de Velmora', 'CAJA')"},
        {"a numbering with room left", "UPDATE sqlite_sequence SET seq = 9223372034707292159 WHERE name = 'APUNTES'"},
        {"version 0 over current tables", "UPDATE VERSIONES SET VersionVER = 0"},
        {"no version row over current tables", "DELETE FROM VERSIONES"},
        {"an empty version over current tables", "UPDATE VERSIONES SET VersionVER = NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rechazo(copiaCon(QString::fromUtf8(c.sql))), QString());
    }

    // Restored, the file of version 0 whose tables are current keeps its concept lines when its
    // upgrades run: they only write the version row back.
    restaurar(copiaCon(QStringLiteral("UPDATE VERSIONES SET VersionVER = 0")));
    db.prompter.clear();
    ModBD::ComprobarVersionBD();
    EXPECT_EQ(db.prompter.messages().value(0), QStringLiteral("La Base de Datos necesita ser actualizada. ¿Desea Continuar?"));
    EXPECT_EQ(Conexion().Scalar("SELECT VersionVER FROM VERSIONES").toInt(), 3);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM CONCEPTOSLINEAS").toInt(), 2);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUPER").toInt(), 1);
}

// Thousands of things the program never creates, and names that carry line breaks: the message
// names ten, counts the rest, and holds no line of the file's making.
TEST_F(ContenidoCopiaTest, ARefusalNamesAtMostTenThingsAndNoControlCharacters) {
    QString disparadores = QStringLiteral("CREATE TABLE \"NOTAS\nLa copia es válida.\r\n\" (x);");
    for (int i = 0; i < 1000; ++i) disparadores += QStringLiteral("CREATE TRIGGER d%1 AFTER INSERT ON APUNTES BEGIN SELECT 1; END;").arg(i);
    const QString objetos = rechazo(copiaCon(disparadores, QStringLiteral("objetos")));
    EXPECT_TRUE(objetos.contains(QStringLiteral("la tabla «NOTAS?La copia es válida.??»"))) << objetos.toStdString();
    EXPECT_TRUE(objetos.contains(QStringLiteral("el disparador «d8» y 991 más."))) << objetos.toStdString();
    EXPECT_FALSE(objetos.contains(QStringLiteral("«d9»")));
    EXPECT_FALSE(objetos.contains(QLatin1Char('\n')) || objetos.contains(QLatin1Char('\r')));

    const QString valores = rechazo(copiaCon(QStringLiteral("UPDATE APUNTES SET DescripcionAPU = x'00'; "
                                                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                                                            "INSERT INTO APUNTES (ImporteAPU, NotasAPU) SELECT 'mal' || char(10) || i, "
                                                            "'nota' FROM n"),
                                             QStringLiteral("valores")));
    EXPECT_TRUE(
        valores.contains(QStringLiteral("APUNTES, fila 1, DescripcionAPU: un dato binario de 1 byte en lugar de un texto; "
                                        "APUNTES, fila 2, DescripcionAPU")))
        << valores.toStdString();
    EXPECT_TRUE(valores.contains(QStringLiteral("APUNTES, fila 3, ImporteAPU: «mal?1» no es un importe"))) << valores.toStdString();
    EXPECT_TRUE(valores.contains(QStringLiteral(" y 492 más."))) << valores.toStdString();
    EXPECT_FALSE(valores.contains(QLatin1Char('\n')));
}

// A backup made while the database was "VMDB2.mdb" is restored after the options point at
// "casa.mdb": it is checked as any other and takes the configured name. The restored file, as
// the program's other files, is readable by its owner only, whatever the file it replaces allowed.
TEST_F(ContenidoCopiaTest, AGenuineBackupOfAnotherFileNameIsRestoredUnderTheConfiguredOneForItsOwnerOnly) {
    CopiaSeguridad::Crear(Conexion(), trabajo.filePath("copia.bak"), QStringLiteral("VMDB2.mdb"));
    const QString casa = db.path(QStringLiteral("casa.mdb"));
    {
        DbConnection otra(QStringLiteral("otra"));
        Schema::CreateDatabase(otra, casa);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(casa).constData(), 0644), 0);
    {
        CopiaSeguridad::Restauracion r(trabajo.filePath("copia.bak"), casa);
        r.Sustituir();
    }
    EXPECT_EQ(FilesBelow(db.programFolder()), QStringList({"VMDB2.mdb", "casa.mdb"}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(casa).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    DbConnection restaurada(QStringLiteral("restaurada"));
    restaurada.Open(casa);
    EXPECT_EQ(restaurada.Scalar("SELECT count(*) FROM APUNTES").toInt(), 2);
    EXPECT_EQ(restaurada.Scalar("SELECT count(*) FROM CUENTAS").toInt(), 2);
}

// A backup whose accounts and concepts kept the case they were typed in: one of an earlier build,
// or one that says it is current (its mark that of this build) because another program wrote it.
// Restored, its names are upper-cased with the rows that name them, and the entries join their
// concept and account, those posted afterwards too. Two concepts that would become one are offered
// names of their own, as at the opening of such a database: No leaves the household as it was,
// Yes restores the backup with them.
TEST_F(ContenidoCopiaTest, ABackupWithNamesTheProgramNeverWritesGetsThemWhateverItsMarkAndTwoThatBecomeOneAreOfferedNewNames) {
    for (const int marca : {0, DbConnection::FormatoNombres}) {
        SCOPED_TRACE(marca);
        const QString conNombres =
            QStringLiteral(
                "INSERT INTO CONCEPTOS (CodigoCON, TipoCON) VALUES ('Alimentación', 'GASTO'), ('Año', 'GASTO'); "
                "INSERT INTO CUENTAS (NombreCUE) VALUES ('Ñandú'), ('año'); "
                "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, ImporteAPU, EjercicioAPU, CuentaAPU) VALUES "
                "('2024-03-01', 'ALIMENTACIÓN', -10000, 2024, 'ÑANDÚ'), ('2024-03-02', 'Alimentación', -20000, 2024, 'Ñandú'), "
                "('2024-03-03', 'Año', 70000, 2024, 'año'); "
                "INSERT INTO APUPER (FechaAPP, ConceptoAPP, ImporteAPP, EjercicioAPP, CuentaAPP) VALUES "
                "('2024-09-01', 'Alimentación', -30000, 2024, 'Ñandú'); "
                "PRAGMA user_version = %1")
                .arg(marca);
        const QByteArray baseAntes = ReadWholeFile(db.dbPath());
        const QString dos =
            copiaCon(conNombres + QStringLiteral("; INSERT INTO CONCEPTOS (CodigoCON) VALUES ('AÑO')"), QStringLiteral("dos"));
        const QString carpeta = QFileInfo(db.dbPath()).path();
        const QStringList archivos = FilesBelow(carpeta);
        db.prompter.answer(Vb::No);
        try {
            CopiaSeguridad::Restauracion r(dos, db.dbPath());
            ADD_FAILURE() << "restored after No";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::UserInterrupt) << e.description().toStdString();
        }
        const QStringList preguntas = db.prompter.messages();
        ASSERT_EQ(preguntas.size(), 1);
        EXPECT_TRUE(preguntas[0].startsWith(
            QStringLiteral("La copia de seguridad ") + dos +
            QStringLiteral(" tiene conceptos que solo se distinguen por sus mayúsculas y minúsculas («Año» y «AÑO»), que Velmora no "
                           "puede tener por separado")))
            << preguntas[0].toStdString();
        EXPECT_TRUE(preguntas[0].contains(QStringLiteral("«AÑO» pasará a llamarse «AÑO (2)»")));
        EXPECT_TRUE(preguntas[0].endsWith(QStringLiteral("¿Desea cambiar esos nombres y restaurar la copia de seguridad?")));
        EXPECT_EQ(db.prompter.calls[0].style, Vb::YesNo | Vb::Question);
        EXPECT_EQ(ReadWholeFile(db.dbPath()), baseAntes);
        EXPECT_EQ(FilesBelow(carpeta), archivos);  // the work copy went with the answer

        db.prompter.clear();
        db.prompter.answer(Vb::Yes);
        restaurar(dos);
        EXPECT_EQ(db.prompter.messageCount(), 1);
        EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON IN ('AÑO', 'AÑO (2)') COLLATE BINARY").toInt(), 2);
        EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES WHERE ConceptoAPU = 'AÑO' COLLATE BINARY").toInt(), 1);
        Conexion().Close();
        WriteWholeFile(db.dbPath(), baseAntes);
        Conexion().Open(db.dbPath());
        db.prompter.clear();

        restaurar(copiaCon(conNombres));
        EXPECT_EQ(Conexion()
                      .Scalar("SELECT count(*) FROM APUNTES a JOIN CONCEPTOS c ON a.ConceptoAPU = c.CodigoCON "
                              "WHERE c.CodigoCON = 'ALIMENTACIÓN'")
                      .toInt(),
                  2);
        EXPECT_TRUE(ModConceptos::TieneApuntes(QStringLiteral("ALIMENTACIÓN")));
        EXPECT_TRUE(ModConceptos::TieneApuntesPeriodicos(QStringLiteral("ALIMENTACIÓN")));
        EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM CUENTAS WHERE NombreCUE IN ('ÑANDÚ', 'AÑO') COLLATE BINARY").toInt(), 2);
        // An entry posted now goes to the account that was "año", with the one it had.
        BDreg().AnadirApunte(QDate(2024, 3, 4), QStringLiteral("año"), QStringLiteral("x"), QStringLiteral("GASTO"), M("2"), QString(),
                             QStringLiteral("año"));
        EXPECT_EQ(Module1::SaldoActual(QStringLiteral("AÑO")), M("5"));
        EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'AÑO' AND ConceptoAPU = 'AÑO'").toInt(), 2);
        // Back to the household of the test for the next mark.
        Conexion().Close();
        WriteWholeFile(db.dbPath(), baseAntes);
        Conexion().Open(db.dbPath());
    }
}
