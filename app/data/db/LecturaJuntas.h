#pragma once
// Two reads of the program's connection made at once, from one state of the file: the first on a
// read-only connection of its own and another thread, the second on the program's connection,
// which holds the file's read lock meanwhile so that no writer can commit between them. For the
// read of a year's journal (Extracto): its opening balances beside its entries.

#include "CompactRows.h"

#include <QString>
#include <QVariantList>

class DbConnection;

// The rows of `sqlAntes` followed by those of `sqlDespues`, as DbConnection::QueryCompact with
// `antes` gives them. Where the two cannot be read at once (a file in memory, a transaction open
// on `db`, the other connection refused or failing), both are read on `db`, one after the other.
// `filasAntes`, when given, takes the number of rows of the first. `sitioAntes` is the number of
// rows the first read is expected to give at most: the second's rows are read after room for
// them, so that the two join without a copy of the second's. Both reads pass over the file once,
// with the engine's default page cache (UnaPasada).
CompactRows QueryCompactJuntas(DbConnection& db, const QString& sqlAntes, const QVariantList& paramsAntes, const QString& sqlDespues,
                               const QVariantList& paramsDespues, int* filasAntes = nullptr, int sitioAntes = 0);
