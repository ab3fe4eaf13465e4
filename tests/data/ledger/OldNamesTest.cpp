// An older file whose upgrades the user declined keeps the names an earlier build wrote ("año",
// "ñu"), which SQLite's NOCASE does not take for their stored form ("AÑO", "ÑU"). Its accounts and
// concepts are what they were: a name typed beside one of them is a duplicate, and each of them is
// read, edited and deleted with every row that names it, in whatever case that row spells it.

#include "CraftedArchive.h"
#include "OldDatabases.h"
#include "SecondConnection.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/ledger/ModConceptos.h"
#include "data/ledger/ModCuentas.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>

namespace {

const QString kPregunta = QStringLiteral("La Base de Datos necesita ser actualizada. ¿Desea Continuar?");

class OldNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.session.startAsAnonymousUser();
        SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, "BaseDeDatos", dbPath());
        OldDatabase::Create(dbPath(), 2);
        {
            // As the earlier build left them: accounts and concepts as typed; the rows that name
            // them as typed too, or upper-cased.
            SecondConnection antigua(dbPath());
            antigua.exec(QString::fromUtf8(
                "INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('año', 'Efectivo'), ('ñandú', 'Efectivo');"
                "INSERT INTO CONCEPTOS (CodigoCON, TipoCON) VALUES ('ñu', 'GASTO'), ('ñame', 'GASTO');"
                "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) VALUES "
                "('2024-05-01', 'ÑU', 'x', -10000, 2024, '', 'año'), ('2024-05-02', 'ñu', 'y', -20000, 2024, '', 'AÑO');"
                "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, CuentaAPP) VALUES "
                "('2024-09-01', 'ñu', 'p', -5000, 2024, '', 'AÑO');"
                "INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES "
                "('ñu', 0, '2024-01-01', 2024), ('ÑU', 0, '2024-02-01', 2024), ('ñame', 0, '2024-01-01', 2024);"));
        }
        abrirSinActualizar();
    }
    void TearDown() override { Conexion().Close(); }

    void abrirSinActualizar() {
        env.prompter.clear();
        env.prompter.answer(Vb::No);
        ModBD::AbrirConexion();
        ASSERT_TRUE(Conexion().IsOpen()) << env.prompter.messages().join("\n").toStdString();
        ASSERT_EQ(env.prompter.messages(), QStringList{kPregunta});
        ASSERT_EQ(Conexion().Scalar("SELECT VersionVER FROM VERSIONES").toInt(), 2);
    }

    QString dbPath() const { return env.path("VMDB2.mdb"); }
    // How many rows of `sql` (which counts them), names compared byte for byte.
    int filas(const char* sql) { return Conexion().Scalar(QString::fromUtf8(sql)).toInt(); }

    TestEnvironment env;
};

ModCuentas::Cuenta cuenta(const char* nombre) {
    return {QString::fromUtf8(nombre), QString(), QStringLiteral("Efectivo"), QStringLiteral("nueva"), {}};
}
ModConceptos::Concepto concepto(const char* codigo) {
    return {QString::fromUtf8(codigo), QStringLiteral("d"), QStringLiteral("GASTO"), QStringLiteral("nuevo")};
}

}  // namespace

// "año" or "AÑO" typed beside the stored "año", as a new account or as another account's new name,
// is the duplicate it is, and the file is left byte for byte as it was; so the next start opens
// the household, which two names that differ only in case would have it refuse.
TEST_F(OldNamesTest, ANameTypedBesideOneOfAnEarlierBuildIsADuplicateAndTheNextStartOpens) {
    const QByteArray antes = ReadWholeFile(dbPath());
    for (const char* nombre : {"año", "AÑO", "Año", "aÑo"}) {
        SCOPED_TRACE(nombre);
        EXPECT_FALSE(ModCuentas::Alta(cuenta(nombre)));
        EXPECT_FALSE(ModCuentas::Modificar(QStringLiteral("CAJA"), cuenta(nombre)));
    }
    for (const char* codigo : {"ñu", "ÑU", "Ñu"}) {
        SCOPED_TRACE(codigo);
        EXPECT_FALSE(ModConceptos::Alta(concepto(codigo), 2024));
        EXPECT_FALSE(ModConceptos::Modificar(QStringLiteral("NOMINA"), concepto(codigo)));
    }
    EXPECT_EQ(ReadWholeFile(dbPath()), antes);

    Conexion().Close();
    abrirSinActualizar();
    EXPECT_EQ(ReadWholeFile(dbPath()), antes);
}

// The account "año" is read whatever case it is asked for in; its entries and periodic entries,
// "año" or "AÑO", keep it from being deleted and follow it when it is renamed; an account of the
// earlier build that nothing names is deleted.
TEST_F(OldNamesTest, AnAccountOfAnEarlierBuildIsReadEditedAndDeletedWithTheRowsThatNameIt) {
    for (const char* pedida : {"año", "AÑO"}) {
        SCOPED_TRACE(pedida);
        const std::optional<ModCuentas::Cuenta> leida = ModCuentas::Leer(QString::fromUtf8(pedida));
        ASSERT_TRUE(leida);
        EXPECT_EQ(leida->nombre, QString::fromUtf8("año"));
        EXPECT_EQ(leida->tipo, QStringLiteral("Efectivo"));
        EXPECT_TRUE(ModCuentas::TieneApuntes(QString::fromUtf8(pedida)));
        EXPECT_TRUE(ModCuentas::TieneApuntesPeriodicos(QString::fromUtf8(pedida)));
    }
    EXPECT_FALSE(ModCuentas::TieneApuntes(QString::fromUtf8("ñandú")));

    ASSERT_TRUE(ModCuentas::Modificar(QString::fromUtf8("año"), cuenta("Año viejo")));
    EXPECT_EQ(filas("SELECT count(*) FROM CUENTAS WHERE NombreCUE = 'AÑO VIEJO' COLLATE BINARY AND NotasCUE = 'nueva'"), 1);
    EXPECT_EQ(filas("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'AÑO VIEJO' COLLATE BINARY"), 2);
    EXPECT_EQ(filas("SELECT count(*) FROM APUPER WHERE CuentaAPP = 'AÑO VIEJO' COLLATE BINARY"), 1);
    EXPECT_EQ(filas("SELECT count(*) FROM CUENTAS WHERE NombreCUE IN ('año', 'AÑO') COLLATE BINARY"), 0);

    ModCuentas::Borrar(QString::fromUtf8("ÑANDÚ"));
    EXPECT_EQ(filas("SELECT count(*) FROM CUENTAS WHERE NombreCUE = 'ñandú' COLLATE BINARY"), 0);
    EXPECT_EQ(filas("SELECT count(*) FROM CUENTAS"), 3);
}

// The same for the concept "ñu": its entries, periodic entries and budget rows, in either case,
// follow a rename; deleting "ñame" takes its budget rows with it.
TEST_F(OldNamesTest, AConceptOfAnEarlierBuildIsReadEditedAndDeletedWithTheRowsThatNameIt) {
    for (const char* pedido : {"ñu", "ÑU"}) {
        SCOPED_TRACE(pedido);
        const std::optional<ModConceptos::Concepto> leido = ModConceptos::Leer(QString::fromUtf8(pedido));
        ASSERT_TRUE(leido);
        EXPECT_EQ(leido->codigo, QString::fromUtf8("ñu"));
        EXPECT_TRUE(ModConceptos::TieneApuntes(QString::fromUtf8(pedido)));
        EXPECT_TRUE(ModConceptos::TieneApuntesPeriodicos(QString::fromUtf8(pedido)));
    }
    EXPECT_FALSE(ModConceptos::TieneApuntes(QString::fromUtf8("ñame")));

    ASSERT_TRUE(ModConceptos::Modificar(QString::fromUtf8("ñu"), concepto("ñu salvaje")));
    EXPECT_EQ(filas("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'ÑU SALVAJE' COLLATE BINARY AND NotasCON = 'nuevo'"), 1);
    EXPECT_EQ(filas("SELECT count(*) FROM APUNTES WHERE ConceptoAPU = 'ÑU SALVAJE' COLLATE BINARY"), 2);
    EXPECT_EQ(filas("SELECT count(*) FROM APUPER WHERE ConceptoAPP = 'ÑU SALVAJE' COLLATE BINARY"), 1);
    EXPECT_EQ(filas("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'ÑU SALVAJE' COLLATE BINARY"), 2);

    ModConceptos::Borrar(QString::fromUtf8("ÑAME"));
    EXPECT_EQ(filas("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'ñame' COLLATE BINARY"), 0);
    EXPECT_EQ(filas("SELECT count(*) FROM PRESUPUESTO WHERE ConceptoPRE = 'ñame' COLLATE BINARY"), 0);
    EXPECT_EQ(filas("SELECT count(*) FROM PRESUPUESTO"), 2);
}
