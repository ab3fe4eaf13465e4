/*
 * Makes a file unwritable while the object lives, in one of two ways. When ComoSePueda allows it
 * and the process is root, the file's folder gets a read-only bind mount over itself. Otherwise
 * the file is set to 0444 and the thread drops the capabilities that let it write past
 * permissions. The destructor removes the mount, restores the saved capabilities and leaves the
 * file at 0600. ok() checks the result, and sistema() reports the errno a write now gets.
 */
#include "ArchivoSoloLectura.h"

#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>

ArchivoSoloLectura::ArchivoSoloLectura(const QString& ruta, Como como)
    : m_ruta(ruta), m_carpeta(QFile::encodeName(QFileInfo(ruta).absolutePath())) {
    // If the mount works, permissions and capabilities are left alone; a non-root process or a
    // refused mount goes on to the permissions path.
    if (como == Como::ComoSePueda && ::geteuid() == 0 && montar()) return;
    QFile::setPermissions(m_ruta, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // If capabilities cannot be read, only the 0444 mode stands, and m_sinPrivilegio stays false,
    // so the destructor restores nothing.
    if (::syscall(SYS_capget, &m_cabecera, m_guardadas) != 0) return;
    __user_cap_data_struct menos[2] = {m_guardadas[0], m_guardadas[1]};
    // Only the effective bits of the first word are cleared; the permitted set is kept, so the
    // saved set can be raised again later.
    menos[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    m_sinPrivilegio = ::syscall(SYS_capset, &m_cabecera, menos) == 0;
}

ArchivoSoloLectura::~ArchivoSoloLectura() {
    desmontar();
    if (m_sinPrivilegio) ::syscall(SYS_capset, &m_cabecera, m_guardadas);
    QFile::setPermissions(m_ruta, QFile::ReadOwner | QFile::WriteOwner);
}

bool ArchivoSoloLectura::montar() {
    if (::mount(m_carpeta.constData(), m_carpeta.constData(), nullptr, MS_BIND, nullptr) != 0) return false;
    m_montada = true;
    // The bind is made first and then remounted read-only; if the remount fails, the bind is
    // undone so no mount is left.
    if (::mount(nullptr, m_carpeta.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) return true;
    desmontar();
    return false;
}

void ArchivoSoloLectura::desmontar() {
    // MNT_DETACH detaches the mount even while files under it are still open.
    if (m_montada) ::umount2(m_carpeta.constData(), MNT_DETACH);
    m_montada = false;
}

bool ArchivoSoloLectura::ok() const {
    QFile f(m_ruta);
    // A missing file counts as not read-only.
    return f.exists() && !f.open(QIODevice::ReadWrite);
}

int ArchivoSoloLectura::sistema() const { return m_montada ? EROFS : EACCES; }

void ArchivoSoloLectura::DarPermiso() {
    desmontar();
    QFile::setPermissions(m_ruta, QFile::ReadOwner | QFile::WriteOwner);
}
