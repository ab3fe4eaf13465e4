#pragma once
// A disk that refuses writes the way a real one does: while a DiscoQueFalla lives, every write to
// a file under its folder (by write, pwrite, pwrite64, writev or fwrite, from SQLite, libzip, Qt or
// the program) goes through until `bytes` bytes have been written there, and from then on fails
// with the errno given (ENOSPC for a full disk, EIO for a failing one). Writes elsewhere (the
// temporary folder, the terminal) are left alone. The refusal happens below SQLite and libzip, so
// what reaches the program is what a real disk would make of it, through their own error paths.
//
// A disk can also accept every write and refuse a later step: the flush to the disk (fsync,
// fdatasync), the giving of the file's permissions (fchmod: a file system that keeps none, as
// some network and removable ones, refuses it), the close (a network file system says only there
// that a write did not reach the disk; the descriptor is closed all the same) or the rename that
// puts a finished file in its place. Built with one of those steps, the stand-in refuses that step alone under its folder, each
// time it is asked, and lets every write through.
//
// It works by defining those functions in the test program itself, which the dynamic linker then
// prefers over the C library's for every library the program loads; a test program that uses it
// must export them (the test build does, see tests/CMakeLists.txt).

#include <QString>

class DiscoQueFalla {
public:
    // The step of a write that fails.
    enum class Paso {
        Sincronizar,  // fsync, fdatasync
        Permisos,     // fchmod
        Cerrar,       // close
        Renombrar,    // rename, from or to a name under the folder
    };

    DiscoQueFalla(const QString& carpeta, long long bytes, int error);
    DiscoQueFalla(const QString& carpeta, Paso paso, int error);
    ~DiscoQueFalla();
    DiscoQueFalla(const DiscoQueFalla&) = delete;
    DiscoQueFalla& operator=(const DiscoQueFalla&) = delete;

    // How many writes (or steps) were refused so far: a test that expects a refusal checks one happened.
    long long rechazos() const;
    // The disk is sound again (the user made room).
    void Reparar();
};
