// The version check's download as a process of its own, at its edges: a program that is missing or
// cannot be run, and a user whose own hard limits on memory and processor time are lower than the
// ones the check gives its download.

#include "HttpPeer.h"
#include "Inet.h"
#include "ServidorMudo.h"
#include "TestEnvironment.h"
#include "TestProcess.h"
#include "cCheckVer.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

int DescriptoresAbiertos() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// A file of `carpeta` with `texto`, executable or not.
QString Escribir(const QTemporaryDir& carpeta, const QString& nombre, const QByteArray& texto, bool ejecutable) {
    QFile f(carpeta.filePath(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
    f.write(texto);
    f.close();
    QFileDevice::Permissions permisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (ejecutable) permisos |= QFileDevice::ExeOwner;
    f.setPermissions(permisos);
    return f.fileName();
}

}  // namespace

// A download that is missing or cannot be run: every check fails at once, says why in Spanish, and
// leaves no descriptor open behind it, however often it is tried in one run of the program.
TEST(DescargaProcesoTest, AMissingOrUnrunnableDownloadLeavesNoDescriptorBehind) {
    QTemporaryDir carpeta;
    const QString sinPermiso = Escribir(carpeta, QStringLiteral("sin-permiso"), "#!/bin/sh\nexit 0\n", false);
    const struct {
        const char* name;
        QString programa;
        const char* motivo;
    } rows[] = {
        {"missing", carpeta.filePath(QStringLiteral("no-existe")), "no existe"},
        {"not executable", sinPermiso, "no es un programa que se pueda ejecutar"},
        {"a folder", carpeta.path(), "no es un programa que se pueda ejecutar"},
    };
    const QString base = QStringLiteral("http://127.0.0.1:") + QString::number(PuertoCerrado()) + QLatin1Char('/');
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestEnvironment env;
        Inet::setPrograma(row.programa);
        cCheckVer::setDireccionBase(base);
        const int antes = DescriptoresAbiertos();
        for (int i = 0; i < 30; ++i) {
            cCheckVer check;
            EXPECT_EQ(check.CheckVer(QStringLiteral("Velmora"), 2, 1, 13), qr_error);
        }
        const int despues = DescriptoresAbiertos();
        EXPECT_EQ(despues, antes) << "descriptors open before 30 checks: " << antes << ", after: " << despues;
        QStringList dichos = env.prompter.messages();
        EXPECT_EQ(dichos.size(), 30);
        dichos.removeDuplicates();
        EXPECT_EQ(dichos, QStringList{QStringLiteral("No se ha podido descargar ") + base +
                                      QStringLiteral("soft/versiones.ini: no se puede iniciar ") + row.programa + QStringLiteral(": ") +
                                      QString::fromUtf8(row.motivo) + QLatin1Char('.')});
        Inet::setPrograma(QString());
        cCheckVer::setDireccionBase(QString());
    }
}

namespace {

// One check in a program of its own, with a minute's deadline: the update address, and the program
// that stands in the download's place, if any. It prints its result and then every message it
// showed, one a line.
const bool comprobarConLimites = RegistrarHijo("comprobar-version-con-limites", [](const QStringList& args) {
    TestEnvironment env;
    cCheckVer::setDireccionBase(args.value(0));
    cCheckVer::setTiempoMaximo(60000);
    if (args.size() > 1) Inet::setPrograma(args[1]);
    cCheckVer check;
    const qr_ChkVer resultado = check.CheckVer(QStringLiteral("Velmora"), 2, 1, 13);
    QTextStream salida(stdout);
    salida << int(resultado) << '\n';
    for (const QString& m : env.prompter.messages()) salida << m << '\n';
    return 0;
});

// Hard limits of the user's own: the memory a process may write, in KB, and its processor time, in
// seconds (0: as this process has them).
struct Limites {
    rlim_t memoriaKB = 0;
    rlim_t segundos = 0;
};

// The lines the check printed, run as an unprivileged user whose limits are `limites`: set in the
// child before the program runs, and not even root may raise them again there.
QStringList ComprobarConLimites(const Limites& limites, const QStringList& args) {
    QProcess programa;
    programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programa.setProgram(QCoreApplication::applicationFilePath());
    programa.setArguments(ArgumentosHijo("comprobar-version-con-limites", args));
    programa.setChildProcessModifier([limites] {
        if (limites.memoriaKB != 0) {
            const rlimit memoria = {limites.memoriaKB * 1024, limites.memoriaKB * 1024};
            ::setrlimit(RLIMIT_DATA, &memoria);
        }
        if (limites.segundos != 0) {
            const rlimit procesador = {limites.segundos, limites.segundos};
            ::setrlimit(RLIMIT_CPU, &procesador);
        }
        // Root keeps the power to raise a hard limit only through this capability.
        ::prctl(PR_CAPBSET_DROP, CAP_SYS_RESOURCE, 0, 0, 0);
    });
    programa.start();
    EXPECT_TRUE(programa.waitForFinished(120000)) << "the check did not end";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    return QString::fromUtf8(programa.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

// Some systems give their users hard limits below what the check gives its download (96 MB of
// memory, the deadline's processor time). Such a user's check keeps the lower limits and still
// gets a sound server's answer; when the lower limit is what stops the download, the words say so,
// and do not blame the server. Programs stand in for the download where it is made to run out: one
// that asks for more memory than it may have and ends as the download does then, and one that
// spins until the system stops it.
TEST(DescargaProcesoTest, LowerHardLimitsOfTheUserAreKeptAndNamedWhenTheyStopTheDownload) {
    QTemporaryDir carpeta;
    QDir(carpeta.path()).mkpath(QStringLiteral("soft"));
    QFile versiones(carpeta.filePath(QStringLiteral("soft/versiones.ini")));
    ASSERT_TRUE(versiones.open(QIODevice::WriteOnly));
    versiones.write("[Velmora]\r\nMajor=3\r\n");
    versiones.close();
    HttpPeer servidor(carpeta.path());
    ASSERT_TRUE(servidor.started()) << servidor.log().toStdString();
    const QString memoria = Escribir(carpeta, QStringLiteral("sin-memoria"),
                                     "#!/usr/bin/env python3\n"
                                     "import sys\n"
                                     "try:\n"
                                     "    reserva = bytearray(200 << 20)\n"
                                     "except MemoryError:\n"
                                     "    sys.exit(3)\n",
                                     true);
    const QString procesador = Escribir(carpeta, QStringLiteral("sin-fin"), "#!/bin/sh\nwhile :; do :; done\n", true);
    const QString fallida = QStringLiteral("No se ha podido descargar ") + servidor.baseUrl() + QStringLiteral("soft/versiones.ini: ");
    const struct {
        const char* name;
        Limites limites;
        QString programa;  // "": the download itself
        QStringList dice;  // the result, then the messages
    } rows[] = {
        {"a sound server under both lower limits", {60000, 10}, QString(), {"3"}},
        {"the lower memory limit stops it",
         {60000, 0},
         memoria,
         {"-1", fallida + "la descarga se ha quedado sin memoria; el límite de memoria de este usuario (58 MB) es menor que el que "
                          "puede necesitar (96 MB)."}},
        {"the lower processor limit stops it",
         {0, 3},
         procesador,
         {"-1", fallida + "la descarga ha agotado su tiempo de procesador; el límite de tiempo de procesador de este usuario (3 s) es "
                          "menor que el que puede necesitar (61 s)."}},
        {"out of memory within the check's own limit: the answer made it so",
         {},
         memoria,
         {"-1", "La respuesta del servidor es demasiado grande: pasa de 64 KB y no se ha leído."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
#ifdef VELMORA_SANITIZED
        // Not in the sanitized build: no process of it starts under a hard limit on its data of
        // 58 MB (AddressSanitizer's shadow memory counts as terabytes of data), and there the
        // download bounds its own data, which a program standing in for it does not.
        if (row.limites.memoriaKB != 0 || row.programa == memoria) {
            std::printf("%s: not run under the sanitizers\n", row.name);
            continue;
        }
#endif
        QStringList args{servidor.baseUrl()};
        if (!row.programa.isEmpty()) args << row.programa;
        EXPECT_EQ(ComprobarConLimites(row.limites, args), row.dice);
    }
}
