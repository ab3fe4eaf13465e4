#pragma once
// The library's HTTP client, in the role of the Internet transfer control of the version check: one
// GET of one http or https address through Qt Network, the caller waiting until the transfer has
// ended. While it waits, events other than the user's input are processed (windows repaint).
//
// One deadline, RequestTimeout, holds for the whole exchange, redirections included: when it
// passes, the transfer is abandoned whatever the server is still sending (an answer that never
// ends, headers that never end). Up to five redirections are followed, never from https to http.
//
// A failure raises VbError with kErrorTransferencia and a Spanish description of what went wrong:
// the server refused or could not be reached, the time ran out, the server answered with an HTTP
// error status (whose error page is never taken for the file asked for), it redirected where the
// transfer does not follow, or its answer announced or grew past MaxAnswerSize (refused at the
// announcement, or abandoned there with its connection cut, so an endless answer can neither fill
// memory nor keep a thread reading).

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
