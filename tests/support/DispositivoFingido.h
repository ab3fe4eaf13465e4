#pragma once
// A device that is a file of the test's own. While a DispositivoFingido lives, the C library's stat
// and fstat, for every library the program loads, tell the regular file the test named (one it made
// in its own temporary folder), under any name that leads to it, as a character device of no size.
// The program's checks of a file's kind see a device there and must refuse it as one; should a
// check fail to, whatever the program then writes lands in the test's own file, where the test
// finds it, and never in a real device (a test that handed /dev/null to a writer once turned it
// into a regular file, the tests running as root).
//
// Only stat and fstat are told otherwise (what the program's own checks ask); Qt's file
// information and the file itself stay as they are. Like DiscoQueFalla it works by defining those
// functions in the test program itself, which must export them (see tests/CMakeLists.txt).

#include <QString>

class DispositivoFingido {
public:
    // Where the device shows: to every look (stat and fstat), or only on a descriptor the file was
    // opened with (fstat), its name still leading to a regular file: a device put in the file's
    // place between a look at its name and its open.
    enum class Mirada { Siempre, AlAbrirlo };

    explicit DispositivoFingido(const QString& archivo, Mirada mirada = Mirada::Siempre);
    ~DispositivoFingido();
    DispositivoFingido(const DispositivoFingido&) = delete;
    DispositivoFingido& operator=(const DispositivoFingido&) = delete;

    // Whether the file was there to stand in for a device.
    bool hecho() const { return m_hecho; }

private:
    bool m_hecho = false;
};
