#include "ComandosBaseDatos.h"

#include "Module1Main.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/db/DbConnection.h"
#include "data/program/DialogoArchivo.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "frmMain.h"
#include "widgets/Ayuda.h"

#include "Prompter.h"
#include "VbError.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

// ---- Emptying the database ---------------------------------------------------------------------

void ComandosBaseDatos::MnuVaciado_Click() {
    // Each warning defaults to No: wiping every record must be chosen, never defaulted. Its
    // "Ayuda" button opens the help page on emptying and leaves the warning waiting.
    const int estilo = Vb::YesNo + Vb::Critical + Vb::DefaultButton2 + Vb::MsgBoxHelpButton;
    Prompter& prompter = Prompter::instance();
    auto aviso = [&](const QString& texto, const QString& titulo) {
        return prompter.MsgBoxTema(texto, estilo, titulo, Ayuda::TemaVaciado);
    };
    // Given up at a warning or at the new year, nothing was done: the status line is idle again,
    // as after every command that ends.
    const auto enEspera = [&] { m_ventana.SetEstado(QStringLiteral("En Espera")); };
    if (aviso(QStringLiteral("Cuidado, esta funcion borrará todos los datos de la base de Datos de TODOS los "
                             "Ejercicios (No solo el Ejercicio activo, sino también los anteriores)") +
                  Vb::CrLf + QStringLiteral("¿Desea Continuar?"),
              QStringLiteral("ATENCIÓN")) != Vb::Yes)
        return enEspera();
    if (aviso(QStringLiteral("¿Esta Seguro de que quiere borrar TODOS los Apuntes Contables, Presupuestos, "
                             "Conceptos Contables, Apuntes Periodicos..., de la base de datos?"),
              QStringLiteral("PELIGRO")) != Vb::Yes)
        return enEspera();
    if (aviso(QStringLiteral("Ultima Oportunidad: Borrar TODO. ¿Seguro?"), QStringLiteral("CUIDADO")) != Vb::Yes) return enEspera();
    // The new fiscal year is asked for before anything is deleted, so that no transaction stays
    // open while the user answers; the deletes, the new years and "TRASPASO" are then written in
    // one transaction, and only a committed emptying is announced.
    const Module1::EjerciciosNuevos nuevos = Module1::ElegirEjercicioNuevo();
    if (nuevos.creados.isEmpty()) {
        prompter.MsgBox(QStringLiteral("No se ha borrado nada: hace falta crear un Ejercicio nuevo."), Vb::Exclamation);
        return enEspera();
    }
    m_ventana.SetEstadoEnCurso(QStringLiteral("Vaciando Bases de Datos..."));
    // Only an emptying that committed says so. Given up at another program's lock or refused by
    // the disk, nothing of it was written: the error goes on to the command's guard, which tells
    // the user why, and the status line, still at work, goes back to idle.
    ModBD::Vaciar(nuevos.creados);
    prompter.MsgBox(QStringLiteral("Los Datos de la Base de Datos han sido Borrados."), Vb::Information);
    m_ventana.SetEstado(QStringLiteral("Base de Datos Inicializada"));
    Module1::ActivarEjercicio(nuevos.elegido);
}

// ---- Backup and restore ------------------------------------------------------------------------

namespace {

const QString kFiltroCopias = QStringLiteral("Ficheros de Copia de Seguridad (*.bak)|*.bak|Todos los Ficheros (*.*)|*.*");
const QString kRestauracionFallida = QStringLiteral("No se ha podido restaurar la Copia de Seguridad. Su Base de Datos no ha cambiado.");

// A backup or restore that failed: the user is told why.
void AvisarFallo(const QString& titular, const VbError& e) {
    Prompter::instance().MsgBox(titular + Vb::CrLf + Vb::CrLf + e.description(), Vb::OKOnly + Vb::Critical);
}

// The same, and the status line says it too.
void InformarFallo(frmMain& ventana, const QString& titular, const VbError& e) {
    AvisarFallo(titular, e);
    ventana.SetEstado(titular);
}

// `pendiente`: what was left undone after the restore was stored.
void AvisarRestaurada(const QString& archivo, const QString& conservado = QString(), const QString& pendiente = QString()) {
    QString texto =
        QStringLiteral("Copia de seguridad Restaurada correctamente.") + Vb::CrLf + QLatin1Char('(') + archivo + QLatin1Char(')');
    if (!conservado.isEmpty())
        texto += Vb::CrLf + Vb::CrLf + QStringLiteral("El archivo que había en su lugar se ha guardado como:") + Vb::CrLf +
                 QDir::toNativeSeparators(conservado);
    if (!pendiente.isEmpty()) texto += Vb::CrLf + Vb::CrLf + pendiente;
    Prompter::instance().MsgBox(texto, pendiente.isEmpty() ? Vb::OKOnly + Vb::Information : Vb::OKOnly + Vb::Exclamation);
}

}  // namespace

void ComandosBaseDatos::mnuHacerCopia_Click() {
    Prompter& prompter = Prompter::instance();
    if (prompter.MsgBox(QStringLiteral("Antes de hacer la copia de seguridad, se recomienda Compactar la Base de Datos,  con "
                                       "la opción existente en el menú Herramientas. ¿Desea Continuar?"),
                        Vb::YesNo + Vb::Exclamation + Vb::DefaultButton2) != Vb::Yes)
        return;
    m_ventana.SetEstadoEnCurso(QStringLiteral("Haciendo Copia de Seguridad, Por Favor, Espere..."));
    const QString archivo =
        DialogoArchivo::GuardarCopia(QStringLiteral("Crear Archivo de Copia de Seguridad"), kFiltroCopias, m_archivoCopia);
    if (archivo.isEmpty()) return;
    m_archivoCopia = archivo;
    const QString fallo = QStringLiteral("No se ha podido crear la Copia de Seguridad.");
    // A snapshot of the open database, under the bare name of the configured file: the
    // connection stays open, and a failed archive leaves any earlier one as it was.
    try {
        CopiaSeguridad::Crear(Conexion(), archivo, QFileInfo(ModBD::RutaBaseDeDatos()).fileName());
    } catch (const VbError& e) {
        // Abandoned at another program's lock, the user has been told: the status line says it.
        if (e.number() == ErrNum::DatabaseLocked) m_ventana.SetEstado(fallo);
        else InformarFallo(m_ventana, fallo, e);
        return;
    }
    const QString hecho = QStringLiteral("Se ha creado con éxito la Copia de Seguridad. (") + archivo + QLatin1Char(')');
    prompter.MsgBox(hecho, Vb::OKOnly + Vb::Information);
    m_ventana.SetEstado(hecho);
}

QString ComandosBaseDatos::ElegirCopiaARestaurar(QString& ultimoArchivo, const QString& sustituido) {
    Prompter& prompter = Prompter::instance();
    const QString archivo = DialogoArchivo::AbrirCopia(QStringLiteral("Abrir Archivo de Copia de Seguridad"), kFiltroCopias, ultimoArchivo);
    if (archivo.isEmpty()) return {};
    ultimoArchivo = archivo;
    // From the path dialog the file replaced is one the program could not open, which may be no
    // database at all: both warnings name it, and it is kept.
    const QString nombrado = QDir::toNativeSeparators(sustituido);
    const QString cuidado = QStringLiteral("¡Cuidado!, se va a restaurar la copia de seguridad. ");
    const QString seguro = QStringLiteral(" ¿Esta Seguro de querer continuar?");
    QString aviso;
    if (sustituido.isEmpty())
        aviso = cuidado +
                QStringLiteral(
                    "Este proceso borrará su actual Base de Datos y la sustituirá por la copia de seguridad "
                    "Seleccionada.") +
                seguro;
    else if (QFileInfo(sustituido).isFile())
        aviso = cuidado + QStringLiteral("Este proceso sustituirá el archivo ") + nombrado +
                QStringLiteral(
                    " por la copia de seguridad Seleccionada; el archivo se guardará a su lado, con la fecha de hoy en su "
                    "nombre.") +
                seguro;
    else
        aviso = cuidado + QStringLiteral("Este proceso pondrá la copia de seguridad Seleccionada en el archivo ") + nombrado +
                QLatin1Char('.') + seguro;
    if (prompter.MsgBox(aviso, Vb::YesNo + Vb::Critical + Vb::DefaultButton2, QStringLiteral("ATENCIÓN")) != Vb::Yes) return {};
    QString pregunta = QStringLiteral("¿Desea restaurar la copia de seguridad ") + archivo;
    if (!sustituido.isEmpty()) pregunta += QStringLiteral(" en el archivo ") + nombrado;
    pregunta += QLatin1Char('?');
    if (prompter.MsgBox(pregunta, Vb::YesNo + Vb::Exclamation + Vb::DefaultButton2) != Vb::Yes) return {};
    return archivo;
}

QString ComandosBaseDatos::ArchivoQueSustituye() {
    try {
        return CopiaSeguridad::ArchivoASustituir(ModBD::RutaBaseDeDatos());
    } catch (const VbError&) {
        return ModBD::RutaBaseDeDatos();  // the restore itself says why it cannot replace it
    }
}

bool ComandosBaseDatos::RestaurarSinConexion(const QString& archivo) {
    std::optional<CopiaSeguridad::Restauracion> restauracion;
    try {
        restauracion.emplace(archivo, ModBD::RutaBaseDeDatos());
        restauracion->ConservarSustituido();
        restauracion->Sustituir();
        // The copy is in place: the opening that follows, given up at another program's lock,
        // does not undo it, and the lock's question says so.
        Conexion().AnotarGuardado();
    } catch (const VbError& e) {
        // Abandoned at another program's lock, the user has been told already; declined names of
        // their own for its accounts or concepts, the user has answered.
        if (e.number() == ErrNum::DatabaseLocked || e.number() == ErrNum::UserInterrupt) return false;
        const bool sustituida = restauracion && restauracion->Sustituida();
        AvisarFallo(sustituida ? QStringLiteral("La Copia de Seguridad no se ha restaurado bien.") : kRestauracionFallida, e);
        return sustituida;
    }
    AvisarRestaurada(archivo, restauracion->Conservado());
    return true;
}

void ComandosBaseDatos::mnuRestaurarCopia_Click() {
    const QString archivo = ElegirCopiaARestaurar(m_archivoCopia);
    if (archivo.isEmpty()) return;
    m_ventana.SetEstadoEnCurso(QStringLiteral("Restaurando Copia de Seguridad... Por Favor, Espere..."));
    // The archive is checked and its database extracted beside the configured one before
    // anything is closed: a refused archive leaves the program as it was.
    std::optional<CopiaSeguridad::Restauracion> restauracion;
    try {
        restauracion.emplace(archivo, ModBD::RutaBaseDeDatos());
    } catch (const VbError& e) {
        // Names of their own for the backup's accounts or concepts declined: the user has answered.
        if (e.number() == ErrNum::UserInterrupt)
            m_ventana.SetEstado(QStringLiteral("No se ha restaurado la Copia de Seguridad. Su Base de Datos no ha cambiado."));
        else InformarFallo(m_ventana, kRestauracionFallida, e);
        return;
    }
    // The database's own lock is taken while the program's connection and every window are still
    // open: given up at another program's lock, the restore leaves the session as it was, its
    // windows with what they hold (a budget typed and not applied). Closing a window writes
    // nothing to the database, so it waits on no lock.
    try {
        restauracion->Bloquear();
    } catch (const VbError& e) {
        if (e.number() == ErrNum::DatabaseLocked) m_ventana.SetEstado(kRestauracionFallida);
        else InformarFallo(m_ventana, kRestauracionFallida, e);
        return;
    }
    m_ventana.CerrarOtrasVentanas();
    Conexion().Close();
    try {
        restauracion->Sustituir();
    } catch (const VbError& e) {
        ModBD::AbrirConexion();
        InformarFallo(m_ventana,
                      restauracion->Sustituida() ? QStringLiteral("La Copia de Seguridad no se ha restaurado bien.") : kRestauracionFallida,
                      e);
        return;
    }
    // The copy is in place: what follows, given up at another program's lock, does not undo it,
    // and the lock's question says so.
    Conexion().AnotarGuardado();
    ModBD::AbrirConexion();
    // The year that was active stays when the copy holds it; otherwise it is fixed again as at
    // start-up. Given up at another program's lock, the restore is still told, with what was not
    // done.
    QString pendiente;
    const int activo = Module1::session().EjercicioActivo;
    const auto sinComprobar = [&] {
        pendiente = QStringLiteral("No se ha podido comprobar que el Ejercicio activo (") + QString::number(activo) +
                    QStringLiteral(
                        ") esté en la copia restaurada: otro programa estaba usando la base de datos y se ha dejado de esperar. Si "
                        "no está en ella, elija otro en Archivo > Cambiar Ejercicio Activo.");
    };
    try {
        if (!Module1::ExisteEjercicio(activo)) Module1::FijarEjercicio();
    } catch (const OperacionAbandonada& e) {
        if (e.numero != ErrNum::DatabaseLocked) throw;
        sinComprobar();
    } catch (const VbError& e) {
        if (e.number() != ErrNum::DatabaseLocked) throw;
        sinComprobar();
    }
    AvisarRestaurada(archivo, QString(), pendiente);
    m_ventana.SetEstado(QStringLiteral("Copia de seguridad Restaurada. (") + archivo + QLatin1Char(')'));
}
