#include "ErrorPolicy.h"

#include "AvisoDatos.h"
#include "Prompter.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "data/base/AppInfo.h"
#include "data/base/DataDialogs.h"
#include "data/db/DbConnection.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::function<void(int)>& endHandler() {
    static std::function<void(int)> h;
    return h;
}
}  // namespace

void SetEndProgramHandler(std::function<void(int)> handler) { endHandler() = std::move(handler); }

namespace {
int s_accionesAbiertas = 0;  // event handlers running, one inside the other
}  // namespace

AccionDelUsuario::AccionDelUsuario() {
    if (s_accionesAbiertas++ == 0) Conexion().EmpezarAccion();
}

AccionDelUsuario::~AccionDelUsuario() {
    if (--s_accionesAbiertas == 0) Conexion().TerminarAccion();
}

void EndProgram(int code) {
    if (endHandler()) endHandler()(code);
    // A normal end closes the database, so that the next start-up finds it as it was left.
    if (code == 0) Conexion().Close();
    // Whatever the road out, the lock files go with the program.
    SingleInstance::ReleaseDatabase();
    SingleInstance::Release();
    std::fflush(nullptr);
    std::_Exit(code);
}

bool EsFalloDeDisco(const VbError& error) {
    const qint32 n = error.number();
    return n == ErrNum::DatabaseFull || n == ErrNum::DatabaseReadOnly || n == ErrNum::DatabaseDiskError ||
           SettingsStore::IsSaveFailure(error);
}

QString TextoAjustesNoGuardados(const VbError& error) {
    return SettingsStore::KeptEarlierFile(error) ? QStringLiteral("El archivo conserva la configuración anterior.")
                                                 : QStringLiteral("Velmora sigue sin guardar su configuración.");
}

void AvisarFalloDeDisco(const QString& queNo, const VbError& error) {
    // The settings' own text names the file and the reason; what the user needs to know besides is
    // that the older settings stand, or that there are none yet. The program goes on (or ends,
    // when it was ending).
    if (queNo.isEmpty() && SettingsStore::IsSaveFailure(error)) {
        Prompter::instance().MsgBox(error.description() + Vb::CrLf + Vb::CrLf + TextoAjustesNoGuardados(error),
                                    Vb::OKOnly | Vb::Exclamation);
        return;
    }
    const QString titular = queNo.isEmpty() ? QStringLiteral("No se ha podido completar la operación.") : queNo;
    Prompter::instance().MsgBox(titular + Vb::CrLf + Vb::CrLf + error.description(), Vb::OKOnly | Vb::Critical);
}

bool EsNombreDesaparecido(const VbError& error) { return error.number() == ErrNum::RelatedRecordRequired; }

void AvisarNombreDesaparecido(const QString& queNo, const VbError& error) {
    AvisoDatos::instance().AvisarNombreDesaparecido();
    Prompter::instance().MsgBox(queNo.isEmpty() ? error.description() : queNo + Vb::CrLf + error.description(),
                                Vb::OKOnly | Vb::Exclamation);
}

void ReportAndEnd(const VbError& error) {
    if (error.number() == ErrNum::DatabaseLocked) throw OperacionAbandonada{};
    if (EsFalloDeDisco(error)) {
        AvisarFalloDeDisco(QString(), error);
        throw OperacionAbandonada{error.number()};
    }
    if (EsNombreDesaparecido(error)) {
        AvisarNombreDesaparecido(QString(), error);
        throw OperacionAbandonada{};
    }
    // What was on the screen for the work that failed does not stay behind the report's messages
    // and its mail, saying that the work goes on.
    DataDialogs::instance().RetirarEsperas();
    cErrores& service = ControlErrores();
    if (!error.stack().isEmpty()) service.SetStack(error.stack());
    service.Tratar(error, App::Title, 0, true, cErrores::defaultReportAddress(), App::VersionText());
    EndProgram(1);
}

void ReportAndEnd(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) ReportAndEnd(VbError(ErrNum::OutOfMemory));
    ReportAndEnd(VbError(ErrNum::InvalidCall, QString::fromLocal8Bit(error.what())));
}
