#pragma once
// A folder whose disk turned read-only while the program had its files open (a disk remounted
// read-only under the program): while a CarpetaSoloLectura lives, opening a file under the folder
// to write it, or making one there, fails with EROFS, as the system answers on such a disk, while
// a file the program opened earlier stays as it was opened (the database itself, whose journal
// then cannot be made beside it). Reading is left alone, and so is every other folder. The
// refusal happens below SQLite, so what reaches the program is what the engine makes of a real
// read-only disk, through its own error paths.
//
// Built with another system error (EMFILE, a process out of file descriptors; EIO, a failing disk),
// every opening of a file under the folder fails with it, reading included, as it would then.
//
// It works as DiscoQueFalla does, by defining the C library's open functions in the test program,
// which must export them (the test build does, see tests/CMakeLists.txt).

#include <QString>

#include <cerrno>

class CarpetaSoloLectura {
public:
    explicit CarpetaSoloLectura(const QString& carpeta, int error = EROFS);
    ~CarpetaSoloLectura();
    CarpetaSoloLectura(const CarpetaSoloLectura&) = delete;
    CarpetaSoloLectura& operator=(const CarpetaSoloLectura&) = delete;

    // How many openings were refused so far: a test that expects a refusal checks one happened.
    long long rechazos() const;
    // The disk can be written again.
    void Reparar();
};
