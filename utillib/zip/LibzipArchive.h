#pragma once
// What both libzip engines share: a Spanish text for a libzip error, and an open archive that is
// discarded (any change left unwritten) unless the engine closed it.

#include <QString>

struct zip;
struct zip_file;

// What one of libzip's ZIP_ER_* codes means, in Spanish (libzip's own texts are English); with
// `sistema`, the system's error number that came with it, said too where it tells more.
QString LibzipMessage(int code, int sistema = 0);
// The same for the last error of an open archive, and of an entry being read.
QString LibzipMessage(zip* archive);
QString LibzipMessage(zip_file* entry);
// How those texts end for a system error number (`errno`): callers that need the number back
// (which disk error stopped a write) look for it.
QString LibzipSystemText(int sistema);

struct LibzipArchive {
    zip* archive = nullptr;
    ~LibzipArchive();
};
