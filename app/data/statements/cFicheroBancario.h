#pragma once
// cFicheroBancario: reads one bank statement file into movements and posts them to the journal.
//
// The format goes by the last three letters of the file name: "N43" Norma 43, "OFC" Microsoft
// Money, "FTX" one bank's semicolon text. While reading, the account a statement belongs to is
// found by its number (CUENTAS.NumeroCUE, dashes included) and the user confirms it, or picks an
// account when none has that number; declining stops the reading. Every movement read is tagged
// with the account settled last; movements that come before any account is settled are dropped.
// Bad data in the file stops the reading with a message that names the line; what was read before
// it is kept. Reading writes nothing to the database, and every value from the file reaches SQL
// as a bound parameter.
//
// Posting (Importar) offers each movement of the active fiscal year to a decider (the movement
// dialog), which accepts it with the concept and the details the user gave, skips it or stops
// the import. Each accepted movement is written on its own through BDreg, so what was posted
// before a stop or a failure stays; one the disk refuses is offered again (Decisor::OtraVez). A
// movement whose date the user moved to a year not kept yet adds that year first (Ejercicios).
// A reading given up at another program's lock (error 3218: the account chooser's list, the
// movement dialog's) ends the reading or the posting with that error, once the user has heard how
// many entries were posted before it.

#include "BankStatement.h"
#include "Movs.h"
#include "StatementLines.h"

#include <QString>

class DbConnection;

class cFicheroBancario {
public:
    // Picks one of the existing accounts (the account chooser window); false when none was picked.
    class Elector {
    public:
        virtual ~Elector() = default;
        virtual bool ElegirCuenta(QString& cuenta) = 0;
    };

    // What the user made of one movement.
    struct Decision {
        enum Accion { Aceptar, NoImportar, Detener };
        Accion accion = NoImportar;
        QDate fecha;
        QString concepto;
        QString descripcion;
        QString tipo;  // the concept's type: it decides the sign of the amount
        Currency importe;
        QString notas;
    };
    // Shows one movement to the user. `tipoConceptos` is its direction, "GASTO" for a charge and
    // "INGRESO" otherwise.
    class Decisor {
    public:
        virtual ~Decisor() = default;
        virtual Decision Decidir(const Mov& mov, const QString& tipoConceptos) = 0;
        // The disk refused the entry of the movement last decided (the user has been told):
        // shows it again as the user left it and returns the new answer. One that cannot show
        // it again skips it.
        virtual Decision OtraVez() { return {}; }
    };

    // A concept the user may relate a movement to.
    struct Concepto {
        QString codigo;
        QString descripcion;
        QString tipo;
    };
    // The concepts offered for a movement of direction `tipoConceptos` ("GASTO" or "INGRESO"):
    // those of that type and the special ones (the transfer concept among them), in Spanish order
    // of their codes.
    static QVector<Concepto> ConceptosPara(const QString& tipoConceptos);
    static QVector<Concepto> ConceptosPara(const QString& tipoConceptos, DbConnection& db);

    // A statement format the program reads. A new format is one row of Formatos() and its reader:
    // the extension check, its message and the file chooser's filter follow the table.
    struct Formato {
        QString extension;  // the last three letters of the file name, in capitals: "N43"
        QString etiqueta;   // its line in the file chooser: "Ficheros Norma 43 (*.n43)"
        // Whether the first line is of the format; none when any file of the extension is read.
        bool (*reconoce)(const QString& primeraLinea);
        QString esperado;  // what the user was expected to give, when it is not recognised
        void (cFicheroBancario::*cargar)(const StatementLines::Result& texto);
    };
    // Every format read, in the order the file chooser lists them.
    static const QVector<Formato>& Formatos();
    // The file chooser's filter: every format, then every file.
    static QString FiltroFicheros();

    explicit cFicheroBancario(Elector& elector);
    cFicheroBancario(Elector& elector, DbConnection& db);

    const ::Movs& Movs() const { return m_movs; }
    void setMovs(const ::Movs& movs) { m_movs = movs; }
    const QString& CuentaActual() const { return m_cuentaActual; }
    const QString& RutaFichero() const { return m_rutaFichero; }

    // Reads the file at `ruta`. The outcome shows in Movs() and in the messages to the user.
    void CargarFichero(const QString& ruta);

    // Offers the movements read, in order, and posts the accepted ones; movements of another
    // year than `ejercicioActivo` are skipped. Ends with the count of entries posted.
    void Importar(Decisor& decisor, int ejercicioActivo);

private:
    void CargarFichN43(const StatementLines::Result& texto);
    void CargarFichOFC(const StatementLines::Result& texto);
    void CargarFichTexto(const StatementLines::Result& texto);
    // Acts on what a reader found, in order, until the end or until the user declines an account.
    void Recorrer(const BankStatement& statement);
    // Finds the account of a statement number and asks for confirmation; false stops the reading.
    bool ResolverCuenta(const QString& numero, const QDate& desde, const QDate& hasta);

    Elector& m_elector;
    DbConnection& m_db;
    QString m_cuentaActual;
    ::Movs m_movs;
    QString m_rutaFichero;
};
