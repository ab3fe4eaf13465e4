#include "EntryFixture.h"
#include "journal/Module1Traspasos.h"

#include <QTest>
#include <QToolButton>

namespace {
const QString kDosCuentas = QString::fromUtf8("Ha de Introducir al menos dos Cuentas para poder hacer traspasos entre cuentas");
}  // namespace

TEST_F(EntryTest, TransferDialogNeedsTwoAccounts) {
    for (int cuentas : {0, 1, 2}) {
        Conexion().Execute("DELETE FROM CUENTAS");
        for (int i = 0; i < cuentas; ++i) db.addAccount(i == 0 ? "CAJA" : "BANCO");
        db.prompter.clear();
        frmTraspasos d;
        d.Form_Load();
        EXPECT_EQ(d.CancelarCarga(), cuentas < 2) << cuentas;
        EXPECT_EQ(db.prompter.messages(), cuentas < 2 ? QStringList{kDosCuentas} : QStringList()) << cuentas;
        if (cuentas < 2) {
            EXPECT_EQ(db.prompter.calls[0].style, Vb::OKOnly);
            EXPECT_EQ(d.cmbCuentaOrigen->count(), 0);
            continue;
        }
        // Both lists the same, on the same first account; both dates limited to the active year.
        EXPECT_EQ(entradas(d.cmbCuentaOrigen), entradas(d.cmbCuentaDestino));
        EXPECT_EQ(d.cmbCuentaOrigen->count(), 2);
        EXPECT_EQ(d.cmbCuentaOrigen->currentText(), d.cmbCuentaDestino->currentText());
        for (DatePicker* f : {d.dtOrigen, d.dtDestino}) {
            EXPECT_EQ(f->MinDate(), QDate(2024, 1, 1));
            EXPECT_EQ(f->MaxDate(), QDate(2024, 12, 31));
        }
        EXPECT_EQ(d.windowTitle(), "Traspasos Entre Cuentas");
        EXPECT_EQ(d.HelpContextID, 6);
        EXPECT_EQ(d.cmdHoy[1]->objectName(), "cmdHoy_1");
    }
}

TEST_F(EntryTest, TransferChecksOneMessageAtATimeInOrder) {
    frmTraspasos d;
    d.Form_Load();
    d.show();
    // Every fault at once: empty amount, dates the wrong way round, no description, the same
    // account twice. Each correction uncovers the next message; a description of blanks is one.
    d.dtOrigen->SetValue(QDate(2024, 3, 5));
    d.dtDestino->SetValue(QDate(2024, 3, 4));
    d.txtDescripcion->clear();
    const struct {
        std::function<void()> arreglo;
        const char* mensaje;
    } pasos[] = {
        {[] {}, "El importe tiene que ser un Número\r\nLos decimales se escriben con coma: 12,50"},
        {[&] { d.txtImporte->setText("12.5"); },
         "El importe tiene que ser un Número\r\nLos decimales se escriben con coma: 12,50"},  // not Spanish
        {[&] { d.txtImporte->setText("-50"); }, "La Fecha Origen no puede ser posterior a la fecha de Destino"},
        {[&] { d.dtDestino->SetValue(QDate(2024, 3, 5)); }, "Tiene que introducir una descripción"},  // same day passes
        {[&] { d.txtDescripcion->setText("   "); }, "Las cuentas de origen y destino tienen que ser diferentes."},
    };
    for (const auto& paso : pasos) {
        paso.arreglo();
        db.prompter.clear();
        d.CmdAceptar->click();
        EXPECT_EQ(db.prompter.messages(), QStringList{QString::fromUtf8(paso.mensaje)});
        EXPECT_EQ(db.prompter.calls.value(0).style, Vb::OKOnly | Vb::Exclamation);
        EXPECT_FALSE(d.Ok());
        EXPECT_TRUE(d.isVisible());
    }
    d.cmbCuentaDestino->setCurrentIndex(1);
    db.prompter.clear();
    d.CmdAceptar->click();
    EXPECT_EQ(db.prompter.messageCount(), 0);
    EXPECT_TRUE(d.Ok());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Importe(), M("50"));  // the sign typed does not count
}

TEST_F(EntryTest, TransferDialogKeysAndButtons) {
    frmTraspasos d;
    d.Form_Load();
    d.txtImporte->setText("10");
    d.txtDescripcion->setText("x");
    d.cmbCuentaDestino->setCurrentIndex(1);
    d.show();
    // Enter does not accept, not even with everything in order; Esc cancels.
    QTest::keyClick(d.txtImporte, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.Ok());
    QTest::keyClick(d.txtImporte, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.Ok());

    // The today buttons, each on its own date; outside the active year they refuse.
    frmNuevoApunte::PonerFecha(d.dtOrigen, QDate(2024, 2, 2));
    frmNuevoApunte::PonerFecha(d.dtDestino, QDate(2024, 2, 2));
    d.cmdHoy[1]->click();
    EXPECT_EQ(d.dtOrigen->Value(), QDate(2024, 2, 2));
    EXPECT_EQ(d.dtDestino->Value(), QDate(2024, 6, 15));
    d.cmdHoy[0]->click();
    EXPECT_EQ(d.dtOrigen->Value(), QDate(2024, 6, 15));
    d.cmdHoy_Click(2);  // no such button: nothing
    EXPECT_EQ(db.prompter.messageCount(), 0);
    db.session.setEjercicioActivo(2023);
    frmTraspasos pasado;
    pasado.Form_Load();
    const QDate antes = pasado.dtOrigen->Value();
    pasado.cmdHoy[0]->click();
    EXPECT_EQ(pasado.dtOrigen->Value(), antes);
    EXPECT_EQ(db.prompter.messages(), QStringList{"La Fecha de Hoy no pertenece al ejercicio actual."});
    EXPECT_EQ(db.prompter.calls[0].style, Vb::OKOnly | Vb::Exclamation);

    // An account button: both lists reloaded in alphabetical order, both on the first account.
    db.modals.then([&](QWidget* w) {
        db.addAccount("AHORRO");
        w->close();
    });
    d.cmdCuenta[0]->click();
    EXPECT_EQ(entradas(d.cmbCuentaOrigen), (QStringList{"AHORRO", "BANCO", "CAJA", "TARJETA"}));
    EXPECT_EQ(entradas(d.cmbCuentaDestino), entradas(d.cmbCuentaOrigen));
    EXPECT_EQ(d.cmbCuentaDestino->currentText(), "AHORRO");
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

TEST_F(EntryTest, TransferPostsTwoLegs) {
    QDate presetOrigen, presetDestino;
    struct Case {
        const char* importe;
    } cases[] = {{"150"}, {"-150"}};  // the sign typed plays no part
    for (const Case& c : cases) {
        Conexion().Execute("DELETE FROM APUNTES");
        db.modals.then<frmTraspasos>([&](frmTraspasos* d) {
            presetOrigen = d->dtOrigen->Value();
            presetDestino = d->dtDestino->Value();
            d->dtOrigen->SetValue(QDate(2024, 3, 3));
            d->dtDestino->SetValue(QDate(2024, 3, 5));
            d->txtImporte->setText(QString::fromLatin1(c.importe));
            d->txtDescripcion->setText("Ahorro");
            d->txtNotas->setPlainText("mensual");
            d->cmbCuentaOrigen->setCurrentText("CAJA");
            d->cmbCuentaDestino->setCurrentText("BANCO");
            guardarCaptura(d, "frmTraspasos.png");
            d->CmdAceptar->click();
        });
        EXPECT_TRUE(Module1::Traspasar());
        EXPECT_EQ(presetOrigen, QDate(2024, 6, 14));  // yesterday
        EXPECT_EQ(presetDestino, QDate(2024, 6, 14));
        EXPECT_EQ(apuntes(),
                  (QStringList{"2024-03-03|TRASPASO|Ahorro|-150|2024|mensual|CAJA", "2024-03-05|TRASPASO|Ahorro|150|2024|mensual|BANCO"}))
            << c.importe;
    }
    EXPECT_EQ(db.prompter.messageCount(), 0);  // no sign question for a transfer

    // Cancelled, or closed through the frame: nothing is posted.
    for (bool cierre : {false, true}) {
        db.modals.then<frmTraspasos>([&](frmTraspasos* d) {
            d->txtImporte->setText("1");
            if (cierre) d->close();
            else d->CmdCancelar->click();
        });
        EXPECT_FALSE(Module1::Traspasar());
    }
    EXPECT_EQ(apuntes().size(), 2);

    // On 1 January yesterday lies in the year before: both pickers keep the date they loaded with.
    db.clock.set(QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    db.modals.then<frmTraspasos>([&](frmTraspasos* d) {
        presetOrigen = d->dtOrigen->Value();
        presetDestino = d->dtDestino->Value();
        d->CmdCancelar->click();
    });
    EXPECT_FALSE(Module1::Traspasar());
    EXPECT_EQ(presetOrigen, QDate(2024, 1, 1));
    EXPECT_EQ(presetDestino, QDate(2024, 1, 1));

    // With one account the dialog never shows.
    Conexion().Execute("DELETE FROM CUENTAS WHERE NombreCUE <> 'CAJA'");
    db.prompter.clear();
    EXPECT_FALSE(Module1::Traspasar());
    EXPECT_EQ(db.prompter.messages(), QStringList{kDosCuentas});
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
    EXPECT_EQ(db.modals.pending(), 0);
}

TEST_F(EntryTest, TransferIsPostedWholeOrNotAtAll) {
    // The database refuses the destination leg: the origin leg does not stay behind.
    Conexion().ExecuteScript(
        "CREATE TRIGGER sin_banco BEFORE INSERT ON APUNTES WHEN NEW.CuentaAPU = 'BANCO' "
        "BEGIN SELECT RAISE(ABORT, 'cuenta bloqueada'); END");
    db.modals.then<frmTraspasos>([&](frmTraspasos* d) {
        d->txtImporte->setText("80");
        d->txtDescripcion->setText("x");
        d->cmbCuentaOrigen->setCurrentText("CAJA");
        d->cmbCuentaDestino->setCurrentText("BANCO");
        d->CmdAceptar->click();
    });
    try {
        Module1::Traspasar();
        ADD_FAILURE() << "the refused leg went unnoticed";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), ErrNum::ProviderError);
    }
    EXPECT_TRUE(apuntes().isEmpty());
    EXPECT_EQ(Conexion().TransactionDepth(), 0);
}
