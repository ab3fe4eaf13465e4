#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QFile>

TEST(SettingsStoreTest, ReadsWithDefaultAndWrites) {
    TestEnvironment env;
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", "Settings", "RegVer", "0"), QStringLiteral("0"));
    SettingsStore::SaveSetting("Velmora", "Settings", "RegVer", "1");
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", "Settings", "RegVer", "0"), QStringLiteral("1"));
    SettingsStore::SaveSetting("Velmora", "Settings", "RegVer", "2");
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", "Settings", "RegVer"), QStringLiteral("2"));
    // Each application name has its own file.
    EXPECT_EQ(SettingsStore::GetSetting("CorreoSMTP", "Settings", "RegVer", "x"), QStringLiteral("x"));
    EXPECT_TRUE(QFile::exists(SettingsStore::fileFor("Velmora")));
}

TEST(SettingsStoreTest, NamesAreCaseBlindAndKeepTheirFirstCase) {
    TestEnvironment env;
    SettingsStore::SaveSetting("Velmora", "Usuarios", "PEPE", "h1");
    SettingsStore::SaveSetting("Velmora", "USUARIOS", "pepe", "h2");
    SettingsStore::SaveSetting("Velmora", "usuarios", "Ana", "h3");
    const auto all = SettingsStore::GetAllSettings("Velmora", "UsUaRiOs");
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].first, QStringLiteral("PEPE"));
    EXPECT_EQ(all[0].second, QStringLiteral("h2"));
    EXPECT_EQ(all[1].first, QStringLiteral("Ana"));
    EXPECT_EQ(SettingsStore::ChildSections("Velmora"), QStringList{QStringLiteral("Usuarios")});
}

TEST(SettingsStoreTest, BackslashNestsSections) {
    TestEnvironment env;
    SettingsStore::SaveSetting("Velmora", "PEPE\\Settings", "BaseDeDatos", "/tmp/a.mdb");
    SettingsStore::SaveSetting("Velmora", "pepe\\Estado", "FrmApuntes.Left", "10");
    SettingsStore::SaveSetting("Velmora", "Settings", "Usuarios", "1");
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", "Pepe\\SETTINGS", "basededatos"), QStringLiteral("/tmp/a.mdb"));
    EXPECT_EQ(SettingsStore::ChildSections("Velmora"), (QStringList{QStringLiteral("PEPE"), QStringLiteral("Settings")}));
    EXPECT_EQ(SettingsStore::ChildSections("Velmora", "pepe"), (QStringList{QStringLiteral("Settings"), QStringLiteral("Estado")}));
    EXPECT_TRUE(SettingsStore::SectionExists("Velmora", "PEPE"));
    // Deleting the parent takes what is nested under it, nothing else.
    SettingsStore::DeleteSection("Velmora", "Pepe");
    EXPECT_FALSE(SettingsStore::SectionExists("Velmora", "PEPE\\Settings"));
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", "Settings", "Usuarios"), QStringLiteral("1"));
}

TEST(SettingsStoreTest, DeletingAMissingKeyIsError5) {
    TestEnvironment env;
    SettingsStore::SaveSetting("Velmora", "Usuarios", "ANA", "x");
    SettingsStore::DeleteSetting("Velmora", "usuarios", "ana");
    EXPECT_TRUE(SettingsStore::GetAllSettings("Velmora", "Usuarios").isEmpty());
    for (auto call : {+[] { SettingsStore::DeleteSetting("Velmora", "Usuarios", "ANA"); },
                      +[] { SettingsStore::DeleteSetting("Velmora", "NoExiste", "X"); },
                      +[] { SettingsStore::DeleteSection("Velmora", "NoExiste"); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
}

TEST(SettingsStoreTest, ValuesSurviveAwkwardCharacters) {
    TestEnvironment env;
    const QString value = QStringLiteral("C:\\Datos\\[x]=y\r\nsegunda línea ñ €");
    SettingsStore::SaveSetting("Velmora", "Settings", "Raro=Clave", value);
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", "Settings", "raro=clave"), value);
    SettingsStore::SaveSetting("Velmora", "Settings", "Otro", "");
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", "Settings", "Otro", "def"), QString());
}

// The file holds the users' password hashes: nobody but its owner may read it, also when an
// older program created it readable by everybody.
TEST(SettingsStoreTest, TheFileIsReadableByItsOwnerOnly) {
    TestEnvironment env;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    SettingsStore::SaveSetting("Velmora", "Usuarios", "ANA", "hash");
    const QString file = SettingsStore::fileFor("Velmora");
    EXPECT_EQ(QFile::permissions(file) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(file) & QFileDevice::ReadOwner);
    EXPECT_TRUE(QFile::permissions(file) & QFileDevice::WriteOwner);

    ASSERT_TRUE(QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    SettingsStore::SaveSetting("Velmora", "Usuarios", "LUIS", "hash");
    EXPECT_EQ(QFile::permissions(file) & others, QFileDevice::Permissions());
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", "Usuarios", "ANA"), QStringLiteral("hash"));
}

TEST(SettingsStoreTest, AFolderThatCannotBeWrittenIsReportedWithTheFileName) {
    TestEnvironment env;
    // A file stands where the settings folder should be (also refused when the tests run as root).
    const QString blocked = env.path("bloqueado");
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SettingsStore::setFolder(blocked + "/Velmora");
    try {
        SettingsStore::SaveSetting("Velmora", "Settings", "RegVer", "1");
        ADD_FAILURE() << "the write was not refused";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::PathFileAccess);
        EXPECT_TRUE(e.description().contains(blocked + "/Velmora/Velmora.ini")) << e.description().toStdString();
    }
}
