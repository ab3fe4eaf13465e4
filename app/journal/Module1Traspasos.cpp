#include "Module1Traspasos.h"

#include "Clock.h"
#include "data/ledger/BDreg.h"
#include "data/program/ErrorPolicy.h"
#include "frmNuevoApunte.h"
#include "frmTraspasos.h"
#include "widgets/DatePicker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace Module1 {

// ---- Transfers -----------------------------------------------------------------------------

namespace {
// The two legs of the transfer the dialog holds, both or neither.
void anotar(const frmTraspasos& dialogo) {
    BDreg().AnadirTraspaso(dialogo.dtOrigen->Value(), dialogo.dtDestino->Value(), dialogo.txtDescripcion->text(), dialogo.Importe(),
                           dialogo.txtNotas->toPlainText(), dialogo.cmbCuentaOrigen->currentText(),
                           dialogo.cmbCuentaDestino->currentText());
}
}  // namespace

bool Traspasar() {
    ProcGuard guard("Module1.Traspasar");
    frmTraspasos dialogo;
    dialogo.Form_Load();
    if (dialogo.CancelarCarga()) return false;
    // Yesterday, where the active fiscal year allows it; otherwise the picker keeps its date.
    const QDate ayer = Clock::instance().today().addDays(-1);
    frmNuevoApunte::PonerFecha(dialogo.dtOrigen, ayer);
    frmNuevoApunte::PonerFecha(dialogo.dtDestino, ayer);
    // A transfer the disk refused: the user is told, and the dialog comes back with it.
    for (;;) {
        dialogo.exec();
        if (!dialogo.Ok()) return false;
        if (Guardar(QStringLiteral("No se ha podido guardar el traspaso."), [&] { anotar(dialogo); })) return true;
    }
}

}  // namespace Module1
