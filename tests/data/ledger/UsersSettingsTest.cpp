// The users' changes that touch several places of the settings (a rename takes the user's
// sections along, a deletion takes them away, an imported user brings its database) are stored
// whole or not at all: a disk that fills up at any point of the change leaves the settings file
// byte for byte as it was, and the session with it.

#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "data/base/AppInfo.h"
#include "data/ledger/ModUsuarios.h"
#include "data/program/Module1.h"
#include "data/program/PasswordHash.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <memory>

namespace {

QString ajuste(const QString& seccion, const QString& clave) { return SettingsStore::GetSetting(App::Title, seccion, clave, "-"); }

// Two users, one with sections of its own large enough that each save of the file is worth a
// few steps of the disk's budget.
void usuarios() {
    ASSERT_TRUE(ModUsuarios::Alta("ana", "a"));
    ASSERT_TRUE(ModUsuarios::Alta("pepe", "p"));
    SettingsStore::SaveSetting(App::Title, "PEPE\\Settings", "BaseDeDatos", "/datos/pepe.vmdb");
    for (int i = 0; i < 12; ++i)
        SettingsStore::SaveSetting(App::Title, "PEPE\\Estado", QString("Ventana%1GridColWidth").arg(i), QString("1200,").repeated(8));
    SettingsStore::SaveSetting(App::Title, "Settings", "Usuarios", "1");
}

void escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

TEST(UsersSettingsTest, AChangeTheDiskRefusesAtAnyPointLeavesTheSettingsFileAsItWas) {
    const PasswordHash::TestCost barato;
    const struct {
        const char* que;
        std::function<void()> cambio;
        std::function<void()> hecho;  // checks the change whole
    } casos[] = {
        {"renombrar", [] { ASSERT_TRUE(ModUsuarios::Modificar("PEPE", "Juan", std::nullopt)); },
         [] {
             EXPECT_EQ(ModUsuarios::Nombres(), (QStringList{"ANA", "JUAN"}));
             EXPECT_TRUE(PasswordHash::Verify(ajuste("Usuarios", "JUAN"), "p"));
             EXPECT_EQ(ajuste("JUAN\\Settings", "BaseDeDatos"), "/datos/pepe.vmdb");
             EXPECT_EQ(SettingsStore::GetAllSettings(App::Title, "JUAN\\Estado").size(), 12);
             EXPECT_FALSE(SettingsStore::SectionExists(App::Title, "PEPE"));
             EXPECT_EQ(Module1::session().UsuarioActual, "Juan");
         }},
        {"renombrar con otra contraseña", [] { ASSERT_TRUE(ModUsuarios::Modificar("PEPE", "Juan", QString("nueva"))); },
         [] {
             EXPECT_EQ(ModUsuarios::Nombres(), (QStringList{"ANA", "JUAN"}));
             EXPECT_TRUE(PasswordHash::Verify(ajuste("Usuarios", "JUAN"), "nueva"));
             EXPECT_EQ(SettingsStore::GetAllSettings(App::Title, "JUAN\\Estado").size(), 12);
             EXPECT_FALSE(SettingsStore::SectionExists(App::Title, "PEPE"));
         }},
        {"borrar", [] { ModUsuarios::Borrar("Pepe"); },
         [] {
             EXPECT_EQ(ModUsuarios::Nombres(), QStringList{"ANA"});
             EXPECT_FALSE(SettingsStore::SectionExists(App::Title, "PEPE"));
             EXPECT_EQ(ajuste("Settings", "Usuarios"), "1");
         }},
        {"incorporar", [] { ASSERT_TRUE(ModUsuarios::Incorporar("Luis", PasswordHash::Hash("l"), "/datos/luis.vmdb")); },
         [] {
             EXPECT_EQ(ModUsuarios::Nombres(), (QStringList{"ANA", "PEPE", "LUIS"}));
             EXPECT_EQ(ajuste("LUIS\\Settings", "BaseDeDatos"), "/datos/luis.vmdb");
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        TestEnvironment env;
        usuarios();
        const QString ini = SettingsStore::fileFor(App::Title);
        const QByteArray antes = ReadWholeFile(ini);
        const QStringList nombres = ModUsuarios::Nombres();
        // Tries the change on a disk that may refuse it; a refusal leaves the file it found, the
        // users as they were and the session on its user.
        const auto intentar = [&](const std::function<std::unique_ptr<DiscoQueFalla>()>& disco) {
            escribir(ini, antes);
            env.session.user("Pepe");
            try {
                const std::unique_ptr<DiscoQueFalla> d = disco();
                c.cambio();
                return true;
            } catch (const VbError& e) {
                EXPECT_TRUE(SettingsStore::IsSaveFailure(e)) << e.description().toStdString();
                EXPECT_EQ(ReadWholeFile(ini), antes);
                EXPECT_EQ(ModUsuarios::Nombres(), nombres);
                EXPECT_EQ(Module1::session().UsuarioActual, "Pepe");
                return false;
            }
        };
        const QString carpeta = QFileInfo(ini).path();
        // A disk that takes every byte and refuses a later step of the write.
        for (const auto paso : {DiscoQueFalla::Paso::Sincronizar, DiscoQueFalla::Paso::Permisos, DiscoQueFalla::Paso::Cerrar,
                                DiscoQueFalla::Paso::Renombrar}) {
            SCOPED_TRACE(int(paso));
            EXPECT_FALSE(intentar([&] { return std::make_unique<DiscoQueFalla>(carpeta, paso, EIO); }));
        }
        // A disk that takes a growing number of bytes, a quarter of the file more each time, until
        // the change goes through: the refusal falls on each save the change made in turn.
        const qint64 paso = antes.size() / 4;
        int rechazadas = 0;
        bool hecho = false;
        for (qint64 presupuesto = 0; !hecho && presupuesto < 20 * antes.size(); presupuesto += paso) {
            SCOPED_TRACE(presupuesto);
            hecho = intentar([&] { return std::make_unique<DiscoQueFalla>(carpeta, presupuesto, ENOSPC); });
            if (!hecho) ++rechazadas;
        }
        ASSERT_TRUE(hecho);
        EXPECT_GT(rechazadas, 0);
        c.hecho();
    }
}
