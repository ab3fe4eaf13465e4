#pragma once
// The old database file itself ("VMDB.mdb", a Jet 3 or Jet 4 file). libmdb (mdbtools), which
// takes it apart, promises nothing on a hostile file, so it runs in a process of its own, the
// reader "velmora-lectormdb" beside the program, which gets the path as its only argument and
// hands the rows back over a socket (see ProtocoloLector.h). Whatever that process does, the
// program goes on: a crash, a reading that makes no progress for a while, output that breaks
// the protocol or more of it than the file can hold become a VbError (&H80004005) that says, in
// Spanish, that the file is damaged and why. The file is only read, never written.
//
// Values come as LegacySource promises. Money is the stored whole ten-thousandths, a decimal the
// digits the reader decoded from its stored bytes; a date is
// taken apart here from Jet's serial number (whole days since 1899-12-30 and the time of day as
// the fraction, counted forward in the day whatever the sign: -1.25 is 1899-12-29 at six), so that
// every date Jet can hold, from the year 100 to 9999, reads as a date; a serial beyond that
// refuses its row. A column of a type the program does not read refuses its table, naming both.

#include "LegacySource.h"

#include <sys/types.h>
#include <QHash>

#include <functional>
#include <memory>

class MdbSource : public LegacySource {
public:
    // A reader at work: the program's end of its socket, and the process (0 when it runs in this
    // process; `terminar` then waits for it once the socket is closed).
    struct Lector {
        int canal = -1;
        pid_t pid = 0;
        std::function<void()> terminar;
    };
    struct Opciones {
        // The reader's program; empty: "velmora-lectormdb" beside the running program.
        QString programa;
        // How long the reader may go without sending a byte before it is stopped.
        int esperaMaximaMs = 15000;
        // Starts the reader some other way (the benchmark runs it on a thread); empty: the process.
        std::function<Lector(const QString& ruta)> arrancar;
        // Called every tenth of a second while a read waits, from the start (see AlEsperar).
        std::function<void()> latido;
    };

    // Starts the reader on the file; raises &H80004005 with a Spanish description when the file
    // is missing, is no Jet database or cannot be read.
    explicit MdbSource(const QString& path);
    MdbSource(const QString& path, Opciones opciones);
    ~MdbSource() override;
    MdbSource(const MdbSource&) = delete;
    MdbSource& operator=(const MdbSource&) = delete;

    // "JET3", "JET4" and so on, as mdb-ver names the version.
    QString Version() const;

    bool HasTable(const QString& table) override;
    QStringList Columns(const QString& table) override;
    QList<LegacyType> ColumnTypes(const QString& table) override;
    std::unique_ptr<LegacyCursor> Rows(const QString& table) override;
    void AlEsperar(std::function<void()> latido) override;

    // A Jet date as a QDate (no time of day) or a QDateTime in UTC (no zone's gaps or repeated
    // hours on the way), rounded to the second; an invalid
    // QVariant when the serial lies outside Jet's calendar (100-01-01 to 9999-12-31) or is no
    // number.
    static QVariant FechaJet(double serie);

    class Canal;

private:
    // The table's name as the catalogue spells it; raises &H80040E37 when it has none such.
    QString nombreEnCatalogo(const QString& table) const;
    // Reads past what is left of a table whose rows were not read to the end.
    void terminarFilas();

    std::unique_ptr<Canal> m_canal;
    int m_version = 0;
    QStringList m_tablas;
    // Each table's column types as its definition last gave them, by the catalogue's name.
    QHash<QString, QList<LegacyType>> m_tipos;
};
