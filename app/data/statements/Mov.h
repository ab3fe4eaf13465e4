#pragma once
// Mov: one movement read from a bank statement: its date, the bank's text (which becomes the
// entry's notes), the signed amount (negative for a charge) and the account it is posted to.

#include "Currency.h"

#include <QDate>
#include <QString>

class Mov {
public:
    const QString& CuentaDestino() const { return m_cuentaDestino; }
    void setCuentaDestino(const QString& value) { m_cuentaDestino = value; }
    Currency Importe() const { return m_importe; }
    void setImporte(Currency value) { m_importe = value; }
    const QString& Notas() const { return m_notas; }
    void setNotas(const QString& value) { m_notas = value; }
    const QDate& Fecha() const { return m_fecha; }
    void setFecha(const QDate& value) { m_fecha = value; }

private:
    QDate m_fecha;
    QString m_notas;
    Currency m_importe;
    QString m_cuentaDestino;
};

Q_DECLARE_TYPEINFO(Mov, Q_RELOCATABLE_TYPE);
