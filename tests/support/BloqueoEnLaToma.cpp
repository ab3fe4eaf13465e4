#include "BloqueoEnLaToma.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <optional>

namespace {

// The stand-in and what it knows; made once, and kept for the connections opened through it.
struct Estado {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods metodos{};
    QString ruta;  // the watched file, its folder resolved
    std::atomic<bool> activo{false};
    std::atomic<bool> contando{false};
    std::atomic<int> objetivo{0};
    std::atomic<int> tomas{0};
    std::atomic<bool> tomado{false};
    std::atomic<bool> llegado{false};
    std::atomic<bool> grabar{false};
    QMutex mutex;                   // guards estados and abiertos
    QList<QByteArray> estados;      // the file after each transaction that wrote it, in order
    QList<sqlite3_file*> abiertos;  // the watched file as each connection opened it
};

Estado& estado() {
    static Estado* e = new Estado();
    return *e;
}

// The file as the stand-in opens it: its own part, then the real layer's file.
struct Archivo {
    sqlite3_file base;
    bool vigilado;  // the watched database file
    bool escrito;   // written since the transaction began
    int nivel;      // the lock it holds

    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

Archivo* A(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f); }
sqlite3_file* R(sqlite3_file* f) { return A(f)->real(); }

QString Resuelta(const QString& ruta) {
    const QFileInfo fi(ruta);
    const QString carpeta = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return (carpeta.isEmpty() ? fi.absolutePath() : carpeta) + QLatin1Char('/') + fi.fileName();
}

// The file's bytes, read through a connection's own descriptor: a descriptor of its own, once
// closed, would drop the locks the process holds on the file.
std::optional<QByteArray> Leer(sqlite3_file* f) {
    sqlite3_file* r = R(f);
    sqlite3_int64 tamano = 0;
    if (r->pMethods->xFileSize(r, &tamano) != SQLITE_OK) return std::nullopt;
    QByteArray bytes(qsizetype(tamano), '\0');
    if (tamano > 0 && r->pMethods->xRead(r, bytes.data(), int(tamano), 0) != SQLITE_OK) return std::nullopt;
    return bytes;
}

// The file as the committed transaction left it.
void Anotar(sqlite3_file* f) {
    const std::optional<QByteArray> bytes = Leer(f);
    if (!bytes) return;
    QMutexLocker l(&estado().mutex);
    estado().estados << *bytes;
}

int xClose(sqlite3_file* f) {
    if (A(f)->vigilado) {
        QMutexLocker l(&estado().mutex);
        estado().abiertos.removeOne(f);
    }
    return R(f)->pMethods->xClose(R(f));
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 d) { return R(f)->pMethods->xRead(R(f), p, n, d); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 d) {
    A(f)->escrito = true;
    return R(f)->pMethods->xWrite(R(f), p, n, d);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 n) {
    A(f)->escrito = true;
    return R(f)->pMethods->xTruncate(R(f), n);
}
int xSync(sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); }

int xLock(sqlite3_file* f, int nivel) {
    Estado& e = estado();
    if (A(f)->vigilado && e.activo && e.contando) {
        if (e.tomado) return SQLITE_BUSY;
        if (++e.tomas == e.objetivo) {
            e.tomado = true;
            e.llegado = true;
            return SQLITE_BUSY;
        }
    }
    const int rc = R(f)->pMethods->xLock(R(f), nivel);
    if (rc == SQLITE_OK) A(f)->nivel = nivel;
    return rc;
}

int xUnlock(sqlite3_file* f, int nivel) {
    Archivo* a = A(f);
    // A transaction that wrote has ended (committed, its journal gone, or rolled back).
    if (a->vigilado && a->nivel == SQLITE_LOCK_EXCLUSIVE && nivel < SQLITE_LOCK_EXCLUSIVE && a->escrito) {
        if (estado().grabar) Anotar(f);
        a->escrito = false;
    }
    const int rc = R(f)->pMethods->xUnlock(R(f), nivel);
    if (rc == SQLITE_OK) a->nivel = nivel;
    return rc;
}

int xCheckReservedLock(sqlite3_file* f, int* fuera) {
    // The other program holds at least the lock that reserves the file for its writer.
    if (A(f)->vigilado && estado().tomado) {
        *fuera = 1;
        return SQLITE_OK;
    }
    return R(f)->pMethods->xCheckReservedLock(R(f), fuera);
}

int xFileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
int xShmMap(sqlite3_file* f, int i, int n, int w, void volatile** p) {
    sqlite3_file* r = R(f);
    return r->pMethods->iVersion >= 2 ? r->pMethods->xShmMap(r, i, n, w, p) : SQLITE_IOERR;
}
int xShmLock(sqlite3_file* f, int o, int n, int flags) {
    sqlite3_file* r = R(f);
    return r->pMethods->iVersion >= 2 ? r->pMethods->xShmLock(r, o, n, flags) : SQLITE_IOERR;
}
void xShmBarrier(sqlite3_file* f) {
    sqlite3_file* r = R(f);
    if (r->pMethods->iVersion >= 2) r->pMethods->xShmBarrier(r);
}
int xShmUnmap(sqlite3_file* f, int borrar) {
    sqlite3_file* r = R(f);
    return r->pMethods->iVersion >= 2 ? r->pMethods->xShmUnmap(r, borrar) : SQLITE_OK;
}
int xFetch(sqlite3_file* f, sqlite3_int64 d, int n, void** p) {
    sqlite3_file* r = R(f);
    if (r->pMethods->iVersion >= 3) return r->pMethods->xFetch(r, d, n, p);
    *p = nullptr;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 d, void* p) {
    sqlite3_file* r = R(f);
    return r->pMethods->iVersion >= 3 ? r->pMethods->xUnfetch(r, d, p) : SQLITE_OK;
}

int xOpen(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida) {
    Estado& e = estado();
    Archivo* a = A(f);
    a->base.pMethods = nullptr;
    a->vigilado = false;
    a->escrito = false;
    a->nivel = SQLITE_LOCK_NONE;
    const int rc = e.real->xOpen(e.real, nombre, a->real(), flags, salida);
    // The engine closes a file whose methods are set, also after a failed open.
    if (a->real()->pMethods) {
        a->base.pMethods = &e.metodos;
        a->vigilado = (flags & SQLITE_OPEN_MAIN_DB) && nombre && Resuelta(QString::fromUtf8(nombre)) == e.ruta;
        if (a->vigilado) {
            QMutexLocker l(&e.mutex);
            e.abiertos << f;
        }
    }
    return rc;
}

}  // namespace

BloqueoEnLaToma::BloqueoEnLaToma(const QString& ruta) {
    Estado& e = estado();
    EXPECT_FALSE(e.activo) << "one at a time";
    if (!e.real) {
        e.real = sqlite3_vfs_find(nullptr);
        e.vfs = *e.real;
        e.vfs.zName = "bloqueo-en-la-toma";
        e.vfs.pNext = nullptr;
        e.vfs.szOsFile = int(sizeof(Archivo)) + e.real->szOsFile;
        e.vfs.xOpen = xOpen;
        e.metodos = sqlite3_io_methods{3,
                                       xClose,
                                       xRead,
                                       xWrite,
                                       xTruncate,
                                       xSync,
                                       xFileSize,
                                       xLock,
                                       xUnlock,
                                       xCheckReservedLock,
                                       xFileControl,
                                       xSectorSize,
                                       xDeviceCharacteristics,
                                       xShmMap,
                                       xShmLock,
                                       xShmBarrier,
                                       xShmUnmap,
                                       xFetch,
                                       xUnfetch};
    }
    e.ruta = Resuelta(ruta);
    e.objetivo = 0;
    e.contando = false;
    e.tomas = 0;
    e.tomado = false;
    e.llegado = false;
    e.grabar = false;
    e.estados.clear();
    e.activo = true;
    EXPECT_EQ(sqlite3_vfs_register(&e.vfs, 1), SQLITE_OK);
}

BloqueoEnLaToma::~BloqueoEnLaToma() {
    Estado& e = estado();
    e.activo = false;
    e.tomado = false;
    // The real layer is the default again; connections opened through the stand-in keep it.
    sqlite3_vfs_register(e.real, 1);
}

void BloqueoEnLaToma::Armar(int n) {
    Estado& e = estado();
    e.tomado = false;
    e.llegado = false;
    e.tomas = 0;
    e.objetivo = n;
    e.contando = true;
}

void BloqueoEnLaToma::Desarmar() {
    estado().contando = false;
    estado().tomado = false;
}

int BloqueoEnLaToma::Tomas() const { return estado().tomas; }
QByteArray BloqueoEnLaToma::Ahora() const {
    {
        QMutexLocker l(&estado().mutex);
        if (!estado().abiertos.isEmpty())
            if (const std::optional<QByteArray> bytes = Leer(estado().abiertos.constLast())) return *bytes;
    }
    // No connection holds it open: no lock of the process is on it to drop.
    QFile f(estado().ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool BloqueoEnLaToma::Llegado() const { return estado().llegado; }
void BloqueoEnLaToma::Soltar() { estado().tomado = false; }

void BloqueoEnLaToma::Grabar(bool grabar) { estado().grabar = grabar; }

QList<QByteArray> BloqueoEnLaToma::Estados() const {
    QMutexLocker l(&estado().mutex);
    return estado().estados;
}
