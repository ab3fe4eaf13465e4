// The periodic entry dialog and the periodic transfer dialog: what they add to the entry and
// transfer dialogs, their loading, the number of payments and their checks.

#include "Captura.h"
#include "PeriodicFixture.h"
#include "ScriptedVisor.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {
// The amount refusal carries its second line, the comma hint, in the periodic dialogs too.
const QString kImporte = QString::fromUtf8("El importe tiene que ser un Número\r\nLos decimales se escriben con coma: 12,50");
// Text of the refusal when the count is empty or not a number at all, as the cases "" and "doce"
// show; numeric but unusable counts get kEntero instead.
const QString kPagos = QString::fromUtf8("El Nº de pagos tiene que ser un Número");
// Only the monthly wording is fixed here; the other cadences state their own ceiling and name, as
// the table of the cadence test shows.
const QString kEntero = QString::fromUtf8("El Nº de pagos tiene que ser un número entero entre 1 y 32.767 con la periodicidad Mensual.");

// Reads the items in list order, so comparing the result with kCadencias checks the order of the
// entries as well as their texts.
QStringList entradasDe(const QComboBox* lista) {
    QStringList out;
    for (int i = 0; i < lista->count(); ++i) out << lista->itemText(i);
    return out;
}
// Positions matter to the tests: index 0 is Diaria, 1 Semanal, 3 Mensual and 7 Anual, which is how
// the cases pick a cadence by number.
const QStringList kCadencias = {"Diaria", "Semanal", "Quincenal", "Mensual", "Bimensual", "Trimestral", "Semestral", "Anual"};
}  // namespace

// The fixture's concept list puts AGUA first, so loading selects it and fills the description from
// that concept.
TEST_F(PeriodicTest, EntryDialogOpensOnMonthlyWithTheConceptsDescriptionAsItIs) {
    frmNuevoApuPer d;
    d.Form_Load();
    // Loading stops early when concepts or accounts are missing; every later expectation assumes
    // the form loaded in full.
    ASSERT_FALSE(d.CancelarCarga());
    GuardarCaptura(&d, "apunte-periodico.png");
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Introducción de Apuntes Periódicos"));
    EXPECT_EQ(d.FraDatos->title(), QString::fromUtf8("Datos del Apunte Periódico:"));
    EXPECT_EQ(d.HelpContextID, 11);
    EXPECT_EQ(entradasDe(d.CmbCadencia), kCadencias);
    EXPECT_EQ(d.CmbCadencia->currentText(), "Mensual");
    EXPECT_FALSE(d.CmbCadencia->isEditable());
    EXPECT_TRUE(d.TxtPagos->text().isEmpty());
    EXPECT_EQ(d.cmbConceptos->currentText(), "AGUA");
    EXPECT_EQ(d.txtDescripcion->text(), "Recibo del agua");
    EXPECT_EQ(d.TxtTipoCon->text(), "GASTO");
    // The first-payment picker is bounded to the calendar year 2024 here, unlike the edit dialog,
    // which allows 1950 to 2500.
    EXPECT_EQ(d.dtFecha->MinDate(), QDate(2024, 1, 1));
    EXPECT_EQ(d.dtFecha->MaxDate(), QDate(2024, 12, 31));
    EXPECT_EQ(d.lblLabels[0]->text(), "1er Pago:");
    EXPECT_EQ(d.Label1->text(), QString::fromUtf8("Nº de Pagos:"));
    EXPECT_EQ(d.Label2->text(), "Periodicidad:");
    EXPECT_EQ(d.dtFecha->toolTip(), "Seleccione la fecha del primer pago");
    EXPECT_EQ(d.cmdCalculadora->toolTip(), "Mostrar la Calculadora");
    EXPECT_EQ(d.TxtPagos->toolTip(), QString::fromUtf8("Introduzca el número de pagos/cobros que se harán en este asiento Periódico"));
    EXPECT_EQ(d.CmbCadencia->toolTip(), QString::fromUtf8("Seleccione el período entre cada pago/cobro"));
    // One accept button, right of "Cancelar", which Enter does not press.
    EXPECT_EQ(d.findChild<QPushButton*>("CmdSalir"), nullptr);
    EXPECT_EQ(d.CmdAceptar->text(), "Aceptar");
    EXPECT_FALSE(d.CmdAceptar->isDefault());
    d.show();
    // Positions are only settled once the dialog is shown, which is why the comparison of x values
    // follows show().
    EXPECT_LT(d.CmdCancelar->x(), d.CmdAceptar->x());
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_GE(d.width(), 5535 / 15);

    // The tab order: concept, its button, description, first payment, today, count, cadence,
    // amount, calculator, account, its button, notes, then the buttons.
    const QStringList esperado = {"cmbConceptos", "cmdConceptos", "txtDescripcion", "dtFecha",        "cmdHoy",
                                  "TxtPagos",     "CmbCadencia",  "txtImporte",     "cmdCalculadora", "CmbCuentas",
                                  "cmdCuentas",   "txtNotas",     "CmdCancelar",    "CmdAceptar"};
    QStringList orden;
    // Walks the focus chain from the concept combo. It skips widgets that are not named in the
    // list, cannot take Tab or are disabled, and it records a name again only when it differs from
    // the last one. The walk stops once as many names as expected have been gathered.
    for (QWidget* w = d.cmbConceptos; orden.size() < esperado.size(); w = w->nextInFocusChain()) {
        if (!esperado.contains(w->objectName()) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()) continue;
        if (orden.isEmpty() || orden.last() != w->objectName()) orden << w->objectName();
    }
    EXPECT_EQ(orden, esperado);

    // Choosing another concept and the first one again gives the description as loading did.
    d.ElegirConcepto("LUZ");
    EXPECT_EQ(d.txtDescripcion->text(), "Recibo de la luz");
    d.ElegirConcepto("AGUA");
    EXPECT_EQ(d.txtDescripcion->text(), "Recibo del agua");
}

TEST_F(PeriodicTest, EntryDialogRefusedWithoutConceptsOrAccounts) {
    Conexion().Execute("DELETE FROM CUENTAS");
    frmNuevoApuPer d;
    d.Form_Load();
    EXPECT_TRUE(d.CancelarCarga());
    EXPECT_EQ(db.prompter.messages(), QStringList{QString::fromUtf8("Ha de Introducir Algunas Cuentas antes de poder introducir Apuntes")});
}

// Only the separators are dropped as keys are typed: "1,5" becomes "15" and "2.5" becomes "25".
// The minus sign and letters still reach the field and are left to the check made on accept.
TEST_F(PeriodicTest, CommasAndPointsNeverReachTheNumberOfPayments) {
    frmNuevoApuPer d;
    d.Form_Load();
    d.show();
    d.TxtPagos->setFocus();
    QTest::keyClicks(d.TxtPagos, "1,5");
    EXPECT_EQ(d.TxtPagos->text(), "15");
    d.TxtPagos->clear();
    QTest::keyClicks(d.TxtPagos, "2.5");
    EXPECT_EQ(d.TxtPagos->text(), "25");
    d.TxtPagos->clear();
    QTest::keyClicks(d.TxtPagos, "-3x");
    EXPECT_EQ(d.TxtPagos->text(), "-3x");
}

TEST_F(PeriodicTest, EntryDialogChecksTheAmountThenTheNumberOfPayments) {
    struct Case {
        const char* importe;
        const char* pagos;
        QString mensaje;  // empty: accepted
        int aceptados;
    } cases[] = {
        {"", "", kImporte, 0},           {"doce", "12", kImporte, 0},       {"12,50", "", kPagos, 0},     {"12,50", "doce", kPagos, 0},
        {"12,50", "0", kEntero, 0},      {"12,50", "-3", kEntero, 0},       {"12,50", "2,5", kEntero, 0}, {"12,50", "32768", kEntero, 0},
        {"12,50", "012", QString(), 12}, {"-7", "32767", QString(), 32767}, {"0", "1", QString(), 1},
    };
    // Each case builds a fresh dialog and clears the recorded messages, so no text or answer
    // carries over from the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.importe) + " / " + c.pagos);
        db.prompter.clear();
        frmNuevoApuPer d;
        d.Form_Load();
        d.show();
        d.txtImporte->setText(QString::fromUtf8(c.importe));
        d.TxtPagos->setText(QString::fromUtf8(c.pagos));
        d.CmdAceptar->click();
        // At most one message per accept: the first failed check stops the rest. That is why ""
        // with "" reports the amount and never the count.
        EXPECT_EQ(db.prompter.messages(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        if (!c.mensaje.isEmpty()) {
            // In this dialog the refusals carry no icon, whereas the transfer dialog adds
            // Exclamation to the amount refusal.
            EXPECT_EQ(db.prompter.calls[0].style, Vb::OKOnly);
        }
        EXPECT_EQ(d.Ok(), c.mensaje.isEmpty());
        // A refused dialog stays open for another try; an accepted one hides.
        EXPECT_EQ(d.isVisible(), !c.mensaje.isEmpty());
        if (d.Ok()) {
            // The accepted count is the typed text read as an integer. "012" gives 12, and 32767
            // is the largest count taken with the monthly cadence. Amounts of -7 and 0 pass the
            // amount check.
            EXPECT_EQ(d.Pagos(), c.aceptados);
        }
    }
}

// Each cadence takes as many payments as its step and the calendar allow, and no more.
TEST_F(PeriodicTest, BothDialogsTakeTheCountEachCadenceAllows) {
    struct Case {
        int cadencia;
        const char* admitido;
        const char* rechazado;
        const char* mensaje;
    } cases[] = {
        {1, "4682", "4683", "El Nº de pagos tiene que ser un número entero entre 1 y 4.682 con la periodicidad Semanal."},
        {0, "32767", "32768", "El Nº de pagos tiene que ser un número entero entre 1 y 32.767 con la periodicidad Diaria."},
        {7, "7976", "7977",
         "El Nº de pagos tiene que ser un número entero entre 1 y 7.976 con la periodicidad Anual desde el 15/06/2024: ningún pago "
         "puede caer después del 31/12/9999."},
    };
    // Within each case the rejected count is tried first and the admitted one second, each on a
    // new dialog. The weekly ceiling satisfies (4682−1)×7 = 32767, and the yearly one puts payment
    // 7976 in 9999 and payment 7977 in 10000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.admitido);
        for (const char* pagos : {c.rechazado, c.admitido}) {
            db.prompter.clear();
            frmNuevoApuPer d;
            d.Form_Load();
            d.show();
            // The first payment is fixed on 15/06/2024 because the yearly message names that date.
            d.dtFecha->SetValue(QDate(2024, 6, 15));
            d.txtImporte->setText("5");
            d.CmbCadencia->setCurrentIndex(c.cadencia);
            d.TxtPagos->setText(QString::fromLatin1(pagos));
            d.CmdAceptar->click();
            const bool admitido = pagos == c.admitido;
            EXPECT_EQ(db.prompter.messages(), admitido ? QStringList() : QStringList{QString::fromUtf8(c.mensaje)});
            EXPECT_EQ(d.Ok(), admitido);

            db.prompter.clear();
            frmTraspasosPer t;
            t.Form_Load();
            t.show();
            // The later of the two dates bounds a yearly series.
            t.dtOrigen->SetValue(QDate(2024, 3, 1));
            // The destination date is the later one. It matches the entry dialog's 15/06/2024, so
            // both dialogs expect the same yearly ceiling and the same message.
            t.dtDestino->SetValue(QDate(2024, 6, 15));
            t.txtImporte->setText("5");
            t.txtDescripcion->setText("Ahorro");
            // After loading, both account lists stand on the same entry, so moving the destination
            // to index 1 is what makes the two accounts differ.
            t.cmbCuentaDestino->setCurrentIndex(1);
            t.CmbCadencia->setCurrentIndex(c.cadencia);
            t.TxtPagos->setText(QString::fromLatin1(pagos));
            t.CmdAceptar->click();
            EXPECT_EQ(db.prompter.messages(), admitido ? QStringList() : QStringList{QString::fromUtf8(c.mensaje)});
            EXPECT_EQ(t.Ok(), admitido);
        }
    }
}

TEST_F(PeriodicTest, EntryDialogEnterDoesNotAcceptAndEscCancels) {
    frmNuevoApuPer d;
    d.Form_Load();
    d.show();
    d.activateWindow();
    d.txtImporte->setText("5");
    d.TxtPagos->setText("3");
    d.txtDescripcion->setFocus();
    // Return must neither accept nor close, because Aceptar is not the default button.
    QTest::keyClick(d.txtDescripcion, Qt::Key_Return);
    EXPECT_FALSE(d.Ok());
    EXPECT_TRUE(d.isVisible());
    // Escape closes the dialog without setting Ok.
    QTest::keyClick(d.txtDescripcion, Qt::Key_Escape);
    EXPECT_FALSE(d.Ok());
    EXPECT_FALSE(d.isVisible());
}

TEST_F(PeriodicTest, EntryDialogTodayOutsideTheActiveYearIsRefused) {
    // The active year becomes 2022 while the clock stays in 2024, so today falls outside the year.
    db.session.setEjercicioActivo(2022);
    frmNuevoApuPer d;
    d.Form_Load();
    const QDate antes = d.dtFecha->Value();
    d.cmdHoy->click();
    // The refused Today button leaves the date as it was and only shows the message.
    EXPECT_EQ(d.dtFecha->Value(), antes);
    EXPECT_EQ(db.prompter.messages(), QStringList{QString::fromUtf8("La Fecha de Hoy no pertenece al ejercicio actual.")});
}

TEST_F(PeriodicTest, TransferDialogAddsTheCountAndTheCadenceToTheOriginFrame) {
    frmTraspasosPer d;
    d.Form_Load();
    ASSERT_FALSE(d.CancelarCarga());
    GuardarCaptura(&d, "traspaso-periodico.png");
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Traspasos Periódicos Entre Cuentas"));
    EXPECT_EQ(d.HelpContextID, 6);
    EXPECT_EQ(entradasDe(d.CmbCadencia), kCadencias);
    EXPECT_EQ(d.CmbCadencia->currentText(), "Mensual");
    EXPECT_TRUE(d.TxtPagos->text().isEmpty());
    EXPECT_EQ(d.cmbCuentaOrigen->currentText(), d.cmbCuentaDestino->currentText());
    // The count and cadence live inside the origin frame rather than in a frame of their own.
    EXPECT_EQ(d.TxtPagos->parentWidget(), d.FraDatosEnvio);
    EXPECT_EQ(d.CmbCadencia->parentWidget(), d.FraDatosEnvio);
    d.show();
    // The added row is not squeezed out of the fixed size.
    EXPECT_EQ(d.FraDatosEnvio->height(), d.FraDatosEnvio->minimumSizeHint().height());
    captura(&d, "frmTraspasosPer.png");
    // No first-payment date of its own: the series starts on the origin and destination dates.
    EXPECT_EQ(d.findChild<DatePicker*>("dtFecha"), nullptr);
    for (DatePicker* f : {d.dtOrigen, d.dtDestino}) {
        EXPECT_EQ(f->MinDate(), QDate(2024, 1, 1));
        EXPECT_EQ(f->MaxDate(), QDate(2024, 12, 31));
    }
    // From top to bottom in the origin frame: amount, count with the cadence beside it, account.
    d.show();
    EXPECT_LT(d.txtImporte->y(), d.TxtPagos->y());
    EXPECT_EQ(d.TxtPagos->y(), d.CmbCadencia->y());
    EXPECT_LT(d.TxtPagos->x(), d.CmbCadencia->x());
    EXPECT_LT(d.TxtPagos->y(), d.cmbCuentaOrigen->y());
    // Any key reaches the count, separators included.
    QTest::keyClicks(d.TxtPagos, "2,5");
    EXPECT_EQ(d.TxtPagos->text(), "2,5");
}

TEST_F(PeriodicTest, TransferDialogChecksTheCountRightAfterTheAmount) {
    frmTraspasosPer d;
    d.Form_Load();
    d.show();
    // The origin starts one day after the destination so that the date-order check can fail once
    // its turn comes.
    d.dtOrigen->SetValue(QDate(2024, 3, 5));
    d.dtDestino->SetValue(QDate(2024, 3, 4));
    const struct {
        std::function<void()> arreglo;
        QString mensaje;
        int estilo;
    } pasos[] = {
        {[] {}, kImporte, Vb::OKOnly | Vb::Exclamation},
        {[&] { d.txtImporte->setText("50"); }, kPagos, Vb::OKOnly},
        {[&] { d.TxtPagos->setText("2,5"); }, kEntero, Vb::OKOnly},
        {[&] { d.TxtPagos->setText("3"); }, QString::fromUtf8("La Fecha Origen no puede ser posterior a la fecha de Destino"),
         Vb::OKOnly | Vb::Exclamation},
        {[&] { d.dtDestino->SetValue(QDate(2024, 3, 6)); }, QString::fromUtf8("Tiene que introducir una descripción"),
         Vb::OKOnly | Vb::Exclamation},
        {[&] { d.txtDescripcion->setText("Ahorro"); }, "Las cuentas de origen y destino tienen que ser diferentes.",
         Vb::OKOnly | Vb::Exclamation},
    };
    // Each step fixes the fault that the step before reported and expects the next check's
    // message. The order this fixes is amount, count, whole number in range, date order,
    // description, then distinct accounts.
    for (const auto& paso : pasos) {
        paso.arreglo();
        db.prompter.clear();
        d.CmdAceptar->click();
        EXPECT_EQ(db.prompter.messages(), QStringList{paso.mensaje});
        // value(0) yields a default call when no message was shown, so a missing message fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(db.prompter.calls.value(0).style, paso.estilo) << paso.mensaje.toStdString();
        EXPECT_FALSE(d.Ok());
    }
    d.cmbCuentaDestino->setCurrentIndex(1);
    db.prompter.clear();
    d.CmdAceptar->click();
    EXPECT_TRUE(d.Ok());
    EXPECT_EQ(d.Pagos(), 3);
    EXPECT_EQ(db.prompter.messageCount(), 0);
}

TEST_F(PeriodicTest, TransferDialogAccountButtonsKeepTheCountAndTheCadence) {
    frmTraspasosPer d;
    d.Form_Load();
    d.TxtPagos->setText("7");
    d.CmbCadencia->setCurrentIndex(1);
    // The handler closes the accounts window at once, so the click returns as if the user had
    // closed it unchanged.
    db.modals.then([](QWidget* w) { w->close(); });  // the accounts window, closed at once
    d.cmdCuenta[0]->click();
    EXPECT_EQ(d.TxtPagos->text(), "7");
    EXPECT_EQ(d.CmbCadencia->currentText(), "Semanal");
    // The account lists are read again from the database and start on the first name in
    // alphabetical order, while the typed count and the chosen cadence are kept.
    EXPECT_EQ(d.cmbCuentaOrigen->currentText(), "BANCO");  // alphabetical after the reload
}

TEST_F(PeriodicTest, TransferDialogNeedsTwoAccounts) {
    Conexion().Execute("DELETE FROM CUENTAS WHERE NombreCUE <> 'CAJA'");
    frmTraspasosPer d;
    d.Form_Load();
    EXPECT_TRUE(d.CancelarCarga());
    // The cadence list stays empty, so loading stops at the account check before the cadences are
    // filled.
    EXPECT_EQ(d.CmbCadencia->count(), 0);
    EXPECT_EQ(db.prompter.messages(),
              QStringList{QString::fromUtf8("Ha de Introducir al menos dos Cuentas para poder hacer traspasos entre cuentas")});
}

// Each dialog of the two entry windows opens centred over the window that opens it, wherever that
// window stands, and has no minimise or maximise box.
TEST_F(PeriodicTest, TheEntryWindowsDialogsOpenCentredOverTheirWindow) {
    // One entry in the journal and one periodic payment give each window a current row, so Editar
    // opens a dialog in both.
    db.addEntry(QDate(2024, 2, 1), "LUZ", M("-30"), "CAJA");
    addPago(QDate(2024, 2, 1), "LUZ", "-30", "CAJA");
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& diario = FrmApuntes::instance();
    FrmApuPer2& periodicos = abrir();
    periodicos.show();
    ScriptedVisor visor;
    const struct {
        const char* orden;
        BrowseForm* ventana;
        const char* boton;
    } casos[] = {
        {"new entry", &diario, "Nuevo"},          {"edit", &diario, "Editar"},
        {"transfer", &diario, "Traspasar"},       {"report type", &diario, "Imprimir"},
        {"new series", &periodicos, "Nuevo"},     {"periodic transfer", &periodicos, "Traspasar"},
        {"periodic edit", &periodicos, "Editar"}, {"periodic report type", &periodicos, "Imprimir"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.orden);
        // The window stands in a corner of the screen, away from its middle.
        c.ventana->move(12, 16);
        QApplication::setActiveWindow(c.ventana);
        QPoint centro;
        Qt::WindowFlags marcas;
        // Records the frame centre and the window flags of whatever dialog opens, then leaves it
        // without writing anything.
        db.modals.then([&](QWidget* d) {
            centro = d->frameGeometry().center();
            marcas = d->windowFlags();
            // Leaves without writing: Cancelar where the dialog has it, else its only button.
            if (auto* cancelar = d->findChild<QPushButton*>("CmdCancelar")) cancelar->click();
            else d->findChild<QPushButton*>("CmdAceptar")->click();
        });
        boton(*c.ventana, c.boton);
        // Allows up to four pixels of Manhattan distance between the two centres.
        EXPECT_LE((centro - c.ventana->frameGeometry().center()).manhattanLength(), 4);
        EXPECT_FALSE(marcas & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    }
    // Every scripted handler was used, and no dialog opened without one.
    EXPECT_EQ(db.modals.pending(), 0);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}
