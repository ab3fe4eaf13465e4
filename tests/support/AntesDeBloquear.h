#pragma once
// A moment between two calls that another process could fill: while an AntesDeBloquear lives, the
// first flock the program asks on a descriptor of the file at `ruta` runs `antes` just before the
// lock is taken. A test puts there what another copy of the program may do at that moment (give
// its lock back and remove the file, make it again), which no test could otherwise time.
//
// Like DiscoQueFalla it works by defining flock in the test program itself, which must export it
// (see tests/CMakeLists.txt). `antes` runs once, with the stand-in already spent: a flock inside it
// is the C library's own.

#include <QString>

#include <functional>

class AntesDeBloquear {
public:
    AntesDeBloquear(const QString& ruta, std::function<void()> antes);
    ~AntesDeBloquear();
    AntesDeBloquear(const AntesDeBloquear&) = delete;
    AntesDeBloquear& operator=(const AntesDeBloquear&) = delete;

    // Whether `antes` ran: the program did lock a descriptor of that file.
    bool ocurrio() const;
};
