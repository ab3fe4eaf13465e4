#pragma once
// The program connection's prepared statements, kept by their text for the next call with the same
// text (postings in a loop, the reads of every window): preparing parses the text and reads the
// schema, which costs more than running a short statement. It holds at most a few hundred, and
// is emptied whole when the schema changes (a statement refers to what the schema was) and before
// the connection closes (a statement left alive keeps its connection open).

#include "SqliteStatement.h"

#include <QHash>
#include <QString>
#include <unordered_map>

class StatementCache {
public:
    // The statement kept for `sql`; null when there is none.
    SqliteStatement* Buscar(const QString& sql) {
        const auto hallada = m_statements.find(sql);
        return hallada != m_statements.end() && hallada->second ? &hallada->second : nullptr;
    }
    // Keeps `statement`, just prepared from `sql`, and gives it back where it is kept.
    SqliteStatement& Guardar(const QString& sql, SqliteStatement statement);
    void Vaciar() { m_statements.clear(); }

private:
    std::unordered_map<QString, SqliteStatement> m_statements;
};
