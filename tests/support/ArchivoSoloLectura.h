#pragma once
// A database file that cannot be written, as a user's file without the permission to write it: a
// read-only bind mount of its folder, which not even root writes through, where one can be made
// (root outside a container); else the file's own permissions, which root is made to keep too, by
// giving up in this thread the rights that let it write past them. Undone when the object goes.
// DarPermiso() makes the file writable while the object lives, as the user who gives the
// permission: the mount goes, or the file may be written by its owner.
//
// Built with Como::SusPermisos, only the file's own permissions stand in the way (0444, as a user
// makes a file read-only with chmod), and its folder can still be written.

#include <QByteArray>
#include <QString>

#include <linux/capability.h>

class ArchivoSoloLectura {
public:
    enum class Como { ComoSePueda, SusPermisos };
    explicit ArchivoSoloLectura(const QString& ruta, Como como = Como::ComoSePueda);
    ~ArchivoSoloLectura();
    ArchivoSoloLectura(const ArchivoSoloLectura&) = delete;
    ArchivoSoloLectura& operator=(const ArchivoSoloLectura&) = delete;

    // Whether the file can no longer be opened for writing.
    bool ok() const;
    // What the system answers a write of the file: EROFS through the read-only mount, EACCES
    // through the file's permissions (the words the user reads differ).
    int sistema() const;
    void DarPermiso();

private:
    bool montar();
    void desmontar();

    QString m_ruta;
    QByteArray m_carpeta;
    bool m_montada = false;
    bool m_sinPrivilegio = false;
    __user_cap_header_struct m_cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_guardadas[2]{};
};
