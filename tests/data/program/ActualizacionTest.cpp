/*
 * Tests the update reminder, the online version check and the browser launcher against a local
 * HTTP server. The server is shared by the whole suite and serves a temporary folder in which each
 * test writes soft/versiones.ini, and cCheckVer is pointed at it before every test. Each test
 * calls a Module1 entry point and then inspects three things: the TestEnvironment's prompter
 * (scripted answers and recorded messages), its launcher (URLs handed to the browser) and the
 * stored FechaUltimoUpdate setting. The environment is built with 2024-06-15 09:00, which the
 * tests expect to be stored as today and measure day counts against.
 */
#include "HttpPeer.h"
#include "SettingsStore.h"
#include "TestEnvironment.h"
#include "cCheckVer.h"
#include "data/base/AppInfo.h"
#include "data/program/Module1.h"
#include "data/program/Module1Actualizacion.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {
// Every expected message is joined with CR LF and compared whole, so a bare LF on either side
// makes the comparison fail.
const QString kCrLf = QStringLiteral("\r\n");

// The default "(nada)" is returned when nothing is stored, so a missing key never compares equal
// to a real date.
QString fechaGuardada() {
    return SettingsStore::GetSetting(App::Title, QStringLiteral("Settings"), QStringLiteral("FechaUltimoUpdate"), QStringLiteral("(nada)"));
}
void guardarFecha(const QString& fecha) {
    SettingsStore::SaveSetting(App::Title, QStringLiteral("Settings"), QStringLiteral("FechaUltimoUpdate"), fecha);
}

// The exact reminder text, compared verbatim with the prompt, so any change to the wording or line
// breaks in Module1 must be copied here.
QString recordatorio() {
    return QStringLiteral("Hace mas de 30 días que no comprueba en Internet si hay una versión ") + kCrLf +
           QStringLiteral("mas actualizada de Velmora.") + kCrLf + kCrLf +
           QStringLiteral("Constantemente estoy incluyendo nuevas mejoras que publico en la web,") + kCrLf +
           QStringLiteral("y a las que puede acceder automáticamente desde la opción ") + kCrLf +
           QStringLiteral("\"Buscar Actualización\" del Menú Ayuda del Programa.") + kCrLf + kCrLf +
           QStringLiteral("Le recomiendo que lo haga ahora mismo.") + kCrLf + kCrLf +
           QStringLiteral("(Puede desactivar este recordatorio en las opciones de Velmora)") + kCrLf + kCrLf +
           QStringLiteral("¿Desea comprobar ahora si hay una nueva versión?");
}

// With cierre set, the expected question gains a closing paragraph. The tables pass true for minor
// and major updates and false for revisions.
QString pregunta(const QString& version, const QString& ruta, bool cierre) {
    QString t = QStringLiteral("Esta disponible la versión ") + version + QStringLiteral("  del Programa Velmora en ") + kCrLf + kCrLf +
                ruta + kCrLf + kCrLf + QStringLiteral("¿Desea Descargarla ahora?") + kCrLf + kCrLf +
                QStringLiteral("(Se descargará el instalador de ACTUALIZACIÓN. Guárdelo, salga de la aplicación e instálelo)");
    if (cierre)
        t +=
            kCrLf + kCrLf + QStringLiteral("Al acceder nuevamente al programa Busque nuevas actualizaciones por si hay nuevas revisiones.");
    return t;
}

// All three download addresses are written into every versions file, so a test can tell which one
// was chosen from the URL the launcher received.
const QString kMayor = QStringLiteral("https://descargas.velmora.example/velmora-3.exe");
const QString kMenor = QStringLiteral("https://descargas.velmora.example/velmora-2.2.exe");
const QString kRevision = QStringLiteral("https://descargas.velmora.example/velmora-2.1.14.exe");
}  // namespace

// The update server is a real one on this machine, serving a folder the test writes.
class ActualizacionTest : public ::testing::Test {
protected:
    // The server and folder live for the whole suite. The soft folder is created before any test
    // writes versiones.ini into it.
    static void SetUpTestSuite() {
        carpeta = std::make_unique<QTemporaryDir>();
        QDir(carpeta->path()).mkpath(QStringLiteral("soft"));
        servidor = std::make_unique<HttpPeer>(carpeta->path());
    }
    static void TearDownTestSuite() {
        // The server is released before the folder it serves is deleted.
        servidor.reset();
        carpeta.reset();
    }
    void SetUp() override {
        // If the server did not start, every test stops here and reports the server's log.
        ASSERT_TRUE(servidor->started()) << servidor->log().toStdString();
        cCheckVer::setDireccionBase(servidor->baseUrl());
    }
    void TearDown() override {
        // The base address and time limit are cleared, and the versions file removed, so nothing a
        // test set up reaches the next one.
        cCheckVer::setDireccionBase(QString());
        cCheckVer::setTiempoMaximo(0);
        QFile::remove(carpeta->path() + QStringLiteral("/soft/versiones.ini"));
    }
    // Only the major download path can vary; the minor and revision paths are always kMenor and
    // kRevision. An ASSERT failure here returns from publicar only, and the test goes on.
    static void publicar(const QString& major, const QString& minor, const QString& revision, const QString& rutaMayor = kMayor) {
        QFile f(carpeta->path() + QStringLiteral("/soft/versiones.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[Velmora]\r\nMajor=%1\r\nMinor=%2\r\nRevision=%3\r\nDownloadMajorPath=%4\r\n"
                               "DownloadMinorPath=%5\r\nDownloadRevisionPath=%6\r\n")
                    .arg(major, minor, revision, rutaMayor, kMenor, kRevision)
                    .toLatin1());
    }

    static std::unique_ptr<QTemporaryDir> carpeta;
    static std::unique_ptr<HttpPeer> servidor;
    // The environment is built anew for each test, and each time with the same fixed date.
    TestEnvironment env{QDateTime(QDate(2024, 6, 15), QTime(9, 0))};
};
std::unique_ptr<QTemporaryDir> ActualizacionTest::carpeta;
std::unique_ptr<HttpPeer> ActualizacionTest::servidor;

// With today at 2024-06-15, a stored 2024-05-16 is 30 days back and asks nothing, while 2024-05-15
// is 31 days back and asks. A future date asks nothing. A value that is missing, "Ninguno" or not
// in yyyy-MM-dd form is replaced by today without asking. Answering No leaves the stored date
// unchanged.
TEST_F(ActualizacionTest, TheReminderCountsDaysFromTheLastCheck) {
    // 9.0.0 is newer than the installed version, so a check run after the No would add a download
    // question; the one-call assertion shows it did not run.
    publicar("9", "0", "0");  // were the check run, there would be a question about it
    struct Row {
        const char* name;
        QString stored;  // "" for nothing stored
        bool asked;
        QString after;
    } rows[] = {
        {"first start: today is stored, no question", "", false, "2024-06-15"},
        {"the word the first run leaves", "Ninguno", false, "2024-06-15"},
        {"30 days ago: nothing", "2024-05-16", false, "2024-05-16"},
        {"31 days ago: the question, answered No", "2024-05-15", true, "2024-05-15"},
        {"a year ago: the question, answered No", "2023-06-15", true, "2023-06-15"},
        {"a date from the future: nothing", "2024-07-01", false, "2024-07-01"},
        {"a date in another form counts as none", "15/05/2024", false, "2024-06-15"},
        {"text that is no date counts as none", "ayer", false, "2024-06-15"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.prompter.clear();
        // Rows with nothing stored delete the whole Settings section, so the date left by the
        // previous row cannot leak into a first-start case.
        if (row.stored.isEmpty() && SettingsStore::SectionExists(App::Title, QStringLiteral("Settings")))
            SettingsStore::DeleteSection(App::Title, QStringLiteral("Settings"));
        if (!row.stored.isEmpty()) guardarFecha(row.stored);
        // An answer is scripted only for rows that expect the question.
        if (row.asked) env.prompter.answer(Vb::No);
        Module1::RecordatorioDeActualizacion();
        if (row.asked) {
            ASSERT_EQ(env.prompter.calls.size(), 1);
            EXPECT_EQ(env.prompter.calls[0].prompt, recordatorio());
            // DefaultButton2 makes No the preselected button of the Yes/No question.
            EXPECT_EQ(env.prompter.calls[0].style, Vb::YesNo | Vb::Information | Vb::DefaultButton2);
            EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Velmora"));
        } else {
            EXPECT_EQ(env.prompter.messageCount(), 0);
        }
        EXPECT_EQ(fechaGuardada(), row.after);
        EXPECT_TRUE(env.launcher.urls.isEmpty());
    }
}

// Answering Yes runs the check. On success the date becomes today. When the versions file is
// missing, the 404 and a generic failure are both shown and the old date stays, so the reminder
// comes again on the next start.
TEST_F(ActualizacionTest, ReminderAnsweredYesRunsTheCheck) {
    struct Row {
        const char* name;
        bool publicado;
        QStringList messages;  // after the reminder's question
        QString after;
    } rows[] = {
        {"nothing newer: told, and the count starts again", true, {"Su versión es la mas actual, en estos momentos"}, "2024-06-15"},
        {"the check fails: told twice, and the next start asks again",
         false,
         {"El servidor ha respondido con el error HTTP 404 (File not found)", "No se ha podido comprobar si existen nuevas versiones"},
         "2024-05-01"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.prompter.clear();
        if (row.publicado) publicar("2", "1", "13");
        else QFile::remove(carpeta->path() + QStringLiteral("/soft/versiones.ini"));
        // 2024-05-01 is 45 days before 2024-06-15, so the reminder always asks here.
        guardarFecha("2024-05-01");
        env.prompter.answer(Vb::Yes);
        Module1::RecordatorioDeActualizacion();
        QStringList messages = env.prompter.messages();
        ASSERT_FALSE(messages.isEmpty());
        // The reminder is the first message; only the messages after it differ between rows.
        EXPECT_EQ(messages.takeFirst(), recordatorio());
        EXPECT_EQ(messages, row.messages);
        EXPECT_EQ(fechaGuardada(), row.after);
    }
}

// A web page served in place of the versions file (a portal's "page not found" with status 200):
// the check failed, the user is told so, and the reminder comes again at the next start.
TEST_F(ActualizacionTest, AWebPageInPlaceOfTheVersionsIsAFailedCheck) {
    QFile f(carpeta->path() + QStringLiteral("/soft/versiones.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The body is written as raw bytes, not as text in any declared encoding.
    f.write("<html><head><title>Velmora</title></head><body>La p\xe1gina no existe</body></html>\r\n");
    f.close();
    guardarFecha("2024-05-01");
    env.prompter.answer(Vb::Yes);
    Module1::RecordatorioDeActualizacion();
    QStringList messages = env.prompter.messages();
    // The three messages expected are the reminder, the content error and the generic failure
    // notice.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages.takeFirst(), recordatorio());
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("El servidor de actualizaciones no ha enviado los datos de versión de Velmora")))
        << messages[0].toStdString();
    EXPECT_EQ(messages[1], QStringLiteral("No se ha podido comprobar si existen nuevas versiones"));
    EXPECT_EQ(fechaGuardada(), QStringLiteral("2024-05-01"));
    EXPECT_TRUE(env.launcher.urls.isEmpty());
}

// The "same version" row shows that the running version is 2.1.13. A newer revision offers
// kRevision as "2.1.14" without the closing paragraph. A newer minor offers kMenor as "2.2", and a
// newer major offers kMayor as "3", both with the closing paragraph. Rows with answer 0 expect
// only an OK message and no question.
TEST_F(ActualizacionTest, TheOnlineCheckTellsWhatIsPublished) {
    struct Row {
        const char* name;
        QString major, minor, revision;
        int answer;  // to the download question (0: none asked)
        QString question;
        QStringList opened;
    } rows[] = {
        {"the same version", "2", "1", "13", 0, "Su versión es la mas actual, en estos momentos", {}},
        {"an older version is nothing newer", "1", "9", "0", 0, "Su versión es la mas actual, en estos momentos", {}},
        {"a newer revision, downloaded", "2", "1", "14", Vb::Yes, pregunta("2.1.14", kRevision, false), {kRevision}},
        {"a newer revision, not downloaded", "2", "1", "14", Vb::No, pregunta("2.1.14", kRevision, false), {}},
        {"a newer minor", "2", "2", "0", Vb::Yes, pregunta("2.2", kMenor, true), {kMenor}},
        {"a newer major", "3", "0", "5", Vb::Yes, pregunta("3", kMayor, true), {kMayor}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.prompter.clear();
        env.launcher.urls.clear();
        guardarFecha("2024-01-01");
        publicar(row.major, row.minor, row.revision);
        // Nothing is scripted when no question is expected, so a stray question would find no
        // answer ready.
        if (row.answer) env.prompter.answer(row.answer);
        Module1::ActualizarOnLine();
        ASSERT_EQ(env.prompter.calls.size(), 1);
        EXPECT_EQ(env.prompter.calls[0].prompt, row.question);
        EXPECT_EQ(env.prompter.calls[0].style, row.answer ? Vb::YesNo : Vb::OKOnly);
        EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Velmora"));
        EXPECT_EQ(env.launcher.urls, row.opened);
        // The date is set to today after every row's check, even one that answered No.
        EXPECT_EQ(fechaGuardada(), QStringLiteral("2024-06-15"));  // whatever the answer
    }
}

// Nor offered: the version is told as one published without a web address.
TEST_F(ActualizacionTest, ADownloadPathThatIsNoWebAddressIsNeverOpened) {
    // A file URL, a bare path and a javascript scheme are each published as the major download
    // path for 3.0.0, which is newer than the installed version.
    for (const QString& ruta :
         {QStringLiteral("file:///usr/bin/xterm"), QStringLiteral("/usr/bin/xterm"), QStringLiteral("javascript:alert(1)")}) {
        SCOPED_TRACE(ruta.toStdString());
        env.prompter.clear();
        publicar("3", "0", "0", ruta);
        // Yes is scripted, so if a download question were asked it would be accepted; an empty
        // launcher then shows the path was refused.
        env.prompter.answer(Vb::Yes);
        Module1::ActualizarOnLine();
        ASSERT_EQ(env.prompter.messageCount(), 1);
        EXPECT_EQ(env.prompter.messages()[0], QStringLiteral("Esta disponible la versión 3 del Programa Velmora.") + kCrLf + kCrLf +
                                                  QStringLiteral("El servidor de actualizaciones no ha publicado una dirección web desde "
                                                                 "la que descargarla."));
        EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly);
        EXPECT_TRUE(env.launcher.urls.isEmpty());
    }
}

// Without the fixture no server is needed. Only the http and https addresses reach the launcher;
// the file URL and the bare path are dropped without any message.
TEST(AbrirEnWebTest, OnlyWebAddressesReachTheBrowser) {
    TestEnvironment env;
    Module1::AbrirEnWEB(QStringLiteral("http://www.velmora.example/foros"));
    Module1::AbrirEnWEB(QStringLiteral("https://www.velmora.example/faq?p=1"));
    Module1::AbrirEnWEB(QStringLiteral("file:///etc/passwd"));
    Module1::AbrirEnWEB(QStringLiteral("/usr/bin/xterm"));
    EXPECT_EQ(env.launcher.urls, (QStringList{"http://www.velmora.example/foros", "https://www.velmora.example/faq?p=1"}));
    EXPECT_EQ(env.prompter.messageCount(), 0);
}
