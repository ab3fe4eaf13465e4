#pragma once
// The C library's own function of a name, for the test program's stand-ins that redefine it
// (DiscoQueFalla, DispositivoFingido) and pass on to the real one.

#include <cstring>

#include <dlfcn.h>

template <typename F>
F FuncionReal(const char* nombre) {
    static_assert(sizeof(F) == sizeof(void*));
    void* f = dlsym(RTLD_NEXT, nombre);
    F fn;
    std::memcpy(&fn, &f, sizeof fn);
    return fn;
}
