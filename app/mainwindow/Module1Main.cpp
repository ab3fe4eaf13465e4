#include "Module1Main.h"

#include "Clock.h"
#include "FrmEjercicio.h"
#include "Mod_EnviarMail.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "SettingsStore.h"
#include "data/backup/CopiaSeguridad.h"
#include "data/base/AppInfo.h"
#include "data/base/DataDialogs.h"
#include "data/db/CierreLimpio.h"
#include "data/db/DbConnection.h"
#include "data/ledger/Ejercicios.h"
#include "data/periodic/Module1Periodicos.h"
#include "data/program/AvisoDatos.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/ModBD.h"
#include "data/program/Module1.h"
#include "data/program/Module1Actualizacion.h"
#include "data/program/NombreUsuario.h"
#include "data/program/SettingText.h"
#include "data/program/SingleInstance.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "widgets/Ayuda.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>
#include <limits>

namespace Module1 {

// ---- Start-up ------------------------------------------------------------------------------

namespace {

QString ajuste(const QString& seccion, const QString& clave, const QString& porDefecto) {
    return SettingText::Read(seccion, clave, porDefecto);
}

// Settings files that are not plain files of settings (a FIFO, a device, a file far larger than
// settings are) are told before anything reads them. Without the program's own settings start-up
// cannot go on: they hold the logins and the database's path. Without the note of the last close
// the database is only read whole.
void ComprobarAjustes() {
    if (const QString motivo = SettingsStore::Refusal(App::Title); !motivo.isEmpty()) {
        Prompter::instance().MsgBox(motivo + Vb::CrLf + Vb::CrLf +
                                        QStringLiteral("Corrija o aparte ese archivo y vuelva a iniciar Velmora.") + Vb::CrLf + Vb::CrLf +
                                        QStringLiteral("Este error es fatal. Se abandona la aplicación"),
                                    Vb::OKOnly | Vb::Critical, QStringLiteral("Error Fatal"));
        EndProgram(1);
    }
    if (const QString motivo = SettingsStore::Refusal(CierreLimpio::Archivo()); !motivo.isEmpty())
        Prompter::instance().MsgBox(
            motivo + Vb::CrLf + Vb::CrLf + QStringLiteral("La base de datos se leerá entera al abrirla y su cierre no se anotará."),
            Vb::OKOnly | Vb::Exclamation);
}

// The ways out of start-up that end the program: the splash goes with it.
[[noreturn]] void terminar(int code) {
    frmSplash::Descargar();
    EndProgram(code);
}

// Start-up given up at another program's lock before the main window showed (the fiscal year could
// not be read or stored): it cannot go on, and says why before the program ends.
[[noreturn]] void terminarPorBloqueo() {
    frmSplash::Descargar();
    const QString ruta = Conexion().IsOpen() ? Conexion().Path() : ModBD::RutaBaseDeDatos();
    Prompter::instance().MsgBox(TextoArranqueAbandonado(ruta), Vb::OKOnly | Vb::Exclamation);
    EndProgram(1);
}

}  // namespace

bool Main() {
    ProcGuard guard("Module1.Main");
    // The start-up is one operation: a lock met after its first step was stored says so.
    const AccionDelUsuario accion;
    bool visible = false;  // the main window is up
    try {
        // A second copy of the program leaves at once, saying in one line why: started from a
        // menu, a silent end looks like a program that never opens.
        if (!SingleInstance::Acquire()) {
            const QString texto = SingleInstance::TextoOtraCopia();
            std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
            Prompter::instance().MsgBox(texto, Vb::OKOnly | Vb::Information);
            EndProgram(1);
        }

        // An error report that the user agrees to mail goes out through the report sender.
        cErrores::setMailer(&EnviarInforme);

        ComprobarAjustes();
        frmSplash::Mostrar();
        // F1 opens the help page of whichever window is active, from the login on.
        Ayuda::InstalarTeclaF1();

        session().SeccionGeneral = QStringLiteral("Settings");
        session().RutaAplicacion = ProgramFolder::path();
        QDir::setCurrent(session().RutaAplicacion);

        // Settings of an installation that predates the per-user layout are moved first: the move
        // may write the user list that the login reads.
        if (ajuste(session().SeccionGeneral, QStringLiteral("RegVer"), QStringLiteral("0")) == QLatin1String("0"))
            ModBD::ActualizarRegistroA1();

        // Logins switched on with no user left to log in with would lock everybody out.
        const bool logins =
            SettingText::AsNumber(ajuste(session().SeccionGeneral, QStringLiteral("Usuarios"), QStringLiteral("0"))).value_or(0) == 1 &&
            !SettingsStore::GetAllSettings(App::Title, QStringLiteral("Usuarios")).isEmpty();
        if (logins) {
            frmLogin login;
            frmSplash::Apartar(&login);
            login.exec();
            if (!login.Ok) terminar(0);
            NombreUsuario::EnLaSesion(login.txtUserName->text());
        } else {
            NombreUsuario::EnLaSesion(QStringLiteral("DESCONOCIDO"));
        }

        // What a backup or a restore killed last time left behind goes before anything else.
        CopiaSeguridad::LimpiarRestos(ModBD::RutaBaseDeDatos());
        ModBD::AbrirConexion();

        frmMain& main = frmMain::instance();
        session().TiposCuenta = TiposDeCuenta();
        FormatosMonedas();

        FijarEjercicio();

        frmSplash::Descargar();
        main.show();
        visible = true;
        try {
            IntroducirApuntesPeriodicos();
        } catch (const VbError& e) {
            // Each entry is taken whole or not at all: those the disk refused stay due, and are
            // offered again at the next start. So are all of them when their reading was given up
            // at another program's lock (the question said why): the program goes on.
            if (e.number() != ErrNum::DatabaseLocked) {
                if (!EsFalloDeDisco(e)) throw;
                AvisarFalloDeDisco(QStringLiteral("No se han podido anotar los apuntes periódicos pendientes; se le volverán a "
                                                  "ofrecer la próxima vez que inicie Velmora."),
                                   e);
            }
        }
        if (SettingText::AsNumber(ajuste(session().SeccionUsuario, QStringLiteral("Recordatorio"), QStringLiteral("0"))).value_or(0) == 0)
            RecordatorioDeActualizacion();
        return true;
    } catch (const OperacionAbandonada& abandono) {
        // Another program held the database and the user gave up, or the disk refused a write and
        // the user has been told: before the main window, start-up cannot go on; after it, the
        // program goes on with what it holds.
        if (visible) return true;
        if (abandono.numero == ErrNum::DatabaseLocked) terminarPorBloqueo();
        terminar(1);
    } catch (const VbError& e) {
        // Once the main window is up, a disk that refuses a write leaves the program working on
        // what it could read.
        if (visible && EsFalloDeDisco(e)) {
            AvisarFalloDeDisco(QString(), e);
            return true;
        }
        TratarErrorArranque(e);
    } catch (const std::exception& e) {
        frmSplash::Descargar();
        ReportAndEnd(e);
    }
}

void TratarErrorArranque(const VbError& error) {
    // Another program held the database and the user gave up: start-up cannot go on.
    if (error.number() == ErrNum::DatabaseLocked) terminarPorBloqueo();
    frmSplash::Descargar();
    // A disk that refuses what start-up has to write (a new fiscal year, the settings' new
    // layout) ends it as a fatal error does: with the disk's reason, never with a report of a
    // fault the program does not have.
    if (EsFalloDeDisco(error)) {
        Prompter::instance().MsgBox(
            error.description() + Vb::CrLf + Vb::CrLf + QStringLiteral("Este error es fatal. Se abandona la aplicación"),
            Vb::OKOnly | Vb::Critical, QStringLiteral("Error Fatal"));
        EndProgram(1);
    }
    // Only a failure of start-up's own steps gets the fatal message; the procedures it calls
    // report theirs through the error service, as they do whoever calls them.
    const bool propio = !error.stack().isEmpty() && error.stack().last() == QLatin1String("Module1.Main");
    if (propio && error.number() == ErrNum::ProviderError) {
        const QStringList lineas = {
            QStringLiteral("No se ha encontrado la base de datos: VMDB2.mdb"),
            QStringLiteral("Asegurese de que se encuentra en el subdirectorio de la aplicación."),
            QStringLiteral("Si no recupera la base de datos, tendrá que reinstalar Velmora"),
            QString(),
            QStringLiteral("Este error es fatal. Se abandona la aplicación"),
        };
        Prompter::instance().MsgBox(lineas.join(Vb::CrLf), Vb::OKOnly | Vb::Critical, QStringLiteral("Error Fatal"));
        EndProgram(1);
    }
    ReportAndEnd(error);
}

QStringList TiposDeCuenta() {
    return {QStringLiteral("Efectivo"),
            QStringLiteral("Cuenta Corriente"),
            QStringLiteral("Tarjeta de Crédito"),
            QStringLiteral("Fondo de Inversión"),
            QStringLiteral("Plan de Pensiones"),
            QStringLiteral("Cuenta Vivienda"),
            QString()};
}

QString TextoArranqueAbandonado(const QString& ruta) {
    return QStringLiteral("Velmora no ha podido terminar de iniciarse: otro programa está usando la base de datos ") +
           QDir::toNativeSeparators(ruta) +
           QStringLiteral(
               " y se ha dejado de esperar a que termine. Velmora se cierra; vuelva a iniciarlo cuando ese programa la deje "
               "libre.");
}

void EnviarInforme(const QString& to, const QString& subject, const QString& body, const QString& attachment) {
    // The lookup of the exchanger and a server slow to answer may take a while: meanwhile the user
    // sees what the program is doing, and then the outcome.
    const std::unique_ptr<ProgressWindow> espera = DataDialogs::instance().NewProgressWindow();
    espera->SetText(QStringLiteral("Enviando el informe de error..."));
    Mod_EnviarMail::EnviarMailConEspera(to, subject, body, attachment,
                                        {[&espera] {
                                             espera->Show();
                                             espera->Refresh();
                                         },
                                         [&espera] { espera->Hide(); }});
}

// ---- Fiscal year ---------------------------------------------------------------------------

namespace {
qint16 comoEjercicio(qint64 year) {
    if (year < std::numeric_limits<qint16>::min() || year > std::numeric_limits<qint16>::max()) throw VbError(ErrNum::Overflow);
    return qint16(year);
}
}  // namespace

void FijarEjercicio() {
    if (SettingText::AsNumber(ajuste(session().SeccionUsuario, QStringLiteral("Ejercicios"), QStringLiteral("1"))).value_or(1) == 1) {
        EjercicioPorDefecto();
    } else {
        ElegirEjercicio();
        // Closing the chooser without a choice still leaves a year to work in.
        if (session().EjercicioActivo == 0) EjercicioPorDefecto();
    }
}

void EjercicioPorDefecto() {
    ProcGuard guard("Module1.EjercicioPorDefecto");
    const int year = Clock::instance().today().year();
    Ejercicios::AnotarSiFalta(Conexion(), year);
    session().EjercicioActivo = comoEjercicio(year);
    frmMain::instance().setWindowTitle(TituloEjercicio(session().EjercicioActivo));
}

void ElegirEjercicio() {
    ProcGuard guard("Module1.ElegirEjercicio");
    FrmEjercicio chooser;
    // With no year stored the user has to create one before choosing.
    if (Ejercicios::Lista(Conexion()).isEmpty()) chooser.cmdNuevo_Click();
    for (const qint64 year : Ejercicios::Lista(Conexion())) chooser.CmbEjercicio->addItem(QString::number(year));
    chooser.CmbEjercicio->setCurrentIndex(chooser.CmbEjercicio->count() - 1);
    chooser.exec();
    if (!chooser.Ok) return;
    bool ok = false;
    const int year = chooser.CmbEjercicio->currentText().toInt(&ok);
    if (!ok) throw VbError(ErrNum::TypeMismatch);
    ActivarEjercicio(year);
}

EjerciciosNuevos ElegirEjercicioNuevo() {
    ProcGuard guard("Module1.ElegirEjercicioNuevo");
    FrmEjercicio chooser;
    chooser.SoloAnotar();
    chooser.cmdNuevo_Click();
    // Cancelar at the question for the new year gives up the whole command: no chooser that
    // would only insist on "Crear Nuevo".
    if (chooser.PreguntaCancelada()) return {};
    chooser.exec();
    EjerciciosNuevos nuevos;
    nuevos.creados = chooser.EjerciciosNuevos();
    if (nuevos.creados.isEmpty()) return nuevos;
    // Every year in the list is a new one; closing the dialog keeps the one it showed.
    nuevos.elegido = chooser.CmbEjercicio->currentIndex() >= 0 ? chooser.CmbEjercicio->currentText().toInt() : nuevos.creados.first();
    return nuevos;
}

void ActivarEjercicio(int ejercicio) {
    session().EjercicioActivo = comoEjercicio(ejercicio);
    frmMain::instance().setWindowTitle(TituloEjercicio(session().EjercicioActivo));
    // The open windows that list one year go on with this one.
    AvisoDatos::instance().AvisarEjercicio();
}

// ---- Main window background ----------------------------------------------------------------

// Sizes in twips, as the window's client area is measured; the toolbar covers the top T twips.

namespace {
// Every painter first hides the holder of the picture it paints.
QPixmap PictureToPaint(frmMain& main) {
    main.PicFondo->hide();
    return main.PicFondo->pixmap();
}
}  // namespace

void PosicionarPicture() {
    ProcGuard guard("Module1.PosicionarPicture");
    frmMain& main = frmMain::instance();
    main.ClearPicture();
    if (main.PicFondo->pixmap().isNull()) return;
    if (session().PosicionFondo == QLatin1String("Mosaico")) FondoMosaico();
    else if (session().PosicionFondo == QLatin1String("Centrado")) FondoCentrado();
    else if (session().PosicionFondo == QLatin1String("Ajustado")) FondoAjustado();
}

void FondoMosaico() {
    ProcGuard guard("Module1.FondoMosaico");
    frmMain& main = frmMain::instance();
    const QPixmap picture = PictureToPaint(main);
    if (picture.isNull()) return;
    const float T = float(main.ToolbarTop());
    const float w = float(picture.width() * 15), h = float(picture.height() * 15);
    const float scaleWidth = float(main.ScaleWidth()), scaleHeight = float(main.ScaleHeight());
    for (float y = T; y <= scaleHeight; y += h)
        for (float x = 0; x <= scaleWidth; x += w) main.PaintPicture(picture, x, y, w, h);
}

void FondoCentrado() {
    ProcGuard guard("Module1.FondoCentrado");
    frmMain& main = frmMain::instance();
    const QPixmap picture = PictureToPaint(main);
    if (picture.isNull()) return;
    const double T = main.ToolbarTop();
    const double w = picture.width() * 15.0, h = picture.height() * 15.0;
    // Centred on the whole client height, then moved below the toolbar.
    const double x = qMax(0.0, (main.ScaleWidth() - w) / 2);
    const double y = qMax(0.0, (main.ScaleHeight() - h) / 2 + T);
    main.PaintPicture(picture, x, y, w, h);
}

void FondoAjustado() {
    ProcGuard guard("Module1.FondoAjustado");
    frmMain& main = frmMain::instance();
    const QPixmap picture = PictureToPaint(main);
    if (picture.isNull()) return;
    const double T = main.ToolbarTop();
    main.PicFondo->move(0, int(T / 15));
    try {
        main.PaintPicture(picture, 0, T, main.ScaleWidth(), main.ScaleHeight());
    } catch (const VbError& e) {
        if (e.number() != ErrNum::InvalidCall) throw;  // a client area without size draws nothing
    }
}

}  // namespace Module1
