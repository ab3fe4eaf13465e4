#include "BDreg.h"

#include "NombreGuardado.h"
#include "Prompter.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/program/ErrorPolicy.h"

BDreg::BDreg(DbConnection& db) : m_db(db) {}
BDreg::BDreg() : m_db(Conexion()) {}

Currency BDreg::ImporteConSigno(const QString& TipoConcepto, Currency Importe) {
    // The two types of nearly every posting, as stored, need no case folding.
    if (TipoConcepto == QLatin1String("GASTO")) return -Importe.abs();
    if (TipoConcepto == QLatin1String("INGRESO")) return Importe.abs();
    // Types compare without regard to case: an old file may hold "gasto", and an entry must never
    // be stored without its amount.
    const QString tipo = TipoConcepto.trimmed().toUpper();
    if (tipo == QLatin1String("TRASPASO")) return Importe;
    if (tipo == QLatin1String("GASTO") || tipo == QLatin1String("INGRESO") || tipo == QLatin1String("ESPECIAL"))
        return DataRules::ImporteConSigno(tipo, Importe, DataRules::PreguntaSigno(tipo) && EsGasto(Vb::Information));
    throw VbError(ErrNum::InvalidCall, QStringLiteral("El tipo de concepto \"") + TipoConcepto +
                                           QStringLiteral("\" no es válido: ha de ser INGRESO, GASTO o ESPECIAL."));
}

bool BDreg::EsGasto(int estilo) {
    return Prompter::instance().MsgBox(
               QStringLiteral("El Concepto Contable es Especial, así que se necesita indicar si es un Ingreso o un Gasto,") + Vb::CrLf +
                   QStringLiteral("para ser contabilizado con signo positivo o negativo.") + Vb::CrLf + QStringLiteral("¿Es un Gasto?"),
               Vb::YesNo | estilo) == Vb::Yes;
}

void BDreg::AnadirTraspaso(const QDate& FechaOrigen, const QDate& FechaDestino, const QString& Descripcion, Currency Importe,
                           const QString& Notas, const QString& CuentaOrigen, const QString& CuentaDestino) {
    const QString traspaso = QStringLiteral("TRASPASO");
    // A failure on the second leg leaves no half transfer behind; so does a file that has lost the
    // system concept that marks transfers (refused as any name no row has).
    DbTransaction t(m_db);
    AnadirApunte(FechaOrigen, traspaso, Descripcion, traspaso, -Importe, Notas, CuentaOrigen);
    AnadirApunte(FechaDestino, traspaso, Descripcion, traspaso, Importe, Notas, CuentaDestino);
    t.Commit();
}

void BDreg::AnadirApunte(const QDate& Fecha, const QString& Concepto, const QString& Descripcion, const QString& TipoConcepto,
                         Currency Importe, const QString& Notas, const QString& Cuenta) {
    ProcGuard guard("BDreg.AñadirApunte");
    if (!Fecha.isValid()) throw VbError(ErrNum::TypeMismatch, QStringLiteral("La fecha del apunte no es válida."));
    if (!DataRules::ImporteAdmitido(Importe)) throw VbError(ErrNum::Overflow, DataRules::TextoImporteMaximo());
    // The sign is asked before the transaction: no question waits on a held lock.
    Anotar(Fecha, Concepto, Descripcion, ImporteConSigno(TipoConcepto, Importe), Notas, Cuenta);
}

void BDreg::Anotar(const QDate& Fecha, const QString& Concepto, const QString& Descripcion, Currency importe, const QString& Notas,
                   const QString& Cuenta) {
    if (!Fecha.isValid()) throw VbError(ErrNum::TypeMismatch, QStringLiteral("La fecha del apunte no es válida."));
    if (!DataRules::ImporteAdmitido(importe)) throw VbError(ErrNum::Overflow, DataRules::TextoImporteMaximo());
    // Concept and account are stored as their own rows hold them, so that the entry is found
    // under them (an older file may keep a name not yet upper-cased); one deleted meanwhile is
    // refused, checked in the transaction that writes the entry.
    DbTransaction t(m_db);
    const QString concepto = NombreGuardado::DeConcepto(m_db, Concepto);
    const QString cuenta = NombreGuardado::DeCuenta(m_db, Cuenta);
    m_db.Execute(
        QStringLiteral("INSERT INTO APUNTES (FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {Fecha, concepto, Descripcion.isEmpty() ? QStringLiteral(" ") : Descripcion, QVariant::fromValue(importe), Fecha.year(),
         DataRules::CortarNotas(Notas), cuenta});
    t.Commit();
}
