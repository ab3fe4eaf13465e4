#include "Importar.h"

#include "FrmMsgImportar.h"
#include "data/program/ErrorPolicy.h"
#include "data/program/Module1.h"
#include "widgets/frmSelCuenta.h"

#include <QComboBox>

namespace Importar {

bool EleccionCuenta::ElegirCuenta(QString& cuenta) {
    frmSelCuenta& chooser = frmSelCuenta::instance();
    chooser.exec();
    if (!chooser.Ok()) return false;
    cuenta = chooser.CmbCuentas->currentText();
    return true;
}

DialogoMovimientos::DialogoMovimientos() = default;
DialogoMovimientos::~DialogoMovimientos() = default;

cFicheroBancario::Decision DialogoMovimientos::Decidir(const Mov& mov, const QString& tipoConceptos) {
    if (!m_dialogo) m_dialogo = std::make_unique<FrmMsgImportar>();
    return m_dialogo->Decidir(mov, tipoConceptos);
}

cFicheroBancario::Decision DialogoMovimientos::OtraVez() {
    if (!m_dialogo) return {};
    return m_dialogo->OtraVez();
}

bool Fichero(const QString& ruta) {
    ProcGuard guard("Importar.Fichero");
    // Every entry goes to an account: without one nothing can be imported, and the import ends
    // with that said, before the file is read.
    if (!frmSelCuenta::HayCuentas()) return false;
    EleccionCuenta elector;
    DialogoMovimientos dialogo;
    cFicheroBancario fichero(elector);
    fichero.CargarFichero(ruta);
    fichero.Importar(dialogo, Module1::session().EjercicioActivo);
    return true;
}

}  // namespace Importar
