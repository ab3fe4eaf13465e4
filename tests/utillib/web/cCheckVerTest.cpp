#include "EsperaCancelable.h"
#include "EventWait.h"
#include "FakeMailServer.h"
#include "FloodPeer.h"
#include "HttpPeer.h"
#include "ProfileIni.h"
#include "ProxyDelEntorno.h"
#include "ServidorMudo.h"
#include "TestEnvironment.h"
#include "TestProcess.h"
#include "cCheckVer.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include <signal.h>

// ---- The INI rules, in memory ----------------------------------------------------------------

TEST(ProfileIniTest, FindsValuesAsTheWindowsProfileReaderDoes) {
    const QString text = QStringLiteral(
                             "[Otra]\r\nMajor=9\r\n"
                             "[  velmora ]\r\n"
                             "  major  =   3  \r\n"
                             "Minor=\r\n"
                             "sin signo igual\r\n"
                             "Ruta=a=b\r\n"
                             "Larga=") +
                         QString(300, QLatin1Char('x')) +
                         QStringLiteral(
                             "\n"
                             "Major=7\n"
                             "[Velmora]\rRevision=5\r");
    const ProfileIni ini(text);
    struct Row {
        const char* name;
        QString section, key, expected;
    } rows[] = {
        {"section and key without regard to case, value trimmed", "VELMORA", "MAJOR", "3"},
        {"a key present with no value gives an empty value", "Velmora", "Minor", ""},
        {"the value runs to the end of the line, later = included", "Velmora", "Ruta", "a=b"},
        {"at most 254 characters come back", "Velmora", "Larga", QString(254, QLatin1Char('x'))},
        {"only the first section of a repeated name is read", "Velmora", "Revision", "def"},
        {"a key of another section is not found", "Velmora", "Nada", "def"},
        {"a missing section gives the default", "NoExiste", "Major", "def"},
        {"the other section keeps its own value", "otra", "major", "9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ini.GetPrivateProfileString(row.section, row.key, QStringLiteral("def")), row.expected);
    }
}

// ---- The check against a real server on this machine -----------------------------------------

namespace {
const QString kMajorPath = QStringLiteral("https://descargas.velmora.example/mayor.exe");
const QString kMinorPath = QStringLiteral("https://descargas.velmora.example/menor.exe");
const QString kRevisionPath = QStringLiteral("http://descargas.velmora.example/revision.exe");
const QString kPlainPath = QStringLiteral("https://descargas.velmora.example/instalador.exe");

QString versiones(const QString& major, const QString& minor, const QString& revision) {
    return QStringLiteral("[Otro]\r\nMajor=99\r\n[Velmora]\r\nMajor=") + major + QStringLiteral("\r\nMinor=") + minor +
           QStringLiteral("\r\nRevision=") + revision + QStringLiteral("\r\nDownloadPath=") + kPlainPath +
           QStringLiteral("\r\nDownloadMajorPath=") + kMajorPath + QStringLiteral("\r\nDownloadMinorPath=") + kMinorPath +
           QStringLiteral("\r\nDownloadRevisionPath=") + kRevisionPath + QStringLiteral("\r\n");
}
}  // namespace

class CheckVerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<QTemporaryDir>();
        QDir(folder->path()).mkpath(QStringLiteral("soft"));
        peer = std::make_unique<HttpPeer>(folder->path());
    }
    static void TearDownTestSuite() {
        peer.reset();
        folder.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(peer->started()) << peer->log().toStdString();
        cCheckVer::setDireccionBase(peer->baseUrl());
    }
    void TearDown() override {
        cCheckVer::setDireccionBase(QString());
        cCheckVer::setTiempoMaximo(0);
        QFile::remove(folder->path() + QStringLiteral("/soft/versiones.ini"));
    }
    static void publicar(const QByteArray& contenido) {
        QFile f(folder->path() + QStringLiteral("/soft/versiones.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }
    static void publicar(const QString& contenido) { publicar(contenido.toLatin1()); }

    static std::unique_ptr<QTemporaryDir> folder;
    static std::unique_ptr<HttpPeer> peer;
    TestEnvironment env;
};
std::unique_ptr<QTemporaryDir> CheckVerTest::folder;
std::unique_ptr<HttpPeer> CheckVerTest::peer;

TEST_F(CheckVerTest, PublishedVersionAgainstTheRunningOne) {
    struct Row {
        const char* name;
        QString major, minor, revision;
        qr_ChkVer expected;
        QString downloadPath;  // after the check, starting from "antes"
    } rows[] = {
        {"the same version", "2", "3", "4", qr_None, "antes"},
        {"a newer major", "3", "0", "0", qr_Major, kMajorPath},
        {"a newer minor", "2", "4", "0", qr_Minor, kMinorPath},
        {"a newer revision", "2", "3", "5", qr_Revision, kRevisionPath},
        {"an older revision is nothing newer", "2", "3", "3", qr_None, "antes"},
        {"an older minor is nothing newer", "2", "2", "9", qr_None, "antes"},
        {"an older major is nothing newer", "1", "9", "9", qr_None, "antes"},
        {"blanks around the numbers", " 2 ", " 3", "5 ", qr_Revision, kRevisionPath},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.prompter.clear();
        cCheckVer check;
        // DownloadPath keeps what an earlier check left when nothing newer is found.
        publicar(QStringLiteral("[Velmora]\r\nMajor=2\r\nMinor=3\r\nRevision=5\r\nDownloadRevisionPath=http://v.example/antes\r\n"));
        ASSERT_EQ(check.CheckVer("Velmora", 2, 3, 4), qr_Revision);
        publicar(versiones(row.major, row.minor, row.revision));

        EXPECT_EQ(check.CheckVer("Velmora", 2, 3, 4), row.expected);
        EXPECT_EQ(check.NewMajor(), row.major.trimmed().toShort());
        EXPECT_EQ(check.NewMinor(), row.minor.trimmed().toShort());
        EXPECT_EQ(check.NewRevision(), row.revision.trimmed().toShort());
        EXPECT_EQ(check.DownloadPath(), row.downloadPath == "antes" ? QStringLiteral("http://v.example/antes") : row.downloadPath);
        EXPECT_EQ(env.prompter.messageCount(), 0) << env.prompter.messages().join('|').toStdString();

        cCheckVer other;
        EXPECT_EQ(other.HayNuevaVer("Velmora", 2, 3, 4), row.expected != qr_None);
        // HayNuevaVer reads DownloadPath, never a level's path.
        EXPECT_EQ(other.DownloadPath(), kPlainPath);
    }
}

TEST_F(CheckVerTest, MissingMinorOrRevisionCountAsZero) {
    publicar(QStringLiteral("[velmora]\r\nMajor=3\r\n"));
    cCheckVer check;
    EXPECT_EQ(check.CheckVer("Velmora", 2, 9, 9), qr_Major);
    EXPECT_EQ(check.NewMinor(), 0);
    EXPECT_EQ(check.NewRevision(), 0);
    EXPECT_EQ(check.DownloadPath(), QString());  // no DownloadMajorPath published
    EXPECT_EQ(env.prompter.messageCount(), 0);
}

// An answer without the program's section or its Major (a web page served in the file's place, a
// file of other programs) is a failed check, never "version 0, nothing newer".
TEST_F(CheckVerTest, AnAnswerWithoutTheProgramsVersionIsAFailure) {
    const QString message = QStringLiteral(
        "El servidor de actualizaciones no ha enviado los datos de versión de Velmora "
        "(falta la sección [Velmora] o su clave Major).");
    struct Row {
        const char* name;
        QByteArray body;
    } rows[] = {
        {"a web page", "<!DOCTYPE html>\r\n<html><head><title>Velmora</title></head>\r\n<body>P\xe1gina en obras</body></html>\r\n"},
        {"other programs only", "[Otro]\r\nMajor=5\r\n"},
        {"the section without Major", "[Velmora]\r\nMinor=4\r\nRevision=1\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.prompter.clear();
        publicar(row.body);
        cCheckVer check;
        EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
        EXPECT_EQ(check.NewMajor(), 0);
        EXPECT_FALSE(check.HayNuevaVer("Velmora", 2, 1, 13));
        ASSERT_EQ(env.prompter.calls.size(), 2);
        for (const PromptCall& call : env.prompter.calls) {
            EXPECT_EQ(call.prompt, message);
            EXPECT_EQ(call.title, QStringLiteral("Error"));
            EXPECT_EQ(call.style, Vb::OKOnly);
        }
    }
}

TEST_F(CheckVerTest, OnlyAWebAddressIsKeptAsTheDownloadPath) {
    struct Row {
        const char* name;
        QString path;
        bool kept;
    } rows[] = {
        {"https", "https://descargas.velmora.example/v3/setup.exe", true},
        {"http", "http://descargas.velmora.example/setup.exe", true},
        {"upper-case scheme", "HTTPS://descargas.velmora.example/setup.exe", true},
        {"a local file address", "file:///tmp/setup.sh", false},
        {"a local path", "/usr/bin/xterm", false},
        {"a Windows path", "C:\\temp\\setup.exe", false},
        {"a script address", "javascript:alert(1)", false},
        {"another scheme", "ftp://descargas.velmora.example/setup.exe", false},
        {"a scheme with no host", "https:///setup.exe", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        publicar(QStringLiteral("[Velmora]\r\nMajor=3\r\nDownloadMajorPath=") + row.path + QStringLiteral("\r\nDownloadPath=") + row.path +
                 QStringLiteral("\r\n"));
        cCheckVer check;
        EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_Major);
        EXPECT_EQ(check.DownloadPath(), row.kept ? row.path : QString());
        cCheckVer other;
        EXPECT_TRUE(other.HayNuevaVer("Velmora", 2, 1, 13));
        EXPECT_EQ(other.DownloadPath(), row.kept ? row.path : QString());
    }
}

// An address with a user name before its server shows one site and leads to another: the check
// fails, naming the server the address leads to; the program's own address stays usable.
TEST_F(CheckVerTest, ADownloadAddressWithAUserNameIsRefusedNamingItsServer) {
    const QString tramposa = QStringLiteral("http://www.velmora.example@other.example/setup.exe");
    const QString message = QStringLiteral(
        "La dirección de descarga publicada no es válida: lleva un nombre de usuario delante del "
        "servidor, que es \"other.example\".");
    for (const QString& path :
         {tramposa, QStringLiteral("https://usuario:clave@other.example/setup.exe"), QStringLiteral("http://@other.example/setup.exe")}) {
        SCOPED_TRACE(path.toStdString());
        env.prompter.clear();
        publicar(QStringLiteral("[Velmora]\r\nMajor=3\r\nDownloadMajorPath=") + path + QStringLiteral("\r\nDownloadPath=") + path +
                 QStringLiteral("\r\n"));
        cCheckVer check;
        EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
        EXPECT_EQ(check.DownloadPath(), QString());
        cCheckVer other;
        EXPECT_FALSE(other.HayNuevaVer("Velmora", 2, 1, 13));
        EXPECT_EQ(other.DownloadPath(), QString());
        ASSERT_EQ(env.prompter.calls.size(), 2);
        for (const PromptCall& call : env.prompter.calls) {
            EXPECT_EQ(call.prompt, message);
            EXPECT_EQ(call.title, QStringLiteral("Error"));
        }
    }
    // Nothing newer: the level's address is not looked at.
    env.prompter.clear();
    publicar(QStringLiteral("[Velmora]\r\nMajor=2\r\nMinor=1\r\nRevision=13\r\nDownloadRevisionPath=") + tramposa + QStringLiteral("\r\n"));
    cCheckVer check;
    EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_None);
    EXPECT_EQ(env.prompter.messageCount(), 0);
}

// A versions file is a few hundred bytes: up to 64 KB is read, a byte more is refused.
TEST_F(CheckVerTest, AnAnswerOfUpTo64KBIsReadAndALongerOneRefused) {
    const QByteArray head = "[Velmora]\r\nMajor=3\r\n";
    QByteArray full = head;
    while (full.size() < 64 * 1024) full += ";" + QByteArray(std::min<qsizetype>(78, 64 * 1024 - full.size() - 3), 'x') + "\r\n";
    ASSERT_EQ(full.size(), 64 * 1024);
    publicar(full);
    cCheckVer check;
    EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_Major);
    EXPECT_EQ(env.prompter.messageCount(), 0);

    publicar(full + "x");
    cCheckVer longer;
    EXPECT_EQ(longer.CheckVer("Velmora", 2, 1, 13), qr_error);
    EXPECT_EQ(env.prompter.messages(), QStringList{"La respuesta del servidor es demasiado grande: pasa de 64 KB y no se ha leído."});
}

TEST_F(CheckVerTest, ABadPublishedNumberIsShownAndFails) {
    struct Row {
        const char* name;
        QString major, minor;
        QString message;
        qint16 newMajor;  // the numbers read before the bad one stay
    } rows[] = {
        {"letters", "abc", "0", "No coinciden los tipos", 0},
        {"a decimal", "2.5", "0", "No coinciden los tipos", 0},
        {"an empty value", "", "0", "No coinciden los tipos", 0},
        {"beyond 16 bits", "40000", "0", "Desbordamiento", 0},
        {"a bad minor after a good major", "3", "x", "No coinciden los tipos", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        env.prompter.clear();
        publicar(QStringLiteral("[Velmora]\r\nMajor=") + row.major + QStringLiteral("\r\nMinor=") + row.minor + QStringLiteral("\r\n"));
        cCheckVer check;
        EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
        EXPECT_EQ(check.NewMajor(), row.newMajor);
        ASSERT_EQ(env.prompter.calls.size(), 1);
        EXPECT_EQ(env.prompter.calls[0].prompt, row.message);
        EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Error"));
        EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly);
        cCheckVer other;
        EXPECT_FALSE(other.HayNuevaVer("Velmora", 2, 1, 13));
    }
}

TEST_F(CheckVerTest, AnEmptyAnswerMeansNoConnection) {
    publicar(QByteArray());
    cCheckVer check;
    EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
    EXPECT_EQ(env.prompter.messages(), QStringList{"No hay conexión a Internet"});
    EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Error"));
    EXPECT_FALSE(check.HayNuevaVer("Velmora", 2, 1, 13));
    EXPECT_EQ(env.prompter.messageCount(), 2);
}

TEST_F(CheckVerTest, AMissingFileIsAFailureNotAnOlderVersion) {
    // No versions file: the server answers 404 with an error page, which must not read as
    // "version 0.0.0, nothing newer".
    cCheckVer check;
    EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
    ASSERT_EQ(env.prompter.messageCount(), 1);
    EXPECT_TRUE(env.prompter.messages()[0].contains("404")) << env.prompter.messages()[0].toStdString();
    EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("Error"));
}

TEST_F(CheckVerTest, TheTextIsReadInTheAnsiCodePage) {
    // A download address with a byte of Windows-1252 (0xF3, ó) is decoded, not mangled.
    publicar(QByteArray("[Velmora]\r\nMajor=3\r\nDownloadMajorPath=https://descargas.velmora.example/versi\xF3n.exe\r\n"));
    cCheckVer check;
    EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_Major);
    EXPECT_EQ(check.DownloadPath().toStdString(), "https://descargas.velmora.example/versión.exe");
}

// ---- Servers that do not answer ---------------------------------------------------------------

TEST(CheckVerNoServerTest, ARefusedConnectionIsShownAndFails) {
    TestEnvironment env;
    cCheckVer::setDireccionBase(QStringLiteral("http://127.0.0.1:") + QString::number(PuertoCerrado()) + QLatin1Char('/'));
    cCheckVer::setTiempoMaximo(2000);
    cCheckVer check;
    EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
    EXPECT_EQ(env.prompter.messages(), QStringList{"El servidor ha rechazado la conexión"});
    cCheckVer::setDireccionBase(QString());
    cCheckVer::setTiempoMaximo(0);
}

namespace {
// The user's wait, given up as soon as `abandonar()` holds (the user's Cancelar); it notes what
// its notice said.
class EsperaAbandonada : public EsperaCancelable {
public:
    explicit EsperaAbandonada(std::function<bool()> abandonar) : m_abandonar(std::move(abandonar)) { setInstance(this); }
    ~EsperaAbandonada() override { setInstance(nullptr); }

    bool Esperar(const QString& aviso, const std::function<bool()>& terminada) override {
        avisos << aviso;
        bool abandonada = false;
        EventWait::Until(
            [&] {
                abandonada = !terminada() && m_abandonar();
                return abandonada || terminada();
            },
            60000);
        return !abandonada;
    }

    QStringList avisos;

private:
    std::function<bool()> m_abandonar;
};
}  // namespace

// The user gives the check up in its wait while the server is silent: the check ends at once,
// without a word of its own or of failure, its download is gone and the server finds its
// connection closed; the next check of the same object is a check like any other.
TEST(CheckVerNoServerTest, ACheckGivenUpInItsWaitEndsAtOnceWithoutAWord) {
    TestEnvironment env;
    ServidorMudo silencioso;
    ASSERT_TRUE(silencioso.escucha());
    QList<QTcpSocket*>& held = silencioso.conexiones;
    // Given up once the request has reached the server.
    bool abandonar = true;
    EsperaAbandonada espera([&] { return abandonar && !held.isEmpty() && held.first()->bytesAvailable() > 0; });
    cCheckVer::setTiempoMaximo(30000);
    for (const bool hay : {false, true}) {
        SCOPED_TRACE(hay ? "HayNuevaVer" : "CheckVer");
        qDeleteAll(held);
        held.clear();
        abandonar = true;
        cCheckVer::setDireccionBase(silencioso.base());
        ProcessMeter meter;
        QElapsedTimer clock;
        clock.start();
        cCheckVer check;
        if (hay) EXPECT_FALSE(check.HayNuevaVer("Velmora", 2, 1, 13));
        else EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
        EXPECT_LT(clock.elapsed(), 15000) << "the deadline is 30 s";
        EXPECT_TRUE(check.Cancelada());
        EXPECT_EQ(env.prompter.messages(), QStringList());
        EXPECT_EQ(meter.StartedAlive(), QList<qint64>()) << "the download outlived the check";
        ASSERT_EQ(held.size(), 1);
        EXPECT_TRUE(EventWait::Until([&] { return held.first()->state() != QAbstractSocket::ConnectedState; }, 5000));

        // A server that refuses: a failed check, told, and not one given up.
        cCheckVer::setDireccionBase(QStringLiteral("http://127.0.0.1:") + QString::number(PuertoCerrado()) + QLatin1Char('/'));
        abandonar = false;
        EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
        EXPECT_FALSE(check.Cancelada());
        EXPECT_EQ(env.prompter.messages(), QStringList{"El servidor ha rechazado la conexión"});
        env.prompter.clear();
    }
    EXPECT_EQ(espera.avisos, QStringList(4, QStringLiteral("Comprobando si hay una nueva versión de Velmora...")));
    cCheckVer::setDireccionBase(QString());
    cCheckVer::setTiempoMaximo(0);
}

// A download that crashes while the server is silent is a failed check, told in Spanish at once,
// and not one the user gave up.
TEST(CheckVerNoServerTest, ADownloadThatCrashesIsAFailureToldInSpanish) {
    TestEnvironment env;
    ServidorMudo silencioso;
    ASSERT_TRUE(silencioso.escucha());
    const QList<QTcpSocket*>& held = silencioso.conexiones;
    ProcessMeter meter;
    // A wait the user never gives up, where the download crashes once its request is in.
    EsperaAbandonada espera([&] {
        if (!held.isEmpty() && held.first()->bytesAvailable() > 0)
            for (const qint64 pid : meter.StartedAlive()) ::kill(pid_t(pid), SIGSEGV);
        return false;
    });
    cCheckVer::setDireccionBase(silencioso.base());
    cCheckVer::setTiempoMaximo(30000);
    QElapsedTimer clock;
    clock.start();
    cCheckVer check;
    EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
    EXPECT_LT(clock.elapsed(), 15000) << "the deadline is 30 s";
    EXPECT_FALSE(check.Cancelada());
    EXPECT_EQ(env.prompter.messages(),
              QStringList{QStringLiteral("No se ha podido descargar ") + silencioso.base() +
                          QStringLiteral("soft/versiones.ini: la descarga se ha interrumpido antes de terminar.")});
    EXPECT_EQ(held.size(), 1);
    cCheckVer::setDireccionBase(QString());
    cCheckVer::setTiempoMaximo(0);
}

namespace {
// A program of its own that checks the address it is given, with a minute's deadline.
const bool comprobarVersion = RegistrarHijo("comprobar-version", [](const QStringList& args) {
    cCheckVer::setDireccionBase(args.value(0));
    cCheckVer::setTiempoMaximo(60000);
    cCheckVer check;
    return check.CheckVer("Velmora", 2, 1, 13) == qr_error ? 0 : 1;
});
}  // namespace

// The program ends while its check waits for a silent server: its download ends with it, and the
// server finds its connection closed, never held by a process that nobody waits for.
TEST(CheckVerNoServerTest, TheDownloadDoesNotOutliveTheProgram) {
    ServidorMudo silencioso;
    ASSERT_TRUE(silencioso.escucha());
    const QList<QTcpSocket*>& held = silencioso.conexiones;
    QProcess programa;
    programa.setProcessChannelMode(QProcess::ForwardedChannels);
    programa.start(QCoreApplication::applicationFilePath(), ArgumentosHijo("comprobar-version", {silencioso.base()}));
    ASSERT_TRUE(programa.waitForStarted(10000)) << programa.errorString().toStdString();
    ASSERT_TRUE(EventWait::Until([&] { return !held.isEmpty() && held.first()->bytesAvailable() > 0; }, 30000)) << "no request came";
    const QList<qint64> descargas = ProcessMeter::ChildrenOf(programa.processId());
    ASSERT_EQ(descargas.size(), 1);
    ::kill(pid_t(programa.processId()), SIGKILL);
    ASSERT_TRUE(programa.waitForFinished(10000));
    EXPECT_TRUE(EventWait::Until([&] { return held.first()->state() != QAbstractSocket::ConnectedState; }, 5000))
        << "the download outlived the program";
    // Gone, or a corpse its new parent has yet to collect.
    EXPECT_TRUE(EventWait::Until(
        [&] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(descargas.first()));
            return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        },
        5000));
}

// A server that never stops sending: the transfer is abandoned as soon as the answer passes 64 KB,
// whether the server announces its length or not. The server stops by itself after a bounded
// amount, long before the check's deadline would have ended the transfer.
TEST(CheckVerNoServerTest, AnEndlessAnswerIsAbandonedAt64KB) {
    for (const bool announced : {false, true}) {
        SCOPED_TRACE(announced ? "with its length announced" : "without a length");
        TestEnvironment env;
        QTcpServer endless;
        ASSERT_TRUE(endless.listen(QHostAddress::LocalHost));
        const QByteArray chunk(64 * 1024, 'x');
        constexpr qint64 kBound = 256LL * 1024 * 1024;  // what the server sends at most
        qint64 sent = 0;
        bool gotRequest = false;
        QList<QTcpSocket*> held;
        QObject::connect(&endless, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* s = endless.nextPendingConnection()) {
                held << s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] {
                    if (gotRequest || !s->readAll().contains("\r\n\r\n")) return;
                    gotRequest = true;
                    s->write(QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n") +
                             (announced ? "Content-Length: 1000000000\r\n" : "Connection: close\r\n") + "\r\n[Velmora]\r\nMajor=3\r\n");
                });
                QObject::connect(s, &QTcpSocket::bytesWritten, s, [&, s] {
                    if (sent >= kBound || s->state() != QAbstractSocket::ConnectedState || s->bytesToWrite() > 0) return;
                    sent += s->write(chunk);
                });
            }
        });
        cCheckVer::setDireccionBase(QStringLiteral("http://127.0.0.1:") + QString::number(endless.serverPort()) + QLatin1Char('/'));
        cCheckVer::setTiempoMaximo(10000);
        cCheckVer check;
        EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
        EXPECT_EQ(env.prompter.messages(), QStringList{"La respuesta del servidor es demasiado grande: pasa de 64 KB y no se ha leído."});
        EXPECT_TRUE(gotRequest);
        EXPECT_LT(sent, kBound);  // given up long before the server's own bound
        cCheckVer::setDireccionBase(QString());
        cCheckVer::setTiempoMaximo(0);
        qDeleteAll(held);
    }
}

// Servers, and proxies of the environment, that flood the check as fast as the loopback takes it
// (header lines without end, a chunk's size line without end, small chunks without end, one giant
// chunk) or hold it in the headers without flooding it (header lines that come slowly and never
// end, silence after the request, a length announced beyond 64 KB for a body that never comes).
// A line that never ends is given up at the deadline or at the cap on what the check may take,
// whichever comes first on this machine; a body past 64 KB at the cap, an announced one at once.
// Whatever the road, the check returns within its deadline, the server or proxy finds its
// connection closed, nothing goes on working after the call, and memory stays bounded however fast
// the bytes come: the program's, and that of any process the check started.
TEST(CheckVerNoServerTest, AHostilePeerOnAnyRoadIsBoundedInTimeMemoryAndProcessor) {
    const QString agotado = QStringLiteral("Se ha agotado el tiempo de espera de la respuesta del servidor");
    const QString demasiado = QStringLiteral("La respuesta del servidor es demasiado grande: pasa de 64 KB y no se ha leído.");
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The room past the deadline for the download to be stopped and the wait to end.
    constexpr int kMargen = 2000;
    struct Case {
        const char* name;
        QByteArray head;
        FloodPeer::Step rest;  // what follows the head
        int deadlineMs;
        int withinMs;          // the check returns sooner than this
        QStringList messages;  // what the user may read: one of them
    } cases[] = {
        {"header lines without end",
         "HTTP/1.1 200 OK\r\n",
         FloodPeer::Flood("X-Relleno: " + QByteArray(100, 'a') + "\r\n"),
         3000,
         3000 + kMargen,
         {agotado, demasiado}},
        {"a chunk's size line without end",
         chunked + "10;x=",
         FloodPeer::Flood(QByteArray(100, 'a')),
         3000,
         3000 + kMargen,
         {agotado, demasiado}},
        {"small chunks without end",
         chunked,
         FloodPeer::Flood("1000\r\n" + QByteArray(0x1000, 'x') + "\r\n"),
         10000,
         10000 + kMargen,
         {demasiado}},
        {"one giant chunk", chunked + "7fffffff\r\n", FloodPeer::Flood(QByteArray(64 * 1024, 'x')), 10000, 10000 + kMargen, {demasiado}},
        {"header lines without end, slow", "HTTP/1.1 200 OK\r\n", FloodPeer::Drip("X-A: b\r\n", 20), 2000, 2000 + kMargen, {agotado}},
        {"silence after the request", "", FloodPeer::Silence(), 2000, 2000 + kMargen, {agotado}},
        // Refused on the announcement: well before the deadline.
        {"a length beyond 64 KB, and no body",
         "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n",
         FloodPeer::Silence(),
         60000,
         30000,
         {demasiado}},
    };
    for (const bool proxy : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (proxy ? ", from a proxy" : ", from the server");
            SCOPED_TRACE(name);
            TestEnvironment env;
            FloodPeer peer({FloodPeer::AwaitHead(), FloodPeer::Send(c.head), c.rest});
            ASSERT_TRUE(peer.started()) << peer.log().toStdString();
            std::optional<ProxyDelEntorno> entorno;
            if (proxy) entorno.emplace(peer.port());
            // Through the proxy, a server of a reserved name that no one resolves: only the proxy
            // can answer for it.
            cCheckVer::setDireccionBase(proxy ? QStringLiteral("http://actualizaciones.velmora.example/")
                                              : QStringLiteral("http://127.0.0.1:") + QString::number(peer.port()) + QLatin1Char('/'));
            cCheckVer::setTiempoMaximo(c.deadlineMs);
            ProcessMeter meter;
            QElapsedTimer clock;
            clock.start();
            cCheckVer check;
            EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
            const qint64 took = clock.elapsed();
            ASSERT_EQ(env.prompter.messageCount(), 1) << env.prompter.messages().join('|').toStdString();
            EXPECT_TRUE(c.messages.contains(env.prompter.messages()[0])) << env.prompter.messages()[0].toStdString();
            EXPECT_LT(took, c.withinMs);
            ExpectTheFloodLeftNothing(name.c_str(), "the check", took, peer, meter, "something goes on reading");
            EXPECT_LT(meter.StartedPeakKB(), 150 * 1024) << "a process the check started";
            cCheckVer::setDireccionBase(QString());
            cCheckVer::setTiempoMaximo(0);
        }
    }
}

namespace {
// A server on 127.0.0.1 that answers each path with the whole answer the test gives it, word for
// word, then closes the connection; a path it was not given is answered 404. Over TLS, with the
// tests' certificate for 127.0.0.1, when asked. It notes every path asked for, in order (Qt asks
// again, on a new connection, now and then when a server closes the connection as soon as it has
// answered).
class ServidorGuionado : public QTcpServer {
public:
    explicit ServidorGuionado(bool cifrado = false) : m_cifrado(cifrado) { listen(QHostAddress::LocalHost); }
    QString base() const {
        return QString::fromLatin1(m_cifrado ? "https" : "http") + QStringLiteral("://127.0.0.1:") + QString::number(serverPort()) +
               QLatin1Char('/');
    }
    void Responder(const QByteArray& ruta, const QByteArray& respuesta) { m_respuestas[ruta] = respuesta; }
    static QByteArray Redirigir(int status, const QByteArray& location) {
        return "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

    QStringList pedidos;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* s = new QSslSocket(this);
        s->setSocketDescriptor(descriptor);
        QObject::connect(s, &QSslSocket::readyRead, s, [this, s] {
            QByteArray& pedido = m_pedidos[s];
            if (pedido.contains("\r\n\r\n")) return;  // answered already
            pedido += s->readAll();
            if (!pedido.contains("\r\n\r\n")) return;
            const QByteArray ruta = pedido.split(' ').value(1);
            pedidos << QString::fromLatin1(ruta);
            s->write(m_respuestas.value(ruta, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
            s->disconnectFromHost();
        });
        if (m_cifrado) {
            s->setLocalCertificate(QSslCertificate(TestCertificatePem()));
            s->setPrivateKey(QSslKey(TestKeyPem(), QSsl::Rsa));
            s->startServerEncryption();
        }
    }

private:
    bool m_cifrado;
    QHash<QByteArray, QByteArray> m_respuestas;
    QHash<QTcpSocket*, QByteArray> m_pedidos;
};

const QByteArray kVersionesServidas = "HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n[Velmora]\r\nMajor=3\r\n";
}  // namespace

// Up to five redirections are followed, of every kind, to the file at their end; a sixth, or one
// that leads off the web, is a failed check that names where it led.
TEST(CheckVerRedirectTest, RedirectionsAreFollowedUpToFive) {
    struct Row {
        const char* name;
        QList<int> hops;          // the status of each redirection, in order
        QByteArray lastLocation;  // where the last one leads; empty: to the next path of the server
        bool followed;
        QString message;  // "{base}" is the server's address
        int asked;        // paths the server is asked for: /soft/versiones.ini, /r1, /r2...
    } rows[] = {
        {"one", {302}, "", true, "", 2},
        {"five, of every kind", {301, 302, 303, 307, 308}, "", true, "", 6},
        {"six",
         {302, 302, 302, 302, 302, 302},
         "",
         false,
         "El servidor ha redirigido la descarga a una dirección que no se sigue: {base}r6",
         6},
        {"to a file of this machine",
         {302},
         "file:///tmp/versiones.ini",
         false,
         "El servidor ha redirigido la descarga a una dirección que no se sigue: file:///tmp/versiones.ini",
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestEnvironment env;
        ServidorGuionado server;
        ASSERT_TRUE(server.isListening());
        QByteArray ruta = "/soft/versiones.ini";
        for (qsizetype i = 0; i < row.hops.size(); ++i) {
            const QByteArray siguiente = "/r" + QByteArray::number(i + 1);
            const bool ultima = i == row.hops.size() - 1;
            server.Responder(
                ruta, ServidorGuionado::Redirigir(row.hops[i], ultima && !row.lastLocation.isEmpty() ? row.lastLocation : siguiente));
            ruta = siguiente;
        }
        server.Responder(ruta, kVersionesServidas);
        cCheckVer::setDireccionBase(server.base());
        cCheckVer::setTiempoMaximo(5000);
        cCheckVer check;
        EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), row.followed ? qr_Major : qr_error);
        EXPECT_EQ(env.prompter.messages(),
                  row.followed ? QStringList() : QStringList{QString(row.message).replace(QStringLiteral("{base}"), server.base())})
            << env.prompter.messages().join('|').toStdString();
        QStringList asked{QStringLiteral("/soft/versiones.ini")};
        while (asked.size() < row.asked) asked << QStringLiteral("/r") + QString::number(asked.size());
        server.pedidos.removeDuplicates();
        EXPECT_EQ(server.pedidos, asked) << server.pedidos.join(' ').toStdString();
        cCheckVer::setDireccionBase(QString());
        cCheckVer::setTiempoMaximo(0);
    }
}

// An answer with an HTTP error status, or a redirection with nowhere to go, is a failed check
// that names the status; the page that comes with it is never read as the versions file.
TEST(CheckVerRedirectTest, AnErrorStatusIsAFailureNamingIt) {
    const QByteArray pagina = "\r\nContent-Length: 20\r\n\r\n[Velmora]\r\nMajor=3\r\n";
    struct Row {
        QByteArray statusLine;
        const char* message;
    } rows[] = {
        {"HTTP/1.1 404 Not Found", "El servidor ha respondido con el error HTTP 404 (Not Found)"},
        {"HTTP/1.1 403 Forbidden", "El servidor ha respondido con el error HTTP 403 (Forbidden)"},
        {"HTTP/1.1 500 Internal Server Error", "El servidor ha respondido con el error HTTP 500 (Internal Server Error)"},
        {"HTTP/1.1 503 ", "El servidor ha respondido con el error HTTP 503"},
        {"HTTP/1.1 302 Found", "El servidor ha respondido con el error HTTP 302 (Found)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.statusLine.toStdString());
        TestEnvironment env;
        ServidorGuionado server;
        ASSERT_TRUE(server.isListening());
        server.Responder("/soft/versiones.ini", row.statusLine + pagina);
        cCheckVer::setDireccionBase(server.base());
        cCheckVer::setTiempoMaximo(5000);
        cCheckVer check;
        EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
        EXPECT_EQ(check.NewMajor(), 0);
        EXPECT_EQ(env.prompter.messages(), QStringList{QString::fromUtf8(row.message)});
        cCheckVer::setDireccionBase(QString());
        cCheckVer::setTiempoMaximo(0);
    }
}

// An encrypted address is followed to another encrypted one, never to a plain one.
TEST(CheckVerRedirectTest, ARedirectionNeverLeavesEncryption) {
    TrustTestCertificate(true);
    struct Row {
        const char* name;
        bool toEncrypted;
    } rows[] = {{"https to https", true}, {"https to http", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestEnvironment env;
        ServidorGuionado seguro(true), destino(row.toEncrypted);
        ASSERT_TRUE(seguro.isListening());
        ASSERT_TRUE(destino.isListening());
        const QByteArray otra = destino.base().toLatin1() + "soft/versiones.ini";
        seguro.Responder("/soft/versiones.ini", ServidorGuionado::Redirigir(302, otra));
        destino.Responder("/soft/versiones.ini", kVersionesServidas);
        cCheckVer::setDireccionBase(seguro.base());
        cCheckVer::setTiempoMaximo(5000);
        cCheckVer check;
        EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), row.toEncrypted ? qr_Major : qr_error);
        EXPECT_EQ(env.prompter.messages(),
                  row.toEncrypted ? QStringList()
                                  : QStringList{QStringLiteral("El servidor ha redirigido la descarga a una dirección que no se sigue: ") +
                                                QString::fromLatin1(otra)})
            << env.prompter.messages().join('|').toStdString();
        EXPECT_EQ(seguro.pedidos, QStringList{"/soft/versiones.ini"});
        EXPECT_EQ(destino.pedidos, row.toEncrypted ? QStringList{"/soft/versiones.ini"} : QStringList());
        cCheckVer::setDireccionBase(QString());
        cCheckVer::setTiempoMaximo(0);
    }
    TrustTestCertificate(false);
}

// A redirection from http to https whose secure connection fails names that failure, never the
// redirection's status ("error HTTP 302"): a port where nothing speaks TLS, and a server whose
// certificate the system does not trust.
TEST(CheckVerRedirectTest, AFailedSecureConnectionAfterARedirectionIsNamed) {
    struct Row {
        const char* name;
        bool tls;  // the server the redirection leads to speaks TLS, with the tests' certificate
        const char* reason;
    } rows[] = {
        {"nothing speaks TLS there", false, ""},
        {"an untrusted certificate", true, ": el certificado del servidor no es válido o no es de confianza"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestEnvironment env;
        ServidorGuionado origen;
        ASSERT_TRUE(origen.isListening());
        // A plain server that answers whatever comes with a line of text.
        QTcpServer texto;
        QList<QTcpSocket*> held;
        ServidorGuionado cifrado(true);
        quint16 puerto = 0;
        if (row.tls) {
            ASSERT_TRUE(cifrado.isListening());
            cifrado.Responder("/soft/versiones.ini", kVersionesServidas);
            puerto = cifrado.serverPort();
        } else {
            ASSERT_TRUE(texto.listen(QHostAddress::LocalHost));
            QObject::connect(&texto, &QTcpServer::newConnection, [&] {
                while (QTcpSocket* s = texto.nextPendingConnection()) {
                    held << s;
                    s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
                }
            });
            puerto = texto.serverPort();
        }
        const QByteArray destino = "https://127.0.0.1:" + QByteArray::number(puerto) + "/soft/versiones.ini";
        origen.Responder("/soft/versiones.ini", "HTTP/1.1 302 Found\r\nLocation: " + destino + "\r\nContent-Length: 0\r\n\r\n");
        cCheckVer::setDireccionBase(origen.base());
        cCheckVer::setTiempoMaximo(5000);
        cCheckVer check;
        EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
        EXPECT_EQ(env.prompter.messages(),
                  QStringList{QStringLiteral("No se ha podido establecer la conexión segura con el servidor 127.0.0.1:") +
                              QString::number(puerto) + QString::fromUtf8(row.reason) + QLatin1Char('.')})
            << env.prompter.messages().join('|').toStdString();
        EXPECT_EQ(origen.pedidos, QStringList{"/soft/versiones.ini"});
        EXPECT_TRUE(cifrado.pedidos.isEmpty());
        cCheckVer::setDireccionBase(QString());
        cCheckVer::setTiempoMaximo(0);
        qDeleteAll(held);
    }
}

// An answer is taken as it comes: a compressed one is not expanded, so the limits count what the
// server sent and a small answer cannot unpack into a large one.
TEST(CheckVerRedirectTest, ACompressedAnswerIsNotExpanded) {
    TestEnvironment env;
    QByteArray texto = "[Velmora]\r\nMajor=3\r\n";
    while (texto.size() < 1024 * 1024) texto += ";" + QByteArray(78, 'x') + "\r\n";
    const QByteArray comprimido = qCompress(texto).mid(4);  // a zlib stream, as "deflate" is sent
    ASSERT_LT(comprimido.size(), 64 * 1024);
    ServidorGuionado server;
    ASSERT_TRUE(server.isListening());
    server.Responder("/soft/versiones.ini", "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: " +
                                                QByteArray::number(comprimido.size()) + "\r\nConnection: close\r\n\r\n" + comprimido);
    cCheckVer::setDireccionBase(server.base());
    cCheckVer::setTiempoMaximo(5000);
    cCheckVer check;
    EXPECT_EQ(check.CheckVer("Velmora", 2, 1, 13), qr_error);
    EXPECT_EQ(env.prompter.messages(), QStringList{"El servidor de actualizaciones no ha enviado los datos de versión de Velmora "
                                                   "(falta la sección [Velmora] o su clave Major)."})
        << env.prompter.messages().join('|').toStdString();
    cCheckVer::setDireccionBase(QString());
    cCheckVer::setTiempoMaximo(0);
}

TEST(CheckVerAddressTest, TheVersionsFileSitsUnderTheUpdateAddress) {
    EXPECT_TRUE(cCheckVer::DireccionVersiones().endsWith(QStringLiteral("/soft/versiones.ini")));
    EXPECT_TRUE(cCheckVer::DireccionVersiones().contains(QStringLiteral(".example")));
    cCheckVer::setDireccionBase(QStringLiteral("http://127.0.0.1:8000"));
    EXPECT_EQ(cCheckVer::DireccionVersiones(), QStringLiteral("http://127.0.0.1:8000/soft/versiones.ini"));
    cCheckVer::setDireccionBase(QString());
}
