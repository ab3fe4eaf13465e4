#include "TestDatabase.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/program/ModBD.h"

#include <gtest/gtest.h>

// A table and a column named by a caller reach the SQL only as the database spells them: a name
// that is not one of its tables or columns is refused, whatever it carries.
TEST(ColumnValuesTest, OnlyTablesAndColumnsOfTheDatabaseAreRead) {
    TestDatabase t;
    t.addAccount("CAJA");
    t.addAccount("BANCO");
    DbConnection& db = Conexion();
    EXPECT_EQ(ModBD::ValoresColumna(db, "cuentas", "nombrecue").size(), 2);
    struct Case {
        const char* tabla;
        const char* columna;
        qint32 error;
    } cases[] = {
        {"NoExiste", "NombreCUE", ErrNum::TableNotFound},
        {"Cuentas; DROP TABLE CUENTAS", "NombreCUE", ErrNum::TableNotFound},
        {"Cuentas", "NombreCUE FROM CUENTAS; DROP TABLE CUENTAS; --", ErrNum::InvalidCall},
        {"Cuentas", "Nada", ErrNum::InvalidCall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tabla) + " / " + c.columna);
        try {
            ModBD::ValoresColumna(db, c.tabla, c.columna);
            ADD_FAILURE() << "no error";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
    EXPECT_TRUE(db.TableExists("CUENTAS"));
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM CUENTAS").toInt(), 2);
}
