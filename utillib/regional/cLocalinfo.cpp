/*
 * Passes the item number to Regional::localeInfo and returns its text.
 */
#include "cLocalinfo.h"

#include "Regional.h"

QString cLocalinfo::GetInfo(qint32 lInfo) const { return Regional::localeInfo(lInfo); }
