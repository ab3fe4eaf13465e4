#include "Module1Traspasos.h"

#include "Clock.h"
#include "data/ledger/BDreg.h"
#include "data/db/DbConnection.h"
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
    const Currency importe = dialogo.Importe();
    const QString traspaso = QStringLiteral("TRASPASO");
    const QString descripcion = dialogo.txtDescripcion->text(), notas = dialogo.txtNotas->toPlainText();
    // Both legs or neither: a failure on the second leaves no half transfer behind.
    DbTransaction t(Conexion());
    BDreg registro;
    registro.AnadirApunte(dialogo.dtOrigen->Value(), traspaso, descripcion, traspaso, -importe, notas,
                          dialogo.cmbCuentaOrigen->currentText());
    registro.AnadirApunte(dialogo.dtDestino->Value(), traspaso, descripcion, traspaso, importe, notas,
                          dialogo.cmbCuentaDestino->currentText());
    t.Commit();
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
