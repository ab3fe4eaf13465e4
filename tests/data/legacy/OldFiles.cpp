/*
 * Helps the import's tests run outside programs and prepare first-generation files and fake
 * readers. RunProgram starts a process, waits for it and checks its exit code, and MakeOldFile
 * uses it to run the Python generator on a fresh path. MisbehavingReader writes the embedded
 * Python script into an executable file with its mode and the real reader's path filled in.
 */
#include "OldFiles.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

QString RunProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits at most 60 seconds; a timeout or a non-zero exit only records a failure, and whatever
    // output was printed is still returned.
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString MakeOldFile(const QString& path, const QStringList& options) {
    // Removing first means a generator that fails cannot leave an earlier run's file at `path` for
    // the test to read.
    QFile::remove(path);
    RunProgram(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(VELMORA_TEST_DIR "/legacy/make_vmdb.py"), path} + options);
    return path;
}

namespace {

// Python, so that the test states in a few lines what the reader does wrong. It speaks on the
// reader's descriptor 3; the real reader, given a socket of its own there, is relayed frame by
// frame (kind, length, payload) until the first row of APUNTES.
const char* const kScript = R"py(#!/usr/bin/python3
import os, random, signal, socket, struct, subprocess, sys, threading, time
MODE, READER = "@MODE@", "@READER@"
out = open(3, "wb", closefd=False)
if MODE == "crash": os.kill(os.getpid(), signal.SIGSEGV)
if MODE == "exit": sys.exit(0)
if MODE == "silent": time.sleep(60); sys.exit(0)
if MODE == "garbage":
    out.write(random.Random(7).randbytes(4096)); out.flush(); time.sleep(60)
if MODE == "hugeframe":
    out.write(b"H" + struct.pack("<I", 0xFFFFFFF0)); out.flush(); time.sleep(60)
mine, theirs = socket.socketpair()
real = subprocess.Popen([READER, sys.argv[1]], pass_fds=(3,), preexec_fn=lambda: os.dup2(theirs.fileno(), 3))
theirs.close()
answers = mine.makefile("rb")
def ask():
    while True:
        data = os.read(3, 4096)
        if not data: break
        mine.sendall(data)
threading.Thread(target=ask, daemon=True).start()
def frame():
    head = answers.read(5)
    return head[:1], answers.read(struct.unpack("<I", head[1:])[0])
def send(kind, body):
    out.write(kind + struct.pack("<I", len(body)) + body); out.flush()
apuntes = False
while True:
    kind, body = frame()
    if kind == b"K":
        columns = struct.unpack_from("<H", body, 4)[0]
        apuntes = columns == 7 and b"ImporteAPU" in body
        if apuntes and MODE == "flood": body = struct.pack("<I", 0xFFFFFFFF) + body[4:]
    if kind == b"F" and apuntes:
        if MODE == "crashmid": os.kill(os.getpid(), signal.SIGSEGV)
        if MODE == "hangmid": time.sleep(60)
        again = (kind + struct.pack("<I", len(body)) + body) * 1000
        while True: out.write(again); out.flush()
    send(kind, body)
)py";

}  // namespace

QString MisbehavingReader(const QString& folder, const QString& mode) {
    // The real reader is looked up beside the test executable, and the script relays to it in the
    // relaying modes.
    const QString real = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora-lectormdb"));
    const QString path = QDir(folder).filePath(QStringLiteral("lector-") + mode);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Both placeholders are plain text substitutions in the script, so `mode` must be one of the
    // names the script checks.
    f.write(QString::fromUtf8(kScript).replace(QStringLiteral("@MODE@"), mode).replace(QStringLiteral("@READER@"), real).toUtf8());
    f.close();
    // The script starts with a python3 shebang, so the owner's execute permission lets it be
    // launched directly as a reader program.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}
