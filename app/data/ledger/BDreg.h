#pragma once
// BDreg: the one writer of new journal entries. The amount is stored with the sign its concept's
// type gives it: expenses negative, income positive, transfer legs as given, and for a concept of
// the special type the user says whether it is an expense.

#include "Currency.h"

#include <QDate>
#include <QString>

class DbConnection;

class BDreg {
public:
    explicit BDreg(DbConnection& db);
    BDreg();  // on the program's connection

    // Adds one entry to APUNTES. `TipoConcepto` is "GASTO", "INGRESO", "ESPECIAL" (asks) or
    // "TRASPASO" (sign kept); any other type raises error 5 and stores nothing.
    // Concept and account are stored as their rows hold them; one that no row has (deleted
    // meanwhile) is refused with error 3201 and nothing is stored (NombreGuardado), checked in the
    // entry's own transaction. The question of a special type is asked before it begins.
    void AnadirApunte(const QDate& Fecha, const QString& Concepto, const QString& Descripcion, const QString& TipoConcepto,
                      Currency Importe, const QString& Notas, const QString& Cuenta);
    // The same for an amount already signed (ImporteConSigno, asked before the caller's own
    // transaction), which the entry's transaction then joins: what the caller writes with the
    // entry is stored with it or not at all.
    void Anotar(const QDate& Fecha, const QString& Concepto, const QString& Descripcion, Currency ImporteFirmado, const QString& Notas,
                const QString& Cuenta);

    // Adds the two legs of a transfer (concept "TRASPASO"): minus `Importe` on `CuentaOrigen` at
    // `FechaOrigen`, plus `Importe` on `CuentaDestino` at `FechaDestino`; both or neither.
    void AnadirTraspaso(const QDate& FechaOrigen, const QDate& FechaDestino, const QString& Descripcion, Currency Importe,
                        const QString& Notas, const QString& CuentaOrigen, const QString& CuentaDestino);

    // The signed amount that AnadirApunte stores for a type (asks for "ESPECIAL").
    static Currency ImporteConSigno(const QString& TipoConcepto, Currency Importe);
    // Asks whether an entry of a special concept is an expense; `estilo` adds the icon and the
    // default button to the Yes/No question.
    static bool EsGasto(int estilo);

private:
    DbConnection& m_db;
};
