#pragma once
// The library's HTTP client, in the role of the Internet transfer control of the version check: one
// GET of one address, the caller waiting until the transfer has ended. While it waits, events other
// than the user's input are processed (windows repaint), and the whole transfer must end within the
// request timeout or it is abandoned.
//
// A failure raises VbError with kErrorTransferencia and a Spanish description of what went wrong:
// the server refused or could not be reached, the time ran out, or the server answered with an
// HTTP error status (whose error page is never taken for the file asked for), or the answer grew
// past MaxAnswerSize (the transfer is abandoned there, so an endless answer cannot fill memory).

#include "VbError.h"

#include <QByteArray>
#include <QString>

class Inet {
public:
    // The error number of every failed transfer (a number of this library's own).
    static constexpr qint32 kErrorTransferencia = 35750;

    // Milliseconds the whole transfer may take.
    int RequestTimeout = 15000;
    // Bytes the answer's body may hold; a longer answer is refused.
    qint64 MaxAnswerSize = 64 * 1024;

    // The body of the answer to a GET of `url`; empty when the server sent an empty body.
    QByteArray OpenURL(const QString& url);
};
