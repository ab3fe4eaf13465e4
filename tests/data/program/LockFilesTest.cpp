// The program's two locks (one running copy per user, one per database file) are kernel locks on
// their files: a lock file left behind by a copy that was killed, empty or naming a process,
// never keeps a later copy out; a file a running copy holds does, until that copy dies; every
// way the program ends removes the files it made; and a link put at a lock file's name is never
// followed. Each "other copy" here is a real process, but for the one that acts between another
// copy's open and its lock.

#include "AntesDeBloquear.h"
#include "NotAFile.h"
#include "TestEnvironment.h"
#include "TestProcess.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/SingleInstance.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// The child: takes one lock as the program does ("copia" in the runtime folder given, "base"
// beside the database given), says whether it got it, then waits for its stdin to close and
// leaves by the road named: "volver" returns from the program, "terminar" ends it through
// EndProgram.
const bool sostenerCerrojo = RegistrarHijo("sostener-cerrojo", [](const QStringList& args) {
    const QString clase = args.value(0), ruta = args.value(1), salida = args.value(2);
    bool tomado = false;
    if (clase == QLatin1String("copia")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ruta));
        tomado = SingleInstance::Acquire();
    } else {
        tomado = SingleInstance::AcquireDatabase(ruta);
    }
    std::printf("%s\n", tomado ? "tomado" : "ocupado");
    std::fflush(stdout);
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
    }
    if (salida == QLatin1String("terminar")) {
        SetEndProgramHandler({});
        EndProgram(1);
    }
    return 0;
});

enum class Clase { Copia, Base };

const char* nombre(Clase c) { return c == Clase::Copia ? "the user's lock" : "the database's lock"; }

// Both locks, pointed at folders of the test.
struct Cerrojos {
    TestEnvironment env;
    QString runtime = env.path("runtime");
    QString base = env.path("VMDB2.mdb");

    Cerrojos() {
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_runtimeAntes = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        SingleInstance::Release();
        SingleInstance::ReleaseDatabase();
    }
    ~Cerrojos() {
        SingleInstance::Release();
        SingleInstance::ReleaseDatabase();
        qputenv("XDG_RUNTIME_DIR", m_runtimeAntes);
    }

    QString archivo(Clase c) const { return c == Clase::Copia ? runtime + "/Velmora.lock" : env.path(".VMDB2.mdb.lock"); }
    bool tomar(Clase c) const { return c == Clase::Copia ? SingleInstance::Acquire() : SingleInstance::AcquireDatabase(base); }
    void soltar(Clase c) const { c == Clase::Copia ? SingleInstance::Release() : SingleInstance::ReleaseDatabase(); }
    QStringList argumentos(Clase c, const QString& salida = QString()) const {
        return ArgumentosHijo("sostener-cerrojo", {c == Clase::Copia ? QStringLiteral("copia") : QStringLiteral("base"),
                                                   c == Clase::Copia ? runtime : base, salida});
    }

private:
    QByteArray m_runtimeAntes;
};

// A copy of the program that holds a lock until the test lets it go or kills it.
struct OtraCopia {
    QProcess proceso;

    explicit OtraCopia(const QStringList& argumentos) {
        // The signals this test sends reach the copy as the session's would, whatever this test
        // program inherited: under nohup SIGHUP is ignored, in a shell's background job SIGINT,
        // and the copy would inherit that and rightly leave such a signal alone.
        proceso.setChildProcessModifier([] {
            sigset_t senales;
            ::sigemptyset(&senales);
            for (const int senal : {SIGTERM, SIGINT, SIGHUP}) {
                ::signal(senal, SIG_DFL);
                ::sigaddset(&senales, senal);
            }
            ::sigprocmask(SIG_UNBLOCK, &senales, nullptr);
        });
        proceso.start(QCoreApplication::applicationFilePath(), argumentos);
        if (!proceso.waitForStarted(30000)) return;
        while (!proceso.canReadLine() && proceso.waitForReadyRead(30000)) {
        }
        dijo = QString::fromLocal8Bit(proceso.readLine()).trimmed();
    }
    ~OtraCopia() {
        if (proceso.state() != QProcess::NotRunning) {
            proceso.kill();
            proceso.waitForFinished(30000);
        }
    }
    qint64 pid() const { return proceso.processId(); }
    void matar(int senal) {
        ::kill(pid_t(proceso.processId()), senal);
        proceso.waitForFinished(30000);
    }
    // Lets it leave by the road it was started with.
    void dejarIr() {
        proceso.closeWriteChannel();
        proceso.waitForFinished(30000);
    }

    QString dijo;
};

// A process id that belonged to a process a moment ago and no longer does.
qint64 PidMuerto() {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), ArgumentosHijo("sostener-cerrojo", {"base", QDir::tempPath() + "/inexistente/x.mdb"}));
    if (!p.waitForStarted(30000)) return 0;
    const qint64 pid = p.processId();
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return pid;
}

void Escribir(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(contenido), contenido.size());
}

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// A kill between the making of a lock file and the writing of its owner left it empty; a kill at
// any other time left it naming a process that is gone, or whose number another process has
// taken since. None of them is a running copy.
TEST(LockFilesTest, AFileLeftByAKilledCopyNeverKeepsTheNextOneOut) {
    const qint64 muerto = PidMuerto();
    ASSERT_GT(muerto, 0);
    const struct {
        const char* nombre;
        QByteArray contenido;
    } casos[] = {
        {"empty", QByteArray()},
        {"naming a dead process", QByteArray::number(muerto) + "\nVelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
        {"naming a live process that holds nothing",
         QByteArray::number(qint64(::getppid())) + "\nVelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
        {"naming this very process", QByteArray::number(QCoreApplication::applicationPid()) + "\nVelmora\n"},
    };
    for (Clase clase : {Clase::Copia, Clase::Base}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(nombre(clase)) + ", " + c.nombre);
            Cerrojos t;
            Escribir(t.archivo(clase), c.contenido);
            EXPECT_TRUE(t.tomar(clase));
            // Taken, it names its owner for whoever looks, and keeps every other copy out.
            EXPECT_EQ(Leer(t.archivo(clase)).split('\n').value(0), QByteArray::number(QCoreApplication::applicationPid()));
            OtraCopia otra(t.argumentos(clase));
            EXPECT_EQ(otra.dijo.toStdString(), "ocupado");
            t.soltar(clase);
            EXPECT_FALSE(QFileInfo::exists(t.archivo(clase)));
        }
    }
}

// Another copy holds the lock for as long as it runs, and not a moment longer: killed outright,
// it leaves its file behind, naming it, and the next copy takes the lock at once.
TEST(LockFilesTest, ALockHeldByARunningCopyKeepsOthersOutUntilThatCopyDies) {
    for (Clase clase : {Clase::Copia, Clase::Base}) {
        SCOPED_TRACE(nombre(clase));
        Cerrojos t;
        OtraCopia otra(t.argumentos(clase));
        ASSERT_EQ(otra.dijo.toStdString(), "tomado");
        EXPECT_FALSE(t.tomar(clase));
        EXPECT_FALSE(t.tomar(clase)) << "asked again";
        if (clase == Clase::Copia) {
            EXPECT_EQ(SingleInstance::TextoOtraCopia(), QStringLiteral("Velmora ya está abierto en esta sesión (proceso %1); siga "
                                                                       "trabajando en esa ventana.")
                                                            .arg(otra.pid()));
        }
        otra.matar(SIGKILL);
        ASSERT_TRUE(QFileInfo::exists(t.archivo(clase)));
        EXPECT_TRUE(t.tomar(clase));
    }
}

// Whichever way the program ends (returning from its main, through EndProgram after an error or a
// refusal, asked to stop by the session), the lock files it made are gone with it.
TEST(LockFilesTest, EveryWayOutRemovesTheLockFiles) {
    const struct {
        const char* nombre;
        const char* salida;
        int senal;  // 0: the child leaves by its road once its stdin closes
    } casos[] = {
        {"returning from main", "volver", 0}, {"through EndProgram", "terminar", 0}, {"at SIGTERM", "volver", SIGTERM},
        {"at SIGINT", "volver", SIGINT},      {"at SIGHUP", "volver", SIGHUP},
    };
    for (Clase clase : {Clase::Copia, Clase::Base}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(nombre(clase)) + ", " + c.nombre);
            Cerrojos t;
            OtraCopia otra(t.argumentos(clase, QString::fromLatin1(c.salida)));
            ASSERT_EQ(otra.dijo.toStdString(), "tomado");
            ASSERT_TRUE(QFileInfo::exists(t.archivo(clase)));
            if (c.senal) otra.matar(c.senal);
            else otra.dejarIr();
            EXPECT_EQ(otra.proceso.state(), QProcess::NotRunning);
            EXPECT_EQ(otra.proceso.exitStatus(), c.senal ? QProcess::CrashExit : QProcess::NormalExit);
            EXPECT_FALSE(QFileInfo::exists(t.archivo(clase)));
        }
    }
}

// Someone put a link at the lock file's name, to a file of theirs or to a name where nothing is yet:
// the program neither writes into the file it leads to nor makes one where it leads (an open that
// follows the link makes it, whatever is checked after), and leaves the link as it is.
TEST(LockFilesTest, ALinkAtTheLockFilesNameIsNeverFollowed) {
    for (Clase clase : {Clase::Copia, Clase::Base}) {
        Cerrojos t;
        const QString ajeno = t.env.path("ajeno.txt"), porHacer = t.env.path("por-hacer.txt");
        Escribir(ajeno, "de otro programa");
        for (const QString& destino : {ajeno, porHacer}) {
            SCOPED_TRACE(std::string(nombre(clase)) + ", a link to " + destino.toStdString());
            ASSERT_TRUE(LinkTo(t.archivo(clase), destino));
            // No lock can be had there, and none keeps the program out.
            EXPECT_TRUE(t.tomar(clase));
            EXPECT_EQ(Leer(ajeno), "de otro programa");
            EXPECT_FALSE(QFileInfo::exists(porHacer));
            t.soltar(clase);
            EXPECT_EQ(QFileInfo(t.archivo(clase)).symLinkTarget(), destino);
            ASSERT_TRUE(QFile::remove(t.archivo(clase)));
        }
    }
}

// A pipe at the lock file's name is no lock file: the program holds no lock through it (a lock on
// it would be a lock on what any program may open), keeps nobody out with it, and leaves it as it
// is, where a lock file of its own would be removed with the lock.
TEST(LockFilesTest, APipeAtTheLockFilesNameIsLeftAsItIs) {
    for (Clase clase : {Clase::Copia, Clase::Base}) {
        SCOPED_TRACE(nombre(clase));
        Cerrojos t;
        const QByteArray ruta = QFile::encodeName(t.archivo(clase));
        ASSERT_EQ(::mkfifo(ruta.constData(), 0600), 0);
        EXPECT_TRUE(t.tomar(clase));
        OtraCopia otra(t.argumentos(clase));
        EXPECT_EQ(otra.dijo.toStdString(), "tomado");
        otra.dejarIr();
        t.soltar(clase);
        struct stat st {};
        ASSERT_EQ(::lstat(ruta.constData(), &st), 0) << "the pipe was removed";
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        ASSERT_EQ(::unlink(ruta.constData()), 0);
    }
}

// The copy that held the lock gives it back (and removes its file) between this copy's open of the
// file and its lock, and a third copy makes the file again and locks it: the file this copy opened
// is no longer under the name, and a lock on it would keep nobody out. This copy opens the name
// again, and is kept out by the third.
TEST(LockFilesTest, AFileReplacedBetweenTheOpenAndTheLockIsOpenedAgain) {
    for (Clase clase : {Clase::Copia, Clase::Base}) {
        SCOPED_TRACE(nombre(clase));
        Cerrojos t;
        const QByteArray ruta = QFile::encodeName(t.archivo(clase));
        int tercera = -1;
        bool tomadaPorLaTercera = false;
        {
            AntesDeBloquear carrera(t.archivo(clase), [&] {
                ::unlink(ruta.constData());
                tercera = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
                tomadaPorLaTercera = tercera >= 0 && ::flock(tercera, LOCK_EX | LOCK_NB) == 0;
            });
            EXPECT_FALSE(t.tomar(clase));
            ASSERT_TRUE(carrera.ocurrio());
        }
        ASSERT_TRUE(tomadaPorLaTercera);
        ::close(tercera);
        // The third gone, the lock is this copy's.
        EXPECT_TRUE(t.tomar(clase));
        OtraCopia otra(t.argumentos(clase));
        EXPECT_EQ(otra.dijo.toStdString(), "ocupado");
    }
}
