#include "SqliteStatement.h"

#include <fcntl.h>
#include <cerrno>
#include <mutex>

namespace {

// The engine's own way to open a file, which the hook below passes every opening on to.
using AbrirDelMotor = int (*)(const char*, int, int);
AbrirDelMotor g_abrir = nullptr;

// The last file the engine could not make on this thread, and the system's errno for it.
struct Rechazo {
    QByteArray ruta;
    int error = 0;
};
thread_local Rechazo t_rechazo;

int Abrir(const char* ruta, int flags, int modo) {
    const int fd = g_abrir(ruta, flags, modo);
    if (flags & O_CREAT) {
        const int error = errno;
        if (fd < 0) t_rechazo = {QByteArray(ruta), error};
        else if (t_rechazo.ruta == ruta) t_rechazo = {};
        errno = error;
    }
    return fd;
}

// The engine lets a program stand in for the system calls of its file layer, before any
// connection is open: the hook notes why a file could not be made, and changes nothing else.
void InstalarAbrir() {
    static std::once_flag hecho;
    std::call_once(hecho, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall) return;
        const sqlite3_syscall_ptr propia = vfs->xGetSystemCall(vfs, "open");
        if (!propia) return;
        g_abrir = reinterpret_cast<AbrirDelMotor>(propia);
        if (vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&Abrir)) != SQLITE_OK) g_abrir = nullptr;
    });
}

}  // namespace

int RechazoAlCrear(const QByteArray& path) { return t_rechazo.ruta == path ? t_rechazo.error : 0; }

int OpenSqlite(const char* path, int flags, SqliteHandle& handle) {
    InstalarAbrir();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path, &db, flags, nullptr);
    handle.reset(db);
    return rc;
}

QStringList SqliteStatement::InsertsInto() const {
    QStringList tablas;
    if (!m_st) return tablas;
    // The engine names, to an authorizer and while it prepares, every table a statement adds rows
    // to. The statement is prepared again for that, and the authorizer goes with the copy: the
    // connection has none of its own, and its other statements are only prepared again, as they
    // would be after any change of the schema.
    sqlite3* db = Connection();
    const auto anotar = [](void* lista, int accion, const char* tabla, const char*, const char*, const char*) {
        if (accion == SQLITE_INSERT && tabla) static_cast<QStringList*>(lista)->append(QString::fromUtf8(tabla));
        return SQLITE_OK;
    };
    sqlite3_set_authorizer(db, anotar, &tablas);
    SqliteStatement copia;
    copia.Prepare(db, Sql());
    sqlite3_set_authorizer(db, nullptr, nullptr);
    return tablas;
}
