#pragma once
// The old database file itself ("VMDB.mdb", a Jet 3 or Jet 4 file), read with libmdb (mdbtools).
// The file is only read, never written. libmdb hands every value over as text; it is asked for a
// fixed date format and read under the "C" locale, so neither the user's locale nor its decimal
// comma can change a value: dates come as "yyyy-MM-dd HH:mm:ss", money as its exact four-decimal
// text, text already decoded to UTF-8 (from UCS-2 in Jet 4, from Windows-1252 in Jet 3).

#include "LegacySource.h"

class MdbSource : public LegacySource {
public:
    // Opens the file; raises &H80004005 with a Spanish description when it is missing or is no
    // Jet database.
    explicit MdbSource(const QString& path);
    ~MdbSource() override;
    MdbSource(const MdbSource&) = delete;
    MdbSource& operator=(const MdbSource&) = delete;

    // "JET3", "JET4" and so on, as mdb-ver names the version.
    QString Version() const;

    bool HasTable(const QString& table) override;
    QStringList Columns(const QString& table) override;
    std::unique_ptr<LegacyCursor> Rows(const QString& table) override;

private:
    QString m_path;
    void* m_mdb = nullptr;  // libmdb's MdbHandle, kept out of this header with its glib types
};
