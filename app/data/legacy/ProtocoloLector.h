#pragma once
// What the reader of first-generation files (the program "velmora-lectormdb", beside the program)
// and the program say to each other over one stream socket. libmdb, which takes the old Jet file
// apart, promises nothing on a hostile file: it runs in that process alone, so that its crash,
// hang or garbage ends the reading and never the program. Plain C++: the reader links no Qt.
//
// The reader gets the file's path as its only argument and the socket as descriptor 3
// (Descriptor); its standard input, output and error lead nowhere, so that what libmdb prints
// there never mixes with the answers. It answers in frames: one byte of kind, the payload's
// length (four bytes, little endian) and the payload. Numbers in a payload are little endian; a
// text is its length (two bytes) and its UTF-8 bytes.
//
//   'H' hello, once, first: the Jet version (one byte: 0 Jet 3, 1 Jet 4, 2 later), the number of
//       tables (two bytes) and their names as the catalogue spells them.
//   'K' a table's columns, the answer to a request: the rows its definition declares (four
//       bytes), the number of columns (two bytes) and, for each, its libmdb type (one byte) and
//       its name.
//   'F' one row, after 'K' when the rows were asked for: for each column one byte, 0 for an
//       empty value, else 1 and the value: the stored bytes of a fixed-size type (TamanoFijo),
//       else its text (four bytes of length and UTF-8: yes/no as "1" or "0", a decimal as its
//       exact digits in the "C" locale, with as many decimals as its column's scale: "-0.0100").
//   'Z' the end of a table's rows: how many were sent (four bytes).
//   'X' the reading stopped: a Fallo (one byte), two numbers (four bytes each) and a text.
//
// The program asks in requests of its own form, not in frames: one byte of kind ('C' for the
// columns, 'R' for the columns and the rows), the name's length (two bytes, little endian) and the
// table's name as the catalogue spells it, in UTF-8. The reader answers each request in full
// before it reads the next, and ends when its input ends or on a request of another kind.

#include <cstdint>

namespace ProtocoloLector {

// The name of the reader's program, found beside the running program.
inline constexpr const char* Programa = "velmora-lectormdb";
// The reader's descriptor for the socket.
inline constexpr int Descriptor = 3;

enum Trama : std::uint8_t { Hola = 'H', Columnas = 'K', Fila = 'F', FinTabla = 'Z', Error = 'X' };
enum Peticion : std::uint8_t { PideColumnas = 'C', PideFilas = 'R' };

// Why the reading stopped ('X'), with what its two numbers and its text hold.
enum Fallo : std::uint8_t {
    NoEsAccess = 1,             // the file is no Jet database libmdb can open
    PaginasSueltas = 2,         // the file does not end on a whole page
    SinCatalogo = 3,            // the catalogue of tables cannot be read
    CatalogoDoble = 4,          // two tables of the catalogue share one definition: the text names the second
    TablaIlegible = 5,          // the table's definition cannot be read
    FilaIlegible = 6,           // row (first number, from 1) cannot be taken apart
    FilasDeMas = 7,             // more rows than the declared ones (second number)
    FilasDeMenos = 8,           // only the first number of the declared ones (second number) were found
    TamanoMalo = 9,             // row (first number) holds the column (the text) in the wrong size
    TextoIlegible = 10,         // row (first number) holds in the column (the text) no whole text
    VaciaConDatos = 11,         // row (first number) marks the column (the text) empty, and holds a value for it
    ColumnasDescuadradas = 12,  // the definition counts (first number) columns that are not those it describes
    DecimalImposible = 13,      // the column (the text) is a decimal of precision (first number) and scale
                                // (second) that no Jet file holds: a precision past 28, a scale past the precision
    DecimalDeMasCifras = 14,    // row (first number) holds in the column (the text) a decimal of more figures
                                // than the column's precision (second number)
};

// The libmdb types whose values the program reads. Any other type is refused by the program.
enum Tipo : std::uint8_t {
    SiNo = 0x01,
    Byte = 0x02,
    Entero = 0x03,
    EnteroLargo = 0x04,
    Moneda = 0x05,
    Simple = 0x06,
    Doble = 0x07,
    FechaHora = 0x08,
    Texto = 0x0a,
    Memo = 0x0c,
    IdReplica = 0x0f,
    Numerico = 0x10,
};

// The bytes a value of a fixed-size type takes; 0 for a type sent as text, -1 for a type the
// program does not read.
constexpr int TamanoFijo(int tipo) {
    switch (tipo) {
        case Byte:
            return 1;
        case Entero:
            return 2;
        case EnteroLargo:
        case Simple:
            return 4;
        case Moneda:
        case Doble:
        case FechaHora:
            return 8;
        case SiNo:
        case Texto:
        case Memo:
        case IdReplica:
        case Numerico:
            return 0;
        default:
            return -1;
    }
}

// The longest frame either side accepts: a row of the widest table with its texts whole.
inline constexpr std::uint32_t MaxTrama = 16u << 20;
// The room for one text value: a memo of the first generation's dialogs fits with margin.
inline constexpr std::uint32_t MaxTexto = 256u << 10;

}  // namespace ProtocoloLector
