/*
 * Builds damaged files for tests by letting a real library make a valid file, reading its bytes
 * whole and writing them back altered: a SQLite database is copied in the middle of a transaction
 * together with its rollback journal, and a crafted zip archive gets its size fields overwritten.
 * Each helper reports a failure through a gtest assertion, which returns from the helper early and
 * leaves the files as far as it got.
 */
#include "HostileFiles.h"

#include "CraftedArchive.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QFile>
#include <QtEndian>

void LeaveHotJournal(const QString& dbPath, const QString& sql) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &c, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A tiny cache spills changed pages into the file before the commit, each first saved in
    // the journal.
    ASSERT_EQ(sqlite3_exec(c, "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 2; BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(c, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // Both are copied while the transaction is still open, so the file holds the spilled pages and
    // the journal holds their earlier contents; the next check fails when the statement changed
    // too little to spill anything.
    const QByteArray file = ReadWholeFile(dbPath), journal = ReadWholeFile(dbPath + "-journal");
    ASSERT_GT(journal.size(), 512) << "the transaction never reached the file";
    sqlite3_close(c);              // rolls back and removes the journal...
    WriteWholeFile(dbPath, file);  // ...which the killed writer never did
    WriteWholeFile(dbPath + "-journal", journal);
}

void WriteLyingArchive(const QString& path, const QString& name, qint64 realSize, quint32 declaredSize) {
    WriteCraftedArchive(path, {{name, QByteArray(realSize, '\0')}});
    QByteArray bytes = ReadWholeFile(path);
    const qsizetype local = bytes.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_EQ(local, 0);
    ASSERT_GT(central, 0);
    // In the local header, offset 8 is the compression method and 8 means deflate, so offsets 22
    // (local header) and 24 (central directory) below are the uncompressed-size fields; the
    // compressed data and its CRC stay as made.
    ASSERT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 8), 8) << "deflated";
    qToLittleEndian<quint32>(declaredSize, bytes.data() + local + 22);
    qToLittleEndian<quint32>(declaredSize, bytes.data() + central + 24);
    WriteWholeFile(path, bytes);
}
