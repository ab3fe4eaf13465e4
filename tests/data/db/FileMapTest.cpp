#include "TestDatabase.h"
#include "data/db/DbConnection.h"

#include <gtest/gtest.h>

// A read error of the file must reach the program as an error it tells the user of, never as the
// signal a memory-mapped page that cannot be read raises: the connection maps none of the file,
// before and after the journal's work table is rebuilt.
TEST(FileMapTest, TheConnectionMapsNoneOfTheFile) {
    TestDatabase t;
    EXPECT_EQ(Conexion().Scalar("PRAGMA mmap_size").toLongLong(), 0);
    Conexion().Close();
    Conexion().Open(t.dbPath());
    EXPECT_EQ(Conexion().Scalar("PRAGMA mmap_size").toLongLong(), 0);
}
