#pragma once
// Module1: the program's start-up and its program-wide state, read and written directly by the
// procedures of every window, and the small shared procedures that windows call.

#include "Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace Module1 {

// ---- Start-up ------------------------------------------------------------------------------
// Runs the start-up; false when the program has to end without entering the event loop.
bool Main();

}  // namespace Module1
