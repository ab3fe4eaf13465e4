#pragma once
// A test environment with a fresh version-3 database open on the program's connection, and small
// helpers to put rows into it.

#include "Currency.h"
#include "TestEnvironment.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TestDatabase : public TestEnvironment {
public:
    explicit TestDatabase(const QDateTime& now = QDateTime(QDate(2024, 6, 15), QTime(10, 30, 0)));
    ~TestDatabase();

    QString dbPath() const { return path(QStringLiteral("VMDB2.mdb")); }

    void addAccount(const QString& name, const QString& type = QStringLiteral("Efectivo"), const QString& number = QString());
    void addConcept(const QString& code, const QString& type, const QString& description = QString());
    // Adds an entry as stored (amount already signed); returns its code.
    qint64 addEntry(const QDate& date, const QString& conceptCode, Currency amount, const QString& account,
                    const QString& description = QStringLiteral("x"), const QString& notes = QString());
    void addYear(int year);

    // Restores the backup `archivo` over this database the way the program does: checked, the
    // connection closed, the file put in place, the connection opened on it again and its names
    // checked.
    void restaurar(const QString& archivo);
};

// The rows of APUPER as "yyyy-MM-dd|concept|description|amount|year|notes|account", by code.
QStringList FilasApuper();

// The names of the accounts of the open database, in the order of their names.
QStringList cuentas();

// Amount from invariant text: M("12.5").
Currency M(const char* text);
