#include "EsperaBloqueo.h"

#include "DbConnection.h"
#include "Prompter.h"
#include "VbError.h"
#include "data/base/DataDialogs.h"

#include <sqlite3.h>
#include <algorithm>

void EsperaBloqueo::Instalar(sqlite3* conexion) {
    sqlite3_busy_handler(
        conexion, [](void* espera, int veces) { return static_cast<EsperaBloqueo*>(espera)->Paso(veces); }, this);
}

int EsperaBloqueo::Paso(int veces) {
    if (veces == 0 || !m_desde.isValid()) {
        m_desde.start();
        if (!m_avisando) {
            m_avisando = true;
            DataDialogs::instance().AvisarEspera(DbConnection::TextoEsperando(m_ruta));
        }
    }
    const qint64 quedan = DbConnection::BusyTimeout() - m_desde.elapsed();
    if (quedan <= 0) {
        Retirar();  // gone before the question
        return 0;
    }
    sqlite3_sleep(int(std::min<qint64>(quedan, 10)));
    return 1;
}

void EsperaBloqueo::Retirar() {
    m_desde.invalidate();
    if (!m_avisando) return;
    m_avisando = false;
    DataDialogs::instance().AvisarEspera(QString());
}

void EsperaBloqueo::Preguntar() const {
    if (Prompter::instance().MsgBox(DbConnection::TextoBloqueada(m_ruta), Vb::RetryCancel | Vb::Exclamation) == Vb::Retry) return;
    throw VbError(ErrNum::DatabaseLocked, DbConnection::TextoBloqueada(m_ruta));
}
