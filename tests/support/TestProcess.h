#pragma once
// What every test program sets up before its first test, with or without widgets: the offscreen
// platform (also when the build runs the program to list its tests), and a home, settings, data,
// cache and runtime folder of its own, whatever the environment says: the single-copy lock, the
// settings and the program folder of a test never meet those of another test run at the same time,
// nor those of a Velmora the user runs. VELMORA_HOME is dropped. The folders live as long as the
// returned object (or until exit(), should the process leave that way); a child started from a
// test makes its own inside its parent's, which the parent removes with its own however the child
// ended. Nothing is left in the temporary folder.

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

std::unique_ptr<QTemporaryDir> PrepareTestProcess();

// A test that needs a process of its own (to kill it at a random moment) starts its test program
// again as `programa --hijo NOMBRE`: the program then runs the body registered under NOMBRE, with
// the arguments that follow, instead of its tests. A body is registered once, at load time:
//     const bool registrado = RegistrarHijo("copiar-sin-fin", [](const QStringList& args) { ...; return 0; });
using CuerpoHijo = std::function<int(const QStringList& args)>;
bool RegistrarHijo(const char* nombre, CuerpoHijo cuerpo);
// In main, once the application object exists: the child's exit code when the program was
// started as a child, or nothing when it runs its tests.
std::optional<int> EjecutarHijo(int argc, char** argv);
// The arguments that start this test program as the child `nombre`.
QStringList ArgumentosHijo(const char* nombre, const QStringList& args = {});
