#pragma once
// ModConceptos: the accounting concepts (CONCEPTOS) as the concepts window reads and writes them,
// with the budget rows that belong to each concept. Entries, periodic entries and budget rows refer
// to a concept by its code, so a rename carries over to them in the same transaction. Codes are
// stored in upper case and compare without regard to case.

#include "NombreGuardado.h"

#include <QString>
#include <QVector>
#include <optional>

namespace ModConceptos {

// The system concept that marks transfers between accounts.
inline const QString Traspaso = QStringLiteral("TRASPASO");
inline const QString TipoEspecial = QStringLiteral("ESPECIAL");

struct Concepto {
    QString codigo;
    QString descripcion;
    QString tipo;
    QString notas;
};

// Every concept, in the order the database keeps them; only those of type `tipo` when it is not
// empty.
QVector<Concepto> Lista(const QString& tipo = QString());
// Every concept in Spanish alphabetical order of its code (OrdenEspanol), for the lists that offer them.
QVector<Concepto> ListaPorCodigo();
std::optional<Concepto> Leer(const QString& codigo);

// Adds the concept (code upper-cased) with its twelve budget rows of amount 0, one for the first
// day of each month of `ejercicio`, all in one transaction. False, with nothing written, when the
// code is taken.
bool Alta(const Concepto& concepto, int ejercicio);
// Rewrites the concept coded `anterior`; a new code goes with it into the entries, periodic entries
// and budget rows. False, with nothing written, when the new code belongs to another concept;
// error 3201, with nothing written, when the concept has gone meanwhile.
bool Modificar(const QString& anterior, const Concepto& concepto);
bool TieneApuntes(const QString& codigo);
bool TieneApuntesPeriodicos(const QString& codigo);
// What keeps the concept from being deleted: entries, else periodic entries, that name it.
NombreGuardado::Impedimento QueImpideBorrar(const QString& codigo);
// Deletes the concept together with its budget rows, unless entries or periodic entries name it
// (then nothing is written).
NombreGuardado::Impedimento Borrar(const QString& codigo);

}  // namespace ModConceptos
