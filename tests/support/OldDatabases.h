#pragma once
// Database files of the schema versions before the current one, made the way those versions
// left them, with rows that the upgrades must keep, move or drop:
//   version 0: no VERSIONES table (or one holding 0, no row or a null), CONCEPTOSLINEAS without
//              its description, notes and account columns and without its relation to CUENTAS,
//              APUPER without its relation to CONCEPTOS, TMPPRINT with ImpAltTMP and SdoAltTMP and
//              its amounts as floating-point columns in the middle of the table;
//   version 1: CONCEPTOSLINEAS complete, VERSIONES holding 1;
//   version 2: APUPER related to CONCEPTOS as well, VERSIONES holding 2.
//
// Rows of every version: accounts BANCO and CAJA; concepts TRASPASO, LUZ, NOMINA; three entries
// (codes 1, 2 and 4: 3 was deleted); periodic entries 1 LUZ, 2 "luz" (another case), 4 without a
// concept, and in versions 0 and 1 the orphans 3 GAS and 5 AGUA (5 with null notes and account);
// periodic entry 6 was deleted, so the next one gets 7; two rows in CONCEPTOSLINEAS, two in
// TMPPRINT, two users in USUARIOS.

#include <QString>

namespace OldDatabase {

enum class VersionRow { Missing, Zero, NoRow, Null };

// Makes the file (which must not exist). `versionRow` only matters for version 0.
void Create(const QString& path, int version, VersionRow versionRow = VersionRow::Missing);

// Periodic entries that upgrade 2 finds without a concept, as the dump writes them.
inline const char* kOrphanLine3 = "\"3, 01/07/2024, GAS, Gas \"natural\", -45,5, 2024, nota, BANCO\"\r\n";
inline const char* kOrphanLine5 = "\"5, 01/08/2024, AGUA, Agua, -12, 2024, , \"\r\n";

}  // namespace OldDatabase
