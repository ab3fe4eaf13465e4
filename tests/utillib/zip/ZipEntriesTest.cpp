// The listing of an archive's entries, for what is not an archive file at all.

#include "VbError.h"
#include "ZipEntries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QFile>
#include <QTemporaryDir>

// A missing file, a folder or a pipe is told in Spanish for what it is, and a pipe is never opened
// (nobody writes to it: an open would wait for ever).
TEST(ZipEntriesList, WhatIsNoArchiveFileIsToldForWhatItIs) {
    QTemporaryDir dir;
    const QString tuberia = dir.filePath("copia.bak");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    const struct {
        const char* name;
        QString path;
        QString why;
    } cases[] = {
        {"missing", dir.filePath("no-existe.bak"), "no existe"},
        {"a folder", dir.path(), "no es un archivo normal"},
        {"a named pipe", tuberia, "no es un archivo normal"},
        {"a device", "/dev/null", "no es un archivo normal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ZipEntries::List(c.path);
            ADD_FAILURE() << "listed";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), ErrNum::FileNotFound);
            EXPECT_EQ(e.description().toStdString(),
                      ("No se puede leer el archivo comprimido '" + c.path + "' (" + c.why + ").").toStdString());
        }
    }
}
