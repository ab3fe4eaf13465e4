/*
 * Turns the program's values into the forms the engine stores, and turns stored values back. Bind
 * walks the parameters in order. It sends currency, valid dates, texts and plain integers straight
 * to the statement; everything else goes through storedForm, and the result is bound by its type.
 * checkDate guards every date before it is written. ColumnValue and AnadirFila read a column by
 * the type the engine reports: the first into a QVariant, the second into CompactRows, each asking
 * a text's or blob's length only after its pointer.
 */
#include "ValorGuardado.h"

#include "SqliteResult.h"
#include "SqliteStatement.h"
#include "VbError.h"

#include <QDate>
#include <QDateTime>

namespace {

// The value as it is to be stored. A null result is a QVariant of type QString with no value,
// which Bind tests with isNull and binds as NULL; a null date or date-time goes that way too. A
// date-time keeps only its date, so 2024-03-05 14:30 is stored as "2024-03-05".
QVariant storedForm(const QVariant& v) {
    if (!v.isValid()) return QVariant(QMetaType::fromType<QString>());  // NULL
    if (v.metaType() == QMetaType::fromType<Currency>()) return QVariant(v.value<Currency>().raw());
    switch (v.typeId()) {
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>());
        }
        case QMetaType::QDateTime: {
            const QDate d = v.toDateTime().date();
            return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>());
        }
        case QMetaType::Bool:
            return QVariant(v.toBool() ? -1 : 0);
        case QMetaType::QString:
            // A null QString becomes an empty one, so the column gets "" rather than NULL.
            return v.toString().isNull() ? QVariant(QString(QLatin1String(""))) : v;
        default:
            return v;
    }
}

void checkDate(const QDate& d) {
    // Stored as "yyyy-MM-dd", which orders and reads back only with four-digit years.
    if (d.year() < 1 || d.year() > 9999)
        throw VbError(ErrNum::DateOutOfRange, QStringLiteral("La fecha del año ") + QString::number(d.year()) +
                                                  QStringLiteral(" está fuera de las que admite la base de datos (del año 1 al 9999)."));
}

// "yyyy-MM-dd" of a date whose year has four digits (checked by the caller).
int isoDate(const QDate& d, char* out) {
    // Each digit is cut out by division: 2024-03-05 gives 2,0,2,4 then 0,3 and 0,5, that is
    // "2024-03-05"; year 1 gives "0001". Only years 1 to 9999 come out right, hence checkDate
    // before the call.
    int y = 0, m = 0, dd = 0;
    d.getDate(&y, &m, &dd);
    out[0] = char('0' + y / 1000);
    out[1] = char('0' + y / 100 % 10);
    out[2] = char('0' + y / 10 % 10);
    out[3] = char('0' + y % 10);
    out[4] = '-';
    out[5] = char('0' + m / 10);
    out[6] = char('0' + m % 10);
    out[7] = '-';
    out[8] = char('0' + dd / 10);
    out[9] = char('0' + dd % 10);
    return 10;
}

// The UTF-8 of a short text of plain ASCII into `out`, without an allocation; -1 for any other.
int asciiText(const QString& text, char* out, int room) {
    // A text longer than the buffer, or any character from U+0080 up (such as "ñ"), makes the
    // caller fall back on toUtf8; below that, each UTF-16 unit is its own UTF-8 byte.
    if (text.size() > room) return -1;
    const ushort* u = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (u[i] >= 0x80) return -1;
        out[i] = char(u[i]);
    }
    return int(text.size());
}

}  // namespace

namespace ValorGuardado {

void Bind(SqliteStatement& st, const QVariantList& params, const QString& ruta) {
    // Reset first: a statement kept from an earlier run may be part-way through its rows, and the
    // engine binds only to a reset statement. Bindings survive a reset, so when fewer values are
    // given than the statement has parameters, the rest are cleared to NULL; with as many or more,
    // each one is bound again anyway.
    st.Reset();
    // Parameters left out are NULL; those given are all bound again below.
    if (params.size() < st.ParameterCount()) st.ClearBindings();
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& p = params[i];
        const int n = i + 1;
        int rc;
        // The common forms go straight to the engine; the rest through their stored form.
        if (p.metaType() == QMetaType::fromType<Currency>()) {
            rc = st.BindInt64(n, p.value<Currency>().raw());
        } else if (p.typeId() == QMetaType::QDate && p.toDate().isValid()) {
            const QDate d = p.toDate();
            checkDate(d);
            // The buffer may live on the stack because BindText has the engine copy the text.
            char buf[16];
            rc = st.BindText(n, buf, isoDate(d, buf));
        } else if (p.typeId() == QMetaType::QString) {
            // A null text is stored as an empty one (see storedForm).
            const QString& t = *static_cast<const QString*>(p.constData());
            // An empty or null text goes this way too: asciiText gives 0, and a pointer with no
            // bytes is bound as an empty text, not NULL.
            char buf[256];
            const int len = asciiText(t, buf, int(sizeof buf));
            if (len >= 0) {
                rc = st.BindText(n, buf, len);
            } else {
                const QByteArray u = t.toUtf8();
                rc = st.BindText(n, u.constData(), int(u.size()));
            }
        } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong) {
            // Only Int and LongLong take this path; bool, smaller and unsigned integers go through
            // storedForm below.
            rc = st.BindInt64(n, p.toLongLong());
        } else {
            // A date-time is checked by its date alone, the part that is stored; an invalid one is
            // left to storedForm, which makes it NULL.
            if (p.typeId() == QMetaType::QDateTime && p.toDateTime().isValid()) checkDate(p.toDateTime().date());
            const QVariant v = storedForm(p);
            if (v.isNull()) {
                rc = st.BindNull(n);
            } else {
                switch (v.typeId()) {
                    case QMetaType::Int:
                    case QMetaType::UInt:
                    case QMetaType::Long:
                    case QMetaType::LongLong:
                    case QMetaType::Short:
                    case QMetaType::UShort:
                    case QMetaType::ULong:
                    case QMetaType::ULongLong:
                        rc = st.BindInt64(n, v.toLongLong());
                        break;
                    case QMetaType::Double:
                    case QMetaType::Float:
                        rc = st.BindDouble(n, v.toDouble());
                        break;
                    case QMetaType::QByteArray: {
                        const QByteArray b = v.toByteArray();
                        rc = st.BindBlob(n, b.constData(), int(b.size()));
                        break;
                    }
                    default: {
                        const QByteArray t = v.toString().toUtf8();
                        rc = st.BindText(n, t.constData(), int(t.size()));
                        break;
                    }
                }
            }
        }
        // A value given beyond the statement's last parameter is refused by the engine here too,
        // and raised as an error on the file ruta.
        if (rc != SQLITE_OK) throw SqliteResult::Error(rc, ruta);
    }
}

// NULL, and any type code not listed, comes back as an invalid QVariant.
QVariant ColumnValue(const SqliteStatement& st, int i) {
    switch (st.Type(i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(st.Int64(i)));
        case SQLITE_FLOAT:
            return QVariant(st.Double(i));
        case SQLITE_TEXT:
            return QVariant(st.String(i));
        case SQLITE_BLOB: {
            // The pointer is taken before the length, the order the engine's interface asks for
            // its text and blob reads.
            const char* blob = st.Blob(i);
            return QVariant(QByteArray(blob, st.Bytes(i)));
        }
        default:
            return QVariant();
    }
}

// Each value goes to rows in column order, by the type the engine reports for it in this row, so
// one column may add an integer in one row and a text in another.
void AnadirFila(const SqliteStatement& st, int count, CompactRows& rows) {
    for (int i = 0; i < count; ++i) {
        switch (st.Type(i)) {
            case SQLITE_INTEGER:
                rows.AddInteger(st.Int64(i));
                break;
            case SQLITE_FLOAT:
                rows.AddReal(st.Double(i));
                break;
            case SQLITE_TEXT: {
                const char* text = st.Text(i);
                rows.AddText(text, st.Bytes(i));
                break;
            }
            case SQLITE_BLOB: {
                const char* blob = st.Blob(i);
                rows.AddBlob(blob, st.Bytes(i));
                break;
            }
            default:
                rows.AddNull();
                break;
        }
    }
}

}  // namespace ValorGuardado
