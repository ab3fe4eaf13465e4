#pragma once
// The wait for another program's lock on the database, as every operation of the program waits:
// the user is told at once that the program is waiting, and why (DataDialogs::AvisarEspera), the
// engine tries again every few milliseconds until BusyTimeout(), the notice goes, and the user
// chooses (Preguntar): Reintentar tries again, Cancelar abandons the operation with error 3218.
// DbConnection waits this way for each statement; a procedure that opens a connection of the
// engine's own beside it (a backup's snapshot, a restore's lock) installs the same wait.

#include <QElapsedTimer>
#include <QString>

struct sqlite3;

class EsperaBloqueo {
public:
    explicit EsperaBloqueo(QString ruta = QString()) : m_ruta(std::move(ruta)) {}
    ~EsperaBloqueo() { Retirar(); }
    EsperaBloqueo(const EsperaBloqueo&) = delete;
    EsperaBloqueo& operator=(const EsperaBloqueo&) = delete;

    // The database file waited for, as the notice and the question name it.
    void Ruta(const QString& ruta) { m_ruta = ruta; }
    // Makes this wait the engine's busy handler of `conexion` (kept while this object lives).
    void Instalar(sqlite3* conexion);
    // One call of the busy handler (`veces` earlier calls for the same statement): 1 to try
    // again, 0 once the wait is over (the notice is gone by then).
    int Paso(int veces);
    // Withdraws the notice of a wait, if one is shown.
    void Retirar();
    // The lock stayed taken: Reintentar returns, Cancelar raises 3218 with TextoBloqueada.
    // `guardado`: the operation under way has stored something already, which Cancelar keeps.
    void Preguntar(bool guardado = false) const;

    // How long the engine tries again before the user is asked; applies from the next wait on. 5
    // seconds unless a test sets its own.
    static void SetBusyTimeout(int milliseconds);
    static int BusyTimeout();

    // The question, and the error of an operation given up there. Its last words say what Cancelar
    // leaves: nothing of the operation, or (`guardado`) what it had stored already.
    static QString TextoBloqueada(const QString& ruta, bool guardado = false);
    // The notice given at once while the program waits.
    static QString TextoEsperando(const QString& ruta);

private:
    QString m_ruta;
    QElapsedTimer m_desde;
    bool m_avisando = false;
};
