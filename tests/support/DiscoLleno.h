#pragma once
// A database whose disk is full, for the test's connection: the file may not grow beyond the
// pages it has (SQLite's max_page_count), and the journal's, the periodic payments' and the budget's
// tables are filled up to their last page with rows of the year 2000, so that the next entry,
// payment or budget (or an entry or payment edited to a longer text) needs a page
// there is no room for, as on a full disk. Lleno(false) gives the room back. Works as any user, in any folder.

#include "VbError.h"
#include "data/db/DbConnection.h"

#include <gtest/gtest.h>
#include <QDate>

class DiscoLleno {
public:
    // `cuenta` and `concepto` exist in the database (the filling entries use them).
    DiscoLleno(const QString& cuenta, const QString& concepto) : m_cuenta(cuenta), m_concepto(concepto) { Lleno(true); }
    ~DiscoLleno() { Lleno(false); }

    void Lleno(bool lleno) {
        DbConnection& db = Conexion();
        if (!lleno) {
            db.Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
            return;
        }
        db.Execute(QStringLiteral("PRAGMA max_page_count = ") + db.Scalar(QStringLiteral("PRAGMA page_count")).toString());
        llenar(QStringLiteral("INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, "
                              "CuentaAPU) VALUES (?, ?, 'relleno', 0, 2000, '', ?)"),
               {QDate(2000, 1, 1), m_concepto, m_cuenta});
        // Ballast only: the periodic table's concept key need not name a concept of the test.
        const QVariant claves = db.Scalar(QStringLiteral("PRAGMA foreign_keys"));
        db.Execute(QStringLiteral("PRAGMA foreign_keys = 0"));
        llenar(QStringLiteral("INSERT INTO APUPER (FechaAPP, ConceptoAPP, DescripcionAPP, ImporteAPP, EjercicioAPP, NotasAPP, "
                              "CuentaAPP) VALUES (?, ?, 'relleno', 0, 2000, '', ?)"),
               {QDate(2000, 1, 1), m_concepto, m_cuenta});
        db.Execute(QStringLiteral("PRAGMA foreign_keys = ") + claves.toString());
        llenar(QStringLiteral("INSERT INTO PRESUPUESTO (ConceptoPRE, ImportePRE, FDesdePRE, EjercicioPRE) VALUES (?, 0, ?, 2000)"),
               {m_concepto, QDate(2000, 1, 1)});
    }

private:
    // Rows into a table until its last page is full and the file has no page left to give.
    static void llenar(const QString& sql, const QVariantList& valores) {
        for (int i = 0; i < 100000; ++i) {
            try {
                Conexion().Execute(sql, valores);
            } catch (const VbError& e) {
                ASSERT_EQ(e.number(), ErrNum::DatabaseFull) << e.description().toStdString();
                return;
            }
        }
        FAIL() << "the database never filled up";
    }

    QString m_cuenta, m_concepto;
};
