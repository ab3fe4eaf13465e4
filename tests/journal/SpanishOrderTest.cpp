// The entry and transfer dialogs offer accounts and concepts in Spanish alphabetical order, as
// the browse windows do: an accented name among its letter, Ñ after N, nothing after Z.

#include "EntryFixture.h"

TEST_F(EntryTest, TheEntryAndTransferDialogsListNamesInSpanishOrder) {
    for (const char* cuenta : {"ZAPATERO", "ÑANDÚ", "ÁRBOL", "NUBE", "ÓPALO"}) db.addAccount(QString::fromUtf8(cuenta));
    for (const char* concepto : {"ÑOQUIS", "ÉXITO", "ZUMO"}) db.addConcept(QString::fromUtf8(concepto), "GASTO");
    const QStringList cuentas{"ÁRBOL", "BANCO", "CAJA", "NUBE", "ÑANDÚ", "ÓPALO", "TARJETA", "ZAPATERO"};

    frmNuevoApunte apunte;
    apunte.Form_Load();
    ASSERT_FALSE(apunte.CancelarCarga());
    EXPECT_EQ(entradas(apunte.CmbCuentas), cuentas);
    EXPECT_EQ(entradas(apunte.cmbConceptos), (QStringList{"AGUA", "ÉXITO", "LUZ", "NOMINA", "ÑOQUIS", "TRASPASO", "ZUMO"}));
    EXPECT_EQ(apunte.CmbCuentas->currentText(), QStringLiteral("ÁRBOL"));

    frmTraspasos traspaso;
    traspaso.Form_Load();
    ASSERT_FALSE(traspaso.CancelarCarga());
    EXPECT_EQ(entradas(traspaso.cmbCuentaOrigen), cuentas);
    EXPECT_EQ(entradas(traspaso.cmbCuentaDestino), cuentas);
}
