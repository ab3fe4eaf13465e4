#pragma once
// A disk that refuses writes the way a real one does: while a DiscoQueFalla lives, every write to
// a file under its folder (by write, pwrite, pwrite64, writev or fwrite, from SQLite, libzip, Qt or
// the program) goes through until `bytes` bytes have been written there, and from then on fails
// with the errno given (ENOSPC for a full disk, EIO for a failing one). Writes elsewhere (the
// temporary folder, the terminal) are left alone. The refusal happens below SQLite and libzip, so
// what reaches the program is what a real disk would make of it, through their own error paths.
//
// It works by defining those functions in the test program itself, which the dynamic linker then
// prefers over the C library's for every library the program loads; a test program that uses it
// must export them (the test build does, see tests/CMakeLists.txt).

#include <QString>

class DiscoQueFalla {
public:
    DiscoQueFalla(const QString& carpeta, long long bytes, int error);
    ~DiscoQueFalla();
    DiscoQueFalla(const DiscoQueFalla&) = delete;
    DiscoQueFalla& operator=(const DiscoQueFalla&) = delete;

    // How many writes were refused so far: a test that expects a refusal checks one happened.
    long long rechazos() const;
    // The disk is sound again (the user made room).
    void Reparar();
};
