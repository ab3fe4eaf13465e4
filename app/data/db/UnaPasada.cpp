#include "UnaPasada.h"

#include "DbConnection.h"

// The cache's size is set without waiting for anyone or telling of a wait: where it cannot be set
// at once (another program holds the file while the schema is to be read again), the cache keeps
// the size it has, which changes how fast the work is, not what it does.
UnaPasada::UnaPasada(DbConnection& db) : m_db(db) { m_db.AjustarSinEspera(kCacheUnaPasada); }

UnaPasada::~UnaPasada() { m_db.AjustarSinEspera(kCacheConexion); }
