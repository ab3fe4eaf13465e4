#pragma once
// Builds a realistic household database for benchmarks: five years of entries over about twenty
// accounts and sixty concepts, with budget rows and a few periodic entries.

#include <QString>

class DbConnection;

struct HouseholdOptions {
    int entries = 100000;
    int firstYear = 2020;
    int years = 5;
    int accounts = 20;
    int concepts = 60;
    unsigned seed = 20261214;
    // The same entries posted in the order of their dates (the codes then follow the dates), as a
    // household that records its movements as they happen has them.
    bool inDateOrder = false;
};

namespace HouseholdGenerator {
// Creates the file (removing an old one) and fills it; leaves `db` open on it. Returns the seconds
// spent posting the entries (one transaction); `cpuSeconds`, when given, gets this thread's CPU time
// of the same.
double Create(DbConnection& db, const QString& path, const HouseholdOptions& options = {}, double* cpuSeconds = nullptr);
// This thread's CPU time, in seconds.
double ThreadCpuSeconds();
QString AccountName(int i);
QString ConceptName(int i);
}  // namespace HouseholdGenerator
