// The commands of the periodic entries window that write: a series of payments, a series of
// transfers, the edit and the delete of one payment; and a long series through the real dialog
// that the next start posts when due.

#include "BloqueoAjeno.h"
#include "DiscoLleno.h"
#include "PeriodicFixture.h"
#include "TextosDisco.h"

#include "data/periodic/Module1Periodicos.h"
#include "data/program/Module1.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {
const QString kHecho = QString::fromUtf8("Se han introducido los datos");
const QString kBorrar = QString::fromUtf8("¿Seguro que quiere BORRAR el Registro Seleccionado?");
const QString kEsGasto = QString::fromUtf8(
    "El Concepto Contable es Especial, así que se necesita indicar si es un Ingreso o un Gasto,\r\n"
    "para ser contabilizado con signo positivo o negativo.\r\n¿Es un Gasto?");

// Fills the periodic entry dialog and accepts it.
std::function<void(frmNuevoApuPer*)> serie(const char* concepto, const char* descripcion, const char* importe, const char* pagos,
                                           int cadencia = 3, QDate primera = {}, const char* cuenta = "CAJA") {
    return [=](frmNuevoApuPer* d) {
        d->ElegirConcepto(QString::fromUtf8(concepto));
        d->ElegirCuenta(QString::fromUtf8(cuenta));
        d->txtDescripcion->setText(QString::fromUtf8(descripcion));
        d->txtImporte->setText(QString::fromUtf8(importe));
        d->TxtPagos->setText(QString::fromUtf8(pagos));
        d->CmbCadencia->setCurrentIndex(cadencia);
        if (primera.isValid()) d->dtFecha->SetValue(primera);
        captura(d, "frmNuevoApuPer.png");
        d->CmdAceptar->click();
    };
}
}  // namespace

TEST_F(PeriodicTest, NewSeriesTakesTheFiltersAndWritesEveryPayment) {
    FrmApuPer2& w = abrir();
    w.CmbCuentas->setCurrentText("BANCO");
    aplicar(w.tbFltCuentas);
    w.cmbConceptos->setCurrentText("LUZ");
    aplicar(w.tbFltConceptos);
    db.modals.then<frmNuevoApuPer>([](frmNuevoApuPer* d) {
        EXPECT_EQ(d->dtFecha->Value(), QDate(2024, 6, 15));  // today
        EXPECT_EQ(d->cmbConceptos->currentText(), "LUZ");
        EXPECT_EQ(d->txtDescripcion->text(), "Recibo de la luz");
        EXPECT_EQ(d->CmbCuentas->currentText(), "BANCO");
        d->txtNotas->setPlainText(QString(300, QLatin1Char('n')));
        d->dtFecha->SetValue(QDate(2024, 1, 31));
        serie("LUZ", "Luz", "12,34", "04", 3, {}, "BANCO")(d);
    });
    db.prompter.answer(Vb::OK);
    boton(w, "Nuevo");
    const QString n(255, QLatin1Char('n'));
    // The count stands in the suffix as typed.
    EXPECT_EQ(FilasApuper(),
              (QStringList{
                  "2024-01-31|LUZ|Luz (1 de 04)|-12.34|2024|" + n + "|BANCO", "2024-02-29|LUZ|Luz (2 de 04)|-12.34|2024|" + n + "|BANCO",
                  "2024-03-31|LUZ|Luz (3 de 04)|-12.34|2024|" + n + "|BANCO", "2024-04-30|LUZ|Luz (4 de 04)|-12.34|2024|" + n + "|BANCO"}));
    EXPECT_EQ(db.prompter.messages(), QStringList{kHecho});
    EXPECT_EQ(db.prompter.calls[0].style, Vb::OKOnly | Vb::Information);
    // The grid shows the new rows under its filters.
    EXPECT_EQ(w.lblNumElem->text(), "4");
    EXPECT_EQ(w.grdDataGrid->Row(), 1);

    // With only the date filter on, the dialog keeps its own account and concept.
    anular(w.tbFltCuentas);
    anular(w.tbFltConceptos);
    aplicar(w.tbFltFechas);
    db.modals.then<frmNuevoApuPer>([](frmNuevoApuPer* d) {
        EXPECT_EQ(d->cmbConceptos->currentIndex(), 0);
        EXPECT_EQ(d->CmbCuentas->currentIndex(), 0);
        d->CmdCancelar->click();
    });
    db.prompter.clear();
    boton(w, "Nuevo");
    EXPECT_EQ(pagos(), 4);
    EXPECT_EQ(db.prompter.messageCount(), 0);  // cancelled: no message
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

TEST_F(PeriodicTest, TheSignOfASeriesFollowsItsConceptAndASpecialOneIsAskedForEveryPayment) {
    db.addConcept("VARIOS", "ESPECIAL", "Varios");
    struct Case {
        const char* concepto;
        const char* importe;
        QList<int> respuestas;  // to the sign question, one per payment; none: not asked
        QStringList guardados;
    } cases[] = {
        {"LUZ", "-50", {}, {"-50", "-50", "-50"}},
        {"NOMINA", "-50", {}, {"50", "50", "50"}},
        {"VARIOS", "50", {Vb::Yes, Vb::No, Vb::Yes}, {"-50", "50", "-50"}},
        {"VARIOS", "-50", {Vb::No, Vb::No, Vb::No}, {"50", "50", "50"}},
    };
    FrmApuPer2& w = abrir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.concepto + std::string(" ") + c.importe);
        Conexion().Execute("DELETE FROM APUPER");
        db.prompter.clear();
        db.modals.then<frmNuevoApuPer>(serie(c.concepto, "x", c.importe, "3"));
        for (int r : c.respuestas) db.prompter.answer(r);
        boton(w, "Nuevo");
        const QStringList esperados = QStringList(c.respuestas.size(), kEsGasto) << kHecho;
        EXPECT_EQ(db.prompter.messages(), esperados);
        for (int i = 0; i < c.respuestas.size(); ++i) EXPECT_EQ(db.prompter.calls[i].style, Vb::YesNo | Vb::Information);
        QStringList guardados;
        const Recordset filas = Conexion().Query("SELECT ImporteAPP FROM APUPER ORDER BY CodigoAPP");
        for (const auto& f : filas.Rows()) guardados << Recordset::toMoney(f[0]).toInvariantString();
        EXPECT_EQ(guardados, c.guardados);
    }
}

TEST_F(PeriodicTest, ASeriesTheDatabaseRefusesIsToldAndLeavesNoRow) {
    FrmApuPer2& w = abrir();
    Conexion().ExecuteScript(
        "CREATE TRIGGER NoTercero BEFORE INSERT ON APUPER WHEN NEW.DescripcionAPP LIKE '% (3 de %' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    db.modals.then<frmNuevoApuPer>(serie("LUZ", "Luz", "10", "6"));
    // The dialog comes back as the user left it, to try again or to give up.
    db.modals.then<frmNuevoApuPer>([&](frmNuevoApuPer* d) {
        ASSERT_EQ(db.prompter.messageCount(), 1);
        EXPECT_EQ(d->txtImporte->text(), "10");
        EXPECT_EQ(d->TxtPagos->text(), "6");
        d->CmdCancelar->click();
    });
    boton(w, "Nuevo");
    EXPECT_EQ(pagos(), 0);
    ASSERT_EQ(db.prompter.messageCount(), 1);
    EXPECT_TRUE(db.prompter.messages()[0].startsWith(QString::fromUtf8("No se ha podido grabar la serie")));
    EXPECT_TRUE(w.Vacio);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

// Another program holds the database when a series is to be written, and the user answers
// Cancelar at the lock: nothing is written, and the dialog, of a series of payments or of
// transfers, comes back as the user left it; once the file is free the same dialog writes it.
TEST_F(PeriodicTest, ASeriesCancelledAtAnotherProgramsLockKeepsItsDialog) {
    FrmApuPer2& w = abrir();
    std::unique_ptr<BloqueoAjeno> otro;  // taken once the dialog has read its lists
    db.modals.then<frmNuevoApuPer>([&](frmNuevoApuPer* d) {
        d->ElegirConcepto("LUZ");
        d->txtDescripcion->setText("Luz");
        d->txtImporte->setText("10");
        d->TxtPagos->setText("3");
        d->dtFecha->SetValue(QDate(2024, 7, 1));
        otro = std::make_unique<BloqueoAjeno>(db.dbPath());
        db.prompter.answer(Vb::Cancel);
        d->CmdAceptar->click();
    });
    db.modals.then<frmNuevoApuPer>([&](frmNuevoApuPer* d) {
        EXPECT_EQ(db.prompter.messages(), QStringList{EsperaBloqueo::TextoBloqueada(db.dbPath())});
        EXPECT_EQ(d->cmbConceptos->currentText(), "LUZ");
        EXPECT_EQ(d->txtDescripcion->text(), "Luz");
        EXPECT_EQ(d->txtImporte->text(), "10");
        EXPECT_EQ(d->TxtPagos->text(), "3");
        EXPECT_EQ(d->dtFecha->Value(), QDate(2024, 7, 1));
        otro.reset();  // the other program lets go
        EXPECT_EQ(pagos(), 0);
        db.prompter.answer(Vb::OK);
        d->CmdAceptar->click();
    });
    boton(w, "Nuevo");
    otro.reset();
    EXPECT_EQ(pagos(), 3);
    EXPECT_EQ(db.prompter.messages(), (QStringList{EsperaBloqueo::TextoBloqueada(db.dbPath()), kHecho}));

    db.prompter.clear();
    db.modals.then<frmTraspasosPer>([&](frmTraspasosPer* d) {
        d->cmbCuentaOrigen->setCurrentText("CAJA");
        d->cmbCuentaDestino->setCurrentText("BANCO");
        d->txtImporte->setText("25");
        d->txtDescripcion->setText("Ahorro");
        d->TxtPagos->setText("2");
        otro = std::make_unique<BloqueoAjeno>(db.dbPath());
        db.prompter.answer(Vb::Cancel);
        d->CmdAceptar->click();
    });
    db.modals.then<frmTraspasosPer>([&](frmTraspasosPer* d) {
        EXPECT_EQ(db.prompter.messages(), QStringList{EsperaBloqueo::TextoBloqueada(db.dbPath())});
        EXPECT_EQ(d->txtImporte->text(), "25");
        EXPECT_EQ(d->txtDescripcion->text(), "Ahorro");
        otro.reset();
        EXPECT_EQ(pagos(), 3);
        d->CmdAceptar->click();
    });
    boton(w, "Traspasar");
    otro.reset();
    EXPECT_EQ(pagos(), 7);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

TEST_F(PeriodicTest, TransferSeriesWritesPairsFromTheDialogsDates) {
    FrmApuPer2& w = abrir();
    db.modals.then<frmTraspasosPer>([](frmTraspasosPer* d) {
        // Both dates preset to yesterday; nothing taken from the window's filters.
        EXPECT_EQ(d->dtOrigen->Value(), QDate(2024, 6, 14));
        EXPECT_EQ(d->dtDestino->Value(), QDate(2024, 6, 14));
        d->dtOrigen->SetValue(QDate(2024, 12, 25));
        d->dtDestino->SetValue(QDate(2024, 12, 31));
        d->cmbCuentaOrigen->setCurrentText("CAJA");
        d->cmbCuentaDestino->setCurrentText("BANCO");
        d->txtImporte->setText("-12,34");
        d->txtDescripcion->setText("Ahorro");
        d->txtNotas->setPlainText("hucha");
        d->TxtPagos->setText("2");
        d->CmbCadencia->setCurrentIndex(0);
        d->CmdAceptar->click();
    });
    boton(w, "Traspasar");
    EXPECT_EQ(FilasApuper(), (QStringList{"2024-12-25|TRASPASO|Ahorro (1 de 2)|-12.34|2024|hucha|CAJA",
                                          "2024-12-31|TRASPASO|Ahorro (1 de 2)|12.34|2024|hucha|BANCO",
                                          "2024-12-26|TRASPASO|Ahorro (2 de 2)|-12.34|2024|hucha|CAJA",
                                          "2025-01-01|TRASPASO|Ahorro (2 de 2)|12.34|2025|hucha|BANCO"}));
    EXPECT_EQ(db.prompter.messageCount(), 0);  // no closing message
    EXPECT_EQ(w.lblNumElem->text(), "4");
    // The date filter now reaches the payment of the next year.
    EXPECT_EQ(w.DTHasta->MaxDate(), QDate(2025, 1, 1));

    // Cancelled: nothing written.
    db.modals.then<frmTraspasosPer>([](frmTraspasosPer* d) { d->CmdCancelar->click(); });
    boton(w, "Traspasar");
    EXPECT_EQ(pagos(), 4);

    // Without the transfer concept the database refuses the series: none of it is stored.
    Conexion().Execute("DELETE FROM APUPER");
    Conexion().Execute("DELETE FROM CONCEPTOS WHERE CodigoCON = 'TRASPASO'");
    db.modals.then<frmTraspasosPer>([](frmTraspasosPer* d) {
        d->cmbCuentaDestino->setCurrentText("BANCO");
        d->cmbCuentaOrigen->setCurrentText("CAJA");
        d->txtImporte->setText("5");
        d->txtDescripcion->setText("Ahorro");
        d->TxtPagos->setText("12");
        d->CmdAceptar->click();
    });
    // The dialog comes back as the user left it; the user gives up.
    db.modals.then<frmTraspasosPer>([&](frmTraspasosPer* d) {
        EXPECT_EQ(db.prompter.messageCount(), 1);
        EXPECT_EQ(d->TxtPagos->text(), "12");
        d->CmdCancelar->click();
    });
    boton(w, "Traspasar");
    EXPECT_EQ(pagos(), 0);
    EXPECT_EQ(db.prompter.messageCount(), 1);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

TEST_F(PeriodicTest, TransferPresetOnTheFirstDayOfTheYearKeepsTheDialogsDates) {
    db.clock.set(QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    FrmApuPer2& w = abrir();
    db.modals.then<frmTraspasosPer>([](frmTraspasosPer* d) {
        EXPECT_EQ(d->dtOrigen->Value().year(), 2024);
        EXPECT_EQ(d->dtDestino->Value().year(), 2024);
        d->CmdCancelar->click();
    });
    boton(w, "Traspasar");
    EXPECT_EQ(db.prompter.messageCount(), 0);
}

TEST_F(PeriodicTest, EditingOnePaymentWritesThatRowOnlyAndStartsAtTheFirstRow) {
    const qint64 uno = addPago(QDate(2024, 1, 10), "LUZ", "-30", "CAJA", "Luz (1 de 3)");
    const qint64 dos = addPago(QDate(2024, 2, 10), "LUZ", "-30", "CAJA", "Luz (2 de 3)", "nota");
    const qint64 tres = addPago(QDate(2026, 3, 10), "LUZ", "-30", "CAJA", "Luz (3 de 3)");
    FrmApuPer2& w = abrir();
    irA(w, 3);
    db.modals.then<frmNuevoApunte>([](frmNuevoApunte* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Editar Apunte Periódico"));
        EXPECT_FALSE(d->CmdAceptar->isVisible());
        EXPECT_EQ(d->CmdSalir->text(), "Aceptar");
        // A payment of a later year opens on its own date; any year from 1950 to 2500 can be chosen.
        EXPECT_EQ(d->dtFecha->Value(), QDate(2026, 3, 10));
        EXPECT_EQ(d->dtFecha->MinDate(), QDate(1950, 1, 1));
        EXPECT_EQ(d->dtFecha->MaxDate(), QDate(2500, 12, 31));
        EXPECT_EQ(d->txtDescripcion->text(), "Luz (3 de 3)");
        EXPECT_EQ(d->txtImporte->text(), "30");  // without its sign
        d->dtFecha->SetValue(QDate(2023, 12, 1));
        d->txtNotas->setPlainText(QString(300, QLatin1Char('z')));
        d->CmdSalir->click();
    });
    boton(w, "Editar");
    // Moved into another year: its fiscal year stays as it was written; stored negative again; the
    // others untouched.
    EXPECT_EQ(FilasApuper(), (QStringList{"2024-01-10|LUZ|Luz (1 de 3)|-30|2024||CAJA", "2024-02-10|LUZ|Luz (2 de 3)|-30|2024|nota|CAJA",
                                          "2023-12-01|LUZ|Luz (3 de 3)|-30|2026|" + QString(255, QLatin1Char('z')) + "|CAJA"}));
    // The refilled list starts at its first row (here the edited payment, now first in date order).
    EXPECT_EQ(codigoActual(w), tres);
    EXPECT_EQ(w.grdDataGrid->Row(), 1);

    // Cancelled: nothing changes.
    irA(w, 2);
    db.modals.then<frmNuevoApunte>([](frmNuevoApunte* d) {
        d->txtImporte->setText("99");
        d->CmdCancelar->click();
    });
    boton(w, "Editar");
    EXPECT_EQ(FilasApuper()[0], "2024-01-10|LUZ|Luz (1 de 3)|-30|2024||CAJA");
    EXPECT_EQ(codigoActual(w), uno);

    // An edit that keeps the payment in its place: the first row becomes current all the same.
    irA(w, 3);
    ASSERT_EQ(codigoActual(w), dos);
    db.modals.then<frmNuevoApunte>([](frmNuevoApunte* d) {
        d->txtImporte->setText("35");
        d->CmdSalir->click();
    });
    boton(w, "Editar");
    EXPECT_EQ(FilasApuper()[1], "2024-02-10|LUZ|Luz (2 de 3)|-35|2024|nota|CAJA");
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
    EXPECT_EQ(codigoActual(w), tres);
}

// A change of one payment the full disk refuses: the user is told why, the dialog comes back with
// what was typed and the payment is as it was; once there is room the same dialog stores it.
TEST_F(PeriodicTest, AnEditTheFullDiskRefusesStaysInItsDialog) {
    addPago(QDate(2024, 1, 10), "LUZ", "-30", "CAJA", "Luz");
    FrmApuPer2& w = abrir();
    irA(w, 1);
    DiscoLleno disco("CAJA", "LUZ");
    const QString descripcion(300, 'd'), notas(200, 'n');  // the row grows: it needs a page
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        d->txtDescripcion->setText(descripcion);
        d->txtImporte->setText("31,5");
        d->txtNotas->setPlainText(notas);
        d->CmdSalir->click();
    });
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        EXPECT_EQ(db.prompter.messages(), QStringList{QString::fromUtf8("No se ha podido guardar el apunte periódico.\r\n\r\n") +
                                                      TextoDiscoEsperado(ErrNum::DatabaseFull, Conexion().Path())});
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Editar Apunte Periódico"));
        EXPECT_EQ(d->txtDescripcion->text(), descripcion);
        EXPECT_EQ(d->txtImporte->text(), "31,5");
        EXPECT_EQ(d->txtNotas->toPlainText(), notas);
        EXPECT_EQ(FilasApuper().value(0), "2024-01-10|LUZ|Luz|-30|2024||CAJA");
        disco.Lleno(false);  // the user makes room
        d->CmdSalir->click();
    });
    boton(w, "Editar");
    EXPECT_EQ(db.modals.pending(), 0);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
    EXPECT_EQ(db.prompter.messageCount(), 1);
    EXPECT_EQ(FilasApuper().value(0), "2024-01-10|LUZ|" + descripcion + "|-31.5|2024|" + notas + "|CAJA");
    EXPECT_EQ(w.grdDataGrid->Row(), 1);  // the refilled list starts at its first row
}

TEST_F(PeriodicTest, EditingATransferRowOffersItsOwnSign) {
    const qint64 salida = addPago(QDate(2024, 7, 1), "TRASPASO", "-40", "CAJA", "Ahorro (1 de 1)");
    const qint64 llegada = addPago(QDate(2024, 7, 1), "TRASPASO", "40", "BANCO", "Ahorro (1 de 1)");
    FrmApuPer2& w = abrir();
    for (auto [fila, codigo, boton1] : {std::tuple{1, salida, Vb::DefaultButton1}, std::tuple{2, llegada, Vb::DefaultButton2}}) {
        irA(w, fila);
        db.prompter.clear();
        db.modals.then<frmNuevoApunte>([](frmNuevoApunte* d) { d->CmdSalir->click(); });
        boton(w, "Editar");  // accepted unchanged with the offered answer
        ASSERT_EQ(db.prompter.messages(), QStringList{kEsGasto});
        EXPECT_EQ(db.prompter.calls[0].style, Vb::YesNo | Vb::Information | boton1);
    }
    EXPECT_EQ(FilasApuper(),
              (QStringList{"2024-07-01|TRASPASO|Ahorro (1 de 1)|-40|2024||CAJA", "2024-07-01|TRASPASO|Ahorro (1 de 1)|40|2024||BANCO"}));
}

TEST_F(PeriodicTest, DeletingAsksFirstRemovesThatRowOnlyAndStartsAtTheFirstRow) {
    const qint64 uno = addPago(QDate(2024, 1, 10), "LUZ", "-30", "CAJA", "Luz (1 de 3)");
    addPago(QDate(2024, 2, 10), "LUZ", "-30", "CAJA", "Luz (2 de 3)");
    addPago(QDate(2024, 3, 10), "LUZ", "-30", "CAJA", "Luz (3 de 3)");
    FrmApuPer2& w = abrir();
    irA(w, 2);
    db.prompter.answer(Vb::No);
    boton(w, "Borrar");
    EXPECT_EQ(db.prompter.messages(), QStringList{kBorrar});
    EXPECT_EQ(db.prompter.calls[0].style, Vb::YesNo | Vb::Question);
    EXPECT_EQ(pagos(), 3);
    EXPECT_EQ(w.grdDataGrid->Row(), 2);

    db.prompter.answer(Vb::Yes);
    boton(w, "Borrar");
    EXPECT_EQ(FilasApuper(), (QStringList{"2024-01-10|LUZ|Luz (1 de 3)|-30|2024||CAJA", "2024-03-10|LUZ|Luz (3 de 3)|-30|2024||CAJA"}));
    // The refilled list starts at its first row.
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
    EXPECT_EQ(codigoActual(w), uno);
    irA(w, 2);
    db.prompter.answer(Vb::Yes);
    boton(w, "Borrar");
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
    EXPECT_EQ(codigoActual(w), uno);
    EXPECT_EQ(pagos(), 1);
}

TEST_F(PeriodicTest, ALongSeriesThroughTheDialogIsListedAndPostedWhenDue) {
    FrmApuPer2& w = abrir();
    w.show();
    db.modals.then<frmNuevoApuPer>(serie("NOMINA", "Sueldo", "1.500,00", "120", 3, QDate(2024, 1, 31)));
    db.prompter.answer(Vb::OK);
    boton(w, "Nuevo");
    EXPECT_EQ(pagos(), 120);
    EXPECT_EQ(w.lblNumElem->text(), "120");
    EXPECT_EQ(w.grdDataGrid->TextMatrix(120, 2), "31/12/2033");
    EXPECT_EQ(w.grdDataGrid->TextMatrix(120, 4), "Sueldo (120 de 120)");
    EXPECT_EQ(w.lblIngresos->text(), QString::fromUtf8("180.000,00 €"));
    captura(&w, "FrmApuPer2.png");

    // The next start, on 1 April 2024, offers the payments of January to March and posts them.
    db.clock.set(QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
    db.prompter.clear();
    for (int i = 0; i < 3; ++i) db.prompter.answer(Vb::Yes);
    Module1::IntroducirApuntesPeriodicos();
    EXPECT_EQ(db.prompter.messageCount(), 3);
    EXPECT_EQ(pagos(), 117);
    EXPECT_EQ(apuntes(),
              (QStringList{"2024-01-31|NOMINA|Sueldo (1 de 120)|1500|2024||CAJA", "2024-02-29|NOMINA|Sueldo (2 de 120)|1500|2024||CAJA",
                           "2024-03-31|NOMINA|Sueldo (3 de 120)|1500|2024||CAJA"}));
}

// After an edit at the end of a long list the refilled list has its first row current and in
// view: the Delete that follows (pressed from a filter list, as anywhere in the window) names the
// payment the user sees selected.
TEST_F(PeriodicTest, AfterAnEditAtTheEndTheFirstRowIsCurrentAndInView) {
    const qint64 primero = addPago(QDate(2024, 1, 10), "LUZ", "-30", "CAJA", "Luz (1 de 3)");
    for (int i = 1; i <= 60; ++i) addPago(QDate(2024, 1, 10).addDays(i), "AGUA", "-5", "BANCO", QStringLiteral("Agua %1").arg(i));
    FrmApuPer2& w = abrir();
    w.show();
    QApplication::setActiveWindow(&w);
    w.grdDataGrid->setFocus();
    QTest::keyClick(w.grdDataGrid, Qt::Key_End);
    ASSERT_EQ(w.grdDataGrid->Row(), 61);
    ASSERT_TRUE(w.grdDataGrid->RowIsVisible(61));
    ASSERT_FALSE(w.grdDataGrid->RowIsVisible(1));
    db.modals.then<frmNuevoApunte>([](frmNuevoApunte* d) {
        d->txtImporte->setText("6");
        d->CmdSalir->click();
    });
    QTest::keyClick(w.grdDataGrid, Qt::Key_Return);
    EXPECT_EQ(FilasApuper().last(), "2024-03-10|AGUA|Agua 60|-6|2024||BANCO");
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
    EXPECT_TRUE(w.grdDataGrid->RowIsVisible(1));
    EXPECT_EQ(codigoActual(w), primero);

    w.cmbConceptos->setFocus();
    db.prompter.answer(Vb::Yes);
    QTest::keyClick(w.cmbConceptos, Qt::Key_Delete);
    EXPECT_EQ(db.prompter.messages(), QStringList{kBorrar});
    EXPECT_EQ(pagos(), 60);
    EXPECT_FALSE(Conexion().Scalar("SELECT count(*) FROM APUPER WHERE CodigoAPP = ?", {primero}).toBool());
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}
