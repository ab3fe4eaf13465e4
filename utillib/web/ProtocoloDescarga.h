#pragma once
// What the version check's download (the program "velmora-descarga", beside the program) and the
// program say to each other. The download runs in that process alone, under bounds the system
// holds (memory, processor time) and the program's deadline, so that whatever a server or a proxy
// on the way sends, the most the check can take is that process, which the program kills.
//
// The download gets the address and the cap on the answer's body, in bytes, as its arguments,
// and on its standard input the certificates (PEM) of the authorities the program trusts beyond
// the system's own store, which the download then trusts instead, as the program does (none,
// unless something in the program added them). It answers once, on its standard output, and
// ends: one byte of kind and what follows it, up to the end of the output.
//
//   'B' the answer's body, whole (at most the cap).
//   'G' the answer announced or grew past the cap, and was not read.
//   'E' the transfer failed: the Spanish description of why, in UTF-8 (at most MaxDescripcion
//       bytes).
//
// A download that ran out of the memory it may take ends with the code SinMemoria: an answer
// that the network library held whole, growing, before the cap could be looked at.

namespace ProtocoloDescarga {

// The name of the download's program, found beside the running program.
inline constexpr const char* Programa = "velmora-descarga";

enum Respuesta : char { Cuerpo = 'B', Grande = 'G', Fallo = 'E' };

// The longest description the download sends, in bytes.
inline constexpr int MaxDescripcion = 4096;

// The exit code of a download that ran out of memory.
inline constexpr int SinMemoria = 3;

// The memory the download may write (its data, the stacks of its threads), which the system holds
// it to: Qt Core and Network with TLS, the system's authorities and a name lookup take under a
// fifth of it (18 MB here); the rest is room for what a hostile server makes Qt hold before the
// cap can be looked at. Its address space is not bounded: the reservations of Qt's threads take
// far more of it than the process ever uses.
inline constexpr unsigned long long Memoria = 96ull << 20;

}  // namespace ProtocoloDescarga
