#pragma once
// Module1's posting of the due periodic entries, which start-up offers: a part of namespace Module1
// (data/program/Module1.h) that works on the books, and stores the names of their accounts and
// concepts as every writer does (NombreGuardado).

namespace Module1 {

// Offers, one by one, every periodic entry dated from 1 January of the active fiscal year up to
// today; each accepted one moves from APUPER into APUNTES. One whose move is given up at another
// program's lock stays due, and the next one is offered; so does one whose account or concept has
// gone (the user is told which, and why). A reading of the due entries given up at the lock
// raises error 3218, with nothing written.
void IntroducirApuntesPeriodicos();

}  // namespace Module1
