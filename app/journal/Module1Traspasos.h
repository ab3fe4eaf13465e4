#pragma once
// Module1's transfer between two accounts, shared by the main menu and the journal window.

#include "data/program/Module1.h"

namespace Module1 {

// ---- Transfers -----------------------------------------------------------------------------
// One transfer between two accounts: asks for it in frmTraspasos (both dates preset to yesterday
// when the active year allows it) and, once accepted, posts its two "TRASPASO" entries, minus the
// amount on the origin account and plus it on the destination, both or neither. Returns whether
// a transfer was posted.
bool Traspasar();
}  // namespace Module1
