#pragma once
// The program's error convention. Every named procedure pushes its name on the error service's
// stack for as long as it runs (ProcGuard). A procedure catches the error numbers it expects and
// answers them; anything else is reported through the error service and the program ends
// (ReportAndEnd). Event handlers run their body through Guarded(), so no error ever crosses the
// event loop. Ending the program goes through one replaceable handler, so tests can observe it.

#include "cErrores.h"

#include <exception>
#include <functional>
#include <utility>

// The program's one error service, created on first use and kept to the end.
cErrores& ControlErrores();

class ProcGuard {
public:
    explicit ProcGuard(const char* name);
    explicit ProcGuard(const QString& name);
    ~ProcGuard();
    ProcGuard(const ProcGuard&) = delete;
    ProcGuard& operator=(const ProcGuard&) = delete;

private:
    qsizetype m_depth;
};

// Thrown by a test's end handler instead of leaving the process.
struct ProgramEnded {
    int code;
};

// Raised in place of the error report when the user abandoned an operation that another
// program's lock refused (error 3218): the user has been told, the operation's transaction has
// rolled back, and the event handler that started it stops there while the program goes on.
struct OperacionAbandonada {};

// Ends the program now, through the installed handler (by default: leave the process).
[[noreturn]] void EndProgram(int code = 1);
// Installs the handler that ends the program; it must not return (it exits or throws).
// An empty function puts the default back.
void SetEndProgramHandler(std::function<void(int)> handler);

// Reports an unexpected error through the error service, with the program's title, entry point 0,
// the log, the report address and the program's version, then ends the program. An operation
// abandoned at a lock (3218) is no fault of the program: it raises OperacionAbandonada instead.
[[noreturn]] void ReportAndEnd(const VbError& error);
// The same for a failure that is not one of the program's errors.
[[noreturn]] void ReportAndEnd(const std::exception& error);

// Runs an event handler's body under its procedure name: unexpected errors are reported and end
// the program instead of reaching the event loop.
template <typename F>
void Guarded(const char* name, F&& body) {
    ProcGuard guard(name);
    try {
        std::forward<F>(body)();
    } catch (const OperacionAbandonada&) {
    } catch (const VbError& e) {
        if (e.number() != ErrNum::DatabaseLocked) ReportAndEnd(e);
    } catch (const std::exception& e) {
        ReportAndEnd(e);
    }
}
