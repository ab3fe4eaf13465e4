/*
 * Waits on a file another program holds locked: installed as a connection's SQLite busy handler,
 * it restarts a clock at each new lock episode, shows the status-line notice once, sleeps in short
 * slices until the shared timeout runs out, and then clears the notice and gives up. Preguntar
 * then lets the user retry or cancel.
 */
#include "EsperaBloqueo.h"

#include "Prompter.h"
#include "VbError.h"
#include "data/base/DataDialogs.h"

#include <sqlite3.h>
#include <QDir>
#include <algorithm>

namespace {
// One timeout, in milliseconds, for every wait; SetBusyTimeout changes it for all later waits.
int s_busyTimeout = 5000;
}  // namespace

void EsperaBloqueo::SetBusyTimeout(int milliseconds) { s_busyTimeout = milliseconds; }

int EsperaBloqueo::BusyTimeout() { return s_busyTimeout; }

void EsperaBloqueo::Instalar(sqlite3* conexion) {
    // `this` is the handler's context, so this object must stay alive while the connection can
    // still call the handler.
    sqlite3_busy_handler(
        conexion, [](void* espera, int veces) { return static_cast<EsperaBloqueo*>(espera)->Paso(veces); }, this);
}

int EsperaBloqueo::Paso(int veces) {
    // The engine passes 0 on the first retry of a busy episode; an invalidated clock (after
    // Retirar) also restarts it, so each episode gets the whole timeout.
    if (veces == 0 || !m_desde.isValid()) {
        m_desde.start();
        if (!m_avisando) {
            m_avisando = true;
            DataDialogs::instance().AvisarEspera(TextoEsperando(m_ruta));
        }
    }
    const qint64 quedan = BusyTimeout() - m_desde.elapsed();
    if (quedan <= 0) {
        Retirar();  // gone before the question
        return 0;
    }
    // Sleeps at most 10 ms, less near the end: with a 5000 ms timeout and 4995 ms gone, it sleeps
    // 5 ms. Returning 1 makes the engine retry.
    sqlite3_sleep(int(std::min<qint64>(quedan, 10)));
    return 1;
}

void EsperaBloqueo::Retirar() {
    m_desde.invalidate();
    if (!m_avisando) return;
    m_avisando = false;
    DataDialogs::instance().AvisarEspera(QString());
}

void EsperaBloqueo::Preguntar(bool guardado) const {
    const QString texto = TextoBloqueada(m_ruta, guardado);
    if (Prompter::instance().MsgBox(texto, Vb::RetryCancel | Vb::Exclamation) == Vb::Retry) return;
    throw VbError(ErrNum::DatabaseLocked, texto);
}

QString EsperaBloqueo::TextoBloqueada(const QString& ruta, bool guardado) {
    return QStringLiteral("Otro programa está usando la base de datos:") + Vb::CrLf + QDir::toNativeSeparators(ruta) + Vb::CrLf + Vb::CrLf +
           QStringLiteral("Ciérrelo, o espere a que termine, y pulse Reintentar. ") +
           (guardado
                ? QStringLiteral("Lo que ya se ha guardado de esta operación queda guardado; si pulsa Cancelar, se deja sin hacer lo que "
                                 "faltaba.")
                : QStringLiteral("Si pulsa Cancelar, la operación se abandona sin guardar nada de ella."));
}

QString EsperaBloqueo::TextoEsperando(const QString& ruta) {
    // The wait and its reason first: a narrow status line cuts the end of the path.
    return QStringLiteral("Esperando: otro programa está usando la base de datos ") + QDir::toNativeSeparators(ruta);
}
