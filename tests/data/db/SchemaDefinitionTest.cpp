// The definitions a database may give the program's tables and indexes: those that one of its
// schema versions, an upgrade or an earlier build made, and no other. A restored backup whose
// tables carry a conflict clause, a default, a check, a key or a relation of their own would change
// what every posting does; it is refused, named, and the household file stays as it was.

#include "CraftedArchive.h"
#include "OldDatabases.h"
#include "TestDatabase.h"
#include "VbError.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

// A version-3 database whose statements `cambios` then run (fixed test text).
QByteArray BaseCon(const QString& path, const QString& cambios) {
    {
        DbConnection c(QStringLiteral("Hostil"));
        Schema::CreateDatabase(c, path);
        // Relation enforcement is switched off before the script, so that dropping and recreating
        // a table that other tables refer to, such as CUENTAS or CONCEPTOS, does not run SQLite's
        // implicit delete of its rows against those relations.
        c.SetForeignKeys(false);
        c.ExecuteScript(cambios);
        c.Close();
    }
    // The file is read only after the connection has closed at the end of the block, so the bytes
    // hold every change the script made. They become the VMDB2.mdb entry of a crafted archive.
    return ReadWholeFile(path);
}

// Opens the file on a connection of its own and returns what Schema::ObjetosAjenos reports. Each
// entry names a table or index whose definition is not one the program accepts, and an empty list
// means every definition passed, as comprobar below expects.
QStringList AjenosDe(const QString& path) {
    DbConnection c(QStringLiteral("Comprobar"));
    c.Open(path);
    const QStringList ajenos = Schema::ObjetosAjenos(c);
    c.Close();
    return ajenos;
}

// APUNTES as the program makes it, with one column's definition replaced or something added.
QString Apuntes(const char* columna, const char* definicion, const char* extra = "") {
    // The list mirrors APUNTES as a new file has it. An entry is replaced when its first word
    // equals columna. For example, Apuntes("ImporteAPU", "INTEGER DEFAULT 100") turns "ImporteAPU
    // INTEGER" into "ImporteAPU INTEGER DEFAULT 100". An empty columna matches no entry, so only
    // extra is added.
    QStringList columnas = {QStringLiteral("CodigoAPU INTEGER PRIMARY KEY AUTOINCREMENT"),
                            QStringLiteral("FechaAPU TEXT"),
                            QStringLiteral("ConceptoAPU TEXT COLLATE NOCASE"),
                            QStringLiteral("DescripcionAPU TEXT"),
                            QStringLiteral("ImporteAPU INTEGER"),
                            QStringLiteral("EjercicioAPU INTEGER"),
                            QStringLiteral("NotasAPU TEXT CHECK (length(NotasAPU) <= 255)"),
                            QStringLiteral("CuentaAPU TEXT COLLATE NOCASE")};
    for (QString& c : columnas)
        if (c.section(QLatin1Char(' '), 0, 0) == QLatin1String(columna))
            c = QLatin1String(columna) + QLatin1Char(' ') + QString::fromUtf8(definicion);
    // extra starts with ", " so it lands after the last column inside the parentheses. IndexDdl is
    // appended because dropping APUNTES also drops its indexes. The file then keeps a new file's
    // indexes, and the changed column is the only difference left.
    return QStringLiteral("DROP TABLE APUNTES; CREATE TABLE APUNTES (") + columnas.join(QStringLiteral(", ")) + QString::fromUtf8(extra) +
           QStringLiteral(");") + Schema::IndexDdl();
}

}  // namespace

TEST(SchemaDefinitionTest, ARestoredBackupThatRedefinesTheProgramsTablesOrIndexesIsRefusedByName) {
    // The household file gets one account and one entry. The count at the end shows that no
    // refused restore touched it.
    TestDatabase t;
    t.addAccount(QStringLiteral("CAJA"));
    t.addEntry(QDate(2024, 5, 1), QStringLiteral("TRASPASO"), M("-10"), QStringLiteral("CAJA"));
    QTemporaryDir trabajo;
    // Each case holds a name for the trace, a script run over a fresh version-3 file, and a
    // fragment that the refusal's description must contain.
    const struct {
        const char* name;
        QString cambios;
        const char* said;
    } cases[] = {
        {"a posting deletes the earlier entry of its account", Apuntes("CuentaAPU", "TEXT COLLATE NOCASE UNIQUE ON CONFLICT REPLACE"),
         "la tabla «APUNTES» con la columna «CuentaAPU» definida de otro modo"},
        {"an amount of its own when none is given", Apuntes("ImporteAPU", "INTEGER DEFAULT 100"),
         "la tabla «APUNTES» con la columna «ImporteAPU» definida de otro modo"},
        {"a check that refuses years", Apuntes("EjercicioAPU", "INTEGER CHECK (EjercicioAPU > 2030)"),
         "la tabla «APUNTES» con la columna «EjercicioAPU» definida de otro modo"},
        {"entries without a date silently dropped", Apuntes("FechaAPU", "TEXT NOT NULL ON CONFLICT IGNORE"),
         "la tabla «APUNTES» con la columna «FechaAPU» definida de otro modo"},
        {"another notes limit", Apuntes("NotasAPU", "TEXT CHECK (length(NotasAPU) <= 25)"),
         "la tabla «APUNTES» con la columna «NotasAPU» definida de otro modo"},
        {"deleting an account deletes its entries",
         Apuntes("", "", ", FOREIGN KEY (CuentaAPU) REFERENCES CUENTAS (NombreCUE) ON DELETE CASCADE"),
         "la tabla «APUNTES» con otras restricciones"},
        {"a computed column", Apuntes("", "", ", Doble INTEGER GENERATED ALWAYS AS (ImporteAPU * 2)"),
         "la tabla «APUNTES» con otras columnas"},
        {"the program's relation with another rule",
         QStringLiteral("DROP TABLE APUPER; CREATE TABLE APUPER (CodigoAPP INTEGER PRIMARY KEY AUTOINCREMENT, FechaAPP TEXT, "
                        "ConceptoAPP TEXT COLLATE NOCASE, DescripcionAPP TEXT, ImporteAPP INTEGER, EjercicioAPP INTEGER, "
                        "NotasAPP TEXT CHECK (length(NotasAPP) <= 255), CuentaAPP TEXT COLLATE NOCASE, CONSTRAINT Conceptos_Apuper "
                        "FOREIGN KEY (ConceptoAPP) REFERENCES CONCEPTOS (CodigoCON) ON UPDATE CASCADE ON DELETE SET NULL)"),
         "la tabla «APUPER» con otras restricciones"},
        {"a new concept replaces the old one of its name",
         QStringLiteral("DROP TABLE CONCEPTOS; CREATE TABLE CONCEPTOS (CodigoCON TEXT NOT NULL COLLATE NOCASE PRIMARY KEY ON CONFLICT "
                        "REPLACE, DescripcionCON TEXT, TipoCON TEXT, NotasCON TEXT)"),
         "la tabla «CONCEPTOS» con la columna «CodigoCON» definida de otro modo"},
        {"a table option of its own",
         QStringLiteral("DROP TABLE VERSIONES; CREATE TABLE VERSIONES (VersionVER INTEGER) STRICT; INSERT INTO VERSIONES VALUES (3)"),
         "la tabla «VERSIONES» con otras opciones"},
        {"every posting fails: a unique index under the program's name",
         QStringLiteral("DROP INDEX IX_APUNTES_Ejercicio; CREATE UNIQUE INDEX IX_APUNTES_Ejercicio ON APUNTES (EjercicioAPU, FechaAPU)"),
         "el índice «IX_APUNTES_Ejercicio» con otra definición"},
        {"an index of the program's name over other columns",
         QStringLiteral("DROP INDEX IX_EJERCICIOS; CREATE INDEX IX_EJERCICIOS ON EJERCICIOS (EjercicioEJE DESC)"),
         "el índice «IX_EJERCICIOS» con otra definición"},
        {"the earlier index's name with a condition",
         QStringLiteral("CREATE INDEX IX_APUNTES_Cuenta ON APUNTES (CuentaAPU, EjercicioAPU) WHERE ImporteAPU > 0"),
         "el índice «IX_APUNTES_Cuenta» con otra definición"},
        {"a work table with a key", QStringLiteral("CREATE TABLE TablaTMP (TipoCON TEXT, ConceptoAPU TEXT UNIQUE ON CONFLICT REPLACE)"),
         "la tabla «TablaTMP» con otra definición"},
    };
    // The household file's bytes and the list of files under the program folder are taken once.
    // After each refusal both must match, so a partial write or a file left behind fails the case.
    const QByteArray baseAntes = ReadWholeFile(t.dbPath());
    const QStringList carpetaAntes = FilesBelow(t.programFolder());
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // k gives every case its own database and archive, so no case reads another's file.
        const QString base = trabajo.filePath(QStringLiteral("hostil%1.mdb").arg(++k));
        const QByteArray hostil = BaseCon(base, c.cambios);
        const QString archivo = trabajo.filePath(QStringLiteral("hostil%1.bak").arg(k));
        WriteCraftedArchive(archivo, {{QStringLiteral("VMDB2.mdb"), hostil}});
        QString said;
        qint32 number = 0;
        // Constructing Restauracion is the restore itself. If it does not throw, number stays 0
        // and the check on the error number below fails.
        try {
            CopiaSeguridad::Restauracion r(archivo, t.dbPath());
        } catch (const VbError& e) {
            number = e.number();
            said = e.description();
        }
        EXPECT_EQ(number, ErrNum::InvalidFileFormat);
        // The check uses contains rather than equality, because the description surrounds the
        // named object with further text.
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
        EXPECT_EQ(ReadWholeFile(t.dbPath()), baseAntes) << "the household file is as it was";
        EXPECT_EQ(FilesBelow(t.programFolder()), carpetaAntes);
    }
    // After every case the program's connection still sees the single entry added at the start.
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 1);
}

// Every generation of file the program makes or has made passes: a new one, those of the earlier
// schema versions, one written by another tool with its own case, quotes and blanks, one with
// what earlier builds left behind (their work tables, the index IX_APUNTES_Saldo replaced) and
// SQLite's statistics.
TEST(SchemaDefinitionTest, FilesOfEveryVersionAndEarlierBuildPass) {
    TestEnvironment env;
    QTemporaryDir trabajo;
    // A file passes only if it shows no foreign definitions when opened directly and it also
    // restores without an error into an empty temporary folder. Acceptance is therefore checked
    // both through ObjetosAjenos and through the restore.
    const auto comprobar = [&](const QString& path) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(AjenosDe(path), QStringList());
        const QString archivo = path + QStringLiteral(".bak");
        WriteCraftedArchive(archivo, {{QStringLiteral("VMDB2.mdb"), ReadWholeFile(path)}});
        QTemporaryDir destino;
        EXPECT_NO_THROW(CopiaSeguridad::Restauracion(archivo, destino.filePath(QStringLiteral("VMDB2.mdb"))));
    };
    int k = 0;
    // (An empty version row declares the current version: old tables under it are refused, see
    // ContenidoCopiaTest.)
    for (int version : {0, 1, 2})
        for (auto fila : {OldDatabase::VersionRow::Missing, OldDatabase::VersionRow::Zero, OldDatabase::VersionRow::NoRow}) {
            // Only version 0 is built with each kind of version row; versions 1 and 2 are built
            // only with Missing. That makes five old files, numbered antigua1 to antigua5.
            if (version > 0 && fila != OldDatabase::VersionRow::Missing) continue;
            const QString path = trabajo.filePath(QStringLiteral("antigua%1.mdb").arg(++k));
            OldDatabase::Create(path, version, fila);
            comprobar(path);
        }
    const QString nueva = trabajo.filePath(QStringLiteral("nueva.mdb"));
    // "SELECT 1" changes nothing, so this file is exactly what CreateDatabase writes.
    BaseCon(nueva, QStringLiteral("SELECT 1"));
    comprobar(nueva);

    const QString otraHerramienta = trabajo.filePath(QStringLiteral("otra.mdb"));
    // APUNTES is defined the same way as the program defines it, but written in lower case and
    // with mixed case. It uses double quotes, brackets and backticks around names, an inline
    // comment, a trailing line comment, a tab and extra blanks. It must still read as the
    // program's definition. The indexes are recreated as in Apuntes.
    BaseCon(otraHerramienta,
            QStringLiteral("DROP TABLE APUNTES; create table \"apuntes\"(\n\t\"CodigoAPU\" integer primary key autoincrement, "
                           "[FechaAPU] text, `ConceptoAPU` Text Collate NoCase, /* la descripción */ DescripcionAPU TEXT, "
                           "ImporteAPU INTEGER, EjercicioAPU INTEGER, NotasAPU TEXT CHECK(length( \"NotasAPU\" )<=255), "
                           "CuentaAPU TEXT COLLATE \"NOCASE\"  -- la cuenta\n);") +
                Schema::IndexDdl());
    comprobar(otraHerramienta);

    const QString restos = trabajo.filePath(QStringLiteral("restos.mdb"));
    // The work tables are made with CREATE TABLE AS, as earlier builds made them. IX_APUNTES_Saldo
    // is replaced by IX_APUNTES_Cuenta over plain columns; the refusal test shows the same name
    // with a condition is refused. The inserted account and entry give ANALYZE rows to record in
    // SQLite's statistics tables.
    BaseCon(restos,
            QStringLiteral(
                "CREATE TABLE TempAPU AS SELECT ConceptoAPU, SUM(ImporteAPU) AS SumaImporteAPU FROM APUNTES GROUP BY ConceptoAPU; "
                "CREATE TABLE TempPRE AS SELECT ConceptoPRE, SUM(ImportePRE) AS SumaImportePRE FROM PRESUPUESTO GROUP BY ConceptoPRE; "
                "CREATE TABLE TablaTMP AS SELECT CONCEPTOS.TipoCON, APUNTES.ConceptoAPU, APUNTES.ImporteAPU, APUNTES.FechaAPU, "
                "APUNTES.EjercicioAPU FROM APUNTES, CONCEPTOS WHERE APUNTES.ConceptoAPU = CONCEPTOS.CodigoCON; "
                "DROP INDEX IX_APUNTES_Saldo; CREATE INDEX IF NOT EXISTS IX_APUNTES_Cuenta ON APUNTES (CuentaAPU, EjercicioAPU); "
                "INSERT INTO CUENTAS (NombreCUE) VALUES ('CAJA'); INSERT INTO APUNTES (CuentaAPU) VALUES ('CAJA'); ANALYZE"));
    // The file must pass with all of these leftovers present.
    comprobar(restos);
}

// A keyword in quotes or a letter that only SQLite's case folding tells from an ASCII one makes
// another definition, never the program's: here a key that takes no null any more, and a column
// that is not PassUSU.
TEST(SchemaDefinitionTest, NamesAreReadAsSQLiteReadsThem) {
    TestEnvironment env;
    QTemporaryDir trabajo;
    const QString path = trabajo.filePath(QStringLiteral("parecida.mdb"));
    // Both redefinitions are run in one script over a fresh version-3 file: a quoted NOT in the
    // key of CUENTAS, and a column named PaſsUSU in USUARIOS.
    BaseCon(path, QStringLiteral("DROP TABLE CUENTAS; CREATE TABLE CUENTAS (NombreCUE TEXT \"NOT\" NULL COLLATE NOCASE PRIMARY KEY, "
                                 "NumeroCUE TEXT, TipoCUE TEXT, NotasCUE TEXT);"
                                 "DROP TABLE USUARIOS; CREATE TABLE USUARIOS (NombreUSU TEXT, PaſsUSU TEXT)"));
    // Exactly two descriptions are expected, CUENTAS before USUARIOS. USUARIOS is reported as
    // having other columns rather than a redefined PassUSU, because PaſsUSU is not matched to that
    // name.
    EXPECT_EQ(AjenosDe(path), QStringList({QString::fromUtf8("la tabla «CUENTAS» con la columna «NombreCUE» definida de otro modo"),
                                           QString::fromUtf8("la tabla «USUARIOS» con otras columnas")}));
}
