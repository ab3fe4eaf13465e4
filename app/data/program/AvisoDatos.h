#pragma once
// AvisoDatos: tells the windows that keep lists of their own, read when they opened, that the
// household's master data changed under them (a concept added, renamed or deleted, the database
// emptied), so that they read them again. Sent once the change has been committed.

#include <QObject>

class AvisoDatos : public QObject {
    Q_OBJECT
public:
    // The program's one notifier, created on first use.
    static AvisoDatos& instance();

    void AvisarConceptos() { emit ConceptosCambiados(); }

signals:
    // The concepts are no longer those a window read: one may have gone, or the whole database
    // been emptied.
    void ConceptosCambiados();
};
