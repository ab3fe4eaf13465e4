#pragma once
// Another program holding the database while the program works on it: a second connection takes
// the lock that keeps everybody out, readers included, and the program waits only a moment for it,
// so that its question (Reintentar, Cancelar) comes at once. The lock goes at Soltar() or with this
// object, and the program's wait is what it was before.

#include "SecondConnection.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"

class BloqueoAjeno {
public:
    explicit BloqueoAjeno(const QString& ruta) : m_otra(ruta) {
        EsperaBloqueo::SetBusyTimeout(100);
        m_otra.holdExclusiveLock();
    }
    ~BloqueoAjeno() {
        Soltar();
        EsperaBloqueo::SetBusyTimeout(m_espera);
    }
    BloqueoAjeno(const BloqueoAjeno&) = delete;
    BloqueoAjeno& operator=(const BloqueoAjeno&) = delete;

    void Soltar() {
        if (!m_tomado) return;
        m_otra.commit();
        m_tomado = false;
    }

private:
    const int m_espera = EsperaBloqueo::BusyTimeout();
    SecondConnection m_otra;
    bool m_tomado = true;
};
