// The reader of first-generation files: its only argument is the old file's path; the program
// speaks to it over the socket it hands over as descriptor ProtocoloLector::Descriptor.

#include "LectorMdb.h"
#include "data/legacy/ProtocoloLector.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <initializer_list>

namespace {

// What the bound on the address space is counted on top of: nothing, the whole of it is bounded;
// in the sanitized test build, what the process holds at its start, where AddressSanitizer has
// reserved terabytes before main (a bound on the whole would leave it no room to allocate).
rlim_t Reservado() {
#ifdef VELMORA_SANITIZED
    unsigned long paginas = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu", &paginas) != 1) paginas = 0;
        std::fclose(f);
    }
    return rlim_t(paginas) * rlim_t(sysconf(_SC_PAGESIZE));
#else
    return 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // Gone with the program: a reader stuck in a hostile file must not outlive it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) return 1;
    if (argc != 2) return 2;
    // libmdb prints its warnings and dumps of what it does not understand on the standard output
    // and error: they go nowhere, and the answers have a descriptor of their own.
    const int canal = ProtocoloLector::Descriptor;
    struct stat st = {};
    if (fstat(canal, &st) != 0 || !S_ISSOCK(st.st_mode)) return 3;
    const int nulo = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nulo < 0) return 4;
    for (const int salida : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (dup2(nulo, salida) < 0) return 4;
    close(nulo);
    // A bound on memory, so that a long value whose chain comes back on itself (libmdb follows it
    // for ever, growing) stops at once instead of taking the machine's memory: far more than the
    // reading of a household's file takes.
    const rlim_t tope = (rlim_t(256) << 20) + (stat(argv[1], &st) == 0 ? rlim_t(st.st_size) : 0);
    const rlim_t reservado = Reservado();
    const rlimit limite = {reservado + tope, reservado + tope};
    if (setrlimit(RLIMIT_AS, &limite) != 0) return 5;
    LectorMdb::Servir(argv[1], canal, canal, std::size_t(tope));
    return 0;
}
