#pragma once
// What every test program sets up before its first test, with or without widgets: the offscreen
// platform (also when the build runs the program to list its tests), a private runtime folder, and
// program and settings folders that keep tests away from the user's own. The folders live as long
// as the returned object.

#include <QTemporaryDir>

#include <memory>

std::unique_ptr<QTemporaryDir> PrepareTestProcess();
