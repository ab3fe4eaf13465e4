#pragma once
// The program-wide names that the start-up sets before the database is opened, for the anonymous
// user and the program folder of a test environment, with the connection closed.

#include "TestEnvironment.h"
#include "data/db/DbConnection.h"
#include "data/program/Module1.h"

inline void StartAsAnonymousUser(const TestEnvironment& env) {
    Conexion().Close();
    Module1::RutaAplicacion = env.programFolder();
    Module1::SeccionGeneral = QStringLiteral("Settings");
    Module1::SeccionUsuario = QStringLiteral("DESCONOCIDO\\Settings");
}
