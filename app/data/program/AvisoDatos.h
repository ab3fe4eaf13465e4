#pragma once
// AvisoDatos: tells the windows that keep lists of their own, read when they opened, that the
// household's master data changed under them (a concept added, renamed or deleted, the database
// emptied), so that they read them again, and that the active fiscal year was chosen again, so
// that the windows that list one year list the new one. Sent once the change has been made.

#include <QObject>

class AvisoDatos : public QObject {
    Q_OBJECT
public:
    // The program's one notifier, created on first use.
    static AvisoDatos& instance();

    void AvisarConceptos() { emit ConceptosCambiados(QString(), QString()); }
    // Concept `anterior` is now called `nuevo` (both as stored), and may have changed otherwise.
    void AvisarConceptoRenombrado(const QString& anterior, const QString& nuevo) { emit ConceptosCambiados(anterior, nuevo); }
    void AvisarEjercicio() { emit EjercicioCambiado(); }
    void AvisarNombreDesaparecido() { emit NombreDesaparecido(); }

signals:
    // The concepts are no longer those a window read: one may have gone, or the whole database
    // been emptied. When one concept was renamed, `renombrado` is its old name and `nombre` its
    // new one, so that a window showing it follows it; otherwise both are empty.
    void ConceptosCambiados(const QString& renombrado, const QString& nombre);
    // A write was refused because an account or a concept it names has gone (deleted by another
    // program): the lists that offer names read them again before they offer one (ListaAlDia).
    void NombreDesaparecido();
    // A fiscal year has been made the active one (Module1::EjercicioActivo holds it).
    void EjercicioCambiado();
};
