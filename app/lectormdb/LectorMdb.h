#pragma once
// The reading of a first-generation Jet file with libmdb, answering the program's requests over
// a stream (see data/legacy/ProtocoloLector.h). It runs in the reader's own process
// ("velmora-lectormdb"), where a crash of libmdb on a hostile file ends only that process; the
// benchmark also runs it on a thread of its own, to weigh what the separate process costs.

namespace LectorMdb {

// Opens the file at `ruta`, says hello on `salida` (or why it cannot) and answers each request
// read from `entrada` until it ends, a table stops the reading or `salida` is gone.
void Servir(const char* ruta, int entrada, int salida);

}  // namespace LectorMdb
