#pragma once
// The functions the program adds to the engine's SQL on its own connection. They change what a
// query of this program computes, nothing in the file: any SQLite tool reads it as before.
//
// sum(): in place of the engine's own, which fails on an integer overflow, so that a sum of
// amounts (ten-thousandths in 64-bit integers) never ends the program. It adds whole numbers
// exactly in 128 bits and holds a result beyond the 64-bit range at its limit; anything else it
// adds as the built-in one does, in floating point. Also as a window function.
//
// velmora_nombre_clave(texto): a name as the data layer stores it (DataRules::NombreClave), for the
// statements that put every name of a file in that form, or that find every spelling of a name in
// a file whose names are not yet (NombreGuardado); on the connection only while a NombreClaveEnSql
// lives.

struct sqlite3;

namespace SqlFunctions {

void InstalarSuma(sqlite3* conexion);

class NombreClaveEnSql {
public:
    explicit NombreClaveEnSql(sqlite3* conexion);
    ~NombreClaveEnSql();
    NombreClaveEnSql(const NombreClaveEnSql&) = delete;
    NombreClaveEnSql& operator=(const NombreClaveEnSql&) = delete;

private:
    sqlite3* m_conexion;
};

}  // namespace SqlFunctions
