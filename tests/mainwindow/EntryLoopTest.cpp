#include "MainWindowFixture.h"

#include "BloqueoAjeno.h"
#include "ModalDriver.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "journal/frmNuevoApunte.h"
#include "journal/frmTraspasos.h"
#include "widgets/DatePicker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

namespace {

class EntryLoopTest : public MainWindowTest {
protected:
    EntryLoopTest() {
        db->session.setEjercicioActivo(2024);
        for (const char* cuenta : {"BANCO", "CAJA", "TARJETA"}) db->addAccount(QString::fromLatin1(cuenta));
        db->addConcept("AGUA", "GASTO", "Recibo del agua");
        db->addConcept("LUZ", "GASTO", "Recibo de la luz");
        db->addConcept("NOMINA", "INGRESO", QString::fromUtf8("Nómina"));
    }

    // One cycle of the loop: what the dialog shows when it opens, and what the user then does.
    struct Ciclo {
        QDate fecha;
        const char* concepto;
        const char* cuenta;
        // The user's part; empty fields are left as they are.
        QDate nuevaFecha = {};
        const char* nuevoConcepto = nullptr;
        const char* nuevaCuenta = nullptr;
        const char* importe = "1";
        enum { Otro, Salir, Cancelar } boton = Salir;
    };
    void esperar(const Ciclo& c) {
        modals.then<frmNuevoApunte>([this, c](frmNuevoApunte* d) {
            EXPECT_EQ(frmMain::instance().Estado(), QString::fromUtf8("Introducción de Apuntes"));
            EXPECT_TRUE(d->CmdAceptar->isVisible());  // all three buttons
            EXPECT_EQ(d->dtFecha->Value(), c.fecha);
            EXPECT_EQ(d->cmbConceptos->currentText(), QLatin1String(c.concepto));
            EXPECT_EQ(d->CmbCuentas->currentText(), QLatin1String(c.cuenta));
            if (c.nuevaFecha.isValid()) d->dtFecha->SetValue(c.nuevaFecha);
            if (c.nuevoConcepto) d->ElegirConcepto(QLatin1String(c.nuevoConcepto));
            if (c.nuevaCuenta) d->ElegirCuenta(QLatin1String(c.nuevaCuenta));
            d->txtImporte->setText(QLatin1String(c.importe));
            (c.boton == Ciclo::Otro ? d->CmdAceptar : c.boton == Ciclo::Salir ? d->CmdSalir : d->CmdCancelar)->click();
        });
    }
    QStringList apuntes() {
        QStringList out;
        const Recordset rs = Conexion().Query("SELECT FechaAPU, ConceptoAPU, ImporteAPU, CuentaAPU FROM APUNTES ORDER BY CodigoAPU");
        for (const auto& f : rs.Rows())
            out << Recordset::toText(f[0]) + '|' + Recordset::toText(f[1]) + '|' + Recordset::toMoney(f[2]).toInvariantString() + '|' +
                       Recordset::toText(f[3]);
        return out;
    }

    ModalDriver modals;
};

}  // namespace

TEST_F(EntryLoopTest, EachEntryPresetsTheNext) {
    frmMain& w = frmMain::instance();
    // Yesterday and the first entries on the first use; then what was accepted last.
    esperar({QDate(2024, 6, 14), "AGUA", "BANCO", QDate(2024, 3, 3), "NOMINA", "CAJA", "100", Ciclo::Otro});
    esperar({QDate(2024, 3, 3), "NOMINA", "CAJA", {}, "LUZ", nullptr, "20", Ciclo::Otro});
    esperar({QDate(2024, 3, 3), "LUZ", "CAJA", QDate(2024, 3, 4), nullptr, "TARJETA", "3,5", Ciclo::Otro});
    esperar({QDate(2024, 3, 4), "LUZ", "TARJETA", {}, nullptr, nullptr, "4", Ciclo::Salir});
    w.Click("MnuIntroducirApuntes");
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_EQ(apuntes(), (QStringList{"2024-03-03|NOMINA|100|CAJA", "2024-03-03|LUZ|-20|CAJA", "2024-03-04|LUZ|-3.5|TARJETA",
                                      "2024-03-04|LUZ|-4|TARJETA"}));
    EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));  // the entering is over

    // A later use starts from the last accepted entry; a cancelled cycle keeps what was remembered.
    esperar({QDate(2024, 3, 4), "LUZ", "TARJETA", QDate(2024, 5, 5), "AGUA", "BANCO", "9", Ciclo::Cancelar});
    w.Toolbar1_ButtonClick("introapu");
    esperar({QDate(2024, 3, 4), "LUZ", "TARJETA", {}, nullptr, nullptr, "1", Ciclo::Cancelar});
    w.Click("MnuIntroducirApuntes");
    EXPECT_EQ(apuntes().size(), 4);
    EXPECT_EQ(w.UltimaFechaApunte, QDate(2024, 3, 4));
    EXPECT_EQ(w.UltimaCuentaApunte, "TARJETA");
    EXPECT_EQ(w.UltimoConceptoApunte, "LUZ");

    // An account deleted since: the list keeps its first entry.
    Conexion().Execute("DELETE FROM CUENTAS WHERE NombreCUE = 'TARJETA'");
    esperar({QDate(2024, 3, 4), "LUZ", "BANCO", {}, nullptr, nullptr, "1", Ciclo::Cancelar});
    w.Click("MnuIntroducirApuntes");
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

TEST_F(EntryLoopTest, ACancelledFirstCycleRemembersNothing) {
    frmMain& w = frmMain::instance();
    esperar({QDate(2024, 6, 14), "AGUA", "BANCO", QDate(2024, 2, 2), "LUZ", "CAJA", "5", Ciclo::Cancelar});
    w.Click("MnuIntroducirApuntes");
    EXPECT_FALSE(w.UltimaFechaApunte.isValid());
    esperar({QDate(2024, 6, 14), "AGUA", "BANCO", {}, nullptr, nullptr, "1", Ciclo::Cancelar});
    w.Click("MnuIntroducirApuntes");
    EXPECT_TRUE(apuntes().isEmpty());
}

TEST_F(EntryLoopTest, DatesOutsideTheActiveYearAreLeftOut) {
    frmMain& w = frmMain::instance();
    // Another year active: yesterday is refused and the dialog keeps its own date; once an entry
    // of that year is accepted, its date is preset.
    db->session.setEjercicioActivo(2023);
    esperar({QDate(2023, 1, 1), "AGUA", "BANCO", QDate(2023, 11, 30), nullptr, nullptr, "1", Ciclo::Otro});
    esperar({QDate(2023, 11, 30), "AGUA", "BANCO", {}, nullptr, nullptr, "1", Ciclo::Cancelar});
    w.Click("MnuIntroducirApuntes");
    // Back in 2024 the remembered 2023 date is refused without a word.
    db->session.setEjercicioActivo(2024);
    esperar({QDate(2024, 1, 1), "AGUA", "BANCO", {}, nullptr, nullptr, "1", Ciclo::Cancelar});
    w.Click("MnuIntroducirApuntes");
    EXPECT_EQ(apuntes(), QStringList{"2023-11-30|AGUA|-1|BANCO"});
    EXPECT_EQ(db->prompter.messageCount(), 0);
}

TEST_F(EntryLoopTest, SpecialConceptsAskAfterTheDialogAndMissingDataStopsTheLoop) {
    frmMain& w = frmMain::instance();
    db->prompter.answer(Vb::No);
    esperar({QDate(2024, 6, 14), "AGUA", "BANCO", {}, "TRASPASO", nullptr, "-60", Ciclo::Salir});
    w.Click("MnuIntroducirApuntes");
    EXPECT_EQ(apuntes(), QStringList{"2024-06-14|TRASPASO|60|BANCO"});
    ASSERT_EQ(db->prompter.messageCount(), 1);
    EXPECT_TRUE(db->prompter.messages()[0].endsWith(QString::fromUtf8("¿Es un Gasto?")));
    EXPECT_EQ(db->prompter.calls[0].style, Vb::YesNo | Vb::Information);  // the icon of every sign question

    // No account: the dialog's message, and no dialog shown.
    Conexion().Execute("DELETE FROM CUENTAS");
    db->prompter.clear();
    w.Click("MnuIntroducirApuntes");
    EXPECT_EQ(db->prompter.messages(), QStringList{"Ha de Introducir Algunas Cuentas antes de poder introducir Apuntes"});
    EXPECT_TRUE(modals.handled.size() == 1 && modals.unexpected.isEmpty());
    EXPECT_EQ(w.Estado(), QStringLiteral("En Espera"));  // refused: no entering goes on
}

// Another program holds the database when the entry is to be written, and the user answers
// Cancelar at the lock: the dialog comes back as the user left it, and once the file is free the
// same dialog stores the entry.
TEST_F(EntryLoopTest, CancelarAtAnotherProgramsLockKeepsTheDialogWithWhatWasTyped) {
    frmMain& w = frmMain::instance();
    std::unique_ptr<BloqueoAjeno> otro;  // taken once the dialog has read its lists
    modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        d->dtFecha->SetValue(QDate(2024, 3, 3));
        d->ElegirConcepto(QStringLiteral("NOMINA"));
        d->txtDescripcion->setText("Paga extra");
        d->txtImporte->setText("1.234,56");
        d->ElegirCuenta(QStringLiteral("CAJA"));
        d->txtNotas->setPlainText("junio");
        otro = std::make_unique<BloqueoAjeno>(db->dbPath());
        db->prompter.answer(Vb::Cancel);
        d->CmdSalir->click();
    });
    modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        EXPECT_EQ(db->prompter.messages(), QStringList{EsperaBloqueo::TextoBloqueada(db->dbPath())});
        EXPECT_EQ(d->dtFecha->Value(), QDate(2024, 3, 3));
        EXPECT_EQ(d->cmbConceptos->currentText(), "NOMINA");
        EXPECT_EQ(d->txtDescripcion->text(), "Paga extra");
        EXPECT_EQ(d->txtImporte->text(), "1.234,56");
        EXPECT_EQ(d->CmbCuentas->currentText(), "CAJA");
        EXPECT_EQ(d->txtNotas->toPlainText(), "junio");
        otro.reset();  // the other program lets go
        EXPECT_TRUE(apuntes().isEmpty());
        d->CmdSalir->click();
    });
    w.Click("MnuIntroducirApuntes");
    otro.reset();
    EXPECT_EQ(modals.handled.size(), 2);
    EXPECT_TRUE(modals.unexpected.isEmpty());
    EXPECT_EQ(db->prompter.messageCount(), 1);
    EXPECT_EQ(apuntes(), QStringList{"2024-03-03|NOMINA|1234.56|CAJA"});
}

TEST_F(EntryLoopTest, TransfersMenuItemAsksForATransfer) {
    frmMain& w = frmMain::instance();
    // Entries typed before: the line no longer says that entries are being entered while the
    // transfer dialog is open.
    esperar({QDate(2024, 6, 14), "AGUA", "BANCO", {}, nullptr, nullptr, "1", Ciclo::Cancelar});
    w.Click("MnuIntroducirApuntes");
    QString durante;
    modals.then<frmTraspasos>([&](frmTraspasos* d) {
        durante = w.Estado();
        d->txtImporte->setText("10");
        d->txtDescripcion->setText("a caja");
        d->cmbCuentaOrigen->setCurrentText("BANCO");
        d->cmbCuentaDestino->setCurrentText("CAJA");
        d->CmdAceptar->click();
    });
    w.Toolbar1_ButtonClick("introtras");
    EXPECT_EQ(durante, QStringLiteral("En Espera"));
    EXPECT_EQ(apuntes(), (QStringList{"2024-06-14|TRASPASO|-10|BANCO", "2024-06-14|TRASPASO|10|CAJA"}));
    EXPECT_TRUE(modals.unexpected.isEmpty());
}
