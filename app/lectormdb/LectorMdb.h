#pragma once
// The reading of a first-generation Jet file with libmdb, answering the program's requests over
// a stream (see data/legacy/ProtocoloLector.h). It runs in the reader's own process
// ("velmora-lectormdb"), where a crash of libmdb on a hostile file ends only that process; the
// benchmark also runs it on a thread of its own, to weigh what the separate process costs.

#include <cstddef>

namespace LectorMdb {

// Opens the file at `ruta`, says hello on `salida` (or why it cannot) and answers each request
// read from `entrada` until it ends, a table stops the reading or `salida` is gone. `memoria` is
// the bound set on the process's memory (0: none): libmdb gives up without a word on a long value
// it cannot hold (a chain that comes back on itself grows until the bound), so a catalogue or a
// table definition whose reading took half of it is refused as damaged.
void Servir(const char* ruta, int entrada, int salida, std::size_t memoria = 0);

}  // namespace LectorMdb
