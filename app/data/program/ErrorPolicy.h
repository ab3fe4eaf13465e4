#pragma once
// The program's error convention. Every named procedure pushes its name on the error service's
// stack for as long as it runs (ProcGuard, data/base/ProcGuard.h). A procedure catches the error
// numbers it expects and answers them; anything else is reported through the error service and
// the program ends (ReportAndEnd). Event handlers run their body through Guarded(), so no error
// ever crosses the event loop. Ending the program goes through one replaceable handler, so tests
// can observe it.

#include "cErrores.h"
#include "data/base/ProcGuard.h"

#include <exception>
#include <functional>
#include <utility>

// Thrown by a test's end handler instead of leaving the process.
struct ProgramEnded {
    int code;
};

// Raised in place of the error report when the user abandoned an operation that another
// program's lock refused (error 3218): the user has been told, the operation's transaction has
// rolled back, and the event handler that started it stops there while the program goes on.
// `numero` is the error that gave it up (3218, or the disk's refusal, see EsFalloDeDisco).
struct OperacionAbandonada {
    qint32 numero = ErrNum::DatabaseLocked;
};

// The disk refused a write of the database (3026 full, 3027 read-only, 3043 failing), or of the
// settings file (SettingsStore::IsSaveFailure): no fault of the program. Nothing of the statement
// was stored and its transaction rolled back, or the older settings file stands as it was; the
// user is told in Spanish what could not be done and why, and the program goes on.
bool EsFalloDeDisco(const VbError& error);
// Tells the user: `queNo` ("No se ha podido guardar el apunte."), then the disk's reason.
void AvisarFalloDeDisco(const QString& queNo, const VbError& error);
// What a refused settings save leaves: the file with the settings saved before, or (a first
// start) no settings saved at all.
QString TextoAjustesNoGuardados(const VbError& error);

// A write refused because a name it would store, an account's or a concept's, has no row any more
// (deleted meanwhile from another window, or by another program): error 3201, whose words name the
// name and the reason (NombreGuardado). Nothing of the write was stored.
bool EsNombreDesaparecido(const VbError& error);
// Tells the user: `queNo`, when there is one, then the error's words.
void AvisarNombreDesaparecido(const QString& queNo, const VbError& error);

// Runs a write the user asked for in a window. True when it was stored; false when the disk
// refused it, or a name it would store has gone, after telling the user `queNo` and why, or when
// the user gave it up with Cancelar at another program's lock (the lock's question told why): the
// window keeps what was typed, for the user to try again, choose another name or cancel. Any
// other error passes on.
template <typename F>
bool Guardar(const QString& queNo, F&& escritura) {
    try {
        std::forward<F>(escritura)();
        return true;
    } catch (const OperacionAbandonada&) {
        return false;
    } catch (const VbError& e) {
        if (e.number() == ErrNum::DatabaseLocked) return false;
        if (EsNombreDesaparecido(e)) {
            AvisarNombreDesaparecido(queNo, e);
            return false;
        }
        if (!EsFalloDeDisco(e)) throw;
        AvisarFalloDeDisco(queNo, e);
        return false;
    }
}

// Ends the program now, through the installed handler (by default: leave the process).
[[noreturn]] void EndProgram(int code = 1);
// Installs the handler that ends the program; it must not return (it exits or throws).
// An empty function puts the default back.
void SetEndProgramHandler(std::function<void(int)> handler);

// Reports an unexpected error through the error service, with the program's title, entry point 0,
// the log, the report address and the program's version, then ends the program. An operation
// abandoned at a lock (3218) is no fault of the program: it raises OperacionAbandonada instead,
// as does a write the disk refused, or one that would store a name that has gone, once the user
// has been told (see EsFalloDeDisco, EsNombreDesaparecido).
[[noreturn]] void ReportAndEnd(const VbError& error);
// The same for a failure that is not one of the program's errors.
[[noreturn]] void ReportAndEnd(const std::exception& error);

// The operation the user asked for, while the outermost event handler (or the start-up) runs;
// handlers of the dialogs it opens run inside it: the question at another program's lock says
// whether something of it is stored already (DbConnection::EmpezarAccion).
class AccionDelUsuario {
public:
    AccionDelUsuario();
    ~AccionDelUsuario();
    AccionDelUsuario(const AccionDelUsuario&) = delete;
    AccionDelUsuario& operator=(const AccionDelUsuario&) = delete;
};

// Runs an event handler's body: an operation abandoned at another program's lock has been told
// already, a write the disk refused or one that would store a name that has gone is told now,
// and the program goes on; any other error is reported and ends the program instead of reaching
// the event loop.
template <typename F>
void GuardedBody(F&& body) {
    const AccionDelUsuario accion;
    try {
        std::forward<F>(body)();
    } catch (const OperacionAbandonada&) {
    } catch (const VbError& e) {
        if (e.number() == ErrNum::DatabaseLocked) return;
        if (EsFalloDeDisco(e)) return AvisarFalloDeDisco(QString(), e);
        if (EsNombreDesaparecido(e)) return AvisarNombreDesaparecido(QString(), e);
        ReportAndEnd(e);
    } catch (const std::exception& e) {
        ReportAndEnd(e);
    }
}

// The same under its procedure name, on the error service's stack while it runs.
template <typename F>
void Guarded(const char* name, F&& body) {
    ProcGuard guard(name);
    GuardedBody(std::forward<F>(body));
}
