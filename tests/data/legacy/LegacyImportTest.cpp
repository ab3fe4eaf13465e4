// The import of the first generation's database: where the file is looked for, the questions, the
// copy of the seven tables (from memory and from a real Jet file written by make_vmdb.py) and a
// refused copy that leaves every table as it was.

#include "ArchivoSoloLectura.h"
#include "CarpetaSoloLectura.h"
#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "MemorySource.h"
#include "NotAFile.h"
#include "OldFiles.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "TextosDisco.h"
#include "VbError.h"
#include "data/base/AppInfo.h"
#include "data/base/DataDialogs.h"
#include "data/charts/ModGraficos.h"
#include "data/db/DbConnection.h"
#include "data/ledger/BDreg.h"
#include "data/ledger/ModUsuarios.h"
#include "data/legacy/MdbSource.h"
#include "data/legacy/ModBDImportar.h"
#include "data/program/ModBD.h"
#include "data/program/PasswordHash.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>

namespace {

const QString kNota = QStringLiteral("Importado de la Versión 1.1 de Velmora");
const QString kNoEncontrado = QStringLiteral(
    "No se ha encontrado el Archivo de Base de datos (VMDB.mdb), de la versión 1.1 de Velmora.\r\nSi tiene la versión 1.1 "
    "de Velmora en un subdirectorio distinto a dónde tiene la versión 2.0 de Velmora, copie el fichero VMDB.mdb desde "
    "el subdirectorio de la versión 1.1 de Velmora, al subdirectorio de la versión 2.0 de Velmora, y vuelva a intentar "
    "la importación.");
const QString kPregunta = QStringLiteral(
    "Atención: Se dispone a importar los datos de una versión anterior de Velmora. Por cuestiones "
    "de integridad, esto supondrá perder los datos actuales en esta versión de Velmora. ¿Desea "
    "continuar?");
const QString kCuentas = QStringLiteral(
    "En esta nueva versión de Velmora, todos los apuntes y apuntes periódicos, tienen asignada una cuenta. Seleccione en la siguiente "
    "ventana, la cuenta en la que desea importar los apuntes y apuntes periódicos de la versión anterior. Posteriormente podrá editar "
    "los apuntes uno a uno para asignarles otras cuentas si asi lo desea.");
const QString kHecho = QStringLiteral(
    "Se han importado los datos de la versión anterior de Velmora. \r\nSe recomienda SALIR y VOLVER A ENTRAR en el programa\r\npara "
    "inicializar las variables y evitar posibles errores.");
const char* const kTablas[] = {"CONCEPTOS", "CONCEPTOSLINEAS", "EJERCICIOS", "PRESUPUESTO", "USUARIOS", "APUNTES", "APUPER", "CUENTAS"};

// The progress window as the import drives it.
class RecordingProgress : public ProgressWindow {
public:
    explicit RecordingProgress(QList<int>& steps, QString& text, QStringList* texts = nullptr)
        : m_steps(steps), m_text(text), m_texts(texts) {}
    void SetText(const QString& t) override {
        m_text = t;
        if (m_texts) *m_texts << t;
    }
    void SetStep(int step, int steps) override {
        EXPECT_EQ(steps, 15);
        m_steps << step;
    }
    void Show() override {}
    void Hide() override {}
    void Refresh() override {}

private:
    QList<int>& m_steps;
    QString& m_text;
    QStringList* m_texts;
};

class RecordingDialogs : public DataDialogs {
public:
    RecordingDialogs() { DataDialogs::setInstance(this); }
    ~RecordingDialogs() override { DataDialogs::setInstance(nullptr); }
    QString AskDatabasePath(const QString&, const QString&) override { return {}; }
    std::unique_ptr<ProgressWindow> NewProgressWindow() override { return std::make_unique<RecordingProgress>(steps, text, &texts); }
    ProgressWindow& SharedProgressWindow() override { return m_shared; }
    QList<int> steps;
    QString text;       // the last one set
    QStringList texts;  // every one, in order

private:
    QList<int> m_dummySteps;
    QString m_dummyText;
    RecordingProgress m_shared{m_dummySteps, m_dummyText};
};

// The definitions of the tables and their indexes, as the engine keeps them.
QStringList schema() {
    QStringList out;
    const Recordset rs =
        Conexion().Query(QStringLiteral("SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_master ORDER BY name"));
    for (const auto& row : rs.Rows()) out << row[0].toString();
    return out;
}

// Every row of the eight tables the import reads or must leave alone, as text, and the schema.
QStringList snapshot() {
    QStringList out = schema();
    for (const char* t : kTablas) {
        const Recordset rs = Conexion().Query(QStringLiteral("SELECT * FROM ") + QLatin1String(t));
        for (const auto& row : rs.Rows()) {
            QStringList cells;
            for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << QLatin1String(t) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

class LegacyImportTest : public ::testing::Test {
protected:
    LegacyImportTest() {
        t.addAccount("CAJA");
        t.addAccount("D'OR");
        t.addConcept("ACTUAL", "GASTO");
        t.addYear(2024);
        t.addEntry(QDate(2024, 5, 1), "ACTUAL", M("-10"), "CAJA");
        Conexion().Execute(
            "INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, CuentaAPP) "
            "VALUES ('2024-07-01', 'ACTUAL', 'p', -100000, 2024, 'CAJA')");
    }
    // Imports `source` through the whole procedure with `cuenta` chosen ("" : no account).
    bool importar(MemorySource& source, const QString& cuenta = QStringLiteral("CAJA")) {
        return ModBD::ImportarDatosVMDB(
            [&](QString& c) {
                ++choices;
                c = cuenta;
                return !cuenta.isEmpty();
            },
            [&](const QString& ruta) {
                opened << ruta;
                return std::unique_ptr<LegacySource>(new ProxySource(source));
            });
    }
    // The old file in the program folder is read with the real reader and refused, saying `said`:
    // nothing of it lands, the current data stay, no transaction is left open.
    void expectRefused(const char* said) {
        t.prompter.clear();
        t.prompter.answer(Vb::Yes);
        const QStringList before = snapshot();
        const QByteArray bytes = ReadWholeFile(t.dbPath());
        EXPECT_FALSE(ModBD::ImportarDatosVMDB([](QString& cuenta) {
            cuenta = QStringLiteral("CAJA");
            return true;
        }));
        ASSERT_FALSE(t.prompter.messages().isEmpty());
        const QString last = t.prompter.messages().last();
        EXPECT_TRUE(last.startsWith("No se han podido importar")) << last.toStdString();
        EXPECT_TRUE(last.contains(QString::fromUtf8(said))) << last.toStdString();
        EXPECT_FALSE(t.prompter.messages().contains(kHecho));
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(Conexion().TransactionDepth(), 0);
        EXPECT_TRUE(ReadWholeFile(t.dbPath()) == bytes) << "the household file is not byte for byte as it was";
    }
    void putOldFile() {
        QFile f(t.path("VMDB.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList column(const QString& sql) {
        QStringList out;
        const Recordset rs = Conexion().Query(sql);
        for (const auto& row : rs.Rows()) out << (row[0].isNull() ? QStringLiteral("<null>") : row[0].toString());
        return out;
    }

    // Hands the test's source to the import without giving it away.
    class ProxySource : public LegacySource {
    public:
        explicit ProxySource(LegacySource& s) : m_s(s) {}
        bool HasTable(const QString& t) override { return m_s.HasTable(t); }
        QStringList Columns(const QString& t) override { return m_s.Columns(t); }
        QList<LegacyType> ColumnTypes(const QString& t) override { return m_s.ColumnTypes(t); }
        std::unique_ptr<LegacyCursor> Rows(const QString& t) override { return m_s.Rows(t); }

    private:
        LegacySource& m_s;
    };

    TestDatabase t;
    RecordingDialogs dialogs;
    int choices = 0;
    QStringList opened;
};

// Nothing of the name in the program folder, or something that is no file (a folder, a pipe): the
// message says which, in the words of every such refusal, the chooser is offered, nothing changes
// and a pipe is never opened.
TEST_F(LegacyImportTest, WithoutTheFileOnlyTheMessageAndTheChooserAppearAndNothingChanges) {
    const QString ruta = t.path("VMDB.mdb");
    const QString consejo = kNoEncontrado.mid(kNoEncontrado.indexOf("\r\n"));
    std::unique_ptr<FifoAt> fifo;
    struct Case {
        const char* name;
        std::function<void()> poner;
        QString dicho;
    } cases[] = {
        {"no file at all", [] {}, kNoEncontrado},
        {"a folder named VMDB.mdb", [&] { ASSERT_TRUE(QDir(t.programFolder()).mkdir("VMDB.mdb")); },
         "No se puede leer el archivo " + ruta + ": es una carpeta, no un archivo." + consejo},
        {"a pipe named VMDB.mdb",
         [&] {
             ASSERT_TRUE(QDir(t.programFolder()).rmdir("VMDB.mdb"));
             fifo = std::make_unique<FifoAt>(ruta, FifoAt::Side::Read);
             ASSERT_TRUE(fifo->made());
         },
         "No se puede leer el archivo " + ruta + ": es una tubería con nombre (FIFO), no un archivo normal." + consejo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.poner();
        t.prompter.clear();
        MemorySource source = oldData();
        const QStringList before = snapshot();
        EXPECT_FALSE(importar(source));
        EXPECT_EQ(t.prompter.messages(), QStringList{c.dicho});
        EXPECT_EQ(t.prompter.calls.first().style, Vb::OKOnly | Vb::Exclamation);
        ASSERT_EQ(t.prompter.calls.size(), 2);
        EXPECT_EQ(t.prompter.calls[1].kind, PromptCall::OpenFile);  // cancelled
        EXPECT_EQ(t.prompter.calls[1].prompt, "Base de Datos de Velmora 1.1 (*.mdb)|*.mdb|Todos los Ficheros (*.*)|*.*");
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_FALSE(fifo->opened());
}

TEST_F(LegacyImportTest, AnswerNoChangesNothingAndShowsNothingElse) {
    putOldFile();
    QFile(t.path("VMDB.mdb")).setPermissions(QFileDevice::ReadOwner);  // read-only counts as found
    t.prompter.answer(Vb::No);
    MemorySource source = oldData();
    const QStringList before = snapshot();
    EXPECT_FALSE(importar(source));
    EXPECT_EQ(t.prompter.messages(), QStringList{kPregunta});
    EXPECT_EQ(t.prompter.calls.first().style, Vb::YesNo | Vb::Exclamation);
    EXPECT_EQ(choices, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(LegacyImportTest, TheOldDataReplaceTheSevenTablesBookedToTheChosenAccount) {
    putOldFile();
    t.prompter.answer(Vb::Yes);
    MemorySource source = oldData();
    const QStringList cuentas = column("SELECT NombreCUE FROM CUENTAS ORDER BY 1");
    const QStringList indices = schema();
    ASSERT_TRUE(importar(source));
    // The indexes set aside for the copy are all back, as they were.
    EXPECT_EQ(schema(), indices);
    EXPECT_EQ(t.prompter.messages(), (QStringList{kPregunta, kCuentas, kHecho}));
    EXPECT_EQ(t.prompter.calls[1].style, Vb::OKOnly | Vb::Information);
    EXPECT_EQ(t.prompter.calls[2].style, Vb::OKOnly | Vb::Information);
    EXPECT_EQ(opened, QStringList{t.path("VMDB.mdb")});
    EXPECT_EQ(dialogs.text, QStringLiteral("Importando base de datos..."));
    EXPECT_EQ(dialogs.steps, (QList<int>{1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));

    EXPECT_EQ(column("SELECT DescripcionAPU || '|' || ImporteAPU || '|' || FechaAPU || '|' || EjercicioAPU || '|' || CuentaAPU || '|' || "
                     "NotasAPU FROM APUNTES ORDER BY CodigoAPU"),
              (QStringList{"Marzo|12345678|2005-03-04|2005|CAJA|" + kNota, "Luz|-1|2005-12-31|2005|CAJA|" + kNota,
                           "Luz|-451000|2004-01-01|2004|CAJA|" + kNota}));
    EXPECT_EQ(column("SELECT DescripcionAPP || '|' || ConceptoAPP || '|' || ImporteAPP || '|' || FechaAPP || '|' || CuentaAPP || '|' || "
                     "NotasAPP FROM APUPER ORDER BY CodigoAPP"),
              (QStringList{"Luz enero|LUZ|-451000|2006-01-15|CAJA|" + kNota, "Nómina|NOMINA|20000000|2006-02-28|CAJA|" + kNota}));
    // Old concepts keep code, description and type, and lose their notes; TRASPASO is added.
    EXPECT_EQ(column("SELECT CodigoCON || '|' || DescripcionCON || '|' || TipoCON || '|' || NotasCON FROM CONCEPTOS ORDER BY 1"),
              (QStringList{"LUZ|Recibo de la luz|GASTO|" + kNota, "NOMINA|Nómina|INGRESO|" + kNota,
                           "TRASPASO|Traspaso entre cuentas|ESPECIAL|Concepto de sistema para el traspaso entre cuentas bancarias, "
                           "sirve para disposiciones del cajero..."}));
    // Copied by name: the new-only columns keep their default.
    EXPECT_EQ(column("SELECT CodigoCONL || '|' || ConceptoCONL || '|' || ImporteCONL || '|' || ifnull(DescripcionCONL, '<null>') FROM "
                     "CONCEPTOSLINEAS"),
              QStringList{"7|LUZ|15000|<null>"});
    EXPECT_EQ(column("SELECT EjercicioEJE FROM EJERCICIOS ORDER BY 1"), (QStringList{"2004", "2005"}));
    EXPECT_EQ(column("SELECT ConceptoPRE || '|' || ImportePRE || '|' || FDesdePRE || '|' || EjercicioPRE FROM PRESUPUESTO"),
              QStringList{"LUZ|1502500|2005-01-01|2005"});
    // The old clear passwords are kept only as their hashes, each with its own user; no password
    // stays none.
    EXPECT_EQ(column("SELECT NombreUSU || '|' || ifnull(PassUSU, '<null>') FROM USUARIOS WHERE PassUSU IS NULL"),
              QStringList{"luis|<null>"});
    for (const auto& [user, password] : {std::pair{"ana", "secreto"}, std::pair{"eva", "otra"}}) {
        SCOPED_TRACE(user);
        const QStringList pass = column(QStringLiteral("SELECT PassUSU FROM USUARIOS WHERE NombreUSU = '%1'").arg(QLatin1String(user)));
        ASSERT_EQ(pass.size(), 1);
        EXPECT_TRUE(PasswordHash::IsHash(pass[0]));
        EXPECT_TRUE(PasswordHash::Verify(pass[0], QLatin1String(password)));
    }
    EXPECT_EQ(column("SELECT NombreCUE FROM CUENTAS ORDER BY 1"), cuentas);
}

TEST_F(LegacyImportTest, TheImportedUsersJoinTheUsersListWithTheirOldPasswords) {
    ASSERT_TRUE(ModUsuarios::Alta(QStringLiteral("Eva"), QStringLiteral("la de ahora")));
    putOldFile();
    t.prompter.answer(Vb::Yes);
    MemorySource source = oldData();
    ASSERT_TRUE(importar(source));
    const QStringList nombres = ModUsuarios::Nombres();
    EXPECT_EQ(QSet<QString>(nombres.cbegin(), nombres.cend()), (QSet<QString>{"ANA", "EVA", "LUIS"}));
    const auto hash = [](const char* user) { return SettingsStore::GetSetting(App::Title, ModUsuarios::Seccion, QLatin1String(user)); };
    EXPECT_TRUE(PasswordHash::Verify(hash("ANA"), QStringLiteral("secreto")));
    EXPECT_TRUE(PasswordHash::Verify(hash("EVA"), QStringLiteral("la de ahora"))) << "a user of the same name keeps its password";
    EXPECT_TRUE(PasswordHash::Verify(hash("LUIS"), QString())) << "no password in the old file, none now";
    EXPECT_EQ(SettingsStore::GetSetting(App::Title, QStringLiteral("ANA\\Settings"), QStringLiteral("BaseDeDatos")),
              ModBD::RutaBaseDeDatos());
}

// The program's settings cannot be written (their folder turned read-only, or the file was made
// so): an old file with users is refused whole before anything is replaced, naming the settings
// file and why, with the household's file byte for byte as it was; an old file without users
// needs nothing of the settings and is imported. With the permission back, the users come in.
TEST_F(LegacyImportTest, SettingsThatCannotTakeTheOldUsersRefuseTheImportBeforeAnythingIsReplaced) {
    const QString ajustes = SettingsStore::fileFor(App::Title);
    SettingsStore::SaveSetting(App::Title, QStringLiteral("Settings"), QStringLiteral("RegVer"), QStringLiteral("1"));
    putOldFile();
    const struct {
        const char* como;
        bool conUsuarios;
    } casos[] = {{"an old file with users", true}, {"an old file without users", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        MemorySource source = oldData();
        if (!c.conUsuarios) source.tables["USUARIOS"].rows.clear();
        t.prompter.clear();
        t.prompter.answer(Vb::Yes);
        const QStringList before = snapshot();
        const QByteArray bytes = ReadWholeFile(t.dbPath());
        const QByteArray configuracion = ReadWholeFile(ajustes);
        {
            ArchivoSoloLectura soloLectura(ajustes);
            ASSERT_TRUE(soloLectura.ok()) << "the settings can still be written";
            EXPECT_EQ(importar(source), !c.conUsuarios);
        }
        EXPECT_TRUE(ReadWholeFile(ajustes) == configuracion) << "the settings file changed";
        EXPECT_EQ(Conexion().TransactionDepth(), 0);
        if (c.conUsuarios) {
            ASSERT_EQ(t.prompter.messageCount(), 3) << t.prompter.messages().join('|').toStdString();
            const QString dicho = t.prompter.messages()[2];
            const QString esperado = QStringLiteral("No se han podido importar los datos de la versión 1.1 de Velmora del archivo ") +
                                     t.path("VMDB.mdb") +
                                     QStringLiteral(
                                         ".\r\n\r\nLos usuarios de ese archivo (ANA, LUIS, EVA) se añaden a los usuarios del "
                                         "programa, que se guardan en su configuración. No se puede guardar la configuración "
                                         "en el archivo ") +
                                     ajustes + QStringLiteral(": ");
            EXPECT_TRUE(dicho.startsWith(esperado)) << dicho.toStdString();
            EXPECT_TRUE(dicho.endsWith(QStringLiteral(".\r\n\r\nSus datos actuales no han cambiado."))) << dicho.toStdString();
            EXPECT_EQ(t.prompter.calls[2].style, Vb::OKOnly | Vb::Critical);
            EXPECT_EQ(snapshot(), before);
            EXPECT_TRUE(ReadWholeFile(t.dbPath()) == bytes) << "the household file is not byte for byte as it was";
            EXPECT_TRUE(ModUsuarios::Nombres().isEmpty());
        } else {
            EXPECT_EQ(t.prompter.messages(), (QStringList{kPregunta, kCuentas, kHecho}));
            EXPECT_EQ(column("SELECT count(*) FROM APUNTES"), QStringList{"3"});
        }
    }
    // The settings can be written again: the same import brings the old users in.
    t.prompter.clear();
    t.prompter.answer(Vb::Yes);
    MemorySource source = oldData();
    ASSERT_TRUE(importar(source));
    EXPECT_EQ(t.prompter.messages(), (QStringList{kPregunta, kCuentas, kHecho}));
    EXPECT_EQ(ModUsuarios::Nombres(), (QStringList{"ANA", "LUIS", "EVA"}));
}

// The settings were found writable, and the disk refused them once the household was replaced:
// the user is told exactly that (the data imported, the users not, and why), and may add the users
// alone, at once with Reintentar or later from the same menu, without importing the data again.
TEST_F(LegacyImportTest, UsersTheSettingsRefuseAfterTheImportCanBeAddedAloneWithoutImportingAgain) {
    SettingsStore::SaveSetting(App::Title, QStringLiteral("Settings"), QStringLiteral("RegVer"), QStringLiteral("1"));
    const QString ajustes = SettingsStore::fileFor(App::Title);
    const QString noAnadidos =
        QStringLiteral(
            "Se han importado los datos de la versión 1.1 de Velmora, pero no se han podido añadir sus usuarios (ANA, LUIS, "
            "EVA) a los usuarios del programa.\r\n\r\nNo se ha podido guardar la configuración en el archivo ") +
        ajustes +
        QStringLiteral(
            ": disco de solo lectura.\r\n\r\nPulse Reintentar para añadirlos ahora, sin volver a importar los datos, cuando "
            "se pueda guardar la configuración. Si pulsa Cancelar, podrá añadirlos más tarde desde Importar Datos de Velmora "
            "1.1, también sin volver a importar los datos.");
    putOldFile();
    for (const bool reintentar : {true, false}) {
        SCOPED_TRACE(reintentar ? "Reintentar once the disk takes writes again" : "Cancelar, and the menu later");
        // As before any import: no old users in the household, none among the program's.
        Conexion().Execute(QStringLiteral("DELETE FROM USUARIOS"));
        for (const QString& usuario : ModUsuarios::Nombres()) ModUsuarios::Borrar(usuario);
        t.prompter.clear();
        t.prompter.answer(Vb::Yes);
        MemorySource source = oldData();
        int preguntas = 0;
        {
            auto disco = std::make_unique<DiscoQueFalla>(t.settingsFolder(), 0, EROFS);
            t.prompter.onMessage = [&](const PromptCall& c) {
                if (c.style != (Vb::RetryCancel | Vb::Exclamation)) return 0;
                // The first time the disk still refuses them.
                if (++preguntas == 2 && reintentar) disco->Reparar();
                return int(preguntas == 1 || (preguntas == 2 && reintentar) ? Vb::Retry : Vb::Cancel);
            };
            ASSERT_TRUE(importar(source));
            EXPECT_GT(disco->rechazos(), 0);
        }
        t.prompter.onMessage = nullptr;
        EXPECT_EQ(t.prompter.messages(), (QStringList{kPregunta, kCuentas, noAnadidos, noAnadidos, kHecho}));
        EXPECT_EQ(t.prompter.calls[2].style, Vb::RetryCancel | Vb::Exclamation);
        EXPECT_EQ(column("SELECT count(*) FROM APUNTES WHERE CuentaAPU = 'CAJA'"), QStringList{"3"});
        if (reintentar) {
            EXPECT_EQ(ModUsuarios::Nombres(), (QStringList{"ANA", "LUIS", "EVA"}));
            continue;
        }
        EXPECT_TRUE(ModUsuarios::Nombres().isEmpty());

        // Later, from the same menu: the users alone, and nothing of the household changes.
        const QStringList before = snapshot();
        const QByteArray bytes = ReadWholeFile(t.dbPath());
        const int elecciones = choices;
        t.prompter.clear();
        for (const int respuesta : {Vb::Yes, Vb::OK, Vb::Yes, Vb::OK}) t.prompter.answer(respuesta);
        EXPECT_FALSE(importar(source));
        const QString oferta = QStringLiteral(
            "La base de datos guarda usuarios de la versión 1.1 de Velmora que no están entre los usuarios del programa: ANA, LUIS, "
            "EVA.\r\n\r\n¿Desea añadirlos ahora, sin volver a importar los datos? Pulse No para seguir con la importación.");
        EXPECT_EQ(t.prompter.messages(), (QStringList{kPregunta, kCuentas, oferta,
                                                      QStringLiteral("Se han añadido a los usuarios del programa: ANA, LUIS, EVA.")}));
        EXPECT_EQ(t.prompter.calls[2].style, Vb::YesNoCancel | Vb::Question);
        EXPECT_EQ(ModUsuarios::Nombres(), (QStringList{"ANA", "LUIS", "EVA"}));
        const auto hash = [](const char* user) { return SettingsStore::GetSetting(App::Title, ModUsuarios::Seccion, QLatin1String(user)); };
        EXPECT_TRUE(PasswordHash::Verify(hash("ANA"), QStringLiteral("secreto")));
        EXPECT_EQ(SettingsStore::GetSetting(App::Title, QStringLiteral("ANA\\Settings"), QStringLiteral("BaseDeDatos")),
                  ModBD::RutaBaseDeDatos());
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(ReadWholeFile(t.dbPath()) == bytes) << "the household file is not byte for byte as it was";
        EXPECT_EQ(choices, elecciones) << "no account is asked for";

        // No to the offer goes on to the import, which brings them in as ever.
        ModUsuarios::Borrar(QStringLiteral("LUIS"));
        t.prompter.clear();
        for (const int respuesta : {Vb::Yes, Vb::OK, Vb::No}) t.prompter.answer(respuesta);
        ASSERT_TRUE(importar(source));
        EXPECT_EQ(t.prompter.messageCount(), 4);
        EXPECT_EQ(t.prompter.messages().value(3), kHecho);
        EXPECT_EQ(choices, elecciones + 1);
        EXPECT_EQ(ModUsuarios::Nombres(), (QStringList{"ANA", "EVA", "LUIS"}));
    }
}

TEST_F(LegacyImportTest, NoAccountChosenCopiesNothing) {
    putOldFile();
    t.prompter.answer(Vb::Yes);
    MemorySource source = oldData();
    const QStringList before = snapshot();
    EXPECT_FALSE(importar(source, QString()));
    EXPECT_EQ(t.prompter.messages(), (QStringList{kPregunta, kCuentas}));
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(opened, QStringList{t.path("VMDB.mdb")}) << "read once, to know it is the old program's, before the warning";
    EXPECT_EQ(snapshot(), before);
}

TEST_F(LegacyImportTest, TheUserCanPointAtTheOldFileElsewhere) {
    const QString elsewhere = t.path("otra carpeta/VMDB.mdb");
    t.prompter.answerText(elsewhere);
    t.prompter.answer(Vb::OK);
    t.prompter.answer(Vb::Yes);
    MemorySource source = oldData();
    EXPECT_TRUE(importar(source));
    EXPECT_EQ(opened, QStringList{elsewhere});
    EXPECT_EQ(t.prompter.messages(), (QStringList{kNoEncontrado, kPregunta, kCuentas, kHecho}));
}

TEST_F(LegacyImportTest, ARefusedRowLeavesEveryTableAsItWasAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(MemorySource&)> spoil;
        const char* said;
    } cases[] = {
        {"an amount that is no amount, in the sixth table",
         [](MemorySource& s) { s.tables["APUNTES"].rows[2][4] = QStringLiteral("doce"); },
         "La fila 3 de la tabla APUNTES del archivo antiguo no se puede importar: el valor «doce» de la columna ImporteAPU no es un "
         "importe."},
        {"a periodic entry of a concept that is not imported",
         [](MemorySource& s) { s.tables["APPL"].rows[1][2] = QStringLiteral("BORRADO"); },
         "La fila 2 de la tabla APPL del archivo antiguo no se puede importar: su concepto «BORRADO» no está entre los conceptos del "
         "archivo."},
        // The amount as the file holds it, every figure of it, as a Spanish reader writes it.
        {"an entry beyond the amount every writer keeps to",
         [](MemorySource& s) { s.tables["APUNTES"].rows[1][4] = money("-1000000000000"); },
         "La fila 2 de la tabla APUNTES del archivo antiguo no se puede importar: el importe «-1.000.000.000.000» de la columna "
         "ImporteAPU pasa de 999.999.999.999,99."},
        {"an entry a ten-thousandth beyond it", [](MemorySource& s) { s.tables["APUNTES"].rows[1][4] = money("999999999999.9901"); },
         "La fila 2 de la tabla APUNTES del archivo antiguo no se puede importar: el importe «999.999.999.999,9901» de la columna "
         "ImporteAPU pasa de 999.999.999.999,99."},
        {"a date that is no date", [](MemorySource& s) { s.tables["APUNTES"].rows[0][1] = QStringLiteral("ayer"); },
         "La fila 1 de la tabla APUNTES del archivo antiguo no se puede importar: el valor «ayer» de la columna FechaAPU no es una fecha."},
        {"two concepts with one code", [](MemorySource& s) { s.tables["CONCEPTOS"].rows[1][0] = QStringLiteral("NOMINA"); },
         "La fila 2 de la tabla CONCEPTOS del archivo antiguo no se puede importar: repite el código «NOMINA» de la fila 1."},
        {"two concepts whose codes differ only in case",
         [](MemorySource& s) { s.tables["CONCEPTOS"].rows[1][0] = QStringLiteral("nomina"); },
         "La fila 2 de la tabla CONCEPTOS del archivo antiguo no se puede importar: su código «nomina» y el código «NOMINA» de la fila 1 "
         "solo se distinguen por sus mayúsculas y minúsculas, que Velmora no puede tener por separado: guarda los nombres en "
         "mayúsculas."},
        {"two concepts whose codes differ only in the case of an accented letter",
         [](MemorySource& s) {
             s.tables["CONCEPTOS"].rows.append({"Año", "Años", "GASTO", QVariant()});
             s.tables["CONCEPTOS"].rows.append({"AÑO", "Años otra vez", "GASTO", QVariant()});
         },
         "La fila 4 de la tabla CONCEPTOS del archivo antiguo no se puede importar: su código «AÑO» y el código «Año» de la fila 3 solo "
         "se distinguen por sus mayúsculas y minúsculas, que Velmora no puede tener por separado: guarda los nombres en mayúsculas."},
        {"an old table without a column the copy names",
         [](MemorySource& s) { s.tables["APUNTES"].columns[4] = QStringLiteral("Cantidad"); },
         "La tabla APUNTES del archivo antiguo no tiene la columna ImporteAPU."},
        // A table copied by name is known to have its columns too: without them its rows would
        // arrive empty, or not at all.
        {"the budget's four columns renamed",
         [](MemorySource& s) {
             s.tables["PRESUPUESTO"].columns = {"ConceptoPRS", "ImportePRS", "FDesdePRS", "EjercicioPRS"};
         },
         "La tabla PRESUPUESTO del archivo antiguo no tiene la columna ConceptoPRE."},
        {"the budget's amount renamed", [](MemorySource& s) { s.tables["PRESUPUESTO"].columns[1] = QStringLiteral("ImportePRS"); },
         "La tabla PRESUPUESTO del archivo antiguo no tiene la columna ImportePRE."},
        {"a concept line without its concept", [](MemorySource& s) { s.tables["CONCEPTOSLINEAS"].columns[1] = QStringLiteral("Otra"); },
         "La tabla CONCEPTOSLINEAS del archivo antiguo no tiene la columna ConceptoCONL."},
        {"an amount kept as a text", [](MemorySource& s) { s.tables["PRESUPUESTO"].types[1] = LegacyType::Text; },
         "La tabla PRESUPUESTO del archivo antiguo tiene la columna ImportePRE de tipo texto, y en la versión 1.1 de Velmora es de tipo "
         "número doble."},
        {"an entry's amount kept as a date", [](MemorySource& s) { s.tables["APUNTES"].types[4] = LegacyType::Date; },
         "La tabla APUNTES del archivo antiguo tiene la columna ImporteAPU de tipo fecha, y en la versión 1.1 de Velmora es de tipo "
         "moneda."},
        // A year or a key is a whole number: a fraction is no year.
        {"a year kept as a double", [](MemorySource& s) { s.tables["EJERCICIOS"].types[0] = LegacyType::Double; },
         "La tabla EJERCICIOS del archivo antiguo tiene la columna EjercicioEJE de tipo número doble, y en la versión 1.1 de Velmora es "
         "de tipo número entero."},
        {"a key kept as a decimal", [](MemorySource& s) { s.tables["CONCEPTOSLINEAS"].types[0] = LegacyType::Decimal; },
         "La tabla CONCEPTOSLINEAS del archivo antiguo tiene la columna CodigoCONL de tipo número decimal, y en la versión 1.1 de Velmora "
         "es de tipo número entero."},
        // A number that is no amount: no number at all, or past what the money type holds.
        {"a budget amount that is no number", [](MemorySource& s) { s.tables["PRESUPUESTO"].rows[0][1] = std::nan(""); },
         "La fila 1 de la tabla PRESUPUESTO del archivo antiguo no se puede importar: el valor de la columna ImportePRE no es un "
         "número."},
        {"an infinite budget amount",
         [](MemorySource& s) { s.tables["PRESUPUESTO"].rows[0][1] = -std::numeric_limits<double>::infinity(); },
         "La fila 1 de la tabla PRESUPUESTO del archivo antiguo no se puede importar: el valor de la columna ImportePRE es infinito."},
        {"a budget amount past the money type", [](MemorySource& s) { s.tables["PRESUPUESTO"].rows[0][1] = 1e300; },
         "La fila 1 de la tabla PRESUPUESTO del archivo antiguo no se puede importar: el valor «1 × 10³⁰⁰» de la columna ImportePRE está "
         "fuera de los importes que admite el tipo moneda, de -922.337.203.685.477,5808 a 922.337.203.685.477,5807."},
        // The file holds 922337203685477.625, which a double tells from its neighbours by its
        // first decimal.
        {"a budget amount one step past the money type", [](MemorySource& s) { s.tables["PRESUPUESTO"].rows[0][1] = 922337203685477.625; },
         "La fila 1 de la tabla PRESUPUESTO del archivo antiguo no se puede importar: el valor «922.337.203.685.477,6» de la columna "
         "ImportePRE está fuera de los importes que admite el tipo moneda, de -922.337.203.685.477,5808 a 922.337.203.685.477,5807."},
        // 2^64 and 10^14: the whole part wrapped around 64 bits would be 100.000.000.000.000 €.
        {"a budget amount whose whole part passes 64 bits",
         [](MemorySource& s) { s.tables["PRESUPUESTO"].rows[0][1] = 18446844073709551616.0; },
         "La fila 1 de la tabla PRESUPUESTO del archivo antiguo no se puede importar: el valor «18.446.844.073.709.551.616» de la "
         "columna ImportePRE está fuera de los importes que admite el tipo moneda, de -922.337.203.685.477,5808 a "
         "922.337.203.685.477,5807."},
        {"an entry's amount kept as a double past the money type",
         [](MemorySource& s) {
             s.tables["APUNTES"].types[4] = LegacyType::Double;
             s.tables["APUNTES"].rows[2][4] = -1e19;
         },
         "La fila 3 de la tabla APUNTES del archivo antiguo no se puede importar: el valor «-10.000.000.000.000.000.000» de la columna "
         "ImporteAPU está fuera de los importes que admite el tipo moneda, de -922.337.203.685.477,5808 a 922.337.203.685.477,5807."},
        {"a whole budget amount past the money type",
         [](MemorySource& s) {
             s.tables["PRESUPUESTO"].types[1] = LegacyType::Integer;
             s.tables["PRESUPUESTO"].rows[0][1] = qint64(1) << 62;
         },
         "La fila 1 de la tabla PRESUPUESTO del archivo antiguo no se puede importar: el valor «4.611.686.018.427.387.904» de la "
         "columna ImportePRE está fuera de los importes que admite el tipo moneda, de -922.337.203.685.477,5808 a "
         "922.337.203.685.477,5807."},
        {"a decimal budget amount that rounds past the money type",
         [](MemorySource& s) {
             s.tables["PRESUPUESTO"].types[1] = LegacyType::Decimal;
             s.tables["PRESUPUESTO"].rows[0][1] = decimal("922337203685477.58075");
         },
         "La fila 1 de la tabla PRESUPUESTO del archivo antiguo no se puede importar: el valor «922.337.203.685.477,58075» de la "
         "columna ImportePRE está fuera de los importes que admite el tipo moneda, de -922.337.203.685.477,5808 a "
         "922.337.203.685.477,5807."},
        {"a decimal budget amount of 38 figures",
         [](MemorySource& s) {
             s.tables["PRESUPUESTO"].types[1] = LegacyType::Decimal;
             s.tables["PRESUPUESTO"].rows[0][1] = decimal("-1000000000000000000000000000000000.0000");
         },
         "La fila 1 de la tabla PRESUPUESTO del archivo antiguo no se puede importar: el valor "
         "«-1.000.000.000.000.000.000.000.000.000.000.000,0000» de la columna ImportePRE está fuera de los importes que admite el tipo "
         "moneda, de -922.337.203.685.477,5808 a 922.337.203.685.477,5807."},
        // What the engine refuses for a rule of the new tables, read from its codes.
        {"two concept lines with one code",
         [](MemorySource& s) {
             s.tables["CONCEPTOSLINEAS"].rows.append({qint64(7), "NOMINA", money("2")});
         },
         "La fila 2 de la tabla CONCEPTOSLINEAS del archivo antiguo no se puede importar: repite un código que ya tiene otra fila de la "
         "misma tabla."},
        {"a concept line of an account that does not exist",
         [](MemorySource& s) {
             s.tables["CONCEPTOSLINEAS"] = {{"CodigoCONL", "ConceptoCONL", "ImporteCONL", "CuentaCONL"},
                                            {{qint64(7), "LUZ", money("1.5"), "BANCO"}},
                                            {LegacyType::Integer, LegacyType::Text, LegacyType::Money, LegacyType::Text}};
         },
         "La fila 1 de la tabla CONCEPTOSLINEAS del archivo antiguo no se puede importar: nombra un concepto o una cuenta que no "
         "existe."},
        {"a concept line whose description is too long",
         [](MemorySource& s) {
             s.tables["CONCEPTOSLINEAS"] = {{"CodigoCONL", "ConceptoCONL", "ImporteCONL", "DescripcionCONL"},
                                            {{qint64(7), "LUZ", money("1.5"), QString(101, QLatin1Char('d'))}},
                                            {LegacyType::Integer, LegacyType::Text, LegacyType::Money, LegacyType::Text}};
         },
         "La fila 1 de la tabla CONCEPTOSLINEAS del archivo antiguo no se puede importar: tiene un texto más largo de lo que admite "
         "esta versión."},
        {"a date kept as a text", [](MemorySource& s) { s.tables["APPL"].types[1] = LegacyType::Text; },
         "La tabla APPL del archivo antiguo tiene la columna FechaAPPL de tipo texto, y en la versión 1.1 de Velmora es de tipo fecha."},
        {"a concept kept as money", [](MemorySource& s) { s.tables["APUNTES"].types[2] = LegacyType::Money; },
         "La tabla APUNTES del archivo antiguo tiene la columna ConceptoAPU de tipo moneda, y en la versión 1.1 de Velmora es de tipo "
         "texto."},
        {"a year kept as a yes/no", [](MemorySource& s) { s.tables["EJERCICIOS"].types[0] = LegacyType::YesNo; },
         "La tabla EJERCICIOS del archivo antiguo tiene la columna EjercicioEJE de tipo sí/no, y en la versión 1.1 de Velmora es de tipo "
         "número entero."},
        // Empty where the old program always wrote something: a key, a concept, a date, an
        // amount, a year.
        {"a concept without its code", [](MemorySource& s) { s.tables["CONCEPTOS"].rows[1][0] = QVariant(); },
         "La fila 2 de la tabla CONCEPTOS del archivo antiguo no se puede importar: la columna CodigoCON está vacía."},
        {"a periodic entry without its concept", [](MemorySource& s) { s.tables["APPL"].rows[0][2] = QVariant(); },
         "La fila 1 de la tabla APPL del archivo antiguo no se puede importar: la columna ConceptoAPPL está vacía."},
        {"a budget without its date", [](MemorySource& s) { s.tables["PRESUPUESTO"].rows[0][2] = QVariant(); },
         "La fila 1 de la tabla PRESUPUESTO del archivo antiguo no se puede importar: la columna FDesdePRE está vacía."},
        {"a concept line without its amount", [](MemorySource& s) { s.tables["CONCEPTOSLINEAS"].rows[0][2] = QVariant(); },
         "La fila 1 de la tabla CONCEPTOSLINEAS del archivo antiguo no se puede importar: la columna ImporteCONL está vacía."},
        {"an entry without its amount", [](MemorySource& s) { s.tables["APUNTES"].rows[1][4] = QVariant(); },
         "La fila 2 de la tabla APUNTES del archivo antiguo no se puede importar: la columna ImporteAPU está vacía."},
        {"a fiscal year without its year", [](MemorySource& s) { s.tables["EJERCICIOS"].rows[1][0] = QVariant(); },
         "La fila 2 de la tabla EJERCICIOS del archivo antiguo no se puede importar: la columna EjercicioEJE está vacía."},
        {"a user without a name", [](MemorySource& s) { s.tables["USUARIOS"].rows[1][0] = QVariant(); },
         "La fila 2 de la tabla USUARIOS del archivo antiguo no se puede importar: la columna NombreUSU está vacía."},
        {"a user whose name is blanks", [](MemorySource& s) { s.tables["USUARIOS"].rows[2][0] = QStringLiteral("  "); },
         "La fila 3 de la tabla USUARIOS del archivo antiguo no se puede importar: la columna NombreUSU está vacía."},
        // Every window tells income, expense and the special concepts by these words alone.
        {"a concept without its type", [](MemorySource& s) { s.tables["CONCEPTOS"].rows[1][2] = QVariant(); },
         "La fila 2 de la tabla CONCEPTOS del archivo antiguo no se puede importar: la columna TipoCON está vacía."},
        {"a concept whose type is an empty text", [](MemorySource& s) { s.tables["CONCEPTOS"].rows[0][2] = QString(""); },
         "La fila 1 de la tabla CONCEPTOS del archivo antiguo no se puede importar: la columna TipoCON está vacía."},
        {"a concept of another type", [](MemorySource& s) { s.tables["CONCEPTOS"].rows[1][2] = QStringLiteral("AHORRO"); },
         "La fila 2 de la tabla CONCEPTOS del archivo antiguo no se puede importar: su tipo «AHORRO» no es válido: ha de ser INGRESO, "
         "GASTO o ESPECIAL."},
        {"a concept's type in small letters", [](MemorySource& s) { s.tables["CONCEPTOS"].rows[1][2] = QStringLiteral("gasto"); },
         "La fila 2 de la tabla CONCEPTOS del archivo antiguo no se puede importar: su tipo «gasto» no es válido: ha de ser INGRESO, "
         "GASTO o ESPECIAL."},
        // A table copied with every column has nowhere to put one the new table lacks.
        {"a concept line's column the new table lacks",
         [](MemorySource& s) {
             s.tables["CONCEPTOSLINEAS"].columns.append(QStringLiteral("SoloEnLaVieja"));
             s.tables["CONCEPTOSLINEAS"].types.append(LegacyType::Text);
             s.tables["CONCEPTOSLINEAS"].rows[0].append(QStringLiteral("x"));
         },
         "La tabla CONCEPTOSLINEAS del archivo antiguo tiene la columna SoloEnLaVieja, que la tabla CONCEPTOSLINEAS de esta versión de "
         "Velmora no tiene: sus datos se perderían."},
        {"a budget's column the new table lacks, without rows",
         [](MemorySource& s) {
             s.tables["PRESUPUESTO"].columns.insert(0, QStringLiteral("NotasPRE"));
             s.tables["PRESUPUESTO"].types.insert(0, LegacyType::Text);
             s.tables["PRESUPUESTO"].rows.clear();
         },
         "La tabla PRESUPUESTO del archivo antiguo tiene la columna NotasPRE, que la tabla PRESUPUESTO de esta versión de Velmora no "
         "tiene: sus datos se perderían."},
        {"a user's column the new table lacks",
         [](MemorySource& s) {
             s.tables["USUARIOS"].columns.append(QStringLiteral("Nivel"));
             s.tables["USUARIOS"].types.append(LegacyType::Integer);
             for (QVariantList& row : s.tables["USUARIOS"].rows) row.append(qint64(1));
         },
         "La tabla USUARIOS del archivo antiguo tiene la columna Nivel, que la tabla USUARIOS de esta versión de Velmora no tiene: sus "
         "datos se perderían."},
    };
    putOldFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.prompter.clear();
        t.prompter.answer(Vb::Yes);
        MemorySource source = oldData();
        c.spoil(source);
        const QStringList before = snapshot();
        const QByteArray bytes = ReadWholeFile(t.dbPath());
        EXPECT_FALSE(importar(source));
        EXPECT_TRUE(ReadWholeFile(t.dbPath()) == bytes) << "the household file is not byte for byte as it was";
        ASSERT_EQ(t.prompter.messageCount(), 3);
        EXPECT_EQ(t.prompter.messages()[2].toStdString(),
                  (QStringLiteral("No se han podido importar los datos de la versión 1.1 de Velmora del archivo ") + t.path("VMDB.mdb") +
                   QStringLiteral(".\r\n\r\n") + QString::fromUtf8(c.said) + QStringLiteral("\r\n\r\nSus datos actuales no han cambiado."))
                      .toStdString());
        EXPECT_EQ(t.prompter.calls.last().style, Vb::OKOnly | Vb::Critical);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(Conexion().TransactionDepth(), 0);
    }
}

// The first generation's engine converts any number into money: a budget or an entry whose amount
// another number type holds imports, converted once from the number's shortest decimal and rounded
// to four decimals with halves away from zero.
TEST_F(LegacyImportTest, AnAmountKeptAsAnyNumberTypeImportsRoundedOnceHalvesAwayFromZero) {
    const struct {
        LegacyType type;
        QVariant value;
        qint64 stored;  // ten-thousandths
    } cases[] = {
        {LegacyType::Double, 150.25, 1502500},
        {LegacyType::Double, -0.5, -5000},
        // Halves away from zero, where halves to even would go down.
        {LegacyType::Double, 0.00025, 3},
        {LegacyType::Double, -0.00025, -3},
        {LegacyType::Double, 0.00005, 1},
        {LegacyType::Double, 0.0000499, 0},
        {LegacyType::Double, -0.0000499, 0},
        // Its binary value lies just below the half, its decimal on it: rounded once, from the decimal.
        {LegacyType::Double, 1.00005, 10001},
        {LegacyType::Double, 0.1 + 0.2, 3000},
        {LegacyType::Double, 1234.56789, 12345679},
        {LegacyType::Double, 922337203685477.5, std::numeric_limits<qint64>::max() - 807},
        {LegacyType::Double, -922337203685477.5, std::numeric_limits<qint64>::min() + 808},
        {LegacyType::Single, 0.1, 1000},  // as the reader gives a single 0.1f: its shortest decimal
        {LegacyType::Decimal, 12.34565, 123457},
        // A decimal from its own digits: exact to four decimals, and rounded there as a number is.
        {LegacyType::Decimal, decimal("12.34565"), 123457},
        {LegacyType::Decimal, decimal("-0.00005"), -1},
        {LegacyType::Decimal, decimal("-0.0000499"), 0},
        {LegacyType::Decimal, decimal("802630150221.8399"), 8026301502218399},
        {LegacyType::Decimal, decimal("99999999999999.9999"), 999999999999999999},
        {LegacyType::Decimal, decimal("922337203685477.5807"), std::numeric_limits<qint64>::max()},
        {LegacyType::Decimal, decimal("-922337203685477.5808"), std::numeric_limits<qint64>::min()},
        {LegacyType::Decimal, decimal("-922337203685477.58075"), std::numeric_limits<qint64>::min()},
        {LegacyType::Decimal, decimal("0000000000000000000000000012.5"), 125000},
        {LegacyType::Decimal, decimal("7"), 70000},
        {LegacyType::Integer, qint64(-42), -420000},
        {LegacyType::Integer, qint64(922337203685477), 9223372036854770000},
        {LegacyType::Money, QVariant::fromValue(Currency::fromRaw(std::numeric_limits<qint64>::min())), std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::number(c.stored).toStdString());
        MemorySource source = oldData();
        source.tables["USUARIOS"].rows.clear();  // no passwords to hash: the copy is quick
        source.tables["PRESUPUESTO"].types[1] = c.type;
        source.tables["PRESUPUESTO"].rows[0][1] = c.value;
        ModBD::CopiarTablas(Conexion(), source, QStringLiteral("CAJA"));
        EXPECT_EQ(column("SELECT ImportePRE FROM PRESUPUESTO").join(' ').toStdString(), QString::number(c.stored).toStdString());
    }
    // The entries' amounts as well, within the limit every writer keeps.
    MemorySource source = oldData();
    source.tables["USUARIOS"].rows.clear();
    source.tables["APUNTES"].types[4] = LegacyType::Double;
    source.tables["APUNTES"].rows[0][4] = 1234.56785;
    source.tables["APUNTES"].rows[1][4] = -999999999999.99;
    source.tables["APUNTES"].rows[2][4] = qint64(-45);  // a whole number in a double column
    source.tables["APPL"].types[4] = LegacyType::Single;
    source.tables["APPL"].rows[0][4] = -45.1;
    ModBD::CopiarTablas(Conexion(), source, QStringLiteral("CAJA"));
    EXPECT_EQ(column("SELECT ImporteAPU FROM APUNTES ORDER BY CodigoAPU").join(' ').toStdString(), "12345679 -9999999999999900 -450000");
    EXPECT_EQ(column("SELECT ImporteAPP FROM APUPER ORDER BY CodigoAPP").join(' ').toStdString(), "-451000 20000000");
}

// Jet compares names without regard to case, and so does the copy: an old file whose columns are
// spelt in other capitals imports the same rows.
TEST_F(LegacyImportTest, ColumnNamesInAnyCaseImportTheSameRows) {
    putOldFile();
    QStringList imported;
    for (const auto& spell : {std::function<QString(const QString&)>([](const QString& n) { return n; }),
                              std::function<QString(const QString&)>([](const QString& n) { return n.toLower(); }),
                              std::function<QString(const QString&)>([](const QString& n) { return n.toUpper(); })}) {
        t.prompter.clear();
        t.prompter.answer(Vb::Yes);
        MemorySource source = oldData();
        for (MemoryTable& table : source.tables)
            for (QString& name : table.columns) name = spell(name);
        ASSERT_TRUE(importar(source)) << t.prompter.messages().join('|').toStdString();
        // What the rows hold, but for the numbers the tables give anew and the passwords' salted hashes.
        const QStringList rows =
            column(
                "SELECT FechaAPU || '|' || ConceptoAPU || '|' || DescripcionAPU || '|' || ImporteAPU || '|' || EjercicioAPU FROM APUNTES") +
            column(
                "SELECT FechaAPP || '|' || ConceptoAPP || '|' || DescripcionAPP || '|' || ImporteAPP || '|' || EjercicioAPP FROM APUPER") +
            column("SELECT CodigoCON || '|' || DescripcionCON || '|' || TipoCON FROM CONCEPTOS ORDER BY 1") +
            column("SELECT CodigoCONL || '|' || ConceptoCONL || '|' || ImporteCONL FROM CONCEPTOSLINEAS") +
            column("SELECT ConceptoPRE || '|' || ImportePRE || '|' || FDesdePRE || '|' || EjercicioPRE FROM PRESUPUESTO") +
            column("SELECT EjercicioEJE FROM EJERCICIOS") + column("SELECT NombreUSU FROM USUARIOS");
        if (imported.isEmpty()) imported = rows;
        EXPECT_EQ(rows.join('\n').toStdString(), imported.join('\n').toStdString())
            << source.tables["APUNTES"].columns.join(',').toStdString();
    }
    EXPECT_EQ(imported.size(), 3 + 2 + 3 + 1 + 1 + 2 + 3);
    EXPECT_TRUE(imported.contains(QStringLiteral("LUZ|1502500|2005-01-01|2005")));
}

TEST_F(LegacyImportTest, AFileWithoutTheOldProgramsTablesIsRefusedBeforeTheWarningAndTheChooser) {
    struct Case {
        const char* name;
        std::function<void(MemorySource&)> spoil;
        const char* said;
    } cases[] = {
        {"one table missing", [](MemorySource& s) { s.tables.remove("APPL"); }, "le falta la tabla APPL."},
        {"another program's file",
         [](MemorySource& s) {
             s.tables.clear();
             s.tables["CLIENTES"] = {};
         },
         "le faltan las tablas CONCEPTOS, CONCEPTOSLINEAS, EJERCICIOS, PRESUPUESTO, USUARIOS, APUNTES, APPL."},
    };
    putOldFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.prompter.clear();
        MemorySource source = oldData();
        c.spoil(source);
        const QStringList before = snapshot();
        EXPECT_FALSE(importar(source));
        EXPECT_EQ(t.prompter.messages(),
                  QStringList{QStringLiteral("No se han podido importar los datos de la versión 1.1 de Velmora del archivo ") +
                              t.path("VMDB.mdb") + QStringLiteral(".\r\n\r\nEl archivo ") + t.path("VMDB.mdb") +
                              QStringLiteral(" no es una base de datos de la versión 1.1 de Velmora: ") + QString::fromUtf8(c.said) +
                              QStringLiteral("\r\n\r\nSus datos actuales no han cambiado.")});
        EXPECT_EQ(choices, 0);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(LegacyImportTest, AQuotedAccountAndAnOldTransferConceptImport) {
    MemorySource source = oldData();
    source.tables["CONCEPTOS"].rows.append({"TRASPASO", "Traspaso antiguo", "ESPECIAL", QVariant()});
    ModBD::CopiarTablas(Conexion(), source, QStringLiteral("D'OR"));
    EXPECT_EQ(column("SELECT DISTINCT CuentaAPU FROM APUNTES"), QStringList{"D'OR"});
    EXPECT_EQ(column("SELECT DISTINCT CuentaAPP FROM APUPER"), QStringList{"D'OR"});
    EXPECT_EQ(column("SELECT DescripcionCON FROM CONCEPTOS WHERE CodigoCON = 'TRASPASO'"), QStringList{"Traspaso antiguo"});
    // The import can be repeated: each run replaces the tables again.
    ModBD::CopiarTablas(Conexion(), source, QStringLiteral("CAJA"));
    EXPECT_EQ(column("SELECT CuentaAPU FROM APUNTES"), (QStringList{"CAJA", "CAJA", "CAJA"}));
}

// Every imported entry and periodic entry is booked to an account the household has, under the
// name its row holds: an account no row has ("" from a chooser that read nothing, or one gone
// meanwhile) refuses the copy with nothing written, and an older file's account kept in small
// letters gets its entries under that name, where its journal and balance find them.
TEST_F(LegacyImportTest, TheEntriesGoToAnAccountTheHouseholdHasUnderTheNameItsRowHolds) {
    Conexion().Execute("INSERT INTO CUENTAS (NombreCUE, TipoCUE) VALUES ('año', 'Efectivo')");
    const struct {
        const char* cuenta;
        const char* guardada;  // "" refused
        const char* said;
    } cases[] = {
        {"", "", "No se ha elegido ninguna cuenta para los apuntes y apuntes periódicos importados."},
        {"VISA", "", "La cuenta VISA, elegida para los apuntes y apuntes periódicos importados, no existe en la base de datos."},
        {"año", "año", ""},
        {"AÑO", "año", ""},
        {"caja", "CAJA", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cuenta);
        MemorySource source = oldData();
        source.tables["USUARIOS"].rows.clear();
        const QStringList before = snapshot();
        const QString cuenta = QString::fromUtf8(c.cuenta);
        if (*c.guardada == '\0') {
            try {
                ModBD::CopiarTablas(Conexion(), source, cuenta);
                ADD_FAILURE() << "copied";
            } catch (const VbError& e) {
                EXPECT_EQ(e.description(), QString::fromUtf8(c.said));
            }
            EXPECT_EQ(snapshot(), before);
            continue;
        }
        ModBD::CopiarTablas(Conexion(), source, cuenta);
        EXPECT_EQ(column("SELECT DISTINCT CuentaAPU FROM APUNTES"), QStringList{QString::fromUtf8(c.guardada)});
        EXPECT_EQ(column("SELECT DISTINCT CuentaAPP FROM APUPER"), QStringList{QString::fromUtf8(c.guardada)});
    }
}

// The old file's own names are its history. An entry keeps the concept the first generation left
// it with when the concept was renamed, as the old file holds it: refusing it would leave a real
// file that cannot be imported at all. The journal shows it under that name, and a concept created
// with the name counts it again. A periodic entry must name a concept imported, and the account
// the import books everything to is checked in the copy's own transaction.
TEST_F(LegacyImportTest, AnEntryKeepsTheConceptTheOldProgramLeftItWith) {
    MemorySource source = oldData();
    source.tables["APUNTES"].rows[2][2] = QStringLiteral("RENOMBRADO");
    ModBD::CopiarTablas(Conexion(), source, "CAJA");
    EXPECT_EQ(column("SELECT ConceptoAPU FROM APUNTES ORDER BY CodigoAPU"), (QStringList{"NOMINA", "LUZ", "RENOMBRADO"}));
    EXPECT_EQ(column("SELECT count(*) FROM CONCEPTOS WHERE CodigoCON = 'RENOMBRADO'"), QStringList{"0"});
}

// A column an old table shares by name with the new one, in any case, arrives as the new column
// stores its values: a description and notes as texts, an account's name upper-cased.
TEST_F(LegacyImportTest, ColumnsCopiedByNameAreStoredAsTheNewTableStoresThem) {
    MemorySource source = oldData();
    source.tables["CONCEPTOSLINEAS"] = {{"CodigoCONL", "ConceptoCONL", "ImporteCONL", "descripcionconl", "NotasCONL", "CUENTACONL"},
                                        {{qint64(7), "luz", money("1.5"), qint64(12), QDate(2005, 3, 4), "caja"}}};
    ModBD::CopiarTablas(Conexion(), source, QStringLiteral("CAJA"));
    EXPECT_EQ(column("SELECT CodigoCONL || '|' || ConceptoCONL || '|' || ImporteCONL || '|' || DescripcionCONL || '|' || "
                     "typeof(DescripcionCONL) || '|' || NotasCONL || '|' || CuentaCONL FROM CONCEPTOSLINEAS"),
              QStringList{"7|LUZ|15000|12|text|2005-03-04|CAJA"});
}

// ---- The real Jet file ----

TEST(MdbSourceTest, TheGeneratedFileIsJet4AsMdbtoolsReadsItAndTheSourceReadsTheSameValues) {
    TestEnvironment env;
    const QString file = MakeOldFile(env.path("VMDB.mdb"));
    // mdbtools' own commands are the oracle for the file.
    EXPECT_EQ(RunProgram("mdb-ver", {file}).trimmed(), QStringLiteral("JET4"));
    EXPECT_EQ(RunProgram("mdb-tables", {"-1", file}).split('\n', Qt::SkipEmptyParts),
              (QStringList{"CONCEPTOS", "CONCEPTOSLINEAS", "EJERCICIOS", "PRESUPUESTO", "USUARIOS", "APUNTES", "APPL"}));
    const QStringList exported = RunProgram("mdb-export", {"-T", "%Y-%m-%d %H:%M:%S", file, "APUNTES"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(exported.size(), 4);
    EXPECT_EQ(exported[1], QStringLiteral("1,\"2005-03-04 00:00:00\",\"NOMINA\",\"Nómina de marzo\",1234.5678,2005,\"nota vieja\""));

    MdbSource source(file);
    EXPECT_EQ(source.Version(), QStringLiteral("JET4"));
    EXPECT_TRUE(source.HasTable("appl"));
    EXPECT_FALSE(source.HasTable("CUENTAS"));
    EXPECT_EQ(source.Columns("APUNTES"),
              (QStringList{"CodigoAPU", "FechaAPU", "ConceptoAPU", "DescripcionAPU", "ImporteAPU", "EjercicioAPU", "NotasAPU"}));
    auto rows = source.Rows("APUNTES");
    QList<QVariantList> all;
    while (rows->Next()) all << rows->Values();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0][1], QVariant(QDate(2005, 3, 4)));
    EXPECT_EQ(all[1][1], QVariant(QDateTime(QDate(2005, 12, 31), QTime(23, 59, 59), Qt::UTC)));
    struct Amount {
        int row;
        qint64 raw;
    } amounts[] = {{0, 12345678}, {1, -1}, {2, -1234567890123456}};
    for (const Amount& a : amounts) {
        SCOPED_TRACE(a.row);
        ASSERT_EQ(all[a.row][4].metaType(), QMetaType::fromType<Currency>());
        EXPECT_EQ(all[a.row][4].value<Currency>().raw(), a.raw);
    }
    EXPECT_EQ(all[0][0], QVariant(qint64(1)));
    EXPECT_EQ(all[0][5], QVariant(qint64(2005)));
    EXPECT_EQ(all[0][3], QVariant(QStringLiteral("Nómina de marzo")));
    EXPECT_FALSE(all[1][6].isValid());  // an empty memo
    EXPECT_EQ(all[2][6].toString().size(), 300);

    auto concepts = source.Rows("CONCEPTOS");
    QStringList texts;
    while (concepts->Next()) texts << concepts->Values()[1].toString();
    EXPECT_EQ(texts, (QStringList{"Nómina mensual", "Recibo de la luz", "Cumpleaños — «regalos» €"}));
    auto lines = source.Rows("CONCEPTOSLINEAS");
    ASSERT_TRUE(lines->Next() && lines->Next());
    EXPECT_EQ(lines->Values()[2].value<Currency>().raw(), std::numeric_limits<qint64>::min());
    auto budget = source.Rows("PRESUPUESTO");
    ASSERT_TRUE(budget->Next());
    EXPECT_EQ(budget->Values()[1], QVariant(150.25));
    EXPECT_EQ(source.ColumnTypes("PRESUPUESTO"),
              (QList<LegacyType>{LegacyType::Text, LegacyType::Double, LegacyType::Date, LegacyType::Integer}));
    EXPECT_EQ(source.ColumnTypes("APUNTES"), (QList<LegacyType>{LegacyType::Integer, LegacyType::Date, LegacyType::Text, LegacyType::Text,
                                                                LegacyType::Money, LegacyType::Integer, LegacyType::Text}));

    try {
        source.Rows("CUENTAS");
        ADD_FAILURE() << "a missing table was read";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::TableNotFound);
    }
}

// Dates do not go through the local time zone. In São Paulo the clocks went from midnight to one
// on 2005-10-16: a midnight that never happened there must still read as that day.
TEST(MdbSourceTest, EveryDayOfAYearReadsAsMdbtoolsPrintsItWhateverTheLocalTimeZone) {
    TestEnvironment env;
    const QString file = env.path("VMDB.mdb");
    RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELMORA_TEST_DIR "/legacy/make_vmdb.py"), file, "--entries", "365"});
    QStringList expected;
    for (const QString& line : RunProgram("mdb-export", {"-H", "-T", "%Y-%m-%d %H:%M:%S", file, "APUNTES"}).split('\n', Qt::SkipEmptyParts))
        expected << line.section(QLatin1Char(','), 1, 1).remove(QLatin1Char('"'));
    ASSERT_EQ(expected.size(), 365);
    ASSERT_TRUE(expected.contains(QStringLiteral("2005-10-16 00:00:00")));

    const QByteArray zone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    QStringList read;
    try {
        MdbSource source(file);
        auto rows = source.Rows("APUNTES");
        while (rows->Next()) {
            const QVariant date = rows->Values()[1];
            EXPECT_EQ(date.typeId(), QMetaType::QDate) << date.toString().toStdString();
            read << date.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
        }
    } catch (const VbError& e) {
        ADD_FAILURE() << e.description().toStdString();
    }
    if (hadZone) qputenv("TZ", zone);
    else qunsetenv("TZ");
    tzset();
    EXPECT_EQ(read, expected);
}

// A process the program starts begins with the program's peak of memory as the system counts it: the
// reader's bound on what a file makes it hold is on its own memory, so a program that holds much
// reads a sound file as any other.
TEST(MdbSourceTest, AProgramThatHoldsMuchMemoryStillReadsTheFile) {
    TestEnvironment env;
    const QString file = MakeOldFile(env.path("VMDB.mdb"));
    // More than half the reader's bound (256 MB and the file's size), held while it reads.
    const std::vector<char> mucha(std::size_t(160) << 20, 1);
    MdbSource source(file);
    QStringList conceptos;
    for (auto filas = source.Rows("APUNTES"); filas->Next();) conceptos << filas->Values()[2].toString();
    EXPECT_EQ(conceptos, (QStringList{"NOMINA", "LUZ", "AÑOS"}));
    EXPECT_EQ(mucha.back(), 1);
}

TEST(MdbSourceTest, AFileThatIsNoJetDatabaseIsRefusedWithAReason) {
    TestEnvironment env;
    QFile f(env.path("VMDB.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    for (const QString& path : {env.path("VMDB.mdb"), env.path("falta.mdb")}) {
        SCOPED_TRACE(path.toStdString());
        try {
            MdbSource source(path);
            ADD_FAILURE() << "opened";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::ProviderError);
            EXPECT_TRUE(e.description().contains(path));
        }
    }
}

// A pipe or a folder where the old file is looked for exists: the refusal says what it is instead
// of "not found", and nothing waits at the pipe.
TEST(MdbSourceTest, APipeOrAFolderIsRefusedForWhatItIs) {
    TestEnvironment env;
    FifoAt fifo(env.path("tuberia.mdb"), FifoAt::Side::Write);
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QDir(env.path("")).mkdir("carpeta.mdb"));
    const struct {
        QString path;
        QString motivo;
    } casos[] = {{env.path("tuberia.mdb"), QStringLiteral("FIFO")}, {env.path("carpeta.mdb"), QStringLiteral("carpeta")}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.path.toStdString());
        try {
            MdbSource source(caso.path);
            ADD_FAILURE() << "opened";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::ProviderError);
            EXPECT_TRUE(e.description().contains(caso.path));
            EXPECT_TRUE(e.description().contains(caso.motivo)) << e.description().toStdString();
            EXPECT_FALSE(e.description().contains(QStringLiteral("No se encuentra"))) << e.description().toStdString();
        }
    }
    EXPECT_FALSE(fifo.opened());
}

TEST_F(LegacyImportTest, TheGeneratedJetFileImportsWhole) {
    // Its column names as the old program spelt them, and all in lower case; the budget's amounts as
    // the first generation kept them, double-precision numbers, and as money: the same rows.
    for (const QStringList& options : {QStringList(), QStringList{"--names", "lower"}, QStringList{"--budget", "money"}}) {
        SCOPED_TRACE(options.join(' ').toStdString());
        MakeOldFile(t.path("VMDB.mdb"), options);
        t.prompter.clear();
        t.prompter.answer(Vb::Yes);
        ASSERT_TRUE(ModBD::ImportarDatosVMDB([](QString& c) {
            c = QStringLiteral("CAJA");
            return true;
        })) << t.prompter.messages().join('|').toStdString();
        EXPECT_EQ(column("SELECT FechaAPU || '|' || ConceptoAPU || '|' || DescripcionAPU || '|' || ImporteAPU || '|' || CuentaAPU FROM "
                         "APUNTES ORDER BY CodigoAPU"),
                  (QStringList{"2005-03-04|NOMINA|Nómina de marzo|12345678|CAJA", "2005-12-31|LUZ|Recibo|-1|CAJA",
                               "1999-01-01|AÑOS| |-1234567890123456|CAJA"}));
        EXPECT_EQ(column("SELECT ifnull(DescripcionAPP, '<null>') || '|' || NotasAPP FROM APUPER ORDER BY CodigoAPP"),
                  (QStringList{"Luz de enero|" + kNota, "Nómina|" + kNota, "<null>|" + kNota}));
        EXPECT_EQ(column("SELECT ConceptoPRE || '|' || ImportePRE || '|' || FDesdePRE || '|' || EjercicioPRE FROM PRESUPUESTO ORDER BY "
                         "FDesdePRE"),
                  (QStringList{"LUZ|1502500|2005-01-01|2005", "NOMINA|-5000|2005-02-01|2005"}));
        EXPECT_EQ(column("SELECT CodigoCONL || '|' || ConceptoCONL || '|' || ImporteCONL FROM CONCEPTOSLINEAS ORDER BY 1"),
                  (QStringList{"1|LUZ|123400", "2|AÑOS|-9223372036854775808"}));
        EXPECT_EQ(column("SELECT CodigoCON || '|' || DescripcionCON FROM CONCEPTOS ORDER BY 1"),
                  (QStringList{"AÑOS|Cumpleaños — «regalos» €", "LUZ|Recibo de la luz", "NOMINA|Nómina mensual",
                               "TRASPASO|Traspaso entre cuentas"}));
        EXPECT_EQ(column("SELECT EjercicioEJE FROM EJERCICIOS ORDER BY 1"), (QStringList{"2004", "2005"}));
    }

    // A damaged file: the reason, and nothing changes.
    QFile::remove(t.path("VMDB.mdb"));
    QFile f(t.path("VMDB.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, '\0') + QByteArray(4096, 'x'));
    f.close();
    t.prompter.clear();
    t.prompter.answer(Vb::Yes);
    const QStringList before = snapshot();
    EXPECT_FALSE(ModBD::ImportarDatosVMDB([](QString& c) {
        c = QStringLiteral("CAJA");
        return true;
    }));
    EXPECT_EQ(t.prompter.messageCount(), 1) << "refused before the warning";
    EXPECT_TRUE(t.prompter.messages().last().startsWith("No se han podido importar"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(LegacyImportTest, ACutShortJetFileIsRefusedAndTheCurrentDataStay) {
    const QString whole = MakeOldFile(t.path("entero.mdb"));
    RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELMORA_TEST_DIR "/legacy/make_vmdb.py"), whole, "--entries", "3000"});
    const QByteArray bytes = ReadWholeFile(whole);
    const qsizetype pages = bytes.size() / 4096;
    ASSERT_GT(pages, 20);
    const struct {
        const char* name;
        qsizetype size;
        const char* said;
    } cases[] = {
        // libmdb ends the table at the first page it cannot read, as if the rows ended there.
        {"cut at a page", pages * 4096 * 2 / 5 / 4096 * 4096, "dañada o incompleta: se han leído "},
        {"cut within a page", pages * 4096 / 2 + 1000, "no termina en una página entera"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(t.path("VMDB.mdb"), bytes.left(c.size));
        expectRefused(c.said);
    }
}

// A page that lists more rows than the table holds, or a row libmdb cannot take apart (it only
// warns on the terminal and passes over it), refuses the whole import; a deleted row is no damage.
TEST_F(LegacyImportTest, ADamagedRowOrAPageWithRowsBeyondTheDeclaredOnesIsRefusedAndTheCurrentDataStay) {
    const struct {
        const char* damage;
        const char* said;
    } cases[] = {
        {"phantom", "La tabla APUNTES del archivo antiguo está dañada: tiene más filas de las 3 que declara."},
        {"extra", "La tabla APUNTES del archivo antiguo está dañada: tiene más filas de las 2 que declara."},
        {"crack", "La fila 2 de la tabla APUNTES del archivo antiguo está dañada y no se puede leer."},
        // The precise reason reaches the user, not a protocol broken by a row frame left open.
        {"size", "La fila 1 de la tabla APUNTES del archivo antiguo está dañada: la columna ImporteAPU no tiene el tamaño de su tipo."},
        {"surrogate",
         "La fila 1 de la tabla APUNTES del archivo antiguo está dañada: la columna DescripcionAPU tiene un texto que no se puede leer "
         "entero."},
        // libmdb follows a long value's chain for ever, growing: the reader's bound on memory stops
        // it at once, and the catalogue is refused.
        {"lvloop", "No se puede leer el catálogo de tablas del archivo "},
        // A column's number places its null flag in every row: past the table's count of columns
        // libmdb reads the column empty.
        {"colnum", "VMDB.mdb está dañada y no se puede leer."},
        // A text there whose flag says empty, and a text whose start has moved into it, libmdb
        // empties or cuts without a word ("NOMINA" would become "OMINA").
        {"nullflag",
         "La fila 1 de la tabla APUNTES del archivo antiguo está dañada: la columna DescripcionAPU está marcada como vacía y tiene un "
         "valor."},
        {"cut",
         "La fila 1 de la tabla APUNTES del archivo antiguo está dañada: la columna ConceptoAPU tiene un texto que no se puede leer "
         "entero."},
        // Its count of columns leaves out one of those it holds: the row is damaged, not the texts
        // that libmdb would then look for elsewhere.
        {"fewer", "La fila 1 de la tabla APUNTES del archivo antiguo está dañada y no se puede leer."},
        // Two tables of the catalogue read from one definition: the second is named.
        {"twin", "VMDB.mdb está dañado: la tabla APPL se lee de la definición de otra."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
#ifdef VELMORA_SANITIZED
        // Not in the sanitized build: AddressSanitizer moves a block whenever it grows, so libmdb,
        // which grows the endless value a step at a time, copies all of it again at every step and
        // takes tens of seconds to reach the reader's bound: the program, seeing no progress for
        // that long, stops the reader first.
        if (std::strcmp(c.damage, "lvloop") == 0) {
            std::printf("%s: not run under the sanitizers\n", c.damage);
            continue;
        }
#endif
        QFile::remove(t.path("VMDB.mdb"));
        RunProgram(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(VELMORA_TEST_DIR "/legacy/make_vmdb.py"), t.path("VMDB.mdb"), "--damage", c.damage});
        expectRefused(c.said);
    }

    QFile::remove(t.path("VMDB.mdb"));
    RunProgram(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(VELMORA_TEST_DIR "/legacy/make_vmdb.py"), t.path("VMDB.mdb"), "--damage", "deleted"});
    t.prompter.clear();
    t.prompter.answer(Vb::Yes);
    ASSERT_TRUE(ModBD::ImportarDatosVMDB([](QString& cuenta) {
        cuenta = QStringLiteral("CAJA");
        return true;
    }));
    EXPECT_EQ(t.prompter.messages().last(), kHecho);
    EXPECT_EQ(column("SELECT DescripcionAPU || '|' || ImporteAPU FROM APUNTES ORDER BY CodigoAPU"),
              (QStringList{"Nómina de marzo|12345678", " |-1234567890123456"}));
}

// The old program kept names as they were typed; every posting since stores them upper-cased. An
// imported concept and an entry recorded after the import are one concept, whatever the case of
// its accented letters.
TEST_F(LegacyImportTest, NamesAreStoredAsEveryPostingStoresThemSoOldAndNewEntriesAreOneConcept) {
    putOldFile();
    t.prompter.answer(Vb::Yes);
    MemorySource source = oldData();
    source.tables["CONCEPTOS"].rows = {{"Alimentación", "Comida", "GASTO", QVariant()},
                                       {"Año", "Año nuevo", "GASTO", QVariant()},
                                       {"Ñandú", "Granja", "INGRESO", QVariant()},
                                       {"AÑOS", "Cumpleaños", "ESPECIAL", QVariant()}};
    source.tables["CONCEPTOSLINEAS"].rows = {{qint64(7), "ñandú", money("1.5")}};
    source.tables["PRESUPUESTO"].rows = {{"alimentación", 150.25, QDate(2005, 1, 1), qint64(2005)}};
    source.tables["APUNTES"].rows = {{qint64(1), QDate(2005, 3, 4), "Alimentación", "Súper", money("-50"), qint64(2005), QVariant()},
                                     {qint64(2), QDate(2005, 3, 5), "año", "Fiesta", money("-10"), qint64(2005), QVariant()},
                                     {qint64(3), QDate(2005, 3, 6), "ÑANDÚ", "Huevos", money("30"), qint64(2005), QVariant()}};
    // A periodic entry must name an imported concept: "Años" is AÑOS.
    source.tables["APPL"].rows = {{qint64(1), QDate(2006, 1, 15), "Años", "Regalo", money("-20"), qint64(2006), QVariant()}};
    ASSERT_TRUE(importar(source)) << t.prompter.messages().join('|').toStdString();

    EXPECT_EQ(column("SELECT CodigoCON FROM CONCEPTOS ORDER BY 1"), (QStringList{"ALIMENTACIÓN", "AÑO", "AÑOS", "TRASPASO", "ÑANDÚ"}));
    EXPECT_EQ(column("SELECT ConceptoCONL FROM CONCEPTOSLINEAS"), QStringList{"ÑANDÚ"});
    EXPECT_EQ(column("SELECT ConceptoPRE FROM PRESUPUESTO"), QStringList{"ALIMENTACIÓN"});
    EXPECT_EQ(column("SELECT ConceptoAPU FROM APUNTES ORDER BY CodigoAPU"), (QStringList{"ALIMENTACIÓN", "AÑO", "ÑANDÚ"}));
    EXPECT_EQ(column("SELECT ConceptoAPP FROM APUPER"), QStringList{"AÑOS"});

    BDreg().AnadirApunte(QDate(2005, 3, 10), QStringLiteral("Alimentación"), QStringLiteral("Mercado"), QStringLiteral("GASTO"), M("25"),
                         QString(), QStringLiteral("CAJA"));
    EXPECT_EQ(column("SELECT DISTINCT ConceptoAPU FROM APUNTES WHERE ConceptoAPU LIKE 'ALIMENTACI%'"), QStringList{"ALIMENTACIÓN"});
    QMap<QString, Currency> totales;
    for (const ModGraficos::TotalConcepto& total :
         ModGraficos::TotalesPorConcepto(QStringLiteral("GASTO"), 2005, QDate(2005, 1, 1), QDate(2005, 12, 31), {}))
        totales.insert(total.concepto, total.suma.Valor().value_or(Currency()));
    EXPECT_EQ(totales.value(QStringLiteral("ALIMENTACIÓN")), M("-75"));
    EXPECT_EQ(totales.size(), 2);
}

// ---- A hostile file: read by a process of its own ----

// A table definition whose usage-map reference points off the map sends libmdb reading wild
// memory: the reader's process ends, and with it only the import.
TEST_F(LegacyImportTest, ACraftedFileThatEndsTheReaderIsRefusedAndTheProgramGoesOn) {
    const QByteArray whole = ReadWholeFile(MakeOldFile(t.path("entero.mdb")));
    ASSERT_EQ(whole.at(8 * 4096 + 56), 1);
    for (const char mapa : {'\x10', '\x02'}) {
        SCOPED_TRACE(int(mapa));
        QByteArray bytes = whole;
        bytes[8 * 4096 + 56] = mapa;  // APUNTES's reference to its usage map
        WriteWholeFile(t.path("VMDB.mdb"), bytes);
        dialogs.texts.clear();
        expectRefused("La base de datos antigua ");
        const QString said = t.prompter.messages().last();
        EXPECT_TRUE(said.contains(t.path("VMDB.mdb") + QStringLiteral(" está dañada: su lectura se ha interrumpido antes de terminar.")))
            << said.toStdString();
        // The window says what the program waits for while the file is read, then while it is copied.
        EXPECT_EQ(dialogs.texts, (QStringList{"Leyendo la base de datos de la versión 1.1 de Velmora...", "Importando base de datos..."}));
    }
}

// libmdb gives up on dates before 1900 and in the year 9999, which Jet holds; beyond Jet's
// calendar a date is damage.
TEST_F(LegacyImportTest, DatesAtTheEndsOfJetsCalendarImportAndOneBeyondItRefusesItsRow) {
    MakeOldFile(t.path("VMDB.mdb"), {"--dates", "far"});
    t.prompter.answer(Vb::Yes);
    ASSERT_TRUE(ModBD::ImportarDatosVMDB([](QString& cuenta) {
        cuenta = QStringLiteral("CAJA");
        return true;
    })) << t.prompter.messages().join('|').toStdString();
    EXPECT_EQ(column("SELECT FechaAPU || '|' || EjercicioAPU || '|' || DescripcionAPU FROM APUNTES ORDER BY CodigoAPU"),
              (QStringList{"9999-12-31|9999|Último segundo", "1899-12-29|1899|Antes del día cero", "1753-01-01|1753|Siglo XVIII",
                           "0100-01-01|100|Primer día", "0100-01-01|100|Primer día a mediodía"}));

    MakeOldFile(t.path("VMDB.mdb"), {"--damage", "baddate"});
    expectRefused(
        "La fila 2 de la tabla APUNTES del archivo antiguo está dañada: la columna FechaAPU tiene una fecha fuera del calendario, del "
        "año 100 al 9999 (número de serie 2958466).");
}

// The real file with a table copied by name whose columns are not the first generation's: refused
// before anything is emptied, naming table and column.
TEST_F(LegacyImportTest, AnOldTableWithoutAKnownColumnOrWithItOfAnotherTypeIsRefused) {
    const struct {
        QStringList options;
        const char* said;
    } cases[] = {
        {{"--rename", "ConceptoPRE=ConceptoPRS,ImportePRE=ImportePRS,FDesdePRE=FDesdePRS,EjercicioPRE=EjercicioPRS"},
         "La tabla PRESUPUESTO del archivo antiguo no tiene la columna ConceptoPRE."},
        {{"--rename", "ImportePRE=ImportePRS"}, "La tabla PRESUPUESTO del archivo antiguo no tiene la columna ImportePRE."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        MakeOldFile(t.path("VMDB.mdb"), c.options);
        expectRefused(c.said);
    }
}

// A character beyond the first 65,536 takes two UTF-16 units: libmdb's conversion put "?" for
// each. The texts arrive whole, in the row and on long-value pages alike.
TEST_F(LegacyImportTest, TextsWithCharactersBeyondTheFirst65536ArriveWhole) {
    MakeOldFile(t.path("VMDB.mdb"), {"--texts", "astral"});
    t.prompter.answer(Vb::Yes);
    ASSERT_TRUE(ModBD::ImportarDatosVMDB([](QString& c) {
        c = QStringLiteral("CAJA");
        return true;
    })) << t.prompter.messages().join('|').toStdString();
    EXPECT_EQ(column("SELECT DescripcionAPU FROM APUNTES ORDER BY CodigoAPU LIMIT 1"), QStringList{QStringLiteral("Regalo 🎁 de marzo")});
    {
        MdbSource source(t.path("VMDB.mdb"));
        auto rows = source.Rows("APUNTES");
        ASSERT_TRUE(rows->Next());
        EXPECT_EQ(rows->Values()[6].toString(), QStringLiteral("nota 😀"));
    }

    // Notes on a long-value page of their own and in a chain of four, as mdbtools reads them but
    // for the characters it cannot convert.
    MakeOldFile(t.path("VMDB.mdb"), {"--memos", "long"});
    MdbSource source(t.path("VMDB.mdb"));
    auto rows = source.Rows("APPL");
    QStringList notes;
    while (rows->Next()) notes << rows->Values()[6].toString();
    EXPECT_EQ(notes, (QStringList{QStringLiteral("Nota larga, ").repeated(150), QStringLiteral("periódico 😀 ").repeated(600),
                                  QStringLiteral("sin descripción")}));
    QStringList exported;
    for (const QString& line :
         RunProgram("mdb-export", {"-H", "-Q", "-d", "|", t.path("VMDB.mdb"), "APPL"}).split('\n', Qt::SkipEmptyParts))
        exported << line.section(QLatin1Char('|'), 6);
    EXPECT_EQ(exported, (QStringList{notes[0], QString(notes[1]).replace(QStringLiteral("😀"), QStringLiteral("??")), notes[2]}));
}

// Decimal amounts (Jet's numeric type) arrive exactly as the file holds them: the largest of
// eighteen figures, the money type's own limits, and an amount of sixteen figures that a
// double-precision number cannot tell from its neighbour (through one, 802630150221,8399 would
// become 802630150221,8398).
TEST_F(LegacyImportTest, DecimalAmountsImportExactly) {
    MakeOldFile(t.path("VMDB.mdb"), {"--amounts", "decimal"});
    // mdbtools, the oracle for the file, reads the same figures.
    QStringList exportado;
    for (const QString& fila : RunProgram("mdb-export", {"-H", t.path("VMDB.mdb"), "APUNTES"}).split('\n', Qt::SkipEmptyParts))
        exportado << fila.section(QLatin1Char(','), 4, 4);
    EXPECT_EQ(exportado, (QStringList{"802630150221.8399", "-0.0001", "-999999999999.9900"}));
    {
        MdbSource source(t.path("VMDB.mdb"));
        EXPECT_EQ(source.ColumnTypes("CONCEPTOSLINEAS").value(2), LegacyType::Decimal);
        auto filas = source.Rows("APUNTES");
        ASSERT_TRUE(filas->Next());
        EXPECT_EQ(filas->Values()[4], decimal("802630150221.8399"));
        ASSERT_TRUE(filas->Next());
        EXPECT_EQ(filas->Values()[4], decimal("-0.0001"));
    }

    t.prompter.answer(Vb::Yes);
    ASSERT_TRUE(ModBD::ImportarDatosVMDB([](QString& c) {
        c = QStringLiteral("CAJA");
        return true;
    })) << t.prompter.messages().join('|').toStdString();
    EXPECT_EQ(column("SELECT ImporteAPU FROM APUNTES ORDER BY CodigoAPU"), (QStringList{"8026301502218399", "-1", "-9999999999999900"}));
    EXPECT_EQ(column("SELECT ImporteCONL FROM CONCEPTOSLINEAS ORDER BY CodigoCONL"),
              (QStringList{"9223372036854775807", "-9223372036854775808"}));
    EXPECT_EQ(column("SELECT ImportePRE FROM PRESUPUESTO ORDER BY FDesdePRE"), (QStringList{"999999999999999999", "-5000"}));
    EXPECT_EQ(column("SELECT ImporteAPP FROM APUPER ORDER BY CodigoAPP"), (QStringList{"-451000", "20000000", "-100000"}));
}

// The generator's amounts at `escala` decimals (make_vmdb.py --scale): `cifras` with the point
// that many figures from the right, as the reader writes a decimal ("0.0001" is "00001" and 4).
LegacyDecimal escalado(const QByteArray& cifras, int escala, bool negativo = false) {
    return LegacyDecimal{negativo, cifras.rightJustified(escala + 1, '0'), escala};
}

// Decimals of every scale a Jet decimal has, 0 to 28, read from files the reader reads: every
// amount of every table exactly as the file holds it. A table's rows are all read before any is
// looked at, so that a value read with one row must still be itself after the next.
TEST(MdbSourceTest, DecimalsOfEveryScaleReadExactlyFromTheFile) {
    TestEnvironment env;
    for (int escala = 0; escala <= 28; ++escala) {
        SCOPED_TRACE(escala);
        const QString ruta =
            MakeOldFile(env.path(QStringLiteral("escala%1.mdb").arg(escala)), {"--amounts", "decimal", "--scale", QString::number(escala)});
        const LegacyDecimal mayor = escalado(QByteArray("1234567890123456789012345678").left(std::min(28, 12 + escala)), escala);
        const LegacyDecimal unidad = escalado("1", escala), cero = escalado("0", escala);
        const LegacyDecimal cinco = escalado(("5" + QByteArray(escala, '0')).left(28), escala);
        const auto menos = [](LegacyDecimal d) {
            d.negative = true;
            return d;
        };
        const struct {
            const char* tabla;
            int columna;
            QList<LegacyDecimal> importes;
        } tablas[] = {
            {"CONCEPTOSLINEAS", 2, {mayor, menos(unidad)}},
            {"PRESUPUESTO", 1, {cero, menos(cinco)}},
            {"APUNTES", 4, {mayor, menos(unidad), cero}},
            {"APPL", 4, {menos(mayor), unidad, cinco}},
        };
        MdbSource source(ruta);
        for (const auto& t : tablas) {
            SCOPED_TRACE(t.tabla);
            EXPECT_EQ(source.ColumnTypes(t.tabla).value(t.columna), LegacyType::Decimal);
            QList<QVariantList> filas;
            for (auto cursor = source.Rows(t.tabla); cursor->Next();) filas << cursor->Values();
            QStringList leidos, esperados;
            for (const QVariantList& fila : filas) leidos << fila.value(t.columna).value<LegacyDecimal>().ToString();
            for (const LegacyDecimal& d : t.importes) esperados << d.ToString();
            EXPECT_EQ(leidos, esperados);
            for (qsizetype i = 0; i < filas.size() && i < t.importes.size(); ++i)
                EXPECT_TRUE(filas[i].value(t.columna).value<LegacyDecimal>() == t.importes[i]) << i;
        }
    }
}

// The import takes a decimal of any scale to the money type's four decimals, rounded with halves
// away from zero: the entries' and periodic entries' amounts of a file at each scale.
TEST_F(LegacyImportTest, DecimalAmountsOfAnyScaleImportRoundedToFourDecimals) {
    const struct {
        int escala;
        QStringList apuntes, periodicos;
    } casos[] = {
        {0, {"1234567890120000", "-10000", "0"}, {"-1234567890120000", "10000", "50000"}},
        {4, {"1234567890123456", "-1", "0"}, {"-1234567890123456", "1", "50000"}},
        {5, {"1234567890123457", "0", "0"}, {"-1234567890123457", "0", "50000"}},
        {28, {"1235", "0", "0"}, {"-1235", "0", "5000"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escala);
        MakeOldFile(t.path("VMDB.mdb"), {"--amounts", "decimal", "--scale", QString::number(c.escala)});
        t.prompter.clear();
        t.prompter.answer(Vb::Yes);
        ASSERT_TRUE(ModBD::ImportarDatosVMDB([](QString& cuenta) {
            cuenta = QStringLiteral("CAJA");
            return true;
        })) << t.prompter.messages().join('|').toStdString();
        EXPECT_EQ(column("SELECT ImporteAPU FROM APUNTES ORDER BY CodigoAPU"), c.apuntes);
        EXPECT_EQ(column("SELECT ImporteAPP FROM APUPER ORDER BY CodigoAPP"), c.periodicos);
    }
}

// A table's definition that no Jet file holds: its count of columns raised past those it describes
// (libmdb then reads their entries and names out of step, and names none), a decimal with more
// figures or decimals than any has, or more decimals than figures; or a decimal of more figures
// than its column's definition admits. Refused naming the damage, before anything changes.
TEST_F(LegacyImportTest, ATableDefinitionNoJetFileHoldsIsRefusedNamingItsDamage) {
    const struct {
        QStringList options;
        const char* said;
    } cases[] = {
        {{"--damage", "columns"},
         "La tabla APUNTES del archivo antiguo está dañada: su definición cuenta 8 columnas, y no son las columnas que describe."},
        {{"--amounts", "decimal", "--damage", "scale"},
         "La tabla APUNTES del archivo antiguo está dañada: la columna ImporteAPU es un número decimal de 29 decimales en 18 cifras, y "
         "un decimal no puede tener más de 28 cifras ni más decimales que cifras."},
        {{"--amounts", "decimal", "--damage", "scaleprec"},
         "La tabla APUNTES del archivo antiguo está dañada: la columna ImporteAPU es un número decimal de 4 decimales en 2 cifras, y "
         "un decimal no puede tener más de 28 cifras ni más decimales que cifras."},
        {{"--amounts", "decimal", "--damage", "precision"},
         "La tabla APUNTES del archivo antiguo está dañada: la columna ImporteAPU es un número decimal de 4 decimales en 29 cifras, y "
         "un decimal no puede tener más de 28 cifras ni más decimales que cifras."},
        {{"--amounts", "decimal", "--damage", "figures"},
         "La fila 1 de la tabla APUNTES del archivo antiguo está dañada: la columna ImporteAPU tiene un número decimal de más de las 15 "
         "cifras que admite su definición."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        MakeOldFile(t.path("VMDB.mdb"), c.options);
        expectRefused(c.said);
    }
}

// The household's disk fills up while the old data are copied, or it has turned read-only: the
// refusal is that disk's, in the words of every such refusal (a read-only disk is no permission the
// user could give), not a fault of a row of the old file; nothing of the import stays.
TEST_F(LegacyImportTest, ADiskThatRefusesTheCopyIsToldAsTheDisksAndNothingStays) {
    const struct {
        const char* nombre;
        int error;
        qint32 numero;
    } casos[] = {{"full", ENOSPC, ErrNum::DatabaseFull}, {"read-only", EROFS, ErrNum::DatabaseReadOnly}};
    putOldFile();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        t.prompter.clear();
        t.prompter.answer(Vb::Yes);
        MemorySource source = oldData();
        const QStringList before = snapshot();
        const QByteArray bytes = ReadWholeFile(t.dbPath());
        {
            const QString carpeta = QFileInfo(t.dbPath()).absolutePath();
            std::unique_ptr<DiscoQueFalla> lleno;
            std::unique_ptr<CarpetaSoloLectura> soloLectura;
            if (c.error == ENOSPC) lleno = std::make_unique<DiscoQueFalla>(carpeta, 32 * 1024, ENOSPC);
            else soloLectura = std::make_unique<CarpetaSoloLectura>(carpeta, c.error);
            EXPECT_FALSE(importar(source));
            EXPECT_GT(lleno ? lleno->rechazos() : soloLectura->rechazos(), 0);
        }
        ASSERT_EQ(t.prompter.messageCount(), 3);
        EXPECT_EQ(t.prompter.messages()[2].toStdString(),
                  (QStringLiteral("No se han podido importar los datos de la versión 1.1 de Velmora del archivo ") + t.path("VMDB.mdb") +
                   QStringLiteral(".\r\n\r\n") + TextoDiscoEsperado(c.numero, t.dbPath(), QStringLiteral("la base de datos"), c.error) +
                   QStringLiteral("\r\n\r\nSus datos actuales no han cambiado."))
                      .toStdString());
        EXPECT_EQ(Conexion().TransactionDepth(), 0);
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(ReadWholeFile(t.dbPath()) == bytes) << "the household file is not byte for byte as it was";
    }
}

TEST_F(LegacyImportTest, AColumnOfATypeTheReaderDoesNotKnowIsRefusedNamingTableAndColumn) {
    MakeOldFile(t.path("VMDB.mdb"), {"--damage", "oddtype"});
    expectRefused(
        "La tabla APUNTES del archivo antiguo tiene la columna DescripcionAPU de un tipo que esta versión no sabe leer (tipo 17).");
}

// What the reader says is checked: whatever it does wrong, it is stopped and the file refused.
TEST(MdbSourceTest, AReaderThatCrashesHangsFloodsOrTalksNonsenseIsStoppedAndTheFileRefused) {
    TestEnvironment env;
    const QString file = MakeOldFile(env.path("VMDB.mdb"));
    const char* const interrumpida = "su lectura se ha interrumpido antes de terminar.";
    const char* const parada = "su lectura no ha avanzado en 2 segundos y se ha detenido.";
    const char* const ininteligible = "su lectura ha devuelto datos que no se entienden.";
    const struct {
        const char* mode;
        const char* said;
    } cases[] = {
        {"crash", interrumpida},      {"exit", interrumpida},
        {"silent", parada},           {"garbage", ininteligible},
        {"hugeframe", ininteligible}, {"crashmid", interrumpida},
        {"hangmid", parada},          {"flood", "su lectura ha devuelto más datos de los que el archivo puede contener."},
        {"morerows", ininteligible},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        MdbSource::Opciones opciones;
        opciones.programa = MisbehavingReader(env.programFolder(), QLatin1String(c.mode));
        opciones.esperaMaximaMs = 2000;
        int latidos = 0;
        opciones.latido = [&] { ++latidos; };
        try {
            MdbSource source(file, opciones);
            for (const char* table : {"CONCEPTOS", "CONCEPTOSLINEAS", "EJERCICIOS", "PRESUPUESTO", "USUARIOS", "APUNTES", "APPL"}) {
                auto rows = source.Rows(QLatin1String(table));
                while (rows->Next()) {
                }
            }
            ADD_FAILURE() << "read to the end";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::ProviderError);
            EXPECT_EQ(e.description(),
                      QStringLiteral("La base de datos antigua ") + file + QStringLiteral(" está dañada: ") + QString::fromUtf8(c.said));
        }
        // While it waited, the progress window was painted every tenth of a second.
        if (c.said == parada) {
            EXPECT_GE(latidos, 15);
        }
    }

    MdbSource::Opciones sinLector;
    sinLector.programa = env.path("no-existe");
    try {
        MdbSource source(file, sinLector);
        ADD_FAILURE() << "read without a reader";
    } catch (const VbError& e) {
        // Why, in Spanish: the system's words are English.
        EXPECT_EQ(e.description(), QStringLiteral("No se puede leer el archivo ") + file +
                                       QStringLiteral(": no se puede iniciar su lector ") + env.path("no-existe") +
                                       QStringLiteral(" (no se encuentra)."));
    }
}

// libmdb dumps on its standard output a property record it does not know: the answers have a
// descriptor of their own, and the file reads as the same file without the records.
TEST(MdbSourceTest, WhatLibmdbPrintsNeverMixesWithTheAnswers) {
    TestEnvironment env;
    const auto readAll = [](const QString& file) {
        MdbSource source(file);
        QList<QVariantList> all;
        for (const char* table : {"CONCEPTOS", "CONCEPTOSLINEAS", "EJERCICIOS", "PRESUPUESTO", "USUARIOS", "APUNTES", "APPL"}) {
            auto rows = source.Rows(QLatin1String(table));
            while (rows->Next()) all << rows->Values();
        }
        return all;
    };
    const QList<QVariantList> plain = readAll(MakeOldFile(env.path("plain.mdb")));
    ASSERT_EQ(plain.size(), 16);
    const QString odd = MakeOldFile(env.path("VMDB.mdb"), {"--props", "odd"});
    ASSERT_TRUE(RunProgram("mdb-tables", {odd}).contains(QStringLiteral("0000x"))) << "the records are dumped";
    try {
        EXPECT_EQ(readAll(odd), plain);
    } catch (const VbError& e) {
        ADD_FAILURE() << e.description().toStdString();
    }
}

TEST(MdbSourceTest, JetSerialsReadAsTheDatesJetMeansAcrossItsWholeCalendar) {
    const auto at = [](int y, int m, int d, int h, int min, int s) {
        return QVariant(QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC));
    };
    const struct {
        double serial;
        QVariant date;
    } cases[] = {
        {0, QDate(1899, 12, 30)},
        {1, QDate(1899, 12, 31)},
        {-1, QDate(1899, 12, 29)},
        {-1.25, at(1899, 12, 29, 6, 0, 0)},  // before day zero the fraction still counts forward in the day
        {-0.5, at(1899, 12, 30, 12, 0, 0)},
        {38415.5, at(2005, 3, 4, 12, 0, 0)},
        {0.99999999, QDate(1899, 12, 31)},  // rounded to the second: the next midnight
        {-657434, QDate(100, 1, 1)},
        {-657434.5, at(100, 1, 1, 12, 0, 0)},  // every instant of the first day, its time counted away from zero
        {-657434.99998, at(100, 1, 1, 23, 59, 58)},
        {2958465, QDate(9999, 12, 31)},
        {2958465 + 86399.0 / 86400, at(9999, 12, 31, 23, 59, 59)},
        {2958465.999999999, QVariant()},  // rounds into the year 10000
        {2958466, QVariant()},
        {-657435, QVariant()},
        {-657435.5, QVariant()},
        {std::numeric_limits<double>::quiet_NaN(), QVariant()},
        {std::numeric_limits<double>::infinity(), QVariant()},
        {-1e300, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::number(c.serial, 'g', 17).toStdString());
        const QVariant read = MdbSource::FechaJet(c.serial);
        EXPECT_EQ(read.metaType(), c.date.metaType());
        EXPECT_EQ(read, c.date) << read.toString().toStdString();
    }
}

}  // namespace
