#pragma once
// The page cache of the program's connection. Its own is 32 MB (kCacheConexion), for the writes of
// bulk postings: it holds a household's whole journal and its indexes. While an UnaPasada lives,
// the connection's cache is the engine's default one (2 MB) instead: for work that passes over the
// file once, a compaction or the read of a year's rows. It needs no page twice, and in a process
// that has not yet used that much memory each page of a larger cache is memory touched for the
// first time, which costs more than reading the page again from the system's file cache. Read
// beside the engine's plain interface, a fresh process's read of a household or its VACUUM takes
// several times as long under a cache of 32 MB.

class DbConnection;

class UnaPasada {
public:
    explicit UnaPasada(DbConnection& db);
    ~UnaPasada();
    UnaPasada(const UnaPasada&) = delete;
    UnaPasada& operator=(const UnaPasada&) = delete;

    // The connection's own cache, set on every handle the connection opens.
    static constexpr const char* kCacheConexion = "PRAGMA cache_size = -32000";

private:
    // The engine's default page cache.
    static constexpr const char* kCacheUnaPasada = "PRAGMA cache_size = -2000";

    DbConnection& m_db;
};
