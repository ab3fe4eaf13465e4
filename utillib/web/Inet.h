#pragma once
// The library's HTTP client, in the role of the Internet transfer control of the version check: one
// GET of one http or https address, the caller waiting until the transfer has ended. It waits in
// the program's wait the user may give up (EsperaCancelable): events other than the user's input
// are processed (windows repaint), and Cancelar, Escape or a window's close there ends the
// transfer at once with kErrorCancelada.
//
// The transfer itself runs in a process of its own, "velmora-descarga" beside the program (see
// ProtocoloDescarga.h), through Qt Network and the proxies of the environment, under bounds the
// system holds whatever road the bytes take: the memory it may write and the processor time it may
// use (a user whose own hard limits are lower keeps them). One deadline, RequestTimeout, holds for the whole exchange, redirections
// included: when it passes, the process is killed whatever the server is still sending (an answer that never ends, headers that never end).
// Up to five redirections are followed, never from https to http.
//
// A failure raises VbError with kErrorTransferencia and a Spanish description of what went wrong:
// the server refused or could not be reached, the time ran out, the server answered with an HTTP
// error status (whose error page is never taken for the file asked for), it redirected where the
// transfer does not follow, or its answer announced or grew past MaxAnswerSize, or made the
// transfer hold more than its bound before the cap could be looked at (refused, and not read), or
// the download's process is missing or could not start, or stopped before it answered (a crash, or
// the bound on its processor time: "la descarga se ha interrumpido antes de terminar"), or ran out
// of the memory or the processor time that the user's own lower limit left it (the words say so).

#include "VbError.h"

#include <QByteArray>
#include <QString>

class Inet {
public:
    // The error number of every failed transfer (a number of this library's own).
    static constexpr qint32 kErrorTransferencia = 35750;
    // The error number of a transfer the user gave up in its wait.
    static constexpr qint32 kErrorCancelada = 35751;

    // What the wait's notice says while the transfer runs.
    QString Aviso;

    // Milliseconds the whole transfer may take.
    int RequestTimeout = 15000;
    // Bytes the answer's body may hold; a longer answer is refused.
    qint64 MaxAnswerSize = 64 * 1024;

    // The body of the answer to a GET of `url`; empty when the server sent an empty body.
    QByteArray OpenURL(const QString& url);

    // Tests start another program in the download's place; "" puts back the one beside the
    // program.
    static void setPrograma(const QString& programa);
};
