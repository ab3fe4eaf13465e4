#pragma once
// Scripted stand-ins for the windows the statement import talks to: the account chooser and the
// movement dialog.

#include "data/statements/cFicheroBancario.h"

#include <QQueue>
#include <QStringList>
#include <functional>

// Answers with the queued account names; an empty name means "nothing chosen". With nothing
// queued it chooses nothing.
class ScriptedElector : public cFicheroBancario::Elector {
public:
    QQueue<QString> answers;
    int calls = 0;
    bool ElegirCuenta(QString& cuenta) override {
        ++calls;
        const QString a = answers.isEmpty() ? QString() : answers.dequeue();
        if (a.isEmpty()) return false;
        cuenta = a;
        return true;
    }
};

// Decides each movement with a function of the movement, its direction and its position (1-based
// among the movements offered); records what it was offered.
class ScriptedDecisor : public cFicheroBancario::Decisor {
public:
    using Rule = std::function<cFicheroBancario::Decision(const Mov&, const QString&, int)>;
    explicit ScriptedDecisor(Rule rule) : m_rule(std::move(rule)) {}
    QStringList offered;  // "notes/direction"
    cFicheroBancario::Decision Decidir(const Mov& mov, const QString& tipoConceptos) override {
        offered << mov.Notas() + QLatin1Char('/') + tipoConceptos;
        return m_rule(mov, tipoConceptos, int(offered.size()));
    }

private:
    Rule m_rule;
};

// Accepts a movement as it stands, with the given concept and type.
inline cFicheroBancario::Decision accept(const Mov& mov, const QString& concepto, const QString& tipo) {
    cFicheroBancario::Decision d;
    d.accion = cFicheroBancario::Decision::Aceptar;
    d.fecha = mov.Fecha();
    d.concepto = concepto;
    d.descripcion = concepto;
    d.tipo = tipo;
    d.importe = mov.Importe();
    d.notas = mov.Notas();
    return d;
}

inline cFicheroBancario::Decision answer(cFicheroBancario::Decision::Accion accion) {
    cFicheroBancario::Decision d;
    d.accion = accion;
    return d;
}
