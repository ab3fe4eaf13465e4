// Moving the settings of the old shared layout into the per-user layout.

#include "OldDatabases.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "data/base/AppInfo.h"
#include "data/db/DbConnection.h"
#include "data/db/Schema.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "data/program/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

QString get(const QString& section, const QString& key) { return SettingsStore::GetSetting(App::Title, section, key, "<falta>"); }
void put(const QString& section, const QString& key, const QString& value) { SettingsStore::SaveSetting(App::Title, section, key, value); }

class SettingsMigrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.session.startAsAnonymousUser();
        env.session.setSeccionUsuario(QString());  // named only after the migration
    }
    void TearDown() override { Conexion().Close(); }

    // A current database at `path` whose legacy users table holds two users.
    void makeDatabaseWithUsers(const QString& path) {
        DbConnection db(QStringLiteral("maker"));
        Schema::CreateDatabase(db, path);
        db.Execute("INSERT INTO USUARIOS (NombreUSU, PassUSU) VALUES ('ana', 'secreto'), ('Luis', 'Clave')");
    }

    TestEnvironment env;
};

}  // namespace

TEST_F(SettingsMigrationTest, WithoutLoginsTheDatabasePathGoesToTheAnonymousUser) {
    struct Case {
        const char* name;
        QString usuarios;  // "" = no such key
        QString legacyPath;
        QString expectedPath;
    };
    const QList<Case> cases = {
        {"old path", "0", "D:/Cuentas/casa.mdb", "D:/Cuentas/casa.mdb"},
        // A new installation has nothing to move: the first start then creates the database.
        {"no path", "", "", "<falta>"},
        // A switch that is no number counts as its default: logins off.
        {"switch not a number", "sí", "/datos/casa.mdb", "/datos/casa.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (SettingsStore::SectionExists(App::Title, "Settings")) SettingsStore::DeleteSection(App::Title, "Settings");
        if (SettingsStore::SectionExists(App::Title, "DESCONOCIDO")) SettingsStore::DeleteSection(App::Title, "DESCONOCIDO");
        if (!c.usuarios.isEmpty()) put("Settings", "Usuarios", c.usuarios);
        if (!c.legacyPath.isEmpty()) put("Settings", "BaseDeDatos", c.legacyPath);
        put("Settings", "RegVer", "0");

        ModBD::ActualizarRegistroA1();
        EXPECT_EQ(get("DESCONOCIDO\\Settings", "BaseDeDatos"), c.expectedPath);
        EXPECT_EQ(get("Settings", "BaseDeDatos"), QStringLiteral("<falta>"));
        EXPECT_EQ(get("Settings", "RegVer"), QStringLiteral("1"));
        EXPECT_TRUE(env.prompter.calls.isEmpty());
        EXPECT_FALSE(Conexion().IsOpen());  // the database is opened later, by the start-up
    }
}

TEST_F(SettingsMigrationTest, WithLoginsEveryOldUserGetsAHashedPasswordAndTheDatabase) {
    const QString path = env.path("casa.mdb");
    makeDatabaseWithUsers(path);
    put("Settings", "Usuarios", "1");
    put("Settings", "BaseDeDatos", path);

    ModBD::ActualizarRegistroA1();
    EXPECT_EQ(Module1::session().SeccionUsuario, QStringLiteral("Settings"));
    const auto users = SettingsStore::GetAllSettings(App::Title, "Usuarios");
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].first, QStringLiteral("ANA"));
    EXPECT_EQ(users[1].first, QStringLiteral("LUIS"));
    EXPECT_TRUE(PasswordHash::IsHash(users[0].second));
    EXPECT_TRUE(PasswordHash::Verify(users[0].second, "secreto"));
    EXPECT_TRUE(PasswordHash::Verify(users[0].second, "SECRETO"));  // the login compares without case
    EXPECT_FALSE(PasswordHash::Verify(users[0].second, "Clave"));
    EXPECT_TRUE(PasswordHash::Verify(users[1].second, "clave"));
    EXPECT_EQ(get("ana\\Settings", "BaseDeDatos"), path);
    EXPECT_EQ(get("LUIS\\Settings", "BaseDeDatos"), path);
    EXPECT_EQ(get("Settings", "BaseDeDatos"), QStringLiteral("<falta>"));
    EXPECT_EQ(get("Settings", "RegVer"), QStringLiteral("1"));
    // No password is left in clear.
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM USUARIOS WHERE PassUSU IS NOT NULL").toInt(), 0);
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM USUARIOS").toInt(), 2);

    // Should the migration run once more, the cleared rows do not replace the users' passwords.
    put("Settings", "BaseDeDatos", path);
    ModBD::ActualizarRegistroA1();
    EXPECT_TRUE(PasswordHash::Verify(SettingsStore::GetSetting(App::Title, "Usuarios", "ANA"), "secreto"));
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}

// An old user is brought under its name's one form, as the users window stores it: " luis " is
// LUIS, with LUIS's sections. A name no user can have (blanks alone, a shared section's) is left
// out, and writes into no section of another.
TEST_F(SettingsMigrationTest, OldUsersAreBroughtUnderTheirNamesOneForm) {
    const QString path = env.path("casa.mdb");
    {
        DbConnection db(QStringLiteral("maker"));
        Schema::CreateDatabase(db, path);
        db.Execute(
            "INSERT INTO USUARIOS (NombreUSU, PassUSU) VALUES (' luis ', 'clave'), ('Settings', 'x'), ('   ', 'y'), "
            "('usuarios', 'z')");
    }
    put("Settings", "Usuarios", "1");
    put("Settings", "BaseDeDatos", path);
    ModBD::ActualizarRegistroA1();
    const auto users = SettingsStore::GetAllSettings(App::Title, "Usuarios");
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].first, QStringLiteral("LUIS"));
    EXPECT_TRUE(PasswordHash::Verify(users[0].second, "clave"));
    EXPECT_EQ(get("LUIS\\Settings", "BaseDeDatos"), path);
    EXPECT_EQ(SettingsStore::ChildSections(App::Title, "Settings"), QStringList());
    EXPECT_EQ(SettingsStore::ChildSections(App::Title, "Usuarios"), QStringList());
    EXPECT_EQ(SettingsStore::ChildSections(App::Title), (QStringList{"Settings", "Usuarios", "LUIS"}));
}

TEST_F(SettingsMigrationTest, WithLoginsAndNoUsersTableThereAreNoUsersToMove) {
    const QString path = env.path("VMDB2.mdb");
    {
        DbConnection db(QStringLiteral("maker"));
        Schema::CreateDatabase(db, path);
        db.ExecuteScript("DROP TABLE USUARIOS");
    }
    put("Settings", "Usuarios", "1");
    ModBD::ActualizarRegistroA1();  // default path: the program folder's VMDB2.mdb
    EXPECT_TRUE(SettingsStore::GetAllSettings(App::Title, "Usuarios").isEmpty());
    EXPECT_EQ(get("Settings", "RegVer"), QStringLiteral("1"));
    EXPECT_TRUE(Conexion().IsOpen());
}

TEST_F(SettingsMigrationTest, TheReLayoutMovesEverySharedSettingButThoseReadFromTheSharedSection) {
    const QList<QPair<QString, QString>> before = {{"BaseDeDatos", "/datos/casa.mdb"}, {"Usuarios", "0"}, {"Iniciado", "1"},
                                                   {"Picture", "fondo.bmp"},           {"RegVer", "1"},   {"ForeColor", "255"},
                                                   {"FechaUltimoUpdate", "01/06/2024"}};
    for (const auto& [k, v] : before) put("Settings", k, v);
    ModBD::RehacerRegistro();
    EXPECT_EQ(SettingsStore::GetAllSettings(App::Title, "Settings"),
              (QList<QPair<QString, QString>>{
                  {"BaseDeDatos", "/datos/casa.mdb"}, {"Usuarios", "0"}, {"RegVer", "1"}, {"FechaUltimoUpdate", "01/06/2024"}}));
    EXPECT_EQ(SettingsStore::GetAllSettings(App::Title, "DESCONOCIDO\\Settings"),
              (QList<QPair<QString, QString>>{{"Picture", "fondo.bmp"}, {"ForeColor", "255"}}));
}

// An old installation without logins whose database is below version 2: the start-up migrates
// the settings first and the re-layout runs later, when the database is opened and upgraded. The
// user's database path and the layout marker must survive it, so the migration never runs again.
TEST_F(SettingsMigrationTest, TheUpgradeAfterTheMigrationKeepsThePathAndTheMarker) {
    const QString path = env.path("viejos/casa.mdb");
    QDir().mkpath(env.path("viejos"));
    OldDatabase::Create(path, 1);
    put("Settings", "BaseDeDatos", path);
    put("Settings", "Picture", "fondo.bmp");

    ModBD::ActualizarRegistroA1();
    env.session.setSeccionUsuario(QStringLiteral("DESCONOCIDO\\Settings"));  // as the start-up names it
    ModBD::AbrirConexion();

    EXPECT_EQ(Conexion().Scalar("SELECT VersionVER FROM VERSIONES").toInt(), 3);
    EXPECT_EQ(Conexion().Path(), path);
    EXPECT_EQ(get("Settings", "RegVer"), QStringLiteral("1"));
    EXPECT_EQ(get("DESCONOCIDO\\Settings", "BaseDeDatos"), path);
    EXPECT_EQ(get("DESCONOCIDO\\Settings", "Picture"), QStringLiteral("fondo.bmp"));
    EXPECT_EQ(get("DESCONOCIDO\\Settings", "RegVer"), QStringLiteral("<falta>"));
}
