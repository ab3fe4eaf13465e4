#include "StatementCache.h"

namespace {
// More than the statements of any one window or procedure, so that none of them is prepared twice
// in a row; few enough that what they hold stays small.
constexpr std::size_t kMaximo = 200;
}  // namespace

SqliteStatement& StatementCache::Guardar(const QString& sql, SqliteStatement statement) {
    if (m_statements.size() > kMaximo) Vaciar();
    return m_statements.insert_or_assign(sql, std::move(statement)).first->second;
}
