#include "LectorMdb.h"

#include "data/legacy/ProtocoloLector.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

// mdbtools.h includes glib inside its extern "C" block: glib first.
#include <glib.h>
#include <mdbtools.h>

namespace LectorMdb {

namespace P = ProtocoloLector;

namespace {

// Frames are built in one buffer and sent whole at the end of each answer.
class Escritor {
public:
    explicit Escritor(int fd) : m_fd(fd) {}

    void Empezar(P::Trama tipo) {
        m_inicio = m_datos.size();
        m_abierta = true;
        m_datos.push_back(char(tipo));
        m_datos.append(4, '\0');
    }
    void Terminar() {
        m_abierta = false;
        const auto largo = std::uint32_t(m_datos.size() - m_inicio - 5);
        for (int i = 0; i < 4; ++i) m_datos[m_inicio + 1 + size_t(i)] = char((largo >> (8 * i)) & 0xff);
        // A long table goes out while it is read, not held whole.
        if (m_datos.size() >= (256u << 10)) Enviar();
    }
    void Byte(unsigned v) { m_datos.push_back(char(v & 0xff)); }
    void U16(unsigned v) {
        Byte(v);
        Byte(v >> 8);
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(v >> (8 * i));
    }
    void Bytes(const void* p, size_t n) { m_datos.append(static_cast<const char*>(p), n); }
    void Texto(const char* s) {
        const size_t n = std::min<size_t>(std::strlen(s), 0xffff);
        U16(unsigned(n));
        Bytes(s, n);
    }
    // False when the program is gone.
    bool Enviar() {
        size_t hecho = 0;
        while (hecho < m_datos.size()) {
            ssize_t n = send(m_fd, m_datos.data() + hecho, m_datos.size() - hecho, MSG_NOSIGNAL);
            if (n < 0 && errno == ENOTSOCK) n = write(m_fd, m_datos.data() + hecho, m_datos.size() - hecho);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            hecho += size_t(n);
        }
        m_datos.clear();
        return true;
    }
    // Says why the reading stops; the reading ends with it. A frame begun and not finished (the
    // row whose column stopped the reading) is dropped, so that the reason arrives as a frame.
    bool Fallo(P::Fallo fallo, std::uint32_t a = 0, std::uint32_t b = 0, const char* texto = "") {
        if (m_abierta) {
            m_datos.resize(m_inicio);
            m_abierta = false;
        }
        Empezar(P::Error);
        Byte(fallo);
        U32(a);
        U32(b);
        Texto(texto);
        Terminar();
        Enviar();
        return false;
    }

private:
    int m_fd;
    std::string m_datos;
    size_t m_inicio = 0;
    bool m_abierta = false;
};

bool LeerTodo(int fd, void* p, size_t n) {
    auto* destino = static_cast<char*>(p);
    while (n > 0) {
        const ssize_t r = read(fd, destino, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        destino += r;
        n -= size_t(r);
    }
    return true;
}

std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// A row offset of a data page, with its flags: the row was deleted, or its place holds only a
// pointer to the row on another page (which libmdb would take apart as the row itself).
constexpr int kFilaBorrada = 0x4000;
constexpr int kFilaRemitida = 0x8000;
constexpr int kPosicion = 0x1fff;

// The file's pages as they are on disk, for the long values that libmdb would follow without
// bounds; the reading's page buffer stays libmdb's.
class Paginas {
public:
    Paginas(const char* ruta, int tamano) : m_fd(open(ruta, O_RDONLY | O_CLOEXEC)), m_pagina(size_t(tamano)) {}
    ~Paginas() {
        if (m_fd >= 0) close(m_fd);
    }
    Paginas(const Paginas&) = delete;
    Paginas& operator=(const Paginas&) = delete;
    // Page `n`, or null when the file has none such.
    const unsigned char* Leer(std::uint32_t n) {
        const auto tamano = m_pagina.size();
        const ssize_t r = m_fd < 0 ? -1 : pread(m_fd, m_pagina.data(), tamano, off_t(n) * off_t(tamano));
        return r == ssize_t(tamano) ? m_pagina.data() : nullptr;
    }

private:
    int m_fd;
    std::vector<unsigned char> m_pagina;
};

// Where row `fila` of a page lies, as libmdb finds it: from its offset to the offset of the row
// before it (the first ends with the page). False when that is no place for a row: before the
// end of the page's list of offsets, past the page, or empty.
bool Lugar(const unsigned char* pagina, int tamano, int rco, int fila, int& inicio, int& fin) {
    const int filas = U16(pagina + rco);
    if (fila >= filas || rco + 2 + 2 * filas > tamano) return false;
    inicio = U16(pagina + rco + 2 + 2 * fila) & kPosicion;
    fin = fila == 0 ? tamano : U16(pagina + rco + 2 * fila) & kPosicion;
    return inicio >= rco + 2 + 2 * filas && inicio < fin && fin <= tamano;
}

// UTF-16 code units as UTF-8; false on a surrogate without its pair, which no UTF-8 can hold.
bool Utf8(const std::vector<std::uint16_t>& unidades, std::string& texto) {
    texto.clear();
    for (size_t i = 0; i < unidades.size(); ++i) {
        std::uint32_t c = unidades[i];
        if (c >= 0xd800 && c <= 0xdfff) {
            if (c > 0xdbff || i + 1 == unidades.size() || unidades[i + 1] < 0xdc00 || unidades[i + 1] > 0xdfff) return false;
            c = 0x10000 + ((c - 0xd800) << 10) + (unidades[++i] - 0xdc00);
        }
        if (c < 0x80) {
            texto.push_back(char(c));
        } else if (c < 0x800) {
            texto.push_back(char(0xc0 | (c >> 6)));
            texto.push_back(char(0x80 | (c & 0x3f)));
        } else if (c < 0x10000) {
            texto.push_back(char(0xe0 | (c >> 12)));
            texto.push_back(char(0x80 | ((c >> 6) & 0x3f)));
            texto.push_back(char(0x80 | (c & 0x3f)));
        } else {
            texto.push_back(char(0xf0 | (c >> 18)));
            texto.push_back(char(0x80 | ((c >> 12) & 0x3f)));
            texto.push_back(char(0x80 | ((c >> 6) & 0x3f)));
            texto.push_back(char(0x80 | (c & 0x3f)));
        }
    }
    return true;
}

// A Jet 4 text as stored: UTF-16 little endian, or, after 0xFF 0xFE, Access's compression (runs
// of one-byte characters and of two-byte ones, each change of run marked by a zero byte, starting
// with one-byte ones). Decoded here, not by libmdb, which puts "?" for each half of a character
// beyond the first 65,536 and cuts a text at its bound without a word. False when the bytes are no
// whole text.
bool Jet4Texto(const unsigned char* p, size_t n, std::string& texto) {
    std::vector<std::uint16_t> unidades;
    unidades.reserve(n);
    if (n >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        bool unByte = true;
        for (size_t i = 2; i < n;) {
            if (p[i] == 0) {
                unByte = !unByte;
                ++i;
            } else if (unByte) {
                unidades.push_back(p[i++]);
            } else {
                if (i + 1 >= n) return false;
                unidades.push_back(U16(p + i));
                i += 2;
            }
        }
    } else {
        if (n % 2 != 0) return false;
        for (size_t i = 0; i < n; i += 2) unidades.push_back(U16(p + i));
    }
    return Utf8(unidades, texto) && texto.size() <= P::MaxTexto;
}

// The bytes of a memo whose value in the row is `valor` (`n` bytes): its 12-byte header says
// whether the text follows in the row, fills a row of a long-value page, or runs in a chain of
// such rows, each naming the next. Each step is checked: a chain that comes back on itself or
// runs past its length, a row that is no row, or a text longer than the program reads, is damage.
bool Memo(const unsigned char* valor, size_t n, Paginas& paginas, int tamano, int rco, std::vector<unsigned char>& bytes) {
    bytes.clear();
    if (n < MDB_MEMO_OVERHEAD) return false;
    const std::uint32_t cabecera = U32(valor);
    const std::uint32_t largo = cabecera & 0x3fffffff;
    // A text of more UTF-16 than the longest text the program reads is refused unread.
    if (largo > 2 * P::MaxTexto) return false;
    if (cabecera & 0x80000000) {
        if (largo != n - MDB_MEMO_OVERHEAD) return false;
        bytes.assign(valor + MDB_MEMO_OVERHEAD, valor + n);
        return true;
    }
    const bool unaPagina = cabecera & 0x40000000;
    if (!unaPagina && ((cabecera & 0xff000000) != 0 || largo == 0)) return false;
    std::uint32_t siguiente = U32(valor + 4);
    while (siguiente != 0) {
        const unsigned char* pagina = paginas.Leer(siguiente >> 8);
        int inicio = 0, fin = 0;
        if (!pagina || pagina[0] != 0x01 || std::memcmp(pagina + 4, "LVAL", 4) != 0) return false;
        if (U16(pagina + rco + 2 + 2 * int(siguiente & 0xff)) & (kFilaBorrada | kFilaRemitida)) return false;
        if (!Lugar(pagina, tamano, rco, int(siguiente & 0xff), inicio, fin)) return false;
        if (unaPagina) {
            if (size_t(fin - inicio) < largo) return false;
            bytes.assign(pagina + inicio, pagina + inicio + largo);
            return true;
        }
        // A link of the chain: the next one's page and row, and a part of the text.
        if (fin - inicio <= 4 || bytes.size() + size_t(fin - inicio - 4) > largo) return false;
        siguiente = U32(pagina + inicio);
        bytes.insert(bytes.end(), pagina + inicio + 4, pagina + fin);
    }
    return !unaPagina && bytes.size() == largo;
}

// A Jet decimal's bytes: a sign (0x80 for a negative one), then the whole number of units of its
// last decimal in 128 bits, as four 32-bit little-endian words, the most significant first.
constexpr int kBytesDecimal = 17;
// The most figures a Jet decimal has; its decimals are some of them.
constexpr int kMaxCifras = 28;

// A decimal column's scale and precision. The definition keeps the precision, then the scale;
// libmdb reads the two bytes each under the other's name (its col_prec is the scale), and takes
// them so when it writes a decimal out.
int EscalaDecimal(const MdbColumn* c) { return c->col_prec; }
int PrecisionDecimal(const MdbColumn* c) { return c->col_scale; }

// The figures of the decimal whose bytes are at `p`, without a sign or a point: the whole number
// of units of its last decimal, with no zero before it (none for zero). Decoded here, not by
// libmdb, whose text keeps 28 digits at most.
std::string CifrasDecimal(const unsigned char* p) {
    unsigned __int128 unidades = 0;
    for (int palabra = 0; palabra < 4; ++palabra) unidades = (unidades << 32) | U32(p + 1 + 4 * palabra);
    std::string cifras;
    for (; unidades > 0; unidades /= 10) cifras.insert(cifras.begin(), char('0' + int(unidades % 10)));
    return cifras;
}

// The decimal of `cifras` (CifrasDecimal) and the sign byte `signo` in the "C" locale, with
// `escala` decimals ("-0.0100").
std::string Decimal(std::string cifras, unsigned char signo, int escala) {
    if (cifras.size() <= size_t(escala)) cifras.insert(0, size_t(escala) + 1 - cifras.size(), '0');
    if (escala > 0) cifras.insert(cifras.size() - size_t(escala), 1, '.');
    // Zero has no sign.
    if ((signo & 0x80) && cifras.find_first_not_of("0.") != std::string::npos) cifras.insert(0, 1, '-');
    return cifras;
}

struct Columna {
    MdbColumn* mdb = nullptr;
    int tipo = 0;
    int tamano = 0;          // bytes of a fixed-size value; 0 for a value bound as text
    bool jet4Texto = false;  // a Jet 4 text or memo, decoded here from the row's bytes
    bool decimal = false;    // a decimal, decoded here from the row's bytes
    int escala = 0;          // its decimals
    int precision = 0;       // and its figures at most
    std::vector<char> texto;
    int largo = 0;
};

// What libmdb takes on trust in a table's definition: columns that share bytes of the row's
// fixed part or one place of its list of variable ones, a fixed-size type kept among the
// variable ones (or the reverse), a count of columns no Jet table has, and columns' numbers,
// which place each column's null flag in a row, that are not each a number of their own below
// the count (libmdb reads a flag past the row's for one, and takes another's flag for a shared one).
bool DefinicionSana(MdbTableDef* tabla, const std::vector<Columna>& columnas) {
    if (columnas.empty() || columnas.size() > 255) return false;
    std::vector<std::pair<int, int>> fijas;
    std::vector<unsigned> variables;
    std::vector<bool> numeros(columnas.size(), false);
    for (const Columna& c : columnas) {
        const int numero = c.mdb->col_num;
        if (numero < 0 || size_t(numero) >= columnas.size() || numeros[size_t(numero)]) return false;
        numeros[size_t(numero)] = true;
        const bool texto = c.tipo == P::Texto || c.tipo == P::Memo;
        if (((c.tamano > 0 || c.decimal) && !c.mdb->is_fixed) || (texto && c.mdb->is_fixed)) return false;
        if (c.mdb->is_fixed) {
            const int bytes = c.tamano > 0 ? c.tamano : c.mdb->col_size;
            if (bytes > 0) fijas.emplace_back(c.mdb->fixed_offset, c.mdb->fixed_offset + bytes);
        } else {
            variables.push_back(c.mdb->var_col_num);
        }
    }
    if (variables.size() != tabla->num_var_cols) return false;
    std::sort(fijas.begin(), fijas.end());
    for (size_t i = 1; i < fijas.size(); ++i)
        if (fijas[i].first < fijas[i - 1].second) return false;
    std::sort(variables.begin(), variables.end());
    return std::adjacent_find(variables.begin(), variables.end()) == variables.end();
}

// Why a row is refused, the column it names ("": the row as a whole) and the number the reason
// says besides the row's.
struct Defecto {
    P::Fallo fallo = P::FilaIlegible;
    const char* columna = "";
    std::uint32_t numero = 0;
};

// What libmdb does not check of a row before it takes it apart (Jet 4 rows: the column count,
// the fixed part, the variable part with its list of where each value starts and its end, the
// list's count and the null mask): a column count between 1 and the table's, a list of variable
// values inside the row and in order, each fixed column inside the row's fixed part, each
// variable column's place below the row's count of them, each column's null flag inside the
// row's mask. In a Jet 4 row also what makes libmdb cut or empty a text without a word: the
// variable values begin where the fixed part ends and end where the row's data end, as Jet lays
// them one after the other (a start moved into a text loses its first letters), and a variable
// column whose null flag says empty holds nothing (libmdb would drop its text). Jet 3 keeps one
// byte per start and a table of jumps: only its size is bounded here. Nothing: the row is sound.
std::optional<Defecto> DefectoDeFila(MdbTableDef* tabla, const std::vector<Columna>& columnas, const unsigned char* fila, int tamano) {
    MdbHandle* mdb = tabla->entry->mdb;
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    const int cuenta = jet3 ? 1 : 2;
    const Defecto ilegible;
    if (tamano <= cuenta) return ilegible;
    const int columnasFila = jet3 ? fila[0] : U16(fila);
    if (columnasFila < 1 || columnasFila > int(tabla->num_cols)) return ilegible;
    const int mascara = (columnasFila + 7) / 8;
    const unsigned char* nulos = fila + tamano - mascara;
    int variablesFila = 0;
    int finFijas = tamano - mascara;
    // Where variable column k starts (k up to the row's count of them: the end of their data).
    const auto inicio = [&](int k) { return U16(fila + tamano - mascara - 4 - 2 * k); };
    if (tabla->num_var_cols > 0) {
        if (cuenta + mascara + (jet3 ? 1 : 2) > tamano) return ilegible;
        variablesFila = jet3 ? fila[tamano - mascara - 1] : U16(fila + tamano - mascara - 2);
        if (variablesFila > columnasFila) return ilegible;
        if (jet3) {
            finFijas = tamano - mascara - 1 - (variablesFila + 1);
        } else {
            const int lista = tamano - mascara - 2 - 2 * (variablesFila + 1);
            if (lista < cuenta) return ilegible;
            int antes = cuenta;
            for (int k = 0; k <= variablesFila; ++k) {
                const int desde = inicio(k);
                if (desde < antes || desde > lista) return ilegible;
                antes = desde;
            }
            finFijas = inicio(0);
        }
        if (finFijas < cuenta) return ilegible;
    }
    int fijas = 0;
    int finDeLasFijas = cuenta;
    const int fijasFila = columnasFila - variablesFila;
    for (const Columna& c : columnas) {
        if (c.mdb->is_fixed) {
            if (fijas++ >= fijasFila) continue;
            const int bytes = c.tamano > 0 ? c.tamano : c.mdb->col_size;
            if (c.mdb->fixed_offset < 0 || cuenta + c.mdb->fixed_offset + bytes > finFijas) return ilegible;
            finDeLasFijas = std::max(finDeLasFijas, cuenta + c.mdb->fixed_offset + bytes);
        } else if (int(c.mdb->var_col_num) >= variablesFila) {
            return ilegible;
        }
        if (c.mdb->col_num >= columnasFila) return ilegible;
    }
    if (jet3 || variablesFila == 0) return std::nullopt;
    // The text cut short is the first one or the last one.
    const auto variable = [&](unsigned k) {
        for (const Columna& c : columnas)
            if (!c.mdb->is_fixed && c.mdb->var_col_num == k) return Defecto{P::TextoIlegible, c.mdb->name};
        return ilegible;
    };
    if (inicio(0) != finDeLasFijas) return variable(0);
    if (inicio(variablesFila) != tamano - mascara - 2 - 2 * (variablesFila + 1)) return variable(unsigned(variablesFila - 1));
    for (const Columna& c : columnas) {
        const int k = int(c.mdb->var_col_num);
        const bool vacia = !(nulos[c.mdb->col_num / 8] & (1 << (c.mdb->col_num % 8)));
        if (!c.mdb->is_fixed && vacia && inicio(k + 1) > inicio(k)) return Defecto{P::VaciaConDatos, c.mdb->name};
    }
    return std::nullopt;
}

// Whether row `fila` of the data page in libmdb's buffer lies where a row may: at the place the
// page's list gives it (`marca`, its entry there: not a pointer to a row elsewhere), sharing no
// byte with a row of the page read before it (`ocupado`, to which it is added: two rows that share
// bytes would each read the other's), and sound as a row of `tabla` (DefectoDeFila). Its place is
// left in `inicio` and `fin`. Nothing: it may be fetched.
std::optional<Defecto> FilaEnSuSitio(MdbTableDef* tabla, const std::vector<Columna>& columnas, int fila, int marca,
                                     std::vector<std::pair<int, int>>& ocupado, int& inicio, int& fin) {
    MdbHandle* mdb = tabla->entry->mdb;
    const unsigned char* pagina = mdb->pg_buf;
    const int tamanoPagina = int(mdb->fmt->pg_size);
    if (!Lugar(pagina, tamanoPagina, mdb->fmt->row_count_offset, fila, inicio, fin) || (marca & kFilaRemitida)) return Defecto();
    for (const auto& [desde, hasta] : ocupado)
        if (inicio < hasta && desde < fin) return Defecto();
    ocupado.emplace_back(inicio, fin);
    return DefectoDeFila(tabla, columnas, pagina + inicio, fin - inicio);
}

// What the values of a row are read with: the file's pages for long values, and room for a text.
struct LecturaDeValores {
    Paginas& paginas;
    std::string texto;
    std::vector<unsigned char> memo;
};

// The values of the row that libmdb has just fetched, lying at `inicio` to `fin` of its page
// buffer, into the open 'F' frame, each checked whole before it goes: a fixed-size value of its
// type's size and inside the row, a Jet 4 text or memo inside the row and read whole (its
// long-value pages followed with every step checked). Nothing: all were sent; else the column whose
// value is damaged, and why.
std::optional<Defecto> EnviarValoresEnteros(const std::vector<Columna>& columnas, MdbHandle* mdb, int inicio, int fin,
                                            LecturaDeValores& lectura, Escritor& w) {
    const int tamanoPagina = int(mdb->fmt->pg_size);
    const int rco = mdb->fmt->row_count_offset;
    std::string& texto = lectura.texto;
    for (const Columna& c : columnas) {
        // libmdb leaves the fetched row in its page buffer and notes where each value lies.
        const int desde = c.mdb->cur_value_start;
        const int bytes = c.mdb->cur_value_len;
        const bool enLaFila = bytes == 0 || (desde >= inicio && bytes > 0 && desde + bytes <= fin);
        if (c.tamano > 0) {
            if (bytes == 0) {
                w.Byte(0);
            } else if (bytes != c.tamano || !enLaFila) {
                return Defecto{P::TamanoMalo, c.mdb->name};
            } else {
                w.Byte(1);
                w.Bytes(mdb->pg_buf + desde, size_t(bytes));
            }
        } else if (c.decimal) {
            if (bytes == 0) {
                w.Byte(0);
                continue;
            }
            if (bytes != kBytesDecimal || !enLaFila) return Defecto{P::TamanoMalo, c.mdb->name};
            // More figures than its column's precision: no Jet writes such a value.
            std::string cifras = CifrasDecimal(mdb->pg_buf + desde);
            if (cifras.size() > size_t(c.precision)) return Defecto{P::DecimalDeMasCifras, c.mdb->name, std::uint32_t(c.precision)};
            texto = Decimal(std::move(cifras), mdb->pg_buf[desde], c.escala);
            w.Byte(1);
            w.U32(std::uint32_t(texto.size()));
            w.Bytes(texto.data(), texto.size());
        } else if (c.jet4Texto) {
            // An empty value is stored as null: the old program kept no empty texts apart.
            if (bytes == 0) {
                w.Byte(0);
                continue;
            }
            const unsigned char* valor = mdb->pg_buf + desde;
            bool leido = enLaFila;
            if (leido && c.tipo == P::Memo) {
                leido = Memo(valor, size_t(bytes), lectura.paginas, tamanoPagina, rco, lectura.memo) &&
                        Jet4Texto(lectura.memo.data(), lectura.memo.size(), texto);
            } else if (leido) {
                leido = Jet4Texto(valor, size_t(bytes), texto);
            }
            if (!leido) return Defecto{P::TextoIlegible, c.mdb->name};
            if (texto.empty()) {
                w.Byte(0);
            } else {
                w.Byte(1);
                w.U32(std::uint32_t(texto.size()));
                w.Bytes(texto.data(), texto.size());
            }
        } else if (c.tamano < 0 || c.largo <= 0) {
            w.Byte(0);
        } else {
            const auto bytesTexto = std::min<std::uint32_t>(std::uint32_t(c.largo), P::MaxTexto);
            w.Byte(1);
            w.U32(bytesTexto);
            w.Bytes(c.texto.data(), bytesTexto);
        }
    }
    return std::nullopt;
}

// The rows of `tabla` as 'F' frames and 'Z'. False when the reading ends: the program is gone, or
// an 'X' said why the rows stop.
bool EnviarFilas(MdbTableDef* tabla, Paginas& paginas, Escritor& w) {
    MdbHandle* mdb = tabla->entry->mdb;
    const bool jet4 = mdb->f->jet_version != MDB_VER_JET3;
    const int n = int(tabla->num_cols);
    std::vector<Columna> columnas(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Columna& c = columnas[size_t(i)];
        c.mdb = static_cast<MdbColumn*>(g_ptr_array_index(tabla->columns, guint(i)));
        c.tipo = c.mdb->col_type;
        c.tamano = P::TamanoFijo(c.tipo);
        c.jet4Texto = jet4 && (c.tipo == P::Texto || c.tipo == P::Memo);
        c.decimal = c.tipo == P::Numerico;
        c.escala = EscalaDecimal(c.mdb);
        c.precision = PrecisionDecimal(c.mdb);
        // Fixed-size values, decimals and Jet 4 texts are read from the row after the fetch: no
        // text for them. The program refuses a type it does not read before any row.
        if (c.tamano != 0 || c.jet4Texto || c.decimal) continue;
        c.texto.assign(P::MaxTexto, '\0');
        mdb_bind_column(tabla, i + 1, c.texto.data(), &c.largo);
    }
    if (!DefinicionSana(tabla, columnas)) return w.Fallo(P::TablaIlegible);
    mdb_rewind_table(tabla);
    // libmdb reads no row of a table that declares none: it is told the largest count instead.
    const std::uint32_t declaradas = tabla->num_rows;
    tabla->num_rows = std::numeric_limits<unsigned int>::max();
    const int tamanoPagina = int(mdb->fmt->pg_size);
    const int rco = mdb->fmt->row_count_offset;
    std::uint32_t leidas = 0;
    LecturaDeValores lectura{paginas, {}, {}};
    std::vector<std::pair<int, int>> ocupado;
    // libmdb answers a page it cannot read as the end of the rows: a table that ends before the
    // rows its definition declares is damaged or cut short.
    while (mdb_read_next_dpg(tabla)) {
        const unsigned char* pagina = mdb->pg_buf;
        const int filasPagina = U16(pagina + rco);
        ocupado.clear();
        for (int fila = 0; fila < filasPagina; ++fila) {
            const int marca = rco + 2 + 2 * fila + 2 <= tamanoPagina ? U16(pagina + rco + 2 + 2 * fila) : 0;
            // A deleted row keeps its place in the page's list, marked: Access counts it no more.
            if (marca & kFilaBorrada) continue;
            // More live rows than the table declares: what the page claims beyond them is no data.
            if (leidas >= declaradas) return w.Fallo(P::FilasDeMas, leidas + 1, declaradas);
            int inicio = 0, fin = 0;
            if (const auto defecto = FilaEnSuSitio(tabla, columnas, fila, marca, ocupado, inicio, fin))
                return w.Fallo(defecto->fallo, leidas + 1, defecto->numero, defecto->columna);
            // A row libmdb cannot take apart it only warns of on the terminal: here it is damage.
            if (!mdb_read_row(tabla, unsigned(fila))) return w.Fallo(P::FilaIlegible, leidas + 1);
            ++leidas;
            w.Empezar(P::Fila);
            if (const auto defecto = EnviarValoresEnteros(columnas, mdb, inicio, fin, lectura, w))
                return w.Fallo(defecto->fallo, leidas, defecto->numero, defecto->columna);
            w.Terminar();
        }
    }
    if (leidas < declaradas) return w.Fallo(P::FilasDeMenos, leidas, declaradas);
    w.Empezar(P::FinTabla);
    w.U32(leidas);
    w.Terminar();
    return w.Enviar();
}

// The most resident memory the reader has held, in bytes. Not getrusage's peak: a process started
// by posix_spawn (or fork) and exec starts with its parent's, so a program that had used much
// memory would find every file's catalogue too large. The system keeps the reader's own (VmHWM),
// read without allocating: memory may be short by now.
std::size_t PicoResidente() {
    char estado[8192];
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    ssize_t n = 0;
    if (fd >= 0) {
        do n = read(fd, estado, sizeof estado - 1);
        while (n < 0 && errno == EINTR);
        close(fd);
    }
    estado[n > 0 ? n : 0] = '\0';
    const char* pico = std::strstr(estado, "\nVmHWM:");
    if (pico) return std::size_t(std::strtoull(pico + 7, nullptr, 10)) * 1024;
    // Without it, the peak the system gives, which is at least the reader's.
    rusage uso = {};
    return getrusage(RUSAGE_SELF, &uso) == 0 ? std::size_t(uso.ru_maxrss) * 1024 : 0;
}

// Whether the process has at some time held half of `memoria` (0: no bound, never).
bool MemoriaAgotada(std::size_t memoria) { return memoria > 0 && PicoResidente() > memoria / 2; }

MdbCatalogEntry* Buscar(MdbHandle* mdb, const std::string& nombre) {
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* entrada = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entrada->object_type == MDB_TABLE && nombre == entrada->object_name) return entrada;
    }
    return nullptr;
}

// Whether the columns libmdb read of a table's definition are such as a Jet file holds; else says
// why the reading stops. A column without a name is what the definition's entries and names give
// when its count of columns is not that of the columns it describes: libmdb reads them out of
// step then. A decimal's precision is at most 28, and its scale at most its precision.
bool ColumnasPosibles(MdbTableDef* tabla, Escritor& w) {
    for (guint i = 0; i < tabla->num_cols; ++i) {
        const auto* c = static_cast<MdbColumn*>(g_ptr_array_index(tabla->columns, i));
        if (c->name[0] == '\0') return w.Fallo(P::ColumnasDescuadradas, tabla->num_cols);
    }
    for (guint i = 0; i < tabla->num_cols; ++i) {
        const auto* c = static_cast<MdbColumn*>(g_ptr_array_index(tabla->columns, i));
        const int escala = EscalaDecimal(c), precision = PrecisionDecimal(c);
        if (c->col_type == P::Numerico && (precision > kMaxCifras || escala > precision))
            return w.Fallo(P::DecimalImposible, std::uint32_t(precision), std::uint32_t(escala), c->name);
    }
    return true;
}

// Answers one request. False when the reading ends (the program is gone, or the table stopped it).
bool Responder(MdbHandle* mdb, P::Peticion peticion, const std::string& nombre, Paginas& paginas, std::size_t memoria, Escritor& w) {
    MdbCatalogEntry* entrada = Buscar(mdb, nombre);
    MdbTableDef* tabla = entrada ? mdb_read_table(entrada) : nullptr;
    if (!tabla || !mdb_read_columns(tabla) || MemoriaAgotada(memoria)) {
        if (tabla) mdb_free_tabledef(tabla);
        return w.Fallo(P::TablaIlegible);
    }
    if (!ColumnasPosibles(tabla, w)) {
        mdb_free_tabledef(tabla);
        return false;
    }
    w.Empezar(P::Columnas);
    w.U32(tabla->num_rows);
    w.U16(tabla->num_cols);
    for (guint i = 0; i < tabla->num_cols; ++i) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(tabla->columns, i));
        w.Byte(unsigned(c->col_type));
        w.Texto(c->name);
    }
    w.Terminar();
    bool sigue = true;
    if (peticion == P::PideFilas) {
        // Every type of the table is one the program reads, or it refuses the table here.
        for (guint i = 0; i < tabla->num_cols; ++i)
            if (P::TamanoFijo(static_cast<MdbColumn*>(g_ptr_array_index(tabla->columns, i))->col_type) < 0) sigue = false;
        sigue = sigue ? EnviarFilas(tabla, paginas, w) : w.Enviar();
    } else {
        sigue = w.Enviar();
    }
    mdb_free_tabledef(tabla);
    return sigue;
}

// Says hello with the catalogue, or why the file cannot be read. Null when it cannot.
MdbHandle* Abrir(const char* ruta, std::size_t memoria, Escritor& w) {
    MdbHandle* mdb = mdb_open(ruta, MDB_NOFLAGS);
    if (!mdb) {
        w.Fallo(P::NoEsAccess);
        return nullptr;
    }
    // A Jet file is made of whole pages: one that is not was cut short.
    struct stat st = {};
    if (mdb->fmt->pg_size <= 0 || stat(ruta, &st) != 0 || st.st_size % mdb->fmt->pg_size != 0) {
        mdb_close(mdb);
        w.Fallo(P::PaginasSueltas);
        return nullptr;
    }
    mdb_set_boolean_fmt_numbers(mdb);
    mdb_set_bind_size(mdb, int(P::MaxTexto));
    if (!mdb_read_catalog(mdb, MDB_TABLE) || MemoriaAgotada(memoria)) {
        mdb_close(mdb);
        w.Fallo(P::SinCatalogo);
        return nullptr;
    }
    // Two tables read from one definition would bring one table's rows in as another's. The
    // catalogue's own definition is always page 2.
    std::map<unsigned long, std::string> definiciones = {{2, "MSysObjects"}};
    std::vector<const char*> nombres;
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* entrada = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entrada->object_type != MDB_TABLE) continue;
        const auto [otra, nueva] = definiciones.emplace(entrada->table_pg, entrada->object_name);
        if (!nueva && (otra->first != 2 || strcasecmp(entrada->object_name, "MSysObjects") != 0)) {
            // Said before the catalogue, which holds the name, goes.
            w.Fallo(P::CatalogoDoble, 0, 0, entrada->object_name);
            mdb_close(mdb);
            return nullptr;
        }
        nombres.push_back(entrada->object_name);
    }
    w.Empezar(P::Hola);
    w.Byte(mdb->f->jet_version == MDB_VER_JET3 ? 0 : mdb->f->jet_version == MDB_VER_JET4 ? 1 : 2);
    w.U16(unsigned(std::min<size_t>(nombres.size(), 0xffff)));
    for (size_t i = 0; i < nombres.size() && i < 0xffff; ++i) w.Texto(nombres[i]);
    w.Terminar();
    if (!w.Enviar()) {
        mdb_close(mdb);
        return nullptr;
    }
    return mdb;
}

}  // namespace

void Servir(const char* ruta, int entrada, int salida, std::size_t memoria) {
    Escritor w(salida);
    MdbHandle* mdb = Abrir(ruta, memoria, w);
    if (!mdb) return;
    Paginas paginas(ruta, int(mdb->fmt->pg_size));
    for (;;) {
        unsigned char cabecera[3];
        if (!LeerTodo(entrada, cabecera, sizeof cabecera)) break;
        std::string nombre(size_t(cabecera[1] | (cabecera[2] << 8)), '\0');
        if (!LeerTodo(entrada, nombre.data(), nombre.size())) break;
        const auto peticion = P::Peticion(cabecera[0]);
        if (peticion != P::PideColumnas && peticion != P::PideFilas) break;
        if (!Responder(mdb, peticion, nombre, paginas, memoria, w)) break;
    }
    mdb_close(mdb);
}

}  // namespace LectorMdb
