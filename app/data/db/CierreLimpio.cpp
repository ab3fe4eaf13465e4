#include "CierreLimpio.h"

#include "RegularFile.h"
#include "SettingsStore.h"
#include "VbError.h"

#include <sys/stat.h>
#include <QDateTime>
#include <QFile>
#include <QStringList>

namespace CierreLimpio {

namespace {

const QString kArchivo = QStringLiteral("Velmora Cierres");
const QString kSeccion = QStringLiteral("Cierres");

// A note taken within this time of the file's last write cannot tell that write from one made a
// moment later by another program in the same timestamp tick (network and FAT file systems count
// whole seconds): such a file is checked whole.
constexpr qint64 kMargenNs = 3'000'000'000;

}  // namespace

QString Archivo() { return kArchivo; }

QString Estado(const QString& ruta) {
    // Only a regular file is opened: a pipe put in the database's place would hold the open, and
    // the close of the program with it, for ever.
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return QString();
    const RegularFile::Contents inicio = RegularFile::readStart(ruta, 100);
    if (inicio.status != RegularFile::Status::Ok) return QString();
    const QByteArray& cabecera = inicio.bytes;
    if (cabecera.size() < 100 || !cabecera.startsWith("SQLite format 3")) return QString();
    const auto* b = reinterpret_cast<const unsigned char*>(cabecera.constData());
    const quint32 contador = (quint32(b[24]) << 24) | (quint32(b[25]) << 16) | (quint32(b[26]) << 8) | quint32(b[27]);
    const qint64 mtime = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return QStringList{QString::number(quint64(st.st_dev)), QString::number(quint64(st.st_ino)), QString::number(qint64(st.st_size)),
                       QString::number(mtime), QString::number(contador)}
        .join(QLatin1Char(' '));
}

void Anotar(const QString& rutaAbsoluta) {
    try {
        const QString estado = Estado(rutaAbsoluta);
        if (estado.isEmpty() || QFile::exists(rutaAbsoluta + QStringLiteral("-journal")) ||
            QFile::exists(rutaAbsoluta + QStringLiteral("-wal"))) {
            SettingsStore::DeleteSetting(kArchivo, kSeccion, rutaAbsoluta);
            return;
        }
        const qint64 ahora = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
        // The path is part of the value too: keys of the settings store compare case-blind.
        SettingsStore::SaveSetting(kArchivo, kSeccion, rutaAbsoluta,
                                   estado + QLatin1Char(' ') + QString::number(ahora) + QLatin1Char(' ') + rutaAbsoluta);
    } catch (const VbError&) {
    }
}

void Olvidar(const QString& rutaAbsoluta) {
    try {
        if (!SettingsStore::GetSetting(kArchivo, kSeccion, rutaAbsoluta).isEmpty())
            SettingsStore::DeleteSetting(kArchivo, kSeccion, rutaAbsoluta);
    } catch (const VbError&) {
    }
}

bool SinCambios(const QString& rutaAbsoluta) {
    QString nota;
    try {
        nota = SettingsStore::GetSetting(kArchivo, kSeccion, rutaAbsoluta);
    } catch (const VbError&) {
        return false;
    }
    // device inode size mtime counter noted-at path
    const QStringList partes = nota.split(QLatin1Char(' '));
    if (partes.size() < 7) return false;
    if (partes.mid(6).join(QLatin1Char(' ')) != rutaAbsoluta) return false;
    const QString estado = Estado(rutaAbsoluta);
    if (estado.isEmpty() || estado != partes.mid(0, 5).join(QLatin1Char(' '))) return false;
    bool ok1 = false, ok2 = false;
    const qint64 mtime = partes[3].toLongLong(&ok1);
    const qint64 anotado = partes[5].toLongLong(&ok2);
    return ok1 && ok2 && anotado - mtime > kMargenNs;
}

}  // namespace CierreLimpio
