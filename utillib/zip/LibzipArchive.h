#pragma once
// What both libzip engines share: libzip's own text for an error code, and an open archive that is
// discarded (any change left unwritten) unless the engine closed it.

#include <QString>

struct zip;

// libzip's message for one of its ZIP_ER_* codes.
QString LibzipMessage(int code);

struct LibzipArchive {
    zip* archive = nullptr;
    ~LibzipArchive();
};
