#pragma once
// An old database of the program's first generation held in memory, for the import's tests: the
// seven tables as a LegacySource, and the first generation's data with 3 entries and 2 periodic
// entries.

#include "Currency.h"
#include "TestDatabase.h"
#include "VbError.h"
#include "data/legacy/LegacySource.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QMetaType>
#include <memory>

// A column's type is the one `types` names, or else that of the first row's value.
struct MemoryTable {
    QStringList columns;
    QList<QVariantList> rows;
    QList<LegacyType> types = {};
};

inline QList<LegacyType> typesOfFirstRow(const MemoryTable& m) {
    QList<LegacyType> types;
    for (qsizetype i = 0; i < m.columns.size(); ++i) {
        const QVariant v = m.rows.isEmpty() ? QVariant() : m.rows.first().value(i);
        const int id = v.typeId();
        types << (v.metaType() == QMetaType::fromType<Currency>()        ? LegacyType::Money
                  : id == QMetaType::QDate || id == QMetaType::QDateTime ? LegacyType::Date
                  : id == QMetaType::LongLong                            ? LegacyType::Integer
                  : id == QMetaType::Double                              ? LegacyType::Double
                  : id == QMetaType::Bool                                ? LegacyType::YesNo
                                                                         : LegacyType::Text);
    }
    return types;
}

class MemoryCursor : public LegacyCursor {
public:
    explicit MemoryCursor(const MemoryTable& t) : m_table(t) {}
    bool Next() override { return ++m_row < m_table.rows.size(); }
    const QVariantList& Values() const override { return m_table.rows[m_row]; }

private:
    const MemoryTable& m_table;
    qsizetype m_row = -1;
};

class MemorySource : public LegacySource {
public:
    QMap<QString, MemoryTable> tables;
    bool HasTable(const QString& t) override { return tables.contains(t); }
    QStringList Columns(const QString& t) override { return table(t).columns; }
    QList<LegacyType> ColumnTypes(const QString& t) override {
        const MemoryTable& m = table(t);
        return m.types.isEmpty() ? typesOfFirstRow(m) : m.types;
    }
    std::unique_ptr<LegacyCursor> Rows(const QString& t) override { return std::make_unique<MemoryCursor>(table(t)); }

private:
    const MemoryTable& table(const QString& t) {
        if (!tables.contains(t)) throw VbError(ErrNum::TableNotFound, QStringLiteral("No existe la tabla ") + t);
        return tables[t];
    }
};

inline QVariant money(const char* text) { return QVariant::fromValue(M(text)); }

// A decimal of the old file, from its digits in the "C" locale ("-12.50").
inline QVariant decimal(const char* text) {
    LegacyDecimal d;
    QByteArray t(text);
    d.negative = t.startsWith('-');
    if (d.negative) t.remove(0, 1);
    const qsizetype punto = t.indexOf('.');
    d.scale = punto < 0 ? 0 : int(t.size() - punto - 1);
    d.digits = t.remove(punto < 0 ? t.size() : punto, 1);
    return QVariant::fromValue(d);
}

// The first generation's seven tables: 3 entries and 2 periodic entries, as its file holds them
// (amounts are money, but for the budget's, a double-precision number).
inline MemorySource oldData() {
    MemorySource s;
    s.tables["CONCEPTOS"] = {{"CodigoCON", "DescripcionCON", "TipoCON", "NotasCON"},
                             {{"NOMINA", "Nómina", "INGRESO", "nota vieja"}, {"LUZ", "Recibo de la luz", "GASTO", QVariant()}}};
    s.tables["CONCEPTOSLINEAS"] = {{"CodigoCONL", "ConceptoCONL", "ImporteCONL"}, {{qint64(7), "LUZ", money("1.5")}}};
    s.tables["EJERCICIOS"] = {{"EjercicioEJE"}, {{qint64(2004)}, {qint64(2005)}}};
    s.tables["PRESUPUESTO"] = {{"ConceptoPRE", "ImportePRE", "FDesdePRE", "EjercicioPRE"},
                               {{"LUZ", 150.25, QDate(2005, 1, 1), qint64(2005)}}};
    s.tables["USUARIOS"] = {{"NombreUSU", "PassUSU"}, {{"ana", "secreto"}, {"luis", QVariant()}, {"eva", "otra"}}};
    const QStringList apu = {"CodigoAPU", "FechaAPU", "ConceptoAPU", "DescripcionAPU", "ImporteAPU", "EjercicioAPU", "NotasAPU"};
    s.tables["APUNTES"] = {
        apu,
        {{qint64(1), QDate(2005, 3, 4), "NOMINA", "Marzo", money("1234.5678"), qint64(2005), "vieja"},
         {qint64(2), QDateTime(QDate(2005, 12, 31), QTime(23, 59, 59)), "LUZ", "Luz", money("-0.0001"), qint64(2005), QVariant()},
         {qint64(3), QDate(2004, 1, 1), "LUZ", "Luz", money("-45.1"), qint64(2004), QVariant()}}};
    QStringList appl = apu;
    for (QString& c : appl) c.replace(QStringLiteral("APU"), QStringLiteral("APPL"));
    s.tables["APPL"] = {appl,
                        {{qint64(1), QDate(2006, 1, 15), "LUZ", "Luz enero", money("-45.1"), qint64(2006), QVariant()},
                         {qint64(2), QDate(2006, 2, 28), "NOMINA", "Nómina", money("2000"), qint64(2006), "x"}}};
    // The types the old file declares, whatever a test then puts in the rows.
    for (MemoryTable& t : s.tables) t.types = typesOfFirstRow(t);
    return s;
}
