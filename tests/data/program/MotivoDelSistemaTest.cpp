// Every writer of the program, refused by the system for each reason a disk gives, tells the user
// that reason and not another: a read-only disk as a read-only disk (no permission the user could
// give would help), a permission as a permission, a full disk as a full disk, a failing disk as a
// failing disk; never with the system's number or its English words.

#include "CarpetaSoloLectura.h"
#include "DiscoQueFalla.h"
#include "MotivoDelSistema.h"
#include "RegularFile.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "WholeFile.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/DbConnection.h"
#include "data/db/DbOpening.h"
#include "data/db/Recordset.h"
#include "data/ledger/BDreg.h"
#include "data/program/ModBD.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// A disk that refuses the writes under `carpeta` for the system's reason `error`: a read-only disk
// or a folder without the permission refuses every file it would write or make there; a full or
// failing one every byte.
class Disco {
public:
    Disco(const QString& carpeta, int error) {
        if (error == EROFS || error == EACCES) m_carpeta = std::make_unique<CarpetaSoloLectura>(carpeta, error);
        else m_disco = std::make_unique<DiscoQueFalla>(carpeta, 0, error);
    }
    long long rechazos() const { return m_carpeta ? m_carpeta->rechazos() : m_disco->rechazos(); }

private:
    std::unique_ptr<CarpetaSoloLectura> m_carpeta;
    std::unique_ptr<DiscoQueFalla> m_disco;
};

QString errorDe(const std::function<void()>& llamada) {
    try {
        llamada();
    } catch (const VbError& e) {
        return e.description();
    }
    return QStringLiteral("(sin error)");
}

void anotar() {
    DbTransaction tr(Conexion());
    BDreg().AnadirApunte(QDate(2024, 3, 3), "LUZ", "Recibo", "GASTO", M("45.6"), QString(), "CAJA");
    tr.Commit();
}

// What a writer needs: a household, a folder of its own beside it, the disk that refuses.
struct Caso {
    TestDatabase& t;
    QString otra;  // a folder away from the household's
    int error;
    // The refusal stands while `escritura` runs, under `carpeta`; the words the user reads come back.
    QString Rechazada(const QString& carpeta, const std::function<QString()>& escritura) const {
        Disco disco(carpeta, error);
        const QString palabras = escritura();
        EXPECT_GT(disco.rechazos(), 0) << "the disk refused nothing";
        return palabras;
    }
};

struct Escritor {
    const char* nombre;
    bool soloLectura;  // it only meets a refusal to write at all (a read-only disk, a permission)
    std::function<QString(const Caso&)> escribir;
};

const Escritor kEscritores[] = {
    {"posting an entry", false, [](const Caso& c) { return c.Rechazada(c.t.programFolder(), [] { return errorDe(anotar); }); }},
    {"compaction", false,
     [](const Caso& c) {
         c.t.prompter.onMessage = [](const PromptCall& p) { return p.style == (Vb::YesNo | Vb::Question) ? Vb::Yes : Vb::OK; };
         return c.Rechazada(c.t.programFolder(), [&] {
             ModBD::CompactarDB();
             return c.t.prompter.messages().value(1);
         });
     }},
    {"backup", false,
     [](const Caso& c) {
         return c.Rechazada(c.otra, [&] {
             return errorDe([&] { CopiaSeguridad::Crear(Conexion(), c.otra + QStringLiteral("/copia.bak"), QStringLiteral("VMDB2.mdb")); });
         });
     }},
    {"restore", false,
     [](const Caso& c) {
         const QString archivo = c.otra + QStringLiteral("/copia.bak");
         CopiaSeguridad::Crear(Conexion(), archivo, QStringLiteral("VMDB2.mdb"));
         Conexion().Close();
         return c.Rechazada(c.t.programFolder(), [&] { return errorDe([&] { CopiaSeguridad::Restauracion r(archivo, c.t.dbPath()); }); });
     }},
    {"settings", false,
     [](const Caso& c) {
         SettingsStore::SaveSetting(QStringLiteral("Velmora"), QStringLiteral("Settings"), QStringLiteral("Usuarios"), QStringLiteral("0"));
         return c.Rechazada(SettingsStore::folder(), [] {
             return errorDe([] {
                 SettingsStore::SaveSetting(QStringLiteral("Velmora"), QStringLiteral("Settings"), QStringLiteral("Usuarios"),
                                            QStringLiteral("1"));
             });
         });
     }},
    {"a whole file (a PDF, a vCard, a file taken out of an archive)", false,
     [](const Caso& c) {
         return c.Rechazada(c.otra, [&] {
             WholeFile f(c.otra + QStringLiteral("/informe.pdf"));
             const bool hecho = f.open(QIODevice::WriteOnly) && f.write(QByteArray(1000, 'x')) == 1000 && f.commit();
             return hecho ? QStringLiteral("(sin error)") : f.reason();
         });
     }},
    {"an appended file (the error log)", false,
     [](const Caso& c) {
         return c.Rechazada(c.otra, [&] {
             QString motivo;
             return RegularFile::append(c.otra + QStringLiteral("/ErrLog_20240615.txt"), "linea\r\n", motivo)
                        ? QStringLiteral("(sin error)")
                        : motivo;
         });
     }},
    {"an upgrade's log of removed rows", false,
     [](const Caso& c) {
         return c.Rechazada(c.t.programFolder(), [] {
             Recordset filas({QStringLiteral("CodigoAPP")}, {{1}});
             ModBD::VolcadoPendiente volcado;
             return errorDe([&] { volcado.Preparar(filas); });
         });
     }},
    {"posting into a database opened for reading only", true,
     [](const Caso& c) {
         Conexion().Close();
         return c.Rechazada(c.t.programFolder(), [&] {
             Conexion().Open(c.t.dbPath());
             EXPECT_TRUE(Conexion().SoloLectura());
             return errorDe(anotar);
         });
     }},
    {"opening a database that must be written first", true,
     [](const Caso& c) { return c.Rechazada(c.t.programFolder(), [&] { return DbOpening::TextoSoloLectura(c.t.dbPath()); }); }},
};

struct Motivo {
    const char* nombre;
    int error;
    std::function<bool(const QString&)> dice;
};

bool contiene(const QString& texto, const char* parte) { return texto.contains(QString::fromUtf8(parte), Qt::CaseInsensitive); }

const Motivo kMotivos[] = {
    {"a read-only disk", EROFS,
     [](const QString& t) {
         return contiene(t, "solo lectura") && contiene(t, "disco") && !contiene(t, "Dé permiso") && !contiene(t, "sin permiso") &&
                !contiene(t, "no le da permiso");
     }},
    {"no permission", EACCES,
     [](const QString& t) { return contiene(t, "permiso") && !contiene(t, "disco de solo lectura") && !contiene(t, "El disco de"); }},
    {"a full disk", ENOSPC,
     [](const QString& t) { return contiene(t, "disco lleno") || contiene(t, "No queda espacio libre en el disco"); }},
    {"a failing disk", EIO, [](const QString& t) { return contiene(t, "error de lectura o escritura"); }},
};

}  // namespace

TEST(MotivoDelSistemaTest, EveryWriterSaysWhatTheSystemSaid) {
    for (const Motivo& m : kMotivos) {
        for (const Escritor& w : kEscritores) {
            if (w.soloLectura && m.error != EROFS && m.error != EACCES) continue;
            SCOPED_TRACE(std::string(w.nombre) + ", " + m.nombre);
            TestDatabase t;
            t.addAccount("CAJA");
            t.addConcept("LUZ", "GASTO");
            QTemporaryDir otra;
            const QString palabras = w.escribir(Caso{t, otra.path(), m.error});
            EXPECT_TRUE(m.dice(palabras)) << palabras.toStdString();
            // Neither the system's number nor its English words.
            EXPECT_FALSE(palabras.contains(QRegularExpression(QStringLiteral("(error|código|sistema) \\d")))) << palabras.toStdString();
            EXPECT_FALSE(palabras.contains(QString::fromLocal8Bit(std::strerror(m.error)), Qt::CaseInsensitive)) << palabras.toStdString();
            EXPECT_FALSE(palabras.contains(QRegularExpression(QStringLiteral("\\b30(26|27|43)\\b")))) << palabras.toStdString();
        }
    }
}

// The words of each reason, as every writer reads them.
TEST(MotivoDelSistemaTest, EachReasonHasItsWords) {
    using MotivoDelSistema::Clase;
    const struct {
        int error;
        Clase clase;
        qint32 numero;
        const char* breve;
    } casos[] = {
        {ENOSPC, Clase::Lleno, ErrNum::DatabaseFull, "disco lleno"},
        {EDQUOT, Clase::Lleno, ErrNum::DatabaseFull, "cuota de disco agotada"},
        {EROFS, Clase::DiscoSoloLectura, ErrNum::DatabaseReadOnly, "disco de solo lectura"},
        {EACCES, Clase::SinPermiso, ErrNum::DatabaseReadOnly, "sin permiso de escritura"},
        {EPERM, Clase::SinPermiso, ErrNum::DatabaseReadOnly, "sin permiso de escritura"},
        {EIO, Clase::FalloDelDisco, ErrNum::DatabaseDiskError, "error de lectura o escritura del disco"},
        {EISDIR, Clase::Otra, 0, "es una carpeta"},
        {ENAMETOOLONG, Clase::Otra, 0, "nombre demasiado largo"},
        // A reason the table does not know is still no number.
        {EXDEV, Clase::Otra, 0, "el sistema no lo ha permitido"},
        {ENOENT, Clase::Otra, 0, "la carpeta no existe"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::strerror(c.error));
        EXPECT_EQ(MotivoDelSistema::DeEscritura(c.error), c.clase);
        EXPECT_EQ(MotivoDelSistema::Numero(c.clase), c.numero);
        EXPECT_EQ(MotivoDelSistema::Breve(c.error), QString::fromUtf8(c.breve));
        EXPECT_EQ(RegularFile::writeReason(c.error), QString::fromUtf8(c.breve));
    }
    const QString copia = QStringLiteral("la copia de seguridad /copias/lunes.bak");
    EXPECT_EQ(MotivoDelSistema::Frase(Clase::DiscoSoloLectura, copia),
              QStringLiteral("El disco de la copia de seguridad /copias/lunes.bak es de solo lectura: no admite ningún cambio. Vuelva a "
                             "montarlo con permiso de escritura, o use otro disco, y vuelva a intentarlo."));
    EXPECT_EQ(MotivoDelSistema::Frase(Clase::SinPermiso, copia),
              QStringLiteral("La copia de seguridad /copias/lunes.bak es de solo lectura. Dé permiso de escritura al archivo y a su "
                             "carpeta, y vuelva a intentarlo."));
    // Without the system's reason, 3027 stands for a permission.
    EXPECT_EQ(MotivoDelSistema::DelNumero(ErrNum::DatabaseReadOnly), Clase::SinPermiso);
}
