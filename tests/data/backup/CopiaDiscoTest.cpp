// A backup or a restore that the disk refuses says why in Spanish, as the database's own disk
// errors do (never the system's English words), and leaves the old archive or the database as
// they were.

#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "TestDatabase.h"
#include "TextosDisco.h"
#include "VbError.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/DbConnection.h"
#include "data/db/SqliteResult.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

// A folder that cannot be written: a read-only bind mount over itself where one can be made,
// else its permissions, which root is made to keep too (for a while, in this thread).
class CarpetaSoloLectura {
public:
    explicit CarpetaSoloLectura(const QString& carpeta) : m_carpeta(QFile::encodeName(carpeta)) {
        if (::mount(m_carpeta.constData(), m_carpeta.constData(), nullptr, MS_BIND, nullptr) == 0) {
            m_montado = true;
            if (::mount(nullptr, m_carpeta.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) return;
            ::umount2(m_carpeta.constData(), MNT_DETACH);
            m_montado = false;
        }
        m_permisos = QFile::permissions(carpeta);
        QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::ExeOwner);
        if (::syscall(SYS_capget, &m_cabecera, m_guardadas) != 0) return;
        __user_cap_data_struct menos[2] = {m_guardadas[0], m_guardadas[1]};
        menos[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_sinPrivilegio = ::syscall(SYS_capset, &m_cabecera, menos) == 0;
    }
    ~CarpetaSoloLectura() {
        if (m_montado) ::umount2(m_carpeta.constData(), MNT_DETACH);
        if (m_sinPrivilegio) ::syscall(SYS_capset, &m_cabecera, m_guardadas);
        if (!m_montado) QFile::setPermissions(QFile::decodeName(m_carpeta), m_permisos);
    }
    CarpetaSoloLectura(const CarpetaSoloLectura&) = delete;
    CarpetaSoloLectura& operator=(const CarpetaSoloLectura&) = delete;
    // What the system answers a write there: the mount is a read-only disk, the permissions a
    // permission (the user reads different words for each).
    int sistema() const { return m_montado ? EROFS : EACCES; }

private:
    QByteArray m_carpeta;
    bool m_montado = false;
    QFileDevice::Permissions m_permisos;
    __user_cap_header_struct m_cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_guardadas[2]{};
    bool m_sinPrivilegio = false;
};

qint32 errorDe(const std::function<void()>& llamada, QString* descripcion) {
    try {
        llamada();
    } catch (const VbError& e) {
        *descripcion = e.description();
        return e.number();
    }
    return 0;
}

// Entries whose notes do not compress, so that the archive is larger than a small disk.
void llenar(TestDatabase& db) {
    db.addAccount(QStringLiteral("CAJA"));
    Conexion().Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO APUNTES (FechaAPU, ConceptoAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
                       "SELECT '2024-01-01', 'TRASPASO', 0, 2024, hex(randomblob(100)), 'CAJA' FROM n"));
}

const QString kCopia = QStringLiteral("la copia de seguridad");

void sinIngles(const QString& descripcion) {
    for (const int codigo : {ENOSPC, EROFS, EACCES, EPERM, EIO})
        EXPECT_FALSE(descripcion.contains(QString::fromLocal8Bit(std::strerror(codigo)))) << descripcion.toStdString();
}

}  // namespace

// The disk of the archive's folder fills up, or fails, at once or halfway through the archive.
TEST(CopiaDiscoTest, ABackupTheDiskRefusesSaysSoInSpanishAndKeepsTheOldArchive) {
    const struct {
        int error;
        qint32 numero;
        long long permitidos;
    } casos[] = {{ENOSPC, ErrNum::DatabaseFull, 0},
                 {ENOSPC, ErrNum::DatabaseFull, 30000},
                 {EIO, ErrNum::DatabaseDiskError, 0},
                 {EIO, ErrNum::DatabaseDiskError, 30000}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(std::strerror(c.error)) + " after " + std::to_string(c.permitidos) + " bytes");
        TestDatabase db;
        QTemporaryDir carpeta;
        const QString archivo = carpeta.filePath(QStringLiteral("copia.bak"));
        CopiaSeguridad::Crear(Conexion(), archivo, QStringLiteral("VMDB2.mdb"));
        const QByteArray antigua = ReadWholeFile(archivo);
        llenar(db);

        QString descripcion;
        {
            DiscoQueFalla disco(carpeta.path(), c.permitidos, c.error);
            EXPECT_EQ(errorDe([&] { CopiaSeguridad::Crear(Conexion(), archivo, QStringLiteral("VMDB2.mdb")); }, &descripcion),
                      ErrNum::PathFileAccess);
            EXPECT_GT(disco.rechazos(), 0);
        }
        EXPECT_TRUE(descripcion.contains(TextoDiscoEsperado(c.numero, archivo, kCopia))) << descripcion.toStdString();
        sinIngles(descripcion);
        EXPECT_EQ(ReadWholeFile(archivo), antigua);
        EXPECT_EQ(FilesBelow(carpeta.path()), QStringList{"copia.bak"});
    }
}

// The snapshot of the database is written in the temporary folder: a refusal there names that
// folder, and nothing of the backup is left.
TEST(CopiaDiscoTest, ASnapshotTheTemporaryFolderRefusesSaysSoInSpanish) {
    const struct {
        int error;
        QString motivo;
    } casos[] = {
        {ENOSPC, QStringLiteral("No queda espacio libre en el disco de la carpeta temporal ") + QDir::toNativeSeparators(QDir::tempPath()) +
                     QStringLiteral(". Libere espacio en ese disco y vuelva a intentarlo.")},
        {EIO, QStringLiteral("El disco de la carpeta temporal ") + QDir::toNativeSeparators(QDir::tempPath()) +
                  QStringLiteral(" ha dado un error de lectura o escritura. Compruebe el disco y vuelva a intentarlo.")}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::strerror(c.error));
        TestDatabase db;
        llenar(db);
        QTemporaryDir carpeta;
        const QString archivo = carpeta.filePath(QStringLiteral("copia.bak"));
        QString descripcion;
        {
            // Room for the snapshot folder's note of where its archive goes, not for a page.
            DiscoQueFalla disco(QDir::tempPath(), 1000, c.error);
            EXPECT_EQ(errorDe([&] { CopiaSeguridad::Crear(Conexion(), archivo, QStringLiteral("VMDB2.mdb")); }, &descripcion),
                      ErrNum::ProviderError);
            EXPECT_GT(disco.rechazos(), 0);
        }
        EXPECT_EQ(descripcion, QStringLiteral("No se puede copiar la base de datos: ") + c.motivo);
        EXPECT_EQ(FilesBelow(carpeta.path()), QStringList());
        EXPECT_FALSE(Conexion().Danada());
    }
}

TEST(CopiaDiscoTest, ABackupOrARestoreInAFolderThatCannotBeWrittenSaysSoInSpanish) {
    TestDatabase db;
    db.addAccount(QStringLiteral("CAJA"));
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("copia.bak"));
    CopiaSeguridad::Crear(Conexion(), archivo, QStringLiteral("VMDB2.mdb"));
    const QByteArray antigua = ReadWholeFile(archivo);
    QString descripcion;
    int sistema = 0;
    {
        CarpetaSoloLectura soloLectura(carpeta.path());
        sistema = soloLectura.sistema();
        EXPECT_EQ(errorDe([&] { CopiaSeguridad::Crear(Conexion(), archivo, QStringLiteral("VMDB2.mdb")); }, &descripcion),
                  ErrNum::PathFileAccess);
    }
    EXPECT_TRUE(descripcion.contains(TextoDiscoEsperado(ErrNum::DatabaseReadOnly, archivo, kCopia, sistema))) << descripcion.toStdString();
    sinIngles(descripcion);
    EXPECT_EQ(ReadWholeFile(archivo), antigua);

    // The restore works beside the database: its folder must take the extracted file.
    Conexion().Close();
    const QByteArray base = ReadWholeFile(db.dbPath());
    {
        CarpetaSoloLectura soloLectura(db.programFolder());
        sistema = soloLectura.sistema();
        EXPECT_EQ(errorDe([&] { CopiaSeguridad::Restauracion r(archivo, db.dbPath()); }, &descripcion), ErrNum::PathFileAccess);
    }
    EXPECT_TRUE(
        descripcion.contains(TextoDiscoEsperado(ErrNum::DatabaseReadOnly, db.dbPath(), QStringLiteral("la base de datos"), sistema)))
        << descripcion.toStdString();
    sinIngles(descripcion);
    EXPECT_EQ(ReadWholeFile(db.dbPath()), base);
    EXPECT_EQ(FilesBelow(db.programFolder()).filter(QStringLiteral("velmora")), QStringList());
}

// The database's own disk errors keep their words; a backup names its archive in the same form.
TEST(CopiaDiscoTest, TheDiskReasonsNameWhatCouldNotBeWritten) {
    const QString base = QStringLiteral("/datos/VMDB2.mdb"), copia = QStringLiteral("/copias/lunes.bak");
    EXPECT_EQ(
        SqliteResult::TextoDisco(ErrNum::DatabaseFull, base),
        QStringLiteral("No queda espacio libre en el disco de la base de datos /datos/VMDB2.mdb. Libere espacio en ese disco y vuelva a "
                       "intentarlo."));
    EXPECT_EQ(SqliteResult::TextoDisco(ErrNum::DatabaseReadOnly, base),
              QStringLiteral("La base de datos /datos/VMDB2.mdb es de solo lectura. Dé permiso de escritura al archivo y a su carpeta, y "
                             "vuelva a intentarlo."));
    EXPECT_EQ(SqliteResult::TextoDisco(ErrNum::DatabaseReadOnly, copia, kCopia),
              QStringLiteral("La copia de seguridad /copias/lunes.bak es de solo lectura. Dé permiso de escritura al archivo y a su "
                             "carpeta, y vuelva a intentarlo."));
    // A read-only disk takes no permission: the words say which it is.
    EXPECT_EQ(SqliteResult::TextoDisco(ErrNum::DatabaseReadOnly, copia, kCopia, EROFS),
              QStringLiteral("El disco de la copia de seguridad /copias/lunes.bak es de solo lectura: no admite ningún cambio. Vuelva a "
                             "montarlo con permiso de escritura, o use otro disco, y vuelva a intentarlo."));
    EXPECT_EQ(SqliteResult::TextoDisco(ErrNum::DatabaseReadOnly, copia, kCopia, EACCES),
              SqliteResult::TextoDisco(ErrNum::DatabaseReadOnly, copia, kCopia));
    EXPECT_EQ(SqliteResult::TextoDisco(ErrNum::DatabaseDiskError, copia, kCopia),
              QStringLiteral("El disco de la copia de seguridad /copias/lunes.bak ha dado un error de lectura o escritura. Compruebe el "
                             "disco y vuelva a intentarlo."));
    const struct {
        int codigo;
        qint32 numero;
    } casos[] = {{ENOSPC, ErrNum::DatabaseFull},     {EDQUOT, ErrNum::DatabaseFull},   {EROFS, ErrNum::DatabaseReadOnly},
                 {EACCES, ErrNum::DatabaseReadOnly}, {EIO, ErrNum::DatabaseDiskError}, {ENOENT, 0}};
    for (const auto& c : casos) EXPECT_EQ(SqliteResult::FalloDeDiscoDelSistema(c.codigo), c.numero) << std::strerror(c.codigo);
}
