// The reader of first-generation files: its only argument is the old file's path; the program
// speaks to it over its standard input and output.

#include "LectorMdb.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    // Gone with the program: a reader stuck in a hostile file must not outlive it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) return 1;
    if (argc != 2) return 2;
    LectorMdb::Servir(argv[1], STDIN_FILENO, STDOUT_FILENO);
    return 0;
}
