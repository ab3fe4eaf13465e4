#pragma once
// A folder whose disk turned read-only while the program had its files open (a disk remounted
// read-only under the program): while a CarpetaSoloLectura lives, opening a file under the folder
// to write it, or making one there (a temporary one from a template too), fails with EROFS, as the system answers on such a disk, while
// a file the program opened earlier stays as it was opened (the database itself, whose journal
// then cannot be made beside it), and the question whether a file there may be written (access,
// faccessat with W_OK) is answered no. Reading is left alone, and so is every other folder. The
// refusal happens below SQLite, so what reaches the program is what the engine makes of a real
// read-only disk, through its own error paths.
//
// Built with EACCES or EPERM, the folder is one the user may not write in, and the same is refused
// with that error. Built with another system error (EMFILE, a process out of file descriptors; EIO,
// a failing disk), every opening of a file under the folder fails with it, reading included, as it
// would then.
//
// It works as DiscoQueFalla does, by defining the C library's open functions in the test program,
// which must export them (the test build does, see tests/CMakeLists.txt).

#include <QString>

#include <cerrno>

class CarpetaSoloLectura {
public:
    explicit CarpetaSoloLectura(const QString& carpeta, int error = EROFS);
    // Only the file `archivo.ruta` cannot be written or made, with `error`, while its folder takes
    // every other file: a rule of the system for that one name (a security module's, a watching
    // program's), which the user cannot see in the folder's permissions.
    struct SoloElArchivo {
        QString ruta;
    };
    CarpetaSoloLectura(const SoloElArchivo& archivo, int error);
    ~CarpetaSoloLectura();
    CarpetaSoloLectura(const CarpetaSoloLectura&) = delete;
    CarpetaSoloLectura& operator=(const CarpetaSoloLectura&) = delete;

    // How many openings were refused so far: a test that expects a refusal checks one happened.
    long long rechazos() const;
    // The disk can be written again.
    void Reparar();
};
