#include "MdbSource.h"

#include "Currency.h"
#include "VbError.h"

#include <QDateTime>
#include <QFileInfo>
#include <clocale>
#include <limits>
#include <locale.h>
#include <vector>

// mdbtools.h includes glib inside its extern "C" block: glib first.
#include <glib.h>
#include <mdbtools.h>

namespace {

// Room for one value of any column: a memo of the first generation's dialogs fits with margin.
constexpr size_t kBindSize = 256 * 1024;

MdbHandle* handle(void* p) { return static_cast<MdbHandle*>(p); }

VbError fileError(const QString& description) { return VbError(ErrNum::ProviderError, description); }

// Exact money text ("-1234.5678"): whole ten-thousandths, no floating point on the way.
std::optional<Currency> moneyFromText(const char* s, int len) {
    int i = 0;
    const bool negative = len > 0 && s[0] == '-';
    if (negative) ++i;
    quint64 whole = 0;
    int digits = 0;
    for (; i < len && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
        if (whole > (std::numeric_limits<quint64>::max() - 9) / 10) return std::nullopt;
        whole = whole * 10 + quint64(s[i] - '0');
    }
    quint64 fraction = 0;
    int decimals = 0;
    if (i < len && s[i] == '.') {
        for (++i; i < len && s[i] >= '0' && s[i] <= '9'; ++i, ++decimals) {
            if (decimals >= 4) {
                if (s[i] != '0') return std::nullopt;   // more than four decimals is no currency value
                continue;
            }
            fraction = fraction * 10 + quint64(s[i] - '0');
        }
    }
    if (i != len || digits == 0) return std::nullopt;
    for (int d = decimals; d < 4; ++d) fraction *= 10;
    if (whole > quint64(std::numeric_limits<qint64>::max()) / Currency::Scale + 1) return std::nullopt;
    const quint64 magnitude = whole * quint64(Currency::Scale) + fraction;
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) return std::nullopt;
    return Currency::fromRaw(negative ? qint64(quint64(0) - magnitude) : qint64(magnitude));
}

QVariant typedValue(int type, const char* text, int len) {
    const QByteArray bytes = QByteArray::fromRawData(text, len);
    switch (type) {
    case MDB_BOOL:
        return QVariant(len == 1 && text[0] == '1');
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: {
        bool ok = false;
        const qint64 v = bytes.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(QString::fromUtf8(bytes));
    }
    case MDB_MONEY: {
        const auto v = moneyFromText(text, len);
        return v ? QVariant::fromValue(*v) : QVariant(QString::fromUtf8(bytes));
    }
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: {
        bool ok = false;
        const double v = bytes.toDouble(&ok);
        return ok ? QVariant(v) : QVariant(QString::fromUtf8(bytes));
    }
    case MDB_DATETIME: {
        const QDateTime v = QDateTime::fromString(QString::fromLatin1(bytes), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!v.isValid()) return QVariant(QString::fromUtf8(bytes));
        return v.time() == QTime(0, 0) ? QVariant(v.date()) : QVariant(v);
    }
    default:
        return QVariant(QString::fromUtf8(bytes));
    }
}

class MdbCursor : public LegacyCursor {
public:
    explicit MdbCursor(MdbTableDef* table) : m_table(table), m_cLocale(newlocale(LC_ALL_MASK, "C", locale_t(0))) {
        const int n = int(table->num_cols);
        m_buffers.resize(size_t(n));
        m_lengths.assign(size_t(n), 0);
        m_types.resize(size_t(n));
        m_values.resize(n);
        for (int i = 0; i < n; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, guint(i)));
            m_types[size_t(i)] = col->col_type;
            m_buffers[size_t(i)].assign(kBindSize, '\0');
            mdb_bind_column(table, i + 1, m_buffers[size_t(i)].data(), &m_lengths[size_t(i)]);
        }
        mdb_rewind_table(table);
    }
    ~MdbCursor() override {
        mdb_free_tabledef(m_table);
        if (m_cLocale) freelocale(m_cLocale);
    }
    MdbCursor(const MdbCursor&) = delete;
    MdbCursor& operator=(const MdbCursor&) = delete;

    bool Next() override {
        // libmdb writes numbers with printf: under the "C" locale a decimal point is always a point.
        const locale_t previous = m_cLocale ? uselocale(m_cLocale) : locale_t(0);
        const bool found = mdb_fetch_row(m_table) != 0;
        if (m_cLocale) uselocale(previous);
        if (!found) return false;
        for (size_t i = 0; i < m_buffers.size(); ++i) {
            // An empty value is stored as null: the old program kept no empty texts apart.
            const int len = m_lengths[i];
            m_values[qsizetype(i)] = len <= 0 ? QVariant() : typedValue(m_types[i], m_buffers[i].data(), len);
        }
        return true;
    }
    const QVariantList& Values() const override { return m_values; }

private:
    MdbTableDef* m_table;
    locale_t m_cLocale;
    std::vector<std::vector<char>> m_buffers;
    std::vector<int> m_lengths;
    std::vector<int> m_types;
    QVariantList m_values;
};

MdbCatalogEntry* findTable(MdbHandle* mdb, const QString& name) {
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return nullptr;
}

}  // namespace

MdbSource::MdbSource(const QString& path) : m_path(path) {
    if (!QFileInfo(path).isFile())
        throw fileError(QStringLiteral("No se encuentra el archivo ") + path + QLatin1Char('.'));
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb) throw fileError(QStringLiteral("El archivo ") + path + QStringLiteral(" no es una base de datos de Access legible."));
    m_mdb = mdb;
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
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
    case MDB_VER_JET3: return QStringLiteral("JET3");
    case MDB_VER_JET4: return QStringLiteral("JET4");
    default: return QStringLiteral("ACCDB");
    }
}

bool MdbSource::HasTable(const QString& table) { return findTable(handle(m_mdb), table) != nullptr; }

namespace {

MdbTableDef* openTable(MdbHandle* mdb, const QString& name, const QString& path) {
    MdbCatalogEntry* entry = findTable(mdb, name);
    if (!entry)
        throw VbError(ErrNum::TableNotFound, QStringLiteral("El archivo ") + path + QStringLiteral(" no tiene la tabla ") + name +
                                                 QLatin1Char('.'));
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
    for (guint i = 0; i < t->num_cols; ++i)
        names << QString::fromUtf8(static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i))->name);
    mdb_free_tabledef(t);
    return names;
}

std::unique_ptr<LegacyCursor> MdbSource::Rows(const QString& table) {
    return std::make_unique<MdbCursor>(openTable(handle(m_mdb), table, m_path));
}
