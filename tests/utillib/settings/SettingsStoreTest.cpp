#include "ArchivoSoloLectura.h"
#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "DispositivoFingido.h"
#include "NotAFile.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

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

// A settings file is read only when it is a regular file of a settings file's size. Anything else
// in its place (a FIFO, which held the start-up at the splash for good; a link to /dev/zero, read
// without end; a file of tens of megabytes, which kept the splash for over a minute) is refused
// with its name and the reason, for reads and writes alike, and is left as it was.
TEST(SettingsStoreTest, OnlyARegularFileOfSettingsSizeIsRead) {
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"fifo", "es una tubería con nombre (FIFO), no un archivo normal"},
        {"link to a device", "es un dispositivo, no un archivo normal"},
        {"folder", "es una carpeta, no un archivo"},
        {"large file", "ocupa 2 MB y no puede pasar de 1 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        QDir().mkpath(env.settingsFolder());
        const QString file = SettingsStore::fileFor("Velmora");
        std::unique_ptr<FifoAt> fifo;
        std::unique_ptr<DispositivoFingido> dispositivo;
        const QString cero = env.path("cero");
        const QString kind = QString::fromLatin1(c.name);
        if (kind == "fifo") {
            fifo = std::make_unique<FifoAt>(file, FifoAt::Side::Read);
            ASSERT_TRUE(fifo->made());
        } else if (kind == "link to a device") {
            WriteWholeFile(cero, "");
            dispositivo = std::make_unique<DispositivoFingido>(cero);
            ASSERT_TRUE(dispositivo->hecho());
            ASSERT_TRUE(LinkTo(file, cero));
        } else if (kind == "folder") {
            ASSERT_TRUE(QDir().mkpath(file));
        } else {
            WriteLargeFile(file, 2 * 1024 * 1024, "[Settings]\nRegVer=1\n");
        }
        const qint64 sizeBefore = QFileInfo(file).size();
        const QString expected = "No se puede leer la configuración del archivo " + file + ": " + c.reason + ".";
        EXPECT_EQ(SettingsStore::Refusal("Velmora"), expected);
        using Call = void (*)();
        const Call calls[] = {
            [] { SettingsStore::GetSetting("Velmora", "Settings", "RegVer", "0"); },
            [] { SettingsStore::SaveSetting("Velmora", "Settings", "RegVer", "2"); },
            [] { SettingsStore::GetAllSettings("Velmora", "Usuarios"); },
            [] { SettingsStore::DeleteSection("Velmora", "Settings"); },
        };
        for (Call call : calls) {
            try {
                call();
                ADD_FAILURE() << "not refused";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), ErrNum::PathFileAccess);
                EXPECT_EQ(e.description(), expected);
            }
        }
        if (fifo) {
            EXPECT_FALSE(fifo->opened()) << "the FIFO was opened";
        }
        // Left as it was: nothing replaced it.
        const QFileInfo after(file);
        if (kind == "large file") {
            EXPECT_EQ(after.size(), sizeBefore);
        } else if (kind == "link to a device") {
            EXPECT_TRUE(after.isSymLink());
            EXPECT_EQ(ReadWholeFile(cero), QByteArray()) << "the device was written";
        } else if (kind == "folder") {
            EXPECT_TRUE(after.isDir());
        }
        // Another application's settings are not concerned.
        SettingsStore::SaveSetting("CorreoSMTP", "Settings", "RemoteHost", "smtp.ejemplo.test");
        EXPECT_EQ(SettingsStore::GetSetting("CorreoSMTP", "Settings", "RemoteHost"), QStringLiteral("smtp.ejemplo.test"));
    }
}

// Up to the cap a file is read whole, however many sections it holds, and a missing one is no
// refusal.
TEST(SettingsStoreTest, AFileJustUnderTheCapIsReadWhole) {
    TestEnvironment env;
    EXPECT_EQ(SettingsStore::Refusal("Velmora"), QString());
    QDir().mkpath(env.settingsFolder());
    QByteArray text;
    int n = 0;
    for (; text.size() < SettingsStore::MaxFileBytes - 40; ++n)
        text += "[S" + QByteArray::number(n) + "\\\\Hijo]\nk=" + QByteArray::number(n) + "\n";
    QFile f(SettingsStore::fileFor("Velmora"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    EXPECT_EQ(SettingsStore::Refusal("Velmora"), QString());
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", "s" + QString::number(n - 1) + "\\HIJO", "K"), QString::number(n - 1));
    EXPECT_EQ(SettingsStore::ChildSections("Velmora", "S7"), QStringList{"Hijo"});
    EXPECT_TRUE(SettingsStore::SectionExists("Velmora", "s5"));
}

// The cap holds to the byte: a file of exactly 1 MB (1,048,576 bytes) is read, one byte more is
// refused with the reason, for reads and writes alike, and left as it was.
TEST(SettingsStoreTest, TheCapIsOneMegabyteToTheByte) {
    struct Case {
        const char* name;
        qsizetype bytes;
        const char* reason;  // null: read
    } cases[] = {
        {"exactly 1 MB", 1048576, nullptr},
        {"one byte more", 1048577, "ocupa más de 1 MB, lo más que puede ocupar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        QDir().mkpath(env.settingsFolder());
        const QString file = SettingsStore::fileFor("Velmora");
        QByteArray text = "[Settings]\nRegVer=7\n";
        while (text.size() < c.bytes) {
            const qsizetype left = c.bytes - text.size();
            text += left == 1 ? QByteArray("\n") : ';' + QByteArray(qMin<qsizetype>(left, 80) - 2, 'x') + '\n';
        }
        ASSERT_EQ(text.size(), c.bytes);
        WriteWholeFile(file, text);
        if (!c.reason) {
            EXPECT_EQ(SettingsStore::Refusal("Velmora"), QString());
            EXPECT_EQ(SettingsStore::GetSetting("Velmora", "Settings", "RegVer"), QStringLiteral("7"));
            continue;
        }
        const QString expected = "No se puede leer la configuración del archivo " + file + ": " + QString::fromUtf8(c.reason) + ".";
        EXPECT_EQ(SettingsStore::Refusal("Velmora"), expected);
        for (const bool writing : {false, true}) {
            try {
                if (writing) SettingsStore::SaveSetting("Velmora", "Settings", "RegVer", "8");
                else SettingsStore::GetSetting("Velmora", "Settings", "RegVer");
                ADD_FAILURE() << "not refused";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), ErrNum::PathFileAccess);
                EXPECT_EQ(e.description(), expected);
            }
        }
        EXPECT_EQ(ReadWholeFile(file), text);
    }
}

// A disk that fills (or fails) while the settings are saved, at any byte of the file, small or
// large: the older file stays byte for byte, with the logins and the database's path it holds,
// nothing is left beside it, and the error names the file and the reason. (Qt's own save file
// renamed a short file over the settings when its last flush failed: every setting but the one
// being saved was gone.)
TEST(SettingsStoreTest, ADiskThatRefusesTheSaveLeavesTheOlderFileWhole) {
    struct Case {
        const char* name;
        int error;
        int users;             // how many users the file holds, a kilobyte each
        long long permitidos;  // bytes the disk takes before it refuses
        const char* reason;
    } cases[] = {
        {"full at once", ENOSPC, 3, 0, "disco lleno"},
        {"full after part of a small file", ENOSPC, 3, 100, "disco lleno"},
        {"full a few bytes short of the end", ENOSPC, 3, -1, "disco lleno"},
        {"full half-way through a large file", ENOSPC, 40, 20000, "disco lleno"},
        {"read-only", EROFS, 3, 0, "disco de solo lectura"},
        {"failing", EIO, 3, 100, "error de lectura o escritura del disco"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        SettingsStore::SaveSetting("Velmora", "DESCONOCIDO\\Settings", "BaseDeDatos", "/datos/VMDB2.mdb");
        SettingsStore::SaveSetting("Velmora", "Settings", "Usuarios", "1");
        for (int i = 0; i < c.users; ++i)
            SettingsStore::SaveSetting("Velmora", "Usuarios", QStringLiteral("USUARIO%1").arg(i), QString(1000, QChar('h')));
        const QString file = SettingsStore::fileFor("Velmora");
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        const QStringList files = QDir(env.settingsFolder()).entryList(QDir::Files | QDir::Hidden);
        {
            // The new file is the old one and 72 bytes more.
            DiscoQueFalla disco(env.settingsFolder(), c.permitidos >= 0 ? c.permitidos : bytes.size() + 60, c.error);
            try {
                SettingsStore::SaveSetting("Velmora", "DESCONOCIDO\\Estado", "FrmApuntes.GridColWidth", "1200,1500,900,3000,1400");
                ADD_FAILURE() << "saved on a disk that refused it";
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), ErrNum::PathFileAccess);
                EXPECT_TRUE(SettingsStore::IsSaveFailure(e));
                EXPECT_EQ(e.description(), "No se ha podido guardar la configuración en el archivo " + file + ": " + c.reason + ".");
            }
            EXPECT_GT(disco.rechazos(), 0);
        }
        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_TRUE(after.readAll() == bytes) << "the settings file changed";
        EXPECT_EQ(QDir(env.settingsFolder()).entryList(QDir::Files | QDir::Hidden), files) << "something left beside it";
        // With room again, the next save goes through.
        SettingsStore::SaveSetting("Velmora", "DESCONOCIDO\\Estado", "FrmApuntes.GridColWidth", "1200");
        EXPECT_EQ(SettingsStore::GetSetting("Velmora", "DESCONOCIDO\\Settings", "BaseDeDatos"), QStringLiteral("/datos/VMDB2.mdb"));
        EXPECT_EQ(SettingsStore::GetAllSettings("Velmora", "Usuarios").size(), c.users);
    }
}

// Several changes made through one Edit reach the file in one save: reading through it sees them
// at once, the file only once saved, and an Edit dropped unsaved changes nothing.
TEST(SettingsStoreTest, AnEditStoresItsChangesInOneSaveOrNone) {
    TestEnvironment env;
    SettingsStore::SaveSetting("Velmora", "Usuarios", "PEPE", "h1");
    SettingsStore::SaveSetting("Velmora", "PEPE\\Settings", "BaseDeDatos", "/datos/pepe.vmdb");
    SettingsStore::SaveSetting("Velmora", "PEPE\\Estado", "Ancho", "1200");
    const QString file = SettingsStore::fileFor("Velmora");
    const QByteArray antes = ReadWholeFile(file);
    const auto cambiar = [](SettingsStore::Edit& e) {
        e.SaveSetting("Usuarios", "JUAN", e.GetSetting("Usuarios", "PEPE"));
        e.DeleteSetting("Usuarios", "PEPE");
        for (const auto& [clave, valor] : e.GetAllSettings("PEPE\\Settings")) e.SaveSetting("JUAN\\Settings", clave, valor);
        e.DeleteSection("pepe");
        EXPECT_THROW(e.DeleteSection("PEPE"), VbError);
        EXPECT_THROW(e.DeleteSetting("Usuarios", "PEPE"), VbError);
        EXPECT_EQ(e.GetAllSettings("Usuarios"), (QList<QPair<QString, QString>>{{"JUAN", "h1"}}));
    };
    {
        SettingsStore::Edit sinGuardar("Velmora");
        cambiar(sinGuardar);
    }
    EXPECT_EQ(ReadWholeFile(file), antes);
    {
        SettingsStore::Edit e("Velmora");
        cambiar(e);
        DiscoQueFalla disco(env.settingsFolder(), DiscoQueFalla::Paso::Renombrar, EIO);
        EXPECT_THROW(e.Save(), VbError);
        EXPECT_GT(disco.rechazos(), 0);
    }
    EXPECT_EQ(ReadWholeFile(file), antes);
    SettingsStore::Edit e("Velmora");
    cambiar(e);
    e.Save();
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", "Usuarios", "JUAN"), "h1");
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", "JUAN\\Settings", "BaseDeDatos"), "/datos/pepe.vmdb");
    EXPECT_FALSE(SettingsStore::SectionExists("Velmora", "PEPE"));
    EXPECT_EQ(SettingsStore::GetAllSettings("Velmora", "Usuarios").size(), 1);
}

// The user made the settings file read-only (chmod 0444), its folder still writable: every way the
// program saves its settings is refused, naming the file and why, as a read-only database is, and
// the file keeps its content and its mode (it was replaced, and came back writable). Once the user
// gives the permission back, the same save goes through.
TEST(SettingsStoreTest, AFileMadeReadOnlyIsRefusedByEverySaveAndKeepsItsMode) {
    const struct {
        const char* como;
        std::function<void()> guardar;
    } casos[] = {
        {"a value saved", [] { SettingsStore::SaveSetting("Velmora", "DESCONOCIDO\\Estado", "FrmApuntes.Left", "120"); }},
        {"a value deleted", [] { SettingsStore::DeleteSetting("Velmora", "Settings", "RegVer"); }},
        {"a section deleted", [] { SettingsStore::DeleteSection("Velmora", "ANA"); }},
        {"several changes saved together",
         [] {
             SettingsStore::Edit cambio("Velmora");
             cambio.SaveSetting("Usuarios", "LUIS", "h2");
             cambio.DeleteSection("ANA");
             cambio.Save();
         }},
    };
    const auto modo = [](const QString& ruta) {
        struct stat st {};
        return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        TestEnvironment env;
        SettingsStore::SaveSetting("Velmora", "Settings", "RegVer", "1");
        SettingsStore::SaveSetting("Velmora", "Usuarios", "ANA", "h1");
        SettingsStore::SaveSetting("Velmora", "ANA\\Settings", "BaseDeDatos", "/datos/ana.mdb");
        const QString file = SettingsStore::fileFor("Velmora");
        const QByteArray bytes = ReadWholeFile(file);
        const QStringList files = QDir(env.settingsFolder()).entryList(QDir::Files | QDir::Hidden);
        ArchivoSoloLectura soloLectura(file, ArchivoSoloLectura::Como::SusPermisos);
        ASSERT_TRUE(soloLectura.ok()) << "the file can still be written";
        ASSERT_EQ(modo(file), 0444u);
        // What must not be done unless its settings follow can ask first.
        try {
            SettingsStore::CheckSave("Velmora");
            ADD_FAILURE() << "a save found possible";
        } catch (const VbError& e) {
            EXPECT_TRUE(SettingsStore::IsSaveFailure(e));
            EXPECT_EQ(e.description().toStdString(),
                      ("No se puede guardar la configuración en el archivo " + file +
                       ": el archivo es de solo lectura; dé permiso de escritura al archivo y vuelva a intentarlo.")
                          .toStdString());
        }
        try {
            c.guardar();
            ADD_FAILURE() << "a read-only settings file was replaced";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::PathFileAccess);
            EXPECT_TRUE(SettingsStore::IsSaveFailure(e));
            EXPECT_TRUE(SettingsStore::KeptEarlierFile(e));
            EXPECT_EQ(e.description().toStdString(),
                      ("No se ha podido guardar la configuración en el archivo " + file +
                       ": el archivo es de solo lectura; dé permiso de escritura al archivo y vuelva a intentarlo.")
                          .toStdString());
        }
        EXPECT_TRUE(ReadWholeFile(file) == bytes) << "the settings file changed";
        EXPECT_EQ(modo(file), 0444u);
        EXPECT_EQ(QDir(env.settingsFolder()).entryList(QDir::Files | QDir::Hidden), files) << "something left beside it";

        soloLectura.DarPermiso();
        EXPECT_NO_THROW(SettingsStore::CheckSave("Velmora"));
        EXPECT_EQ(QDir(env.settingsFolder()).entryList(QDir::Files | QDir::Hidden), files) << "something left beside it";
        EXPECT_NO_THROW(c.guardar());
        EXPECT_FALSE(ReadWholeFile(file) == bytes);
    }
}
