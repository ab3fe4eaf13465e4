#pragma once
// ContenidoBD: what the tables of a database file hold that this program could never have
// written, read before the file is let in (a restored backup). Every value of the household's
// tables is checked against what its writers store, by its column's class in the schema's one
// description of the columns (Schema::Tablas): amounts and years are whole numbers (amounts
// in ten-thousandths), dates "yyyy-MM-dd" of a real day between the years 1 and 9999, texts text
// (never binary data), the accounts that entries, periodic entries and concept lines name exist,
// and so do the concepts of periodic entries where the file's version relates them. A value may
// be empty (NULL): files of earlier generations hold such values. The concepts of entries and of
// budget rows are not looked up: the import of the first generation copies them as the old file
// had them, and that program left them behind when a concept was renamed.
// The autonumbered tables must leave room to number new rows: a numbering at or near its last
// number would refuse every new entry.
//
// Each table is read once, in one pass, whatever it holds; the findings name the table, the row
// (its rowid, the entry's code for APUNTES and APUPER) and the column.

#include <QString>
#include <QStringList>

#include <limits>

namespace ContenidoBD {

// The highest number an autonumbered table may have given: above it fewer numbers are left than
// the first generation's numbering had in all (2^31).
constexpr qint64 UltimoNumeroAdmitido = std::numeric_limits<qint64>::max() - (qint64(1) << 31);

struct Hallazgos {
    QStringList primeros;  // the first of them (TextoMensaje::MaxElementos), as the user reads them
    qint64 total = 0;
    bool Vacio() const { return total == 0; }
    void Anadir(const QString& texto);
};

// Reads the file `ruta`, whose tables are the program's for schema version `version` (see
// Schema::ObjetosAjenos), and reports what it holds that the program never writes. Raises
// &H80004005 when the file cannot be read.
Hallazgos ValoresAjenos(const QString& ruta, int version);

}  // namespace ContenidoBD
