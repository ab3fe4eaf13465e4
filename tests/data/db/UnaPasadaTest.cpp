#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/db/UnaPasada.h"

#include <gtest/gtest.h>

// While work passes over the file once, the connection's page cache is the engine's default one;
// the connection's own comes back after it, whichever way the work ends.
TEST(UnaPasadaTest, TheEnginesDefaultCacheServesTheWorkAndTheConnectionsOwnComesBack) {
    TestDatabase t;
    DbConnection& db = Conexion();
    const auto cache = [&] { return db.Scalar(QStringLiteral("PRAGMA cache_size")).toInt(); };
    EXPECT_EQ(cache(), -32000);
    {
        const UnaPasada pasada(db);
        EXPECT_EQ(cache(), -2000);
    }
    EXPECT_EQ(cache(), -32000);
    try {
        const UnaPasada pasada(db);
        db.Execute(QStringLiteral("SELECT * FROM NINGUNA"));
        ADD_FAILURE() << "no error";
    } catch (const VbError&) {
    }
    EXPECT_EQ(cache(), -32000);
    // A closed connection has no cache to set.
    db.Close();
    EXPECT_NO_THROW(UnaPasada{db});
}
