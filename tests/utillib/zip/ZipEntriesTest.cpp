// The listing of an archive's entries, for what is not an archive file at all.

#include "NotAFile.h"
#include "VbError.h"
#include "ZipEntries.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The error the listing of `path` refuses it with; a listing that succeeds is a failure.
VbError Rechazo(const QString& path) {
    try {
        ZipEntries::List(path);
    } catch (const VbError& e) {
        return e;
    }
    ADD_FAILURE() << "listed";
    return VbError(0, QString());
}

}  // namespace

// A missing file, a folder, a pipe or a device is told in Spanish for what it is, in the words of
// every such refusal of the program, and a pipe is never opened (nobody writes to it: an open would
// wait for ever).
TEST(ZipEntriesList, WhatIsNoArchiveFileIsToldForWhatItIs) {
    QTemporaryDir dir;
    const QString tuberia = dir.filePath("copia.bak");
    FifoAt fifo(tuberia, FifoAt::Side::Read);
    ASSERT_TRUE(fifo.made());
    const struct {
        const char* name;
        QString path;
        QString what;
    } cases[] = {
        {"missing", dir.filePath("no-existe.bak"), "' (no existe)."},
        {"a folder", dir.path(), "': es una carpeta, no un archivo."},
        {"a named pipe", tuberia, "': es una tubería con nombre (FIFO), no un archivo normal."},
        {"a device", "/dev/null", "': es un dispositivo, no un archivo normal."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VbError e = Rechazo(c.path);
        EXPECT_EQ(e.number(), ErrNum::FileNotFound);
        EXPECT_EQ(e.description(), "No se puede leer el archivo comprimido '" + c.path + c.what);
    }
    EXPECT_FALSE(fifo.opened());
}

// A file that is no archive, or an archive cut short, is told in Spanish, never in libzip's own
// English words.
TEST(ZipEntriesList, WhatIsNoSoundArchiveIsToldInSpanish) {
    QTemporaryDir dir;
    const auto escribir = [&](const char* nombre, const QByteArray& datos) {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    };
    // An archive's end record alone (no entries) is an empty archive; its first bytes cut away
    // from one with an entry make an inconsistent one.
    QByteArray fin("PK\x05\x06", 4);
    fin.append(QByteArray(18, '\0'));
    QByteArray rota("PK\x05\x06", 4);
    rota.append(QByteArray("\0\0\0\0\x01\0\x01\0\x2e\0\0\0\0\0\0\0\0\0", 18));
    const struct {
        const char* name;
        QString path;
        QString why;
    } cases[] = {
        {"text", escribir("texto.bak", QByteArray(4096, 'x')), "no es un archivo zip"},
        {"an end record that counts an entry the file lacks", escribir("rota.bak", rota), "incoherente"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VbError e = Rechazo(c.path);
        EXPECT_EQ(e.number(), ErrNum::InvalidFileFormat);
        EXPECT_TRUE(e.description().contains(c.why)) << e.description().toStdString();
        for (const char* ingles : {"Not a zip", "inconsistent", "error"})
            EXPECT_FALSE(e.description().contains(QLatin1String(ingles))) << e.description().toStdString();
    }
    EXPECT_TRUE(ZipEntries::List(escribir("vacia.bak", fin)).isEmpty());
}
