#include "MdbSource.h"

#include "Currency.h"
#include "VbError.h"

#include <locale.h>
#include <QDateTime>
#include <QFileInfo>
#include <QtEndian>
#include <bit>
#include <clocale>
#include <limits>
#include <vector>

// mdbtools.h includes glib inside its extern "C" block: glib first.
#include <glib.h>
#include <mdbtools.h>

namespace {

// Room for one text or memo value: a memo of the first generation's dialogs fits with margin.
constexpr size_t kBindSize = 256 * 1024;

MdbHandle* handle(void* p) { return static_cast<MdbHandle*>(p); }

VbError fileError(const QString& description) { return VbError(ErrNum::ProviderError, description); }

// A Jet date (days since 1899-12-30, the time of day as the fraction) as a date, or a date and
// time. Taken apart by libmdb's own arithmetic: no text, no time zone on the way (a date written
// as text goes through strftime, which looks the zone file up again for every value).
QVariant dateValue(double serial) {
    struct tm t = {};
    mdb_date_to_tm(serial, &t);
    const QDate date(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    if (!date.isValid()) return QVariant(QString::number(serial, 'g', 17));
    if (t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0) return QVariant(date);
    return QVariant(QDateTime(date, QTime(t.tm_hour, t.tm_min, t.tm_sec)));
}

// The bytes a fixed-size value of this type takes in a row; 0 for the types read as text.
int fixedSize(int type) {
    switch (type) {
        case MDB_BYTE:
            return 1;
        case MDB_INT:
            return 2;
        case MDB_LONGINT:
            return 4;
        case MDB_MONEY:
        case MDB_DOUBLE:
        case MDB_DATETIME:
            return 8;
        default:
            return 0;
    }
}

// A fixed-size value straight from the row's little-endian bytes: money as the stored whole
// ten-thousandths (exact by construction), numbers without a trip through printf.
QVariant fixedValue(int type, const unsigned char* p) {
    switch (type) {
        case MDB_BYTE:
            return QVariant(qint64(p[0]));
        case MDB_INT:
            return QVariant(qint64(qFromLittleEndian<qint16>(p)));
        case MDB_LONGINT:
            return QVariant(qint64(qFromLittleEndian<qint32>(p)));
        case MDB_MONEY:
            return QVariant::fromValue(Currency::fromRaw(qFromLittleEndian<qint64>(p)));
        case MDB_DOUBLE:
            return QVariant(std::bit_cast<double>(qFromLittleEndian<quint64>(p)));
        default:
            return QVariant(dateValue(std::bit_cast<double>(qFromLittleEndian<quint64>(p))));
    }
}

// The other types as libmdb writes them: yes/no as 1/0, other numbers in the "C" locale, text as
// UTF-8.
QVariant textValue(int type, const char* text, int len) {
    const QByteArray bytes = QByteArray::fromRawData(text, len);
    switch (type) {
        case MDB_BOOL:
            return QVariant(len == 1 && text[0] == '1');
        case MDB_FLOAT:
        case MDB_NUMERIC: {
            bool ok = false;
            const double v = bytes.toDouble(&ok);
            return ok ? QVariant(v) : QVariant(QString::fromUtf8(bytes));
        }
        default:
            return QVariant(QString::fromUtf8(bytes));
    }
}

class MdbCursor : public LegacyCursor {
public:
    MdbCursor(MdbTableDef* table, const QString& name) : m_table(table), m_name(name), m_cLocale(newlocale(LC_ALL_MASK, "C", locale_t(0))) {
        const int n = int(table->num_cols);
        m_columns.resize(size_t(n));
        m_values.resize(n);
        for (int i = 0; i < n; ++i) {
            Column& c = m_columns[size_t(i)];
            c.mdb = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, guint(i)));
            c.type = c.mdb->col_type;
            c.size = fixedSize(c.type);
            // Fixed-size values are read from the row after the fetch: no text for them.
            if (c.size > 0) continue;
            c.buffer.assign(kBindSize, '\0');
            mdb_bind_column(table, i + 1, c.buffer.data(), &c.length);
        }
        mdb_rewind_table(table);
        m_declared = table->num_rows;
        table->num_rows = std::numeric_limits<unsigned int>::max();
    }
    ~MdbCursor() override {
        mdb_free_tabledef(m_table);
        if (m_cLocale) freelocale(m_cLocale);
    }
    MdbCursor(const MdbCursor&) = delete;
    MdbCursor& operator=(const MdbCursor&) = delete;

    bool Next() override {
        MdbHandle* mdb = m_table->entry->mdb;
        for (;;) {
            if (m_nextRow >= m_pageRows) {
                if (!nextPage()) return false;
                continue;
            }
            const int row = m_nextRow++;
            int start = 0;
            size_t len = 0;
            const bool found = mdb_find_row(mdb, row, &start, &len) == 0;
            // A deleted row keeps its place in the page's list, marked: Access counts it no more.
            if (found && (start & kDeletedRow)) continue;
            if (!found || len == 0) throw damagedRow();
            // More live rows than the table declares: what the page claims beyond them is not data.
            if (quint64(m_row) >= quint64(m_declared))
                throw fileError(QStringLiteral("La tabla ") + m_name +
                                QStringLiteral(" del archivo antiguo está dañada: tiene más filas de las ") + QString::number(m_declared) +
                                QStringLiteral(" que declara."));
            // libmdb writes numbers with printf: under the "C" locale a decimal point is always a
            // point. A row it cannot take apart it only warns of on the terminal: here it is damage.
            const locale_t previous = m_cLocale ? uselocale(m_cLocale) : locale_t(0);
            const bool read = mdb_read_row(m_table, unsigned(row)) != 0;
            if (m_cLocale) uselocale(previous);
            if (!read) throw damagedRow();
            ++m_row;
            takeValues(mdb->pg_buf);
            return true;
        }
    }
    const QVariantList& Values() const override { return m_values; }

private:
    // The flag of a deleted row in a data page's list of row offsets.
    static constexpr int kDeletedRow = 0x4000;

    // The table's next data page, its rows counted; at the last page, whether every declared row
    // was found. libmdb answers a page it cannot read as the end of the rows: a table that ends
    // before the number of rows its definition declares is damaged or cut short.
    bool nextPage() {
        MdbHandle* mdb = m_table->entry->mdb;
        if (!mdb_read_next_dpg(m_table)) {
            if (quint64(m_row) < quint64(m_declared))
                throw fileError(QStringLiteral("La tabla ") + m_name +
                                QStringLiteral(" del archivo antiguo está dañada o incompleta: se han leído ") + QString::number(m_row) +
                                QStringLiteral(" de sus ") + QString::number(m_declared) + QStringLiteral(" filas."));
            m_pageRows = 0;
            m_nextRow = 0;
            return false;
        }
        m_pageRows = int(qFromLittleEndian<quint16>(mdb->pg_buf + mdb->fmt->row_count_offset));
        m_nextRow = 0;
        return true;
    }

    VbError damagedRow() const {
        return fileError(QStringLiteral("La fila ") + QString::number(m_row + 1) + QStringLiteral(" de la tabla ") + m_name +
                         QStringLiteral(" del archivo antiguo está dañada y no se puede leer."));
    }

    // libmdb leaves the fetched row in its page buffer and notes where each value lies.
    void takeValues(const unsigned char* page) {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const Column& c = m_columns[i];
            QVariant& value = m_values[qsizetype(i)];
            if (c.size > 0) {
                const int start = c.mdb->cur_value_start;
                const int len = c.mdb->cur_value_len;
                if (len == 0) {
                    value = QVariant();
                } else if (len != c.size || start < 0 || start + len > MDB_PGSIZE) {
                    throw fileError(QStringLiteral("La fila ") + QString::number(m_row) + QStringLiteral(" de la tabla ") + m_name +
                                    QStringLiteral(" está dañada: la columna ") + QString::fromUtf8(c.mdb->name) +
                                    QStringLiteral(" no tiene el tamaño de su tipo."));
                } else {
                    value = fixedValue(c.type, page + start);
                }
                continue;
            }
            // An empty value is stored as null: the old program kept no empty texts apart.
            value = c.length <= 0 ? QVariant() : textValue(c.type, c.buffer.data(), c.length);
        }
    }

    struct Column {
        MdbColumn* mdb = nullptr;
        int type = 0;
        int size = 0;  // bytes of a fixed-size value; 0 for a value bound as text
        std::vector<char> buffer;
        int length = 0;
    };
    MdbTableDef* m_table;
    QString m_name;
    locale_t m_cLocale;
    std::vector<Column> m_columns;
    QVariantList m_values;
    int m_row = 0;       // live rows read
    int m_pageRows = 0;  // rows the current data page lists, deleted ones too
    int m_nextRow = 0;   // the next of them to read
    // The rows the definition declares. libmdb reads no row of a table that declares none: it is
    // told the largest count instead, and the declared one is kept here.
    quint64 m_declared = 0;
};

MdbCatalogEntry* findTable(MdbHandle* mdb, const QString& name) {
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0) return entry;
    }
    return nullptr;
}

}  // namespace

MdbSource::MdbSource(const QString& path) : m_path(path) {
    if (!QFileInfo(path).isFile()) throw fileError(QStringLiteral("No se encuentra el archivo ") + path + QLatin1Char('.'));
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb) throw fileError(QStringLiteral("El archivo ") + path + QStringLiteral(" no es una base de datos de Access legible."));
    m_mdb = mdb;
    // A Jet file is made of whole pages: one that is not was cut short.
    if (mdb->fmt->pg_size > 0 && QFileInfo(path).size() % mdb->fmt->pg_size != 0) {
        mdb_close(mdb);
        m_mdb = nullptr;
        throw fileError(QStringLiteral("El archivo ") + path +
                        QStringLiteral(" está incompleto o dañado: no termina en una página entera."));
    }
    mdb_set_boolean_fmt_numbers(mdb);
    mdb_set_bind_size(mdb, kBindSize);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        m_mdb = nullptr;
        throw fileError(QStringLiteral("No se puede leer el catálogo de tablas del archivo ") + path + QLatin1Char('.'));
    }
}

MdbSource::~MdbSource() {
    if (m_mdb) mdb_close(handle(m_mdb));
}

QString MdbSource::Version() const {
    switch (handle(m_mdb)->f->jet_version) {
        case MDB_VER_JET3:
            return QStringLiteral("JET3");
        case MDB_VER_JET4:
            return QStringLiteral("JET4");
        default:
            return QStringLiteral("ACCDB");
    }
}

bool MdbSource::HasTable(const QString& table) { return findTable(handle(m_mdb), table) != nullptr; }

namespace {

MdbTableDef* openTable(MdbHandle* mdb, const QString& name, const QString& path) {
    MdbCatalogEntry* entry = findTable(mdb, name);
    if (!entry)
        throw VbError(ErrNum::TableNotFound,
                      QStringLiteral("El archivo ") + path + QStringLiteral(" no tiene la tabla ") + name + QLatin1Char('.'));
    MdbTableDef* table = mdb_read_table(entry);
    if (!table || !mdb_read_columns(table)) {
        if (table) mdb_free_tabledef(table);
        throw fileError(QStringLiteral("La tabla ") + name + QStringLiteral(" del archivo ") + path +
                        QStringLiteral(" está dañada y no se puede leer."));
    }
    return table;
}

}  // namespace

QStringList MdbSource::Columns(const QString& table) {
    MdbTableDef* t = openTable(handle(m_mdb), table, m_path);
    QStringList names;
    for (guint i = 0; i < t->num_cols; ++i) names << QString::fromUtf8(static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))->name);
    mdb_free_tabledef(t);
    return names;
}

std::unique_ptr<LegacyCursor> MdbSource::Rows(const QString& table) {
    return std::make_unique<MdbCursor>(openTable(handle(m_mdb), table, m_path), table);
}
