#include "ArchivosProtegidos.h"

#include "ModBD.h"
#include "ProgramFolder.h"
#include "RegularFile.h"
#include "SettingsStore.h"
#include "data/db/DbConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace ArchivosProtegidos {

namespace {

const QString kBaseDeDatos = QStringLiteral("es la propia base de datos");

struct Resolucion {
    QString ruta;
    bool sinSalida = false;  // the system cannot resolve it
};

// How many links the system follows in one path before it gives up (ELOOP).
constexpr int kEnlacesQueSigue = 40;

std::optional<QString> RealDelSistema(const QString& ruta, int& error) {
    char* real = ::realpath(QFile::encodeName(ruta).constData(), nullptr);
    error = real ? 0 : errno;
    if (!real) return std::nullopt;
    const QString out = QFile::decodeName(real);
    std::free(real);
    return out;
}

// Where a write to a path lands, resolved by the system itself (realpath), so that the check and
// the write follow the same links. A link to a file not made yet leads to where a write creates
// it; a path of nothing yet is named through the real path of its folder. A path the system
// cannot resolve (more links on its way than it follows, or links that lead back to themselves)
// is marked: no write reaches anything through it, and none is tried.
Resolucion Resolver(const QString& ruta) {
    QString actual = QFileInfo(ruta).absoluteFilePath();
    for (int saltos = 0;; ++saltos) {
        int error = 0;
        if (const std::optional<QString> real = RealDelSistema(actual, error)) return {*real};
        if (error == ELOOP) return {actual, true};
        const QFileInfo f(actual);
        if (error == ENOENT && f.isSymLink()) {
            if (saltos >= kEnlacesQueSigue) return {actual, true};
            actual = f.symLinkTarget();
            continue;
        }
        const QString carpeta = f.absolutePath();
        if (const std::optional<QString> real = RealDelSistema(carpeta, error)) return {*real + QLatin1Char('/') + f.fileName()};
        if (error == ELOOP) return {actual, true};
        return {QDir::cleanPath(carpeta) + QLatin1Char('/') + f.fileName()};
    }
}

struct Protegido {
    QString ruta;  // as RutaReal gives it
    QString motivo;
};

// What SQLite keeps beside a database while it writes, under the database's name and a suffix.
const struct {
    const char* sufijo;
    const char* motivo;
} kCompaneros[] = {
    {"-journal", "es el diario de la base de datos"},
    {"-wal", "es el diario WAL de la base de datos"},
    {"-shm", "es el índice de memoria compartida de la base de datos"},
};

// The databases the program works on: the one open now and the one the settings name. SQLite names
// its journal after the path it was given or after the file that path leads to, so both count.
QList<Protegido> BasesDeDatos() {
    QStringList rutas;
    if (Conexion().IsOpen() && !Conexion().Path().isEmpty()) rutas << Conexion().Path();
    rutas << ModBD::RutaBaseDeDatos();
    QList<Protegido> out;
    for (const QString& r : std::as_const(rutas)) {
        for (const QString& base : {QFileInfo(r).absoluteFilePath(), RutaReal(r)}) {
            out << Protegido{RutaReal(base), kBaseDeDatos};
            for (const auto& c : kCompaneros) out << Protegido{RutaReal(base + QLatin1String(c.sufijo)), QString::fromUtf8(c.motivo)};
        }
    }
    return out;
}

QString CarpetaReal(const QString& carpeta) {
    const QString real = QFileInfo(carpeta).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath()) : real;
}

bool EsConfiguracion(const QFileInfo& destino) {
    return destino.absolutePath() == CarpetaReal(SettingsStore::folder()) &&
           destino.fileName().endsWith(QLatin1String(".ini"), Qt::CaseInsensitive);
}

// The files the program keeps in its own folder beside the database, by name: the daily error
// logs, the upgrades' dump logs and the first generation's database, which its import reads.
const struct {
    const char* nombre;  // a pattern, without regard to case
    const char* motivo;
} kDelPrograma[] = {
    {"^ErrLog_\\d{8}\\.txt$", "es el registro de errores del programa"},
    {"^Volcado\\d{6}\\.log$", "es el registro de volcado de una actualización de la base de datos"},
    {"^VMDB\\.mdb$", "es la base de datos de la versión 1.1 del programa"},
};

// What a file of the program folder is, or "" when it is none of them.
QString MotivoDelPrograma(const QFileInfo& destino) {
    if (destino.absolutePath() != CarpetaReal(ProgramFolder::path())) return QString();
    for (const auto& p : kDelPrograma)
        if (QRegularExpression(QString::fromLatin1(p.nombre), QRegularExpression::CaseInsensitiveOption)
                .match(destino.fileName())
                .hasMatch())
            return QString::fromUtf8(p.motivo);
    return QString();
}

struct Identidad {
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    bool operator==(const Identidad&) const = default;
};

// The file a path leads to, or nothing when there is none.
std::optional<Identidad> IdentidadDe(const QString& ruta) {
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Identidad{st.st_dev, st.st_ino};
}

// Every existing file a target must not be, with what it is: the databases and their companions,
// the settings files, the program's own files of its folder and what the process holds open.
QString MotivoPorIdentidad(const Identidad& destino, const QList<Protegido>& bases) {
    for (const Protegido& p : bases)
        if (IdentidadDe(p.ruta) == destino) return p.motivo;
    const QDir configuracion(SettingsStore::folder());
    for (const QFileInfo& f : configuracion.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (EsConfiguracion(QFileInfo(RutaReal(f.absoluteFilePath()))) && IdentidadDe(f.absoluteFilePath()) == destino)
            return QStringLiteral("es un archivo de configuración del programa");
    const QDir programa(ProgramFolder::path());
    for (const QFileInfo& f : programa.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (IdentidadDe(f.absoluteFilePath()) == destino)
            if (const QString motivo = MotivoDelPrograma(QFileInfo(RutaReal(f.absoluteFilePath()))); !motivo.isEmpty()) return motivo;
    // Each descriptor of the process leads to the file it holds open, even under another name.
    const QDir abiertos(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : abiertos.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (IdentidadDe(abiertos.filePath(fd)) == destino) return QStringLiteral("es un archivo que el programa tiene abierto");
    return QString();
}

}  // namespace

QString RutaReal(const QString& ruta) { return Resolver(ruta).ruta; }

QString Motivo(const QString& ruta) {
    if (ruta.isEmpty()) return QString();
    const Resolucion resuelta = Resolver(ruta);
    if (resuelta.sinSalida)
        return QStringLiteral("es un enlace simbólico que el sistema no puede seguir (más de ") + QString::number(kEnlacesQueSigue) +
               QStringLiteral(" enlaces seguidos, o enlaces que vuelven sobre sí mismos)");
    const QString real = resuelta.ruta;
    const QList<Protegido> bases = BasesDeDatos();
    for (const Protegido& p : bases)
        if (p.ruta == real) return p.motivo;
    const QFileInfo destino(real);
    if (EsConfiguracion(destino)) return QStringLiteral("es un archivo de configuración del programa");
    if (const QString motivo = MotivoDelPrograma(destino); !motivo.isEmpty()) return motivo;
    if (const std::optional<Identidad> id = IdentidadDe(real)) return MotivoPorIdentidad(*id, bases);
    return NoEsArchivo(real);
}

QString NoEsArchivo(const QString& ruta) { return RegularFile::notRegularReason(ruta); }

QString MotivoCarpeta(const QString& ruta) {
    if (ruta.isEmpty()) return QString();
    const QFileInfo carpeta(QFileInfo(ruta).absolutePath());
    const QString nombre = QDir::toNativeSeparators(carpeta.filePath());
    if (!carpeta.exists()) return QStringLiteral("la carpeta '") + nombre + QStringLiteral("' no existe");
    if (!carpeta.isDir()) return QLatin1Char('\'') + nombre + QStringLiteral("' no es una carpeta");
    return QString();
}

}  // namespace ArchivosProtegidos
