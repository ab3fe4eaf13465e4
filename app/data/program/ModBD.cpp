#include "ModBD.h"

#include "AvisoDatos.h"
#include "Clock.h"
#include "ErrorPolicy.h"
#include "Launcher.h"
#include "Module1.h"
#include "MotivoDelSistema.h"
#include "NombreUsuario.h"
#include "OrdenEspanol.h"
#include "PasswordHash.h"
#include "Prompter.h"
#include "Regional.h"
#include "RegularFile.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "VbError.h"
#include "data/base/AppInfo.h"
#include "data/base/DataDialogs.h"
#include "data/base/TextoMensaje.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/db/DbOpening.h"
#include "data/db/ModBDDatos.h"
#include "data/db/Schema.h"
#include "data/db/SqlFunctions.h"
#include "data/db/SqliteResult.h"
#include "data/db/UnaPasada.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace ModBD {

// ---- A column's values ---------------------------------------------------------------------

QStringList ValoresColumna(DbConnection& db, const QString& tabla, const QString& columna) {
    const QString table =
        db.Scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {tabla}).toString();
    if (table.isEmpty()) throw VbError(ErrNum::TableNotFound, QStringLiteral("No existe la tabla ") + tabla + QLatin1Char('.'));
    const QStringList columns = db.Columns(table);
    const auto column =
        std::find_if(columns.begin(), columns.end(), [&](const QString& c) { return c.compare(columna, Qt::CaseInsensitive) == 0; });
    if (column == columns.end())
        throw VbError(ErrNum::InvalidCall,
                      QStringLiteral("La tabla ") + tabla + QStringLiteral(" no tiene el campo ") + columna + QLatin1Char('.'));
    auto quoted = [](QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    const Recordset rs = db.Query(QStringLiteral("SELECT ") + quoted(*column) + QStringLiteral(" FROM ") + quoted(table));
    QStringList items;
    items.reserve(rs.RecordCount());
    for (const auto& row : rs.Rows()) items << Recordset::toText(row[0]);
    OrdenEspanol::Ordenar(items);
    return items;
}

// ---- Emptying ------------------------------------------------------------------------------

void Vaciar(const QList<int>& ejercicios) { Vaciar(Conexion(), ejercicios); }

void Vaciar(DbConnection& db, const QList<int>& ejercicios) {
    ProcGuard guard("ModBD.Vaciar");
    DbTransaction t(db);
    for (const char* tabla : {"APUNTES", "APUPER", "CONCEPTOS", "CONCEPTOSLINEAS", "CUENTAS", "EJERCICIOS", "PRESUPUESTO"})
        db.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
    // The years come before "TRASPASO", so neither gets budget rows.
    for (int ejercicio : ejercicios) db.Execute(QStringLiteral("INSERT INTO EJERCICIOS (EjercicioEJE) VALUES (?)"), {ejercicio});
    CrearDatosPorDefecto(db);
    t.Commit();
    AvisoDatos::instance().AvisarConceptos();
}

// ---- Connection ----------------------------------------------------------------------------

namespace {

QString RutaPorDefecto() { return Module1::session().RutaAplicacion + QStringLiteral("VMDB2.mdb"); }

// True when the key has a value of its own in the section (its default does not count).
bool TieneAjuste(const QString& seccion, const QString& clave) {
    const auto valores = SettingsStore::GetAllSettings(App::Title, seccion);
    return std::any_of(valores.cbegin(), valores.cend(), [&](const auto& kv) { return kv.first.compare(clave, Qt::CaseInsensitive) == 0; });
}

bool FaltaAccesoDatos(qint32 numero) { return numero == ErrNum::ComponentMissing || numero == ErrNum::ProviderMissing; }

// The database engine could not start (DbOpening raises 3706; 430 is the design's number for the
// same): the user is told which Debian package brings it, and its page is opened.
void AvisarAccesoDatos() {
    const QStringList lineas = {QStringLiteral("Su sistema no puede iniciar el acceso a datos que necesita Velmora."),
                                QStringLiteral("Velmora intentará abrir el explorador de internet para mostrarle"),
                                QStringLiteral("el paquete de Debian libsqlite3-0 (motor de bases de datos SQLite). Si no lo lograse"),
                                QStringLiteral("o no esta conectado a internet, instálelo usted mismo"),
                                QStringLiteral("en otro momento; su descripción está en la página:"),
                                QString(),
                                PaginaAccesoDatos,
                                QString(),
                                QStringLiteral("Instálelo de nuevo con el gestor de paquetes del sistema "),
                                QStringLiteral("(apt-get install --reinstall libsqlite3-0) y vuelva a iniciar Velmora.")};
    Prompter::instance().MsgBox(lineas.join(Vb::CrLf), Vb::OKOnly | Vb::Critical);
    Launcher::instance().openUrl(PaginaAccesoDatos);
}

// Asks the user for the database path, saying why the last one was refused and offering it again
// when it is there; the path given, or "" when there is none.
QString PedirRuta(const QString& motivo, const QString& rechazado) {
    return DataDialogs::instance().AskDatabasePath(motivo, QFileInfo::exists(rechazado) ? rechazado : QString());
}

// Why the opening refused the file, in the path dialog's own terms: the dialog asks nothing about
// a lock (the wait is over) and has its own restore button, where the main window's menus are out
// of reach.
QString MotivoEnDialogo(const DbConnection& db, const QString& ruta, const VbError& error) {
    const QString nativa = QDir::toNativeSeparators(QFileInfo(ruta).absoluteFilePath());
    if (db.BloqueoAbandonado() || error.number() == ErrNum::DatabaseLocked)
        return QStringLiteral("Otro programa está usando la base de datos:") + Vb::CrLf + nativa + Vb::CrLf + Vb::CrLf +
               QStringLiteral(
                   "Se ha dejado de esperar a que termine y no se ha abierto. Cuando ese programa la deje libre, escriba aquí su ruta y "
                   "pulse Aceptar para abrirla, o indique otra base de datos.");
    if (db.Danada())
        return QStringLiteral("La base de datos ") + nativa +
               QStringLiteral(
                   " está dañada y no se usará. Restaure su última copia de seguridad con el botón \"Restaurar Copia de Seguridad...\" "
                   "de esta ventana, o indique otra base de datos.");
    return error.description();
}

bool HayIndice(DbConnection& db, const QString& nombre) {
    return db.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE"), {nombre})
               .toInt() > 0;
}

// A file of an earlier version may lack indexes the windows read through (the journal's opening
// balances among them): each missing one is added, once, when the file is opened, and the index
// IX_APUNTES_Saldo took the place of goes, since every posting would keep both. An index is only
// speed: one the file cannot take (a read-only file, a table an old layout lacks) is left out.
// The pass is one write, made only when there is something to do: another program's lock is
// asked about once, and Cancelar leaves it all.
void AsegurarIndices(DbConnection& db) {
    const QString sustituido = QStringLiteral("IX_APUNTES_Cuenta");
    try {
        static const QRegularExpression creado(QStringLiteral("CREATE INDEX IF NOT EXISTS (\\w+)"));
        bool pendiente = HayIndice(db, sustituido);
        for (auto it = creado.globalMatch(Schema::IndexDdl()); !pendiente && it.hasNext();)
            pendiente = !HayIndice(db, it.next().captured(1));
        if (!pendiente) return;
        DbTransaction t(db);
        const QString sentencias = QStringLiteral("DROP INDEX IF EXISTS ") + sustituido + QLatin1Char(';') + Schema::IndexDdl();
        for (const QString& sentencia : sentencias.split(QLatin1Char(';'))) {
            const QString sql = sentencia.trimmed();
            if (sql.isEmpty()) continue;
            try {
                db.Execute(sql);
            } catch (const VbError& e) {
                if (e.number() == ErrNum::DatabaseLocked) throw;
            }
        }
        t.Commit();
    } catch (const VbError&) {
    }
}

}  // namespace

QString RutaBaseDeDatos() {
    return SettingsStore::GetSetting(App::Title, Module1::session().SeccionUsuario, QStringLiteral("BaseDeDatos"), RutaPorDefecto());
}

namespace {

// The schema version check of ComprobarVersionBD: false when the user declined the upgrades.
bool VersionAlDia();

// What every opening of the program's connection is followed by: the schema version (and its
// upgrades) and the indexes of this build. A file whose upgrades the user declined is left byte
// for byte as it was: its indexes are not added either.
void TrasAbrir(DbConnection& db) {
    if (VersionAlDia()) AsegurarIndices(db);
}

}  // namespace

void AbrirConexion() {
    ProcGuard guard("ModBD.AbrirConexion");
    DbConnection& db = Conexion();
    // A path the user gave in the path dialog becomes the setting only once it has opened: a
    // refused one is never stored, and the configured file (or the default one) is tried again
    // at the next start.
    QString dada;
    for (;;) {
        QString intentada;  // the file this attempt opens
        try {
            db.Close();
            const QString porDefecto = RutaPorDefecto();
            // The default file given back in the path dialog, after its making was given up at
            // another program's lock, is made then.
            const bool porDefectoDada = !dada.isEmpty() && QFileInfo(dada).absoluteFilePath() == QFileInfo(porDefecto).absoluteFilePath();
            const bool nueva = (dada.isEmpty() || porDefectoDada) &&
                               !TieneAjuste(Module1::session().SeccionUsuario, QStringLiteral("BaseDeDatos")) &&
                               !QFileInfo::exists(porDefecto);
            const QString ruta = !dada.isEmpty() ? dada : nueva ? porDefecto : RutaBaseDeDatos();
            intentada = ruta;
            // The path is checked before its lock file is made beside it: a setting of "/dev/null"
            // would otherwise leave "/dev/.null.lock" behind.
            if (!nueva) DbOpening::ComprobarRuta(ruta);
            // One running copy per database file, whichever user or folder started it.
            if (!SingleInstance::AcquireDatabase(ruta)) throw VbError(ErrNum::ProviderError, SingleInstance::TextoEnUso(ruta));
            if (nueva) {
                // First start: the default database is made where it is looked for. Given up at
                // another program's lock, nothing of it stays, and the path dialog offers it again.
                try {
                    Schema::CreateDatabase(db, porDefecto);
                } catch (const VbError& e) {
                    if (e.number() != ErrNum::DatabaseLocked && !db.BloqueoAbandonado()) throw;
                    throw VbError(ErrNum::ProviderError, TextoCreacionAbandonada(porDefecto));
                }
            } else {
                try {
                    db.Open(ruta);
                    ComprobarNombres(db);
                } catch (const VbError& e) {
                    if (e.number() != ErrNum::ProviderError && e.number() != ErrNum::DatabaseLocked) throw;
                    throw VbError(ErrNum::ProviderError, MotivoEnDialogo(db, ruta, e));
                }
            }
            if (!dada.isEmpty() && dada != RutaBaseDeDatos()) {
                // The database is open: a settings file the disk will not take costs only the
                // path's being asked for again at the next start.
                try {
                    SettingsStore::SaveSetting(App::Title, Module1::session().SeccionUsuario, QStringLiteral("BaseDeDatos"), dada);
                } catch (const VbError& e) {
                    if (!SettingsStore::IsSaveFailure(e)) throw;
                    AvisarFalloDeDisco(QString(), e);
                }
            }
            break;
        } catch (const VbError& e) {
            if (e.number() == ErrNum::ProviderError) {
                // A file that did not open is no database of this copy's: no lock stays beside it,
                // whether the user then names another or the program ends here.
                db.Close();
                SingleInstance::ReleaseDatabase();
                const QString ruta = PedirRuta(e.description(), intentada);
                if (ruta.isEmpty()) {
                    Prompter::instance().MsgBox(QStringLiteral("No se ha introducido una base de datos apropiada.") + Vb::CrLf +
                                                    QStringLiteral("Esto es un error fatal y se sale del programa."),
                                                Vb::OKOnly | Vb::Critical);
                    EndProgram(1);
                }
                dada = ruta;
                continue;  // a new, complete attempt with the path given
            }
            if (FaltaAccesoDatos(e.number())) AvisarAccesoDatos();
            ReportAndEnd(e);
        }
    }
    if (!db.IsOpen()) return;
    try {
        TrasAbrir(db);
    } catch (const VbError& e) {
        if (e.number() != ErrNum::DatabaseLocked) throw;
        // The file is open and unchanged: the program goes on with it, and its version is checked
        // at its next opening.
        Prompter::instance().MsgBox(TextoVersionSinComprobar(db.Path()), Vb::OKOnly | Vb::Exclamation);
    }
}

QString TextoActualizacionAbandonada(const QString& ruta, qint64 desde, qint64 hecha) {
    const QString estado = hecha > desde ? QStringLiteral("Ha quedado en la versión %1 (lo actualizado hasta ahí está guardado)")
                                         : QStringLiteral("Sigue en la versión %1, como estaba");
    return QStringLiteral("La actualización de la base de datos ") + QDir::toNativeSeparators(ruta) +
           QStringLiteral(" no se ha terminado: otro programa la estaba usando y se ha dejado de esperar. ") + estado.arg(hecha) +
           QStringLiteral(", y Velmora sigue trabajando con ella así; lo que falta se volverá a intentar la próxima vez que se abra.");
}

QString TextoCreacionAbandonada(const QString& ruta) {
    return QStringLiteral("Otro programa está usando la base de datos:") + Vb::CrLf +
           QDir::toNativeSeparators(QFileInfo(ruta).absoluteFilePath()) + Vb::CrLf + Vb::CrLf +
           QStringLiteral(
               "Se ha dejado de esperar a que termine y no se ha creado. Cuando ese programa la deje libre, pulse Aceptar con esa "
               "ruta para crearla, o indique otra base de datos.");
}

QString TextoVersionSinComprobar(const QString& ruta) {
    return QStringLiteral("No se ha comprobado la versión de la base de datos ") + QDir::toNativeSeparators(ruta) +
           QStringLiteral(
               ": otro programa la estaba usando y se ha dejado de esperar. Velmora sigue trabajando con ella tal como está; la "
               "comprobación se hará la próxima vez que se abra.");
}

// ---- Schema version and upgrades -----------------------------------------------------------

namespace {

QString Citado(const QString& nombre) {
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

bool TieneColumna(DbConnection& db, const QString& tabla, const QString& columna) {
    return db.Columns(tabla).contains(columna, Qt::CaseInsensitive);
}

void AnadirColumna(DbConnection& db, const QString& tabla, const QString& columna, const QString& definicion) {
    if (!TieneColumna(db, tabla, columna))
        db.ExecuteScript(QStringLiteral("ALTER TABLE ") + Citado(tabla) + QStringLiteral(" ADD COLUMN ") + Citado(columna) +
                         QLatin1Char(' ') + definicion);
}

void QuitarColumna(DbConnection& db, const QString& tabla, const QString& columna) {
    if (TieneColumna(db, tabla, columna))
        db.ExecuteScript(QStringLiteral("ALTER TABLE ") + Citado(tabla) + QStringLiteral(" DROP COLUMN ") + Citado(columna));
}

bool TieneRelacion(DbConnection& db, const QString& tabla, const QString& columna, const QString& tablaPadre) {
    return db.Scalar(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_list(?) "
                                    "WHERE \"from\" = ? COLLATE NOCASE AND \"table\" = ? COLLATE NOCASE"),
                     {tabla, columna, tablaPadre})
               .toInt() > 0;
}

// SQLite cannot add a relation to an existing table: the table is made again with it, and its
// rows, autonumber, indexes and triggers are carried over. Runs inside the upgrade's transaction
// with the foreign keys switched off, and checks the kept rows against the new relation.
void AnadirRelacion(DbConnection& db, const QString& tabla, const QString& columna, const QString& tablaPadre, const QString& restriccion) {
    if (TieneRelacion(db, tabla, columna, tablaPadre)) return;
    const Recordset def =
        db.Query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {tabla});
    if (def.RecordCount() == 0) throw VbError(ErrNum::TableNotFound, QStringLiteral("No existe la tabla ") + tabla + QLatin1Char('.'));
    const QString nombre = def.Text(QStringLiteral("name"));
    const QString sql = def.Text(QStringLiteral("sql"));
    const qsizetype abre = sql.indexOf(QLatin1Char('('));
    const qsizetype cierra = sql.lastIndexOf(QLatin1Char(')'));
    if (abre < 0 || cierra < abre)
        throw VbError(ErrNum::ProviderError, QStringLiteral("No se entiende la definición de la tabla ") + nombre + QLatin1Char('.'));
    const QString nueva = nombre + QStringLiteral("_nueva");
    const QString crear = QStringLiteral("CREATE TABLE ") + Citado(nueva) + QLatin1Char(' ') + sql.mid(abre, cierra - abre) +
                          QStringLiteral(",\n  ") + restriccion + QLatin1Char('\n') + sql.mid(cierra);
    const Recordset anexos = db.Query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                                     "AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL"),
                                      {nombre});
    QVariant secuencia;
    if (db.TableExists(QStringLiteral("sqlite_sequence")))
        secuencia = db.Scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"), {nombre});
    QStringList columnas;
    for (const QString& c : db.Columns(nombre)) columnas << Citado(c);
    const QString lista = columnas.join(QStringLiteral(", "));

    db.ExecuteScript(crear);
    db.Execute(QStringLiteral("INSERT INTO ") + Citado(nueva) + QStringLiteral(" (") + lista + QStringLiteral(") SELECT ") + lista +
               QStringLiteral(" FROM ") + Citado(nombre));
    db.ExecuteScript(QStringLiteral("DROP TABLE ") + Citado(nombre));
    db.ExecuteScript(QStringLiteral("ALTER TABLE ") + Citado(nueva) + QStringLiteral(" RENAME TO ") + Citado(nombre));
    for (const auto& fila : anexos.Rows()) db.ExecuteScript(fila[0].toString());
    // Numbers given once are never given again, also those of rows deleted at the end.
    if (secuencia.isValid() && !secuencia.isNull()) {
        if (db.Execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {secuencia, nombre}) == 0)
            db.Execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {nombre, secuencia});
    }
    if (db.Scalar(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check(?)"), {nombre}).toInt() > 0)
        throw VbError(ErrNum::ProviderError,
                      QStringLiteral("Hay registros de la tabla ") + nombre + QStringLiteral(" que no cumplen la nueva relación."));
}

// Whether a table has the shape an upgrade gives it already. No upgrade deletes rows of a table
// that has: its rows are then the household's (a file whose version row was lost or emptied, a
// restored backup whose upgrades ran).
// Upgrade 1: CONCEPTOSLINEAS with any of its description, notes and account columns.
bool TieneForma1(DbConnection& db) {
    const QStringList columnas = db.Columns(QStringLiteral("CONCEPTOSLINEAS"));
    return columnas.contains(QStringLiteral("DescripcionCONL"), Qt::CaseInsensitive) ||
           columnas.contains(QStringLiteral("NotasCONL"), Qt::CaseInsensitive) ||
           columnas.contains(QStringLiteral("CuentaCONL"), Qt::CaseInsensitive);
}

// Upgrade 2: periodic entries related to their concepts.
bool TieneForma2(DbConnection& db) {
    return TieneRelacion(db, QStringLiteral("APUPER"), QStringLiteral("ConceptoAPP"), QStringLiteral("CONCEPTOS"));
}

// Upgrade 3: the print buffer's amounts as whole ten-thousandths, without their twins.
bool TieneForma3(DbConnection& db) {
    QHash<QString, QString> tipos;
    for (const auto& fila : db.Query(QStringLiteral("SELECT name, type FROM pragma_table_info('TMPPRINT')")).Rows())
        tipos.insert(fila.value(0).toString().toUpper(), fila.value(1).toString().toUpper());
    return !tipos.contains(QStringLiteral("IMPALTTMP")) && !tipos.contains(QStringLiteral("SDOALTTMP")) &&
           tipos.value(QStringLiteral("IMPORTETMP")) == QLatin1String("INTEGER") &&
           tipos.value(QStringLiteral("SALDOTMP")) == QLatin1String("INTEGER");
}

void GrabarVersion(DbConnection& db, int version) {
    db.Execute(QStringLiteral("DELETE FROM VERSIONES"));
    db.Execute(QStringLiteral("INSERT INTO VERSIONES (VersionVER) VALUES (?)"), {version});
}

// Foreign keys are off while tables are rebuilt; the switch cannot change inside a transaction,
// so it goes round the whole of it.
class SinClavesAjenas {
public:
    explicit SinClavesAjenas(DbConnection& db) : m_db(db) { m_db.SetForeignKeys(false); }
    ~SinClavesAjenas() {
        try {
            if (m_db.IsOpen()) m_db.SetForeignKeys(true);
        } catch (...) {
        }
    }
    SinClavesAjenas(const SinClavesAjenas&) = delete;
    SinClavesAjenas& operator=(const SinClavesAjenas&) = delete;

private:
    DbConnection& m_db;
};

struct Paso {
    QString rotulo;
    std::function<void(DbConnection&)> trabajo;
};

// What the three upgrades share: a progress window of their own with one bar position per step,
// every step in one transaction, and the closing message only when all of it is in the file. A
// step whose work is there already does nothing; any failure rolls the whole upgrade back, so the
// file keeps its old version and rows, and is reported.
// `alConfirmar` runs once the upgrade's transaction has committed, before the closing message;
// `alDeshacer` when it has been rolled back, before the report ends the program.
void Actualizar(const char* procedimiento, int version, const QList<Paso>& pasos, const std::function<void()>& alConfirmar = {},
                const std::function<void()>& alDeshacer = {}) {
    ProcGuard guard(procedimiento);
    const std::unique_ptr<ProgressWindow> ventana = DataDialogs::instance().NewProgressWindow();
    ventana->SetText(pasos.first().rotulo);
    ventana->SetStep(1, int(pasos.size()));
    ventana->Show();
    ventana->Refresh();
    DbConnection& db = Conexion();
    try {
        SinClavesAjenas claves(db);
        DbTransaction t(db);
        for (int k = 0; k < pasos.size(); ++k) {
            if (k > 0) {
                ventana->SetText(pasos[k].rotulo);
                ventana->SetStep(k + 1, int(pasos.size()));
                ventana->Refresh();
            }
            pasos[k].trabajo(db);
        }
        t.Commit();
    } catch (const VbError& e) {
        if (alDeshacer) alDeshacer();
        // Given up at another program's lock: the file keeps its version, and the version check
        // tells the user and goes on (VersionAlDia).
        if (e.number() == ErrNum::DatabaseLocked) throw;
        ReportAndEnd(e);
    }
    ventana->Hide();
    if (alConfirmar) {
        try {
            alConfirmar();
        } catch (const VbError& e) {
            ReportAndEnd(e);
        }
    }
    Prompter::instance().MsgBox(QStringLiteral("La Base de Datos ha sido Actualizada con Exito a la versión ") + QString::number(version),
                                Vb::OKOnly | Vb::Information, QStringLiteral("Mensaje del Sistema"));
}

// Periodic entries whose concept does not exist. Names compare without regard to case, as they
// do everywhere else; a periodic entry without a concept is no orphan.
const QString kHuerfanos = QStringLiteral("FROM APUPER WHERE ConceptoAPP COLLATE NOCASE NOT IN (SELECT CodigoCON FROM CONCEPTOS)");

// A value as the program shows it in text: dates short, amounts in plain digits with the decimal
// comma, nothing for a null.
QString TextoDeValor(const QVariant& valor, bool esFecha, bool esImporte) {
    if (!valor.isValid() || valor.isNull()) return QString();
    if (esFecha) {
        const QDate d = Recordset::toDate(valor);
        if (d.isValid()) return Regional::formatDate(d);
    }
    if (esImporte) return Recordset::toMoney(valor).toInvariantString().replace(QLatin1Char('.'), Regional::decimalSeparator());
    if (valor.typeId() == QMetaType::Double)
        return QString::number(valor.toDouble(), 'g', 15).replace(QLatin1Char('.'), Regional::decimalSeparator());
    return valor.toString();
}

bool VersionAlDia() {
    ProcGuard guard("ModBD.ComprobarVersionBD");
    DbConnection& db = Conexion();
    // The version the file had, and the one its upgrades have brought it to so far: each upgrade
    // is stored whole when it returns.
    qint64 desde = 0, hecha = 0;
    try {
        Schema::VersionDeclarada declarada = Schema::LeerVersion(db);
        try {
            if (declarada.estado == Schema::VersionDeclarada::SinTabla) {
                // A file of before the version table gets the first upgrade without a question.
                ActualizarDBa1();
                declarada = Schema::LeerVersion(db);
            }
            // An empty value says the file is current; a table without a row says nothing of it
            // and is taken for the oldest version, so the upgrades are offered instead of failing
            // at every start (each upgrade leaves alone the tables that have its shape already). A
            // number compares as a number: below 1 is the oldest version, a fraction above it is
            // no version an upgrade writes, and counts as current.
            const qint64 version = Schema::VersionParaActualizar(declarada);
            if (version >= Schema::CurrentVersion) return true;
            desde = hecha = version;
            // Nothing has been written into such a file yet, its names included
            // (DbConnection::Open leaves them to this answer): No leaves it as it was.
            if (Prompter::instance().MsgBox(QStringLiteral("La Base de Datos necesita ser actualizada. ¿Desea Continuar?"), Vb::YesNo) !=
                Vb::Yes)
                return false;
            // The upgrades the user has agreed to are one operation, as the lock's question tells it.
            db.OtraAccion();
            if (db.NombresPendientes()) ActualizarNombres(db);
            if (version < 1) {
                ActualizarDBa1();
                hecha = 1;
            }
            if (version < 2) {
                ActualizarDBa2();
                hecha = 2;
                RehacerRegistro();
            }
            ActualizarDBa3();
        } catch (const VbError& e) {
            if (e.number() != ErrNum::DatabaseLocked) throw;
            // Given up at another program's lock: the upgrade under way was rolled back, those
            // before it are stored, and the program goes on with the file as after No.
            Prompter::instance().MsgBox(TextoActualizacionAbandonada(db.Path(), desde, hecha), Vb::OKOnly | Vb::Exclamation);
            return false;
        }
    } catch (const VbError& e) {
        // The version could not be read for another program's lock: the caller tells what was
        // left undone (AbrirConexion, CompactarDB).
        if (e.number() == ErrNum::DatabaseLocked) throw;
        if (FaltaAccesoDatos(e.number())) AvisarAccesoDatos();
        ReportAndEnd(e);
    }
    return true;
}

}  // namespace

void ComprobarVersionBD() { VersionAlDia(); }

void ActualizarDBa1() {
    const QString tabla = QStringLiteral("CONCEPTOSLINEAS");
    Actualizar("ModBD.ActualizarDBa1", 1,
               {{QStringLiteral("Borrando Datos No Válidos..."),
                 [&](DbConnection& db) {
                     // The lines of a file of before this upgrade mean nothing to the program; those
                     // of a table that has its columns already are the household's, and stay.
                     if (!TieneForma1(db)) db.Execute(QStringLiteral("DELETE FROM CONCEPTOSLINEAS"));
                 }},
                {QStringLiteral("Creando Columna Descripción..."),
                 [&](DbConnection& db) {
                     AnadirColumna(db, tabla, QStringLiteral("DescripcionCONL"),
                                   QStringLiteral("TEXT CHECK (length(DescripcionCONL) <= 100)"));
                 }},
                {QStringLiteral("Creando Columna Notas..."),
                 [&](DbConnection& db) {
                     AnadirColumna(db, tabla, QStringLiteral("NotasCONL"), QStringLiteral("TEXT CHECK (length(NotasCONL) <= 255)"));
                 }},
                {QStringLiteral("Creando Columna Cuenta..."),
                 [&](DbConnection& db) {
                     AnadirColumna(db, tabla, QStringLiteral("CuentaCONL"),
                                   QStringLiteral("TEXT COLLATE NOCASE CHECK (length(CuentaCONL) <= 50)"));
                 }},
                {QStringLiteral("Creando Relaciones entre Tablas..."),
                 [&](DbConnection& db) {
                     AnadirRelacion(db, tabla, QStringLiteral("CuentaCONL"), QStringLiteral("CUENTAS"),
                                    QStringLiteral("CONSTRAINT ConceptosLineas_Cuentas FOREIGN KEY (CuentaCONL) REFERENCES CUENTAS "
                                                   "(NombreCUE) ON UPDATE CASCADE ON DELETE CASCADE"));
                 }},
                {QStringLiteral("Creando Nueva Tabla Versiones..."),
                 [](DbConnection& db) { db.ExecuteScript(QStringLiteral("CREATE TABLE IF NOT EXISTS VERSIONES (VersionVER INTEGER)")); }},
                {QStringLiteral("Insertando Datos de la Versión..."), [](DbConnection& db) { GrabarVersion(db, 1); }}});
}

void ActualizarDBa2() {
    // The orphans are written to a file of their own before anything is deleted; the day's dump
    // log names them only once their deletion has committed, so a rolled-back upgrade never
    // claims to have deleted rows that are still there.
    VolcadoPendiente volcado;
    Actualizar(
        "ModBD.ActualizarDBa2", 2,
        {{QStringLiteral("Comprobando Valores de la Relación..."),
          [&](DbConnection& db) {
              // Where the relation holds already, its rows are the household's: none is dropped.
              if (TieneForma2(db)) return;
              Recordset huerfanos = db.Query(QStringLiteral("SELECT * ") + kHuerfanos);
              volcado.Preparar(huerfanos, {QStringLiteral("FechaAPP")}, {QStringLiteral("ImporteAPP")});
          }},
         {QStringLiteral("Borrando Valores No Válidos..."),
          [](DbConnection& db) {
              if (!TieneForma2(db)) db.Execute(QStringLiteral("DELETE ") + kHuerfanos);
          }},
         {QStringLiteral("Creando la Nueva Relación..."),
          [](DbConnection& db) {
              AnadirRelacion(db, QStringLiteral("APUPER"), QStringLiteral("ConceptoAPP"), QStringLiteral("CONCEPTOS"),
                             QStringLiteral("CONSTRAINT Conceptos_Apuper FOREIGN KEY (ConceptoAPP) REFERENCES CONCEPTOS "
                                            "(CodigoCON) ON UPDATE CASCADE ON DELETE CASCADE"));
          }},
         {QStringLiteral("Actualizando Dato de la Versión..."), [](DbConnection& db) { GrabarVersion(db, 2); }}},
        [&] { volcado.Confirmar(); }, [&] { volcado.Descartar(); });
}

void ActualizarDBa3() {
    const QString tabla = QStringLiteral("TMPPRINT");
    // A print buffer with its amounts as this upgrade makes them keeps its columns and rows.
    bool hecha = false;
    auto quitar = [&](const char* columna) {
        return [&tabla, &hecha, columna](DbConnection& db) {
            if (!hecha) QuitarColumna(db, tabla, QString::fromLatin1(columna));
        };
    };
    Actualizar("ModBD.ActualizarDBa3", 3,
               {{QStringLiteral("Borrando Datos No Válidos..."),
                 [&](DbConnection& db) {
                     hecha = TieneForma3(db);
                     if (!hecha) db.Execute(QStringLiteral("DELETE FROM TMPPRINT"));
                 }},
                {QStringLiteral("Borrando Columna ImpAltTMP..."), quitar("ImpAltTMP")},
                {QStringLiteral("Borrando Columna SdoAltTMP..."), quitar("SdoAltTMP")},
                {QStringLiteral("Borrando Columna SaldoTMP..."), quitar("SaldoTMP")},
                {QStringLiteral("Borrando Columna ImporteTMP..."), quitar("ImporteTMP")},
                {QStringLiteral("Insertando Columnas con Tipos Correctos..."),
                 [&](DbConnection& db) {
                     // Amounts, as every amount column: whole ten-thousandths.
                     AnadirColumna(db, tabla, QStringLiteral("ImporteTMP"), QStringLiteral("INTEGER"));
                     AnadirColumna(db, tabla, QStringLiteral("SaldoTMP"), QStringLiteral("INTEGER"));
                 }},
                {QStringLiteral("Insertando Datos de la Versión..."), [](DbConnection& db) { GrabarVersion(db, 3); }}});
}

// ---- Names in their stored form ------------------------------------------------------------

namespace {

// A column that holds names of accounts (`cuenta`) or of concepts: their own (`maestra`), or those
// a row names.
struct ColumnaDeNombres {
    const char* tabla;
    const char* columna;
    bool cuenta;
    bool maestra = false;
};

// Every name of an account or a concept, the accounts and concepts first, so that their relations
// carry a new name to the rows that spell it as they do; the rows that name them follow.
constexpr ColumnaDeNombres kNombres[] = {
    {"CUENTAS", "NombreCUE", true, true},  {"CONCEPTOS", "CodigoCON", false, true},    {"APUNTES", "ConceptoAPU", false},
    {"APUNTES", "CuentaAPU", true},        {"APUPER", "ConceptoAPP", false},           {"APUPER", "CuentaAPP", true},
    {"PRESUPUESTO", "ConceptoPRE", false}, {"CONCEPTOSLINEAS", "ConceptoCONL", false}, {"CONCEPTOSLINEAS", "CuentaCONL", true}};

// Whether a column that names accounts or concepts holds a name not in its stored form. A
// household's journal names its few accounts and concepts over and over: through an index that
// begins with the column each name is read once, one seek a name, so that the check costs next to
// nothing however long the journal; names that differ in the case of plain letters only
// ("Caja", "CAJA") are one name to SQLite's NOCASE and take one seek, and such a name counts as
// out of form whenever the one read is. A column without such an index (a small table, or a file
// of an earlier build) is read in one pass, every spelling once.
bool FueraDeForma(DbConnection& db, const QString& tabla, const QString& columna) {
    if (!TieneColumna(db, tabla, columna)) return false;
    const auto fuera = [](const QVariant& nombre) {
        return nombre.typeId() == QMetaType::QString && DataRules::NombreClave(nombre.toString()) != nombre.toString();
    };
    const bool indexada =
        db.Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pragma_index_list(?1) AS l, pragma_index_xinfo(l.name) AS i "
                                 "WHERE i.seqno = 0 AND i.name = ?2 COLLATE NOCASE AND i.coll = 'NOCASE' COLLATE NOCASE)"),
                  {tabla, columna})
            .toBool();
    if (!indexada) {
        const Recordset nombres = db.Query(QStringLiteral("SELECT DISTINCT %2 COLLATE BINARY FROM %1").arg(tabla, columna));
        return std::any_of(nombres.Rows().cbegin(), nombres.Rows().cend(), [&](const auto& fila) { return fuera(fila.value(0)); });
    }
    QVariant nombre = db.Scalar(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IS NOT NULL ORDER BY %2 LIMIT 1").arg(tabla, columna));
    while (nombre.isValid() && !nombre.isNull()) {
        if (fuera(nombre)) return true;
        nombre = db.Scalar(QStringLiteral("SELECT %2 FROM %1 WHERE %2 > ? ORDER BY %2 LIMIT 1").arg(tabla, columna), {nombre});
    }
    return false;
}

// Whether the file's names are to be put in their stored form: a file of a build before them
// (its mark), or any name out of form.
bool HayNombresFueraDeForma(DbConnection& db) {
    if (db.Scalar(QStringLiteral("PRAGMA user_version")).toLongLong() < DbConnection::FormatoNombres) return true;
    return std::any_of(std::begin(kNombres), std::end(kNombres),
                       [&](const ColumnaDeNombres& c) { return FueraDeForma(db, QLatin1String(c.tabla), QLatin1String(c.columna)); });
}

// An account or a concept given a name of its own, away from another whose name it shares once
// upper-cased.
struct NombrePropio {
    const ColumnaDeNombres* maestra;
    QString anterior;  // as its row holds it
    QString nuevo;
};

// Each account (concept) after the first of those whose names become one, with the name it is
// offered: its stored form followed by " (2)", " (3)"... the first that no account (concept) has
// in any case, within the 50 characters a name may hold.
QList<NombrePropio> NombresPropios(DbConnection& db) {
    constexpr int kLargo = 50;
    QList<NombrePropio> out;
    for (const ColumnaDeNombres& m : kNombres) {
        if (!m.maestra || !db.TableExists(QLatin1String(m.tabla))) continue;
        const Recordset rs =
            db.Query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(QLatin1String(m.columna), QLatin1String(m.tabla)));
        QSet<QString> tomadas;
        for (const auto& fila : rs.Rows()) tomadas.insert(DataRules::NombreClave(Recordset::toText(fila.value(0))));
        QSet<QString> vistas;
        for (const auto& fila : rs.Rows()) {
            const QString nombre = Recordset::toText(fila.value(0));
            const QString clave = DataRules::NombreClave(nombre);
            if (!vistas.contains(clave)) {
                vistas.insert(clave);
                continue;
            }
            QString nuevo;
            for (int n = 2; nuevo.isEmpty() || tomadas.contains(DataRules::NombreClave(nuevo)); ++n) {
                const QString sufijo = QStringLiteral(" (%1)").arg(n);
                nuevo = clave.left(kLargo - sufijo.size()) + sufijo;
            }
            tomadas.insert(DataRules::NombreClave(nuevo));
            out.append({&m, nombre, nuevo});
        }
    }
    return out;
}

// Gives each its name, with every row that names it as its row spells it (SQLite's NOCASE keeps
// the rows of the accounts, or concepts, that share a name apart), in one transaction whose
// relations are checked at its end.
void DarNombresPropios(DbConnection& db, const QList<NombrePropio>& nombres) {
    DbTransaction t(db);
    db.Execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    for (const NombrePropio& n : nombres) {
        for (const ColumnaDeNombres& c : kNombres) {
            if (c.cuenta != n.maestra->cuenta) continue;
            const QString tabla = QLatin1String(c.tabla), columna = QLatin1String(c.columna);
            if (!TieneColumna(db, tabla, columna)) continue;
            db.Execute(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %2 = ?2").arg(tabla, columna), {n.nuevo, n.anterior});
        }
    }
    t.Commit();
}

// Whether the file's version row asks for upgrades, which the user is to be asked about.
bool PideActualizaciones(DbConnection& db) {
    return db.TableExists(QStringLiteral("VERSIONES")) && Schema::VersionParaActualizar(Schema::LeerVersion(db)) < Schema::CurrentVersion;
}

}  // namespace

OfertaNombres OfrecerNombresPropios(DbConnection& db, const QString& quien, const QString& accion) {
    ProcGuard guard("ModBD.OfrecerNombresPropios");
    const QString repetidos = Schema::NombresRepetidos(db);
    if (repetidos.isEmpty()) return {};
    const QString dice = quien + QLatin1Char(' ') + repetidos;
    const QList<NombrePropio> nombres = NombresPropios(db);
    QStringList cambios;
    for (const NombrePropio& n : nombres)
        cambios << QStringLiteral("«") + TextoMensaje::Nombre(n.anterior) + QStringLiteral("» pasará a llamarse «") +
                       TextoMensaje::Nombre(n.nuevo) + QStringLiteral("»");
    const QString pregunta = dice + Vb::CrLf + Vb::CrLf + QStringLiteral("Velmora puede darles nombres distintos sin perder nada: ") +
                             TextoMensaje::Lista(cambios, 0, QStringLiteral("; ")) +
                             QStringLiteral(
                                 ", cada uno con los apuntes, apuntes periódicos y presupuestos que lo nombran así. Después podrá "
                                 "cambiar esos nombres en Cuentas Bancarias o en Conceptos Contables.") +
                             Vb::CrLf + Vb::CrLf + QStringLiteral("¿Desea cambiar esos nombres y ") + accion + QLatin1Char('?');
    if (Prompter::instance().MsgBox(pregunta, Vb::YesNo | Vb::Question) != Vb::Yes) return {true, dice};
    // The renames the user has agreed to are an operation of their own, as the lock's question tells it.
    db.OtraAccion();
    DarNombresPropios(db, nombres);
    return {};
}

void ComprobarNombres(DbConnection& db) {
    ProcGuard guard("ModBD.ComprobarNombres");
    const QString ruta = db.Path();
    const QString nativa = QDir::toNativeSeparators(ruta);
    db.MarcarNombresPendientes(false);
    try {
        const OfertaNombres oferta =
            OfrecerNombresPropios(db, QStringLiteral("La base de datos ") + nativa, QStringLiteral("abrir la base de datos"));
        // The path dialog that follows holds the file's path: Aceptar asks again.
        if (oferta.rechazada)
            throw VbError(ErrNum::ProviderError,
                          oferta.dice + QStringLiteral(" No se ha abierto. Para abrirla, pulse Aceptar y acepte que Velmora cambie esos "
                                                       "nombres; o indique otra base de datos."));
        if (!HayNombresFueraDeForma(db)) return;
        db.MarcarNombresPendientes(true);
        // The user will be asked about the file's upgrades: until then nothing is written into it.
        // A file that could not take them then is no file to go on with now.
        if (PideActualizaciones(db) && !db.SoloLectura()) return;
        ActualizarNombres(db);
    } catch (const VbError& e) {
        // Refused as its opening refuses a file: the connection closed.
        const bool soloLectura = db.SoloLectura();
        db.Close();
        if (e.number() == ErrNum::ProviderError || e.number() == ErrNum::DatabaseLocked) throw;
        // A file the program cannot write is not used in the state it found it in.
        if (soloLectura) throw VbError(ErrNum::ProviderError, DbOpening::TextoSoloLectura(ruta));
        if (EsFalloDeDisco(e)) throw VbError(ErrNum::ProviderError, e.description());
        throw VbError(ErrNum::ProviderError, DbOpening::TextoNoVelmora(ruta) + QStringLiteral(" (") + e.description() + QLatin1Char(')'));
    }
}

// The indexes of a file of the earliest builds made again in SQLite's order, and every name
// upper-cased, in one transaction whose relations are checked at its end (a periodic entry and its
// concept change together), with the mark that says it is done.
void ActualizarNombres(DbConnection& db) {
    ProcGuard guard("ModBD.ActualizarNombres");
    const qint64 formato = db.Scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
    DbTransaction t(db);
    db.Execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    if (formato < DbConnection::FormatoIndices) db.Execute(QStringLiteral("REINDEX NOCASE"));
    {
        const SqlFunctions::NombreClaveEnSql funcion(db.Handle());
        for (const ColumnaDeNombres& c : kNombres) {
            const QString tabla = QLatin1String(c.tabla), columna = QLatin1String(c.columna);
            if (!TieneColumna(db, tabla, columna)) continue;
            db.Execute(QStringLiteral("UPDATE %1 SET %2 = velmora_nombre_clave(%2) WHERE %2 <> velmora_nombre_clave(%2) COLLATE BINARY")
                           .arg(tabla, columna));
        }
    }
    if (formato < DbConnection::FormatoNombres)
        db.Execute(QStringLiteral("PRAGMA user_version = ") + QString::number(DbConnection::FormatoNombres));
    t.Commit();
    db.MarcarNombresPendientes(false);
}

namespace {
// The most of an earlier log of the same day that a dump copies: far more than any upgrade removes.
constexpr qint64 kVolcadoMaximo = qint64(256) << 20;
}  // namespace

VolcadoPendiente::~VolcadoPendiente() { Descartar(); }

void VolcadoPendiente::Descartar() {
    if (!m_temporal.isEmpty()) QFile::remove(m_temporal);
    m_temporal.clear();
}

void VolcadoPendiente::Preparar(Recordset& Registros, const QStringList& columnasFecha, const QStringList& columnasImporte) {
    if (Registros.RecordCount() == 0) return;
    Registros.MoveFirst();
    m_ruta = Module1::session().RutaAplicacion + QStringLiteral("Volcado") + Clock::instance().today().toString(QStringLiteral("yyMMdd")) +
             QStringLiteral(".log");
    // The system's reason in the words of every writer of the program (Qt's own are English).
    auto fallo = [](qint32 numero, const QString& ruta, const QString& motivo) {
        return VbError(numero,
                       QStringLiteral("No se puede escribir el archivo ") + ruta + QStringLiteral(": ") + motivo + QLatin1Char('.'));
    };
    // A second dump on the same day goes after the first, so that neither list is lost: the
    // earlier lines are copied into the new file.
    QByteArray contenido;
    {
        RegularFile::Contents anterior = RegularFile::read(m_ruta, kVolcadoMaximo);
        if (anterior.status != RegularFile::Status::Ok && anterior.status != RegularFile::Status::Missing)
            throw fallo(ErrNum::PathFileAccess, m_ruta, anterior.reason);
        contenido = std::move(anterior.bytes);
    }
    QList<bool> esFecha, esImporte;
    for (int i = 0; i < Registros.FieldCount(); ++i) {
        esFecha << columnasFecha.contains(Registros.FieldName(i), Qt::CaseInsensitive);
        esImporte << columnasImporte.contains(Registros.FieldName(i), Qt::CaseInsensitive);
    }
    while (!Registros.Eof()) {
        QStringList valores;
        for (int i = 0; i < Registros.FieldCount(); ++i) valores << TextoDeValor(Registros.Value(i), esFecha[i], esImporte[i]);
        contenido += (QLatin1Char('"') + valores.join(QStringLiteral(", ")) + QLatin1Char('"') + Vb::CrLf).toUtf8();
        Registros.MoveNext();
    }
    // The log holds amounts and notes of the household: only its owner reads it. It is made anew
    // each time (what a killed dump left under the temporary name goes first), so the earlier
    // lines copied above get the same protection.
    const QString temporal = m_ruta + QStringLiteral(".nuevo");
    const QByteArray nombre = QFile::encodeName(temporal);
    QFile::remove(temporal);
    const int fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw fallo(ErrNum::PathFileAccess, m_ruta, MotivoDelSistema::Breve(errno));
    m_temporal = temporal;
    int error = 0;
    for (qsizetype hecho = 0; !error && hecho < contenido.size();) {
        const ssize_t n = ::write(fd, contenido.constData() + hecho, size_t(contenido.size() - hecho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : ENOSPC;
        else hecho += qsizetype(n);
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (error) throw fallo(ErrNum::DiskFull, m_ruta, MotivoDelSistema::Breve(error));
}

void VolcadoPendiente::Confirmar() {
    if (m_temporal.isEmpty()) return;
    if (::rename(QFile::encodeName(m_temporal).constData(), QFile::encodeName(m_ruta).constData()) != 0)
        throw VbError(ErrNum::PathFileAccess, QStringLiteral("No se puede escribir el archivo ") + m_ruta + QStringLiteral(": ") +
                                                  MotivoDelSistema::Breve(errno) + QLatin1Char('.'));
    m_temporal.clear();
    Prompter::instance().MsgBox(
        QStringList{QStringLiteral("Existían registros en la tabla que se estaba modificando que no cumplen con las nuevas relaciones."),
                    QStringLiteral("Esos Registros serán borrados de la tabla."),
                    QStringLiteral("Para conocer cuales son los registros borrados se han grabado en:"), QDir::toNativeSeparators(m_ruta)}
            .join(Vb::CrLf),
        Vb::OKOnly | Vb::Information);
}

void VolcarALog(Recordset& Registros, const QStringList& columnasFecha, const QStringList& columnasImporte) {
    ProcGuard guard("ModBD.VolcarALog");
    try {
        VolcadoPendiente volcado;
        volcado.Preparar(Registros, columnasFecha, columnasImporte);
        volcado.Confirmar();
    } catch (const VbError& e) {
        ReportAndEnd(e);
    }
}

// ---- Compaction ----------------------------------------------------------------------------

void CompactarDB() {
    ProcGuard guard("ModBD.CompactarDB");
    // A file found damaged is written no more: a compaction would rewrite it whole.
    if (Conexion().IsOpen() && Conexion().Danada()) {
        Prompter::instance().MsgBox(
            QStringLiteral("Error al compactar la base de datos:") + Vb::CrLf + SqliteResult::TextoDanada(Conexion().Path()),
            Vb::OKOnly | Vb::Exclamation, QStringLiteral("Error al compactar la base de datos"));
        return;
    }
    const QStringList pregunta = {
        QStringLiteral("Va a dar comienzo el proceso de Compactación de la Base de Datos. Este proceso durará mas o menos tiempo "
                       "dependiendo de la cantidad de información que contengan las tablas."),
        QStringLiteral("En todo caso, es un proceso que se recomienda que se haga periódicamente, en mayor o menor medida, dependiendo "
                       "del uso que se le de al programa."),
        QStringLiteral("¿Desea Continuar?")};
    if (Prompter::instance().MsgBox(pregunta.join(Vb::CrLf), Vb::YesNo | Vb::Question) != Vb::Yes) return;

    ProgressWindow& ventana = DataDialogs::instance().SharedProgressWindow();
    ventana.SetText(QStringLiteral("Compactando las Tablas..."));
    ventana.Show();
    ventana.Refresh();

    DbConnection& db = Conexion();
    try {
        // SQLite's VACUUM rewrites the file in place, on the program's own connection, under the
        // engine's journal and its exclusive lock: another program's writes wait for it (or the
        // user is asked, as for any statement), no transaction that committed can be lost, and a
        // crash leaves the original, which the journal restores at the next open. The engine's
        // working copy is a temporary file that no folder shows, so nothing like a second
        // database is ever left behind. The connection stays open throughout: a compaction
        // abandoned at another program's lock leaves the session as it was. The copy passes over
        // the file once: the engine's default page cache serves it best.
        const UnaPasada cache(db);
        db.Execute(QStringLiteral("VACUUM"));
        db.AnotarGuardado();
    } catch (const VbError& e) {
        // The database is as it was, and the program goes on. An operation abandoned at another
        // program's lock has been told already.
        ventana.Hide();
        // The error's number tells the user nothing: the words say what happened and what to do.
        if (e.number() != ErrNum::DatabaseLocked)
            Prompter::instance().MsgBox(QStringLiteral("Error al compactar la base de datos:") + Vb::CrLf + e.description(),
                                        Vb::OKOnly | Vb::Exclamation, QStringLiteral("Error al compactar la base de datos"));
        return;
    }
    // As after any opening: the schema version is checked again. Another program that takes the
    // database in between keeps the check waiting, and Cancelar at its question gives up only
    // the check: the compaction is done and stored, which the question and the user's last word
    // say.
    const auto dicho = [&](bool comprobada) {
        ventana.Hide();
        QString aviso = QStringLiteral("Base de Datos Correctamente Compactada");
        if (!comprobada)
            aviso += Vb::CrLf + Vb::CrLf + QStringLiteral("La compactación de ") + QDir::toNativeSeparators(db.Path()) +
                     QStringLiteral(
                         " ya estaba terminada y guardada. Lo que no se ha hecho es la comprobación de su versión que la "
                         "sigue: se hará la próxima vez que se abra la base de datos.");
        Prompter::instance().MsgBox(aviso, Vb::OKOnly);
    };
    try {
        TrasAbrir(db);
    } catch (const OperacionAbandonada&) {
        return dicho(false);
    } catch (const VbError& e) {
        if (e.number() == ErrNum::DatabaseLocked) return dicho(false);
        ventana.Hide();
        throw;
    }
    dicho(true);
}

// ---- Settings re-layout --------------------------------------------------------------------

namespace {

const QString kSeccionAnonima = QStringLiteral("DESCONOCIDO\\Settings");

// The settings store refuses a key or a missing key with error 5: that statement is skipped.
template <typename F>
void SaltarError5(F&& f) {
    try {
        f();
    } catch (const VbError& e) {
        if (e.number() != ErrNum::InvalidCall) throw;
    }
}

// A setting taken as a number: text that is no number counts as the default.
double AjusteNumerico(const QString& seccion, const QString& clave, double porDefecto) {
    const auto n = Regional::parseNumber(SettingsStore::GetSetting(App::Title, seccion, clave, QString::number(porDefecto)));
    return n ? *n : porDefecto;
}

// The users of the old layout come from the table USUARIOS, with their passwords in clear (or,
// when imported from the first generation, already hashed). Each
// gets a hash of the password in the user list and the database in their own section; then the
// clear passwords are removed from the table. A row whose password is gone has been moved
// before, and its user's hash stays as it is.
void MigrarUsuarios(const QString& rutaBD) {
    DbConnection& db = Conexion();
    if (!db.TableExists(QStringLiteral("USUARIOS"))) return;  // no users of the old kind
    const Recordset rs = db.Query(QStringLiteral("SELECT * FROM USUARIOS"));
    for (const auto& fila : rs.Rows()) {
        const QString nombre = Recordset::toText(fila.value(0));
        // A name no user can have (blanks alone, a shared section's) would write into another's
        // sections.
        if (!NombreUsuario::Admisible(nombre)) continue;
        const QVariant clave = fila.value(1);
        if (clave.isValid() && !clave.isNull()) {
            // Rows brought by the import of the first generation hold the hash already.
            const QString texto = Recordset::toText(clave);
            const QString hash = PasswordHash::IsHash(texto) ? texto : PasswordHash::Hash(texto);
            SaltarError5([&] { SettingsStore::SaveSetting(App::Title, QStringLiteral("Usuarios"), NombreUsuario::Forma(nombre), hash); });
        }
        SaltarError5(
            [&] { SettingsStore::SaveSetting(App::Title, NombreUsuario::SeccionAjustes(nombre), QStringLiteral("BaseDeDatos"), rutaBD); });
    }
    if (rs.RecordCount() > 0 && rs.FieldCount() > 1) {
        DbTransaction t(db);
        db.Execute(QStringLiteral("UPDATE USUARIOS SET ") + Citado(rs.FieldName(1)) + QStringLiteral(" = NULL"));
        t.Commit();
    }
}

}  // namespace

void ActualizarRegistroA1() {
    ProcGuard guard("ModBD.ActualizarRegistroA1");
    // Whether the old layout holds what start-up needs from the new one: a database path, or the
    // users who log in.
    bool hayQueMover = false;
    try {
        const QString compartida =
            SettingsStore::GetSetting(App::Title, Module1::session().SeccionGeneral, QStringLiteral("BaseDeDatos"), QString());
        const QString ruta = compartida.isEmpty() ? RutaPorDefecto() : compartida;
        const bool logins = AjusteNumerico(Module1::session().SeccionGeneral, QStringLiteral("Usuarios"), 0) == 1;
        hayQueMover = logins || !compartida.isEmpty();
        if (logins) {
            // The connection reads the old shared path while the users are moved.
            Module1::session().SeccionUsuario = Module1::session().SeccionGeneral;
            AbrirConexion();
            MigrarUsuarios(ruta);
        } else if (!compartida.isEmpty()) {
            // A new installation has no path to move: writing the default here would make the
            // first start ask for a database instead of creating it.
            SaltarError5([&] { SettingsStore::SaveSetting(App::Title, kSeccionAnonima, QStringLiteral("BaseDeDatos"), ruta); });
        }
        SaltarError5([&] { SettingsStore::DeleteSetting(App::Title, Module1::session().SeccionGeneral, QStringLiteral("BaseDeDatos")); });
        SaltarError5([&] {
            SettingsStore::SaveSetting(App::Title, Module1::session().SeccionGeneral, QStringLiteral("RegVer"), QStringLiteral("1"));
        });
    } catch (const VbError& e) {
        if (!SettingsStore::IsSaveFailure(e)) ReportAndEnd(e);
        // A settings file the disk refused is as it was. A new installation had nothing to move:
        // the program opens, and the re-layout is tried again at the next start. An older one
        // keeps its database path and its users where this version no longer reads them: going
        // on would open (or make) another database, or skip the login.
        if (!hayQueMover) {
            const QString conserva =
                SettingsStore::KeptEarlierFile(e) ? QStringLiteral("El archivo conserva la configuración anterior. ") : QString();
            Prompter::instance().MsgBox(e.description() + Vb::CrLf + Vb::CrLf + conserva +
                                            QStringLiteral("Velmora se abre sin guardar su configuración; lo volverá a intentar la "
                                                           "próxima vez que se inicie."),
                                        Vb::OKOnly | Vb::Exclamation);
            return;
        }
        Prompter::instance().MsgBox(e.description() + Vb::CrLf + Vb::CrLf +
                                        QStringLiteral("El archivo conserva la configuración anterior, que Velmora tiene que poner al día "
                                                       "para saber qué base de datos abrir y quién puede entrar.") +
                                        Vb::CrLf + Vb::CrLf + QStringLiteral("Este error es fatal. Se abandona la aplicación"),
                                    Vb::OKOnly | Vb::Critical, QStringLiteral("Error Fatal"));
        EndProgram(1);
    }
}

void RehacerRegistro() {
    ProcGuard guard("ModBD.RehacerRegistro");
    const QString general = QStringLiteral("Settings");
    try {
        for (const auto& [clave, valor] : SettingsStore::GetAllSettings(App::Title, general)) {
            // The layout marker, the reminder's date, the user switch and the database path are
            // read from the shared section only: moving them would run the settings migration
            // again at the next start and overwrite the user's database path.
            if (clave == QLatin1String("BaseDeDatos") || clave == QLatin1String("Usuarios") || clave == QLatin1String("RegVer") ||
                clave == QLatin1String("FechaUltimoUpdate"))
                continue;
            if (clave != QLatin1String("Iniciado")) SettingsStore::SaveSetting(App::Title, kSeccionAnonima, clave, valor);
            SettingsStore::DeleteSetting(App::Title, general, clave);
        }
    } catch (const VbError& e) {
        ReportAndEnd(e);
    }
}

}  // namespace ModBD
