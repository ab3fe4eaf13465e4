#pragma once
// Importar: a bank statement from file to journal. The statement reader asks its questions through
// the program's windows: the account chooser (frmSelCuenta) when a statement names no known
// account, and the movement dialog (FrmMsgImportar), created for the first movement of the active
// year and reused for the rest of the run.

#include "data/statements/cFicheroBancario.h"

#include <memory>

class FrmMsgImportar;

namespace Importar {

// The account chooser window as the reader asks for it.
class EleccionCuenta : public cFicheroBancario::Elector {
public:
    bool ElegirCuenta(QString& cuenta) override;
};

// The movement dialog, made when the first movement needs it.
class DialogoMovimientos : public cFicheroBancario::Decisor {
public:
    DialogoMovimientos();
    ~DialogoMovimientos() override;
    cFicheroBancario::Decision Decidir(const Mov& mov, const QString& tipoConceptos) override;
    cFicheroBancario::Decision OtraVez() override;
    FrmMsgImportar* Dialogo() const { return m_dialogo.get(); }

private:
    std::unique_ptr<FrmMsgImportar> m_dialogo;
};

// Reads the statement at `ruta` and posts the movements of the active fiscal year that the user
// accepts; ends with the count of entries posted (also when nothing could be read). A household
// without accounts is told so, and nothing else happens: false then.
bool Fichero(const QString& ruta);

}  // namespace Importar
