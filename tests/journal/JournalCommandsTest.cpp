#include "BloqueoAjeno.h"
#include "DiscoLleno.h"
#include "EntryFixture.h"
#include "GridDriver.h"
#include "SettingsStore.h"
#include "TextosDisco.h"
#include "data/base/AppInfo.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {
constexpr int kModalSistema = 4096;
const QString kPreguntaBorrar = QString::fromUtf8("¿Seguro que quiere BORRAR el Registro Seleccionado?");

class JournalCommandsTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        db.addEntry(QDate(2023, 5, 1), "NOMINA", M("100"), "CAJA");  // CAJA opens 2024 with 100
        luz = db.addEntry(QDate(2024, 2, 1), "LUZ", M("-30"), "CAJA", "luz feb", "n1");
        nomina = db.addEntry(QDate(2024, 3, 1), "NOMINA", M("1000"), "BANCO", "marzo");
        salida = db.addEntry(QDate(2024, 4, 1), "TRASPASO", M("-40"), "CAJA", "al banco");
        llegada = db.addEntry(QDate(2024, 4, 1), "TRASPASO", M("40"), "BANCO", "al banco");
    }
    // Rows: 1 CAJA's opening balance, 2 LUZ, 3 NOMINA, 4 and 5 the two legs of a transfer.
    FrmApuntes& abrir() {
        EXPECT_TRUE(FrmApuntes::VerApuntes());
        return FrmApuntes::instance();
    }
    static void irA(FrmApuntes& w, int fila) {
        w.grdDataGrid->SetRow(fila);
        w.grdDataGrid->SetCol(1);
    }
    static qint64 codigoActual(FrmApuntes& w) { return w.grdDataGrid->SortKey(w.grdDataGrid->Row(), 1); }
    static void boton(FrmApuntes& w, const char* key) { w.TBMoveBt->Button(QString::fromLatin1(key))->trigger(); }
    static void filtrar(KeyToolBar* barra) { barra->Button("AplicarFiltro")->trigger(); }
    QString apunte(qint64 codigo) {
        const Recordset rs = Conexion().Query(
            "SELECT FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, EjercicioAPU, NotasAPU, CuentaAPU FROM APUNTES "
            "WHERE CodigoAPU = ?",
            {codigo});
        if (rs.RecordCount() == 0) return QString();
        const auto& f = rs.Rows().first();
        return QStringList{
            Recordset::toText(f[0]), Recordset::toText(f[1]), Recordset::toText(f[2]), Recordset::toMoney(f[3]).toInvariantString(),
            Recordset::toText(f[4]), Recordset::toText(f[5]), Recordset::toText(f[6])}
            .join('|');
    }

    qint64 luz = 0, nomina = 0, salida = 0, llegada = 0;
};
}  // namespace

TEST_F(JournalCommandsTest, CommandButtonsAreAvailable) {
    FrmApuntes& w = abrir();
    for (const char* key : {"Nuevo", "Editar", "Borrar", "Traspasar"}) EXPECT_TRUE(w.TBMoveBt->Button(key)->isEnabled()) << key;
}

TEST_F(JournalCommandsTest, NewEntryTakesTheFiltersAndShowsTheEntry) {
    FrmApuntes& w = abrir();
    w.CmbCuentas->setCurrentText("BANCO");
    filtrar(w.tbFltCuentas);
    w.cmbConceptos->setCurrentText("NOMINA");
    filtrar(w.tbFltConceptos);
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Introducción de Apuntes"));
        EXPECT_FALSE(d->CmdAceptar->isVisible());
        EXPECT_EQ(d->CmdSalir->text(), "Aceptar");
        EXPECT_EQ(d->dtFecha->Value(), QDate(2024, 6, 14));
        EXPECT_EQ(d->cmbConceptos->currentText(), "NOMINA");
        EXPECT_EQ(d->txtDescripcion->text(), QString::fromUtf8("Nómina del mes "));
        EXPECT_EQ(d->TxtTipoCon->text(), "INGRESO");
        EXPECT_EQ(d->CmbCuentas->currentText(), "BANCO");
        d->txtImporte->setText("-2.000");
        d->CmdSalir->click();
    });
    boton(w, "Nuevo");
    const qint64 nuevo = Conexion().LastInsertId();
    EXPECT_EQ(apunte(nuevo), QString::fromUtf8("2024-06-14|NOMINA|Nómina del mes |2000|2024||BANCO"));
    // The list is rebuilt with the new entry in it, and starts again at its first row.
    EXPECT_GT(filaDe(w.grdDataGrid, 1, QString::number(nuevo)), 0);
    EXPECT_EQ(w.grdDataGrid->Row(), 1);

    // With only the date filter nothing but the date is preset; a cancelled entry changes nothing.
    w.tbFltCuentas->Button("AnularFiltro")->trigger();
    w.tbFltConceptos->Button("AnularFiltro")->trigger();
    filtrar(w.tbFltFechas);
    irA(w, 3);
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        EXPECT_EQ(d->cmbConceptos->currentIndex(), 0);
        EXPECT_EQ(d->CmbCuentas->currentIndex(), 0);
        d->txtImporte->setText("1");
        d->CmdCancelar->click();
    });
    const int filas = w.grdDataGrid->Rows();
    boton(w, "Nuevo");
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 6);
    EXPECT_EQ(w.grdDataGrid->Row(), 3);
    EXPECT_EQ(w.grdDataGrid->Rows(), filas);

    // While another year is active yesterday cannot be preset: the dialog keeps its own date.
    FrmApuntes::unload();
    db.session.setEjercicioActivo(2023);
    FrmApuntes& pasado = abrir();
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        EXPECT_EQ(d->dtFecha->Value().year(), 2023);
        d->CmdCancelar->click();
    });
    boton(pasado, "Nuevo");
    EXPECT_EQ(db.modals.pending(), 0);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

TEST_F(JournalCommandsTest, EditShowsTheEntryAndWritesItBack) {
    FrmApuntes& w = abrir();
    irA(w, 2);
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        EXPECT_EQ(d->windowTitle(), "Editar Apunte Contable");
        EXPECT_FALSE(d->CmdAceptar->isVisible());
        EXPECT_EQ(d->dtFecha->Value(), QDate(2024, 2, 1));
        EXPECT_EQ(d->cmbConceptos->currentText(), "LUZ");
        EXPECT_EQ(d->TxtTipoCon->text(), "GASTO");
        EXPECT_EQ(d->txtDescripcion->text(), "luz feb");  // the entry's, not the concept's
        EXPECT_EQ(d->txtImporte->text(), "30");           // no sign: it comes from the concept
        EXPECT_EQ(d->txtNotas->toPlainText(), "n1");
        EXPECT_EQ(d->CmbCuentas->currentText(), "CAJA");
        guardarCaptura(d, "EditarApunte.png");
        d->CmdSalir->click();
    });
    boton(w, "Editar");
    EXPECT_EQ(apunte(luz), "2024-02-01|LUZ|luz feb|-30|2024|n1|CAJA");  // an expense stays negative
    EXPECT_EQ(w.grdDataGrid->Row(), 1);                                 // the refilled list starts at its first row

    // Another concept flips the sign; code and year stay; an empty description is stored as one
    // blank and the notes are cut to 255 characters.
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        d->ElegirConcepto("NOMINA");
        d->txtDescripcion->clear();
        d->txtNotas->setPlainText(QString(300, 'n'));
        d->dtFecha->SetValue(QDate(2024, 5, 5));
        d->ElegirCuenta("TARJETA");
        d->CmdSalir->click();
    });
    irA(w, filaDe(w.grdDataGrid, 1, QString::number(luz)));
    boton(w, "Editar");
    EXPECT_EQ(apunte(luz), "2024-05-05|NOMINA| |30|2024|" + QString(255, 'n') + "|TARJETA");
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 5);
    // The edited entry is in its new place by date; the list starts at its first row.
    EXPECT_EQ(filaDe(w.grdDataGrid, 1, QString::number(luz)), 5);
    EXPECT_EQ(w.grdDataGrid->Row(), 1);

    // Cancelled: nothing written, nothing refilled.
    irA(w, 3);
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        d->txtImporte->setText("9");
        d->CmdCancelar->click();
    });
    boton(w, "Editar");
    EXPECT_EQ(apunte(nomina), "2024-03-01|NOMINA|marzo|1000|2024||BANCO");
    EXPECT_EQ(w.grdDataGrid->Row(), 3);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

// A change the full disk refuses: the user is told why, the dialog comes back with what was typed
// and the entry is as it was; once there is room the same dialog stores it.
TEST_F(JournalCommandsTest, AnEditTheFullDiskRefusesStaysInItsDialog) {
    FrmApuntes& w = abrir();
    irA(w, 2);
    DiscoLleno disco("CAJA", "LUZ");
    const QString descripcion(300, 'd'), notas(200, 'n');  // the row grows: it needs a page
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        d->ElegirConcepto("NOMINA");
        d->txtDescripcion->setText(descripcion);
        d->txtImporte->setText("45,5");
        d->txtNotas->setPlainText(notas);
        d->CmdSalir->click();
    });
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        EXPECT_EQ(db.prompter.messages(), QStringList{QString::fromUtf8("No se ha podido guardar el apunte.\r\n\r\n") +
                                                      TextoDiscoEsperado(ErrNum::DatabaseFull, Conexion().Path())});
        EXPECT_EQ(d->windowTitle(), "Editar Apunte Contable");
        EXPECT_EQ(d->cmbConceptos->currentText(), "NOMINA");
        EXPECT_EQ(d->txtDescripcion->text(), descripcion);
        EXPECT_EQ(d->txtImporte->text(), "45,5");
        EXPECT_EQ(d->txtNotas->toPlainText(), notas);
        EXPECT_EQ(apunte(luz), "2024-02-01|LUZ|luz feb|-30|2024|n1|CAJA");
        disco.Lleno(false);  // the user makes room
        d->CmdSalir->click();
    });
    boton(w, "Editar");
    EXPECT_EQ(db.modals.pending(), 0);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
    EXPECT_EQ(db.prompter.messageCount(), 1);
    EXPECT_EQ(apunte(luz), "2024-02-01|NOMINA|" + descripcion + "|45.5|2024|" + notas + "|CAJA");
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
}

TEST_F(JournalCommandsTest, EditOfASpecialEntryAsksWithItsOwnSignOffered) {
    struct Case {
        int fila;
        int respuesta;
        const char* guardado;
        int botonPorDefecto;
    } cases[] = {
        {4, 0, "-40", Vb::DefaultButton1},        // the origin leg accepted as it is stays negative
        {5, 0, "40", Vb::DefaultButton2},         // the destination leg stays positive
        {4, Vb::No, "40", Vb::DefaultButton1},    // answering No stores it positive
        {4, Vb::Yes, "-40", Vb::DefaultButton2},  // and Yes negative again
    };
    FrmApuntes& w = abrir();
    for (const Case& c : cases) {
        irA(w, c.fila);
        const qint64 codigo = codigoActual(w);
        db.prompter.clear();
        if (c.respuesta) db.prompter.answer(c.respuesta);
        db.modals.then<frmNuevoApunte>([](frmNuevoApunte* d) {
            EXPECT_EQ(d->TxtTipoCon->text(), "ESPECIAL");
            EXPECT_EQ(d->txtImporte->text(), "40");
            d->CmdSalir->click();
        });
        boton(w, "Editar");
        EXPECT_EQ(Recordset::toMoney(Conexion().Scalar("SELECT ImporteAPU FROM APUNTES WHERE CodigoAPU = ?", {codigo})), M(c.guardado))
            << c.fila << " " << c.respuesta;
        ASSERT_EQ(db.prompter.messageCount(), 1);  // asked on every acceptance
        EXPECT_EQ(db.prompter.calls[0].style, Vb::YesNo | Vb::Information | c.botonPorDefecto);
        EXPECT_EQ(w.grdDataGrid->Row(), 1);
    }
}

TEST_F(JournalCommandsTest, EditShowsWhatTheListsNoLongerHold) {
    // An account and a concept that have gone, and a date outside the active year in its journal.
    const qint64 viejo = db.addEntry(QDate(2024, 7, 7), "VIEJO", M("-12"), "CERRADA", "antiguo");
    Conexion().Execute("UPDATE APUNTES SET FechaAPU = '2023-12-31' WHERE CodigoAPU = ?", {viejo});
    FrmApuntes& w = abrir();
    irA(w, filaDe(w.grdDataGrid, 4, "antiguo"));
    ASSERT_EQ(codigoActual(w), viejo);
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* d) {
        EXPECT_EQ(d->cmbConceptos->currentText(), "VIEJO");
        EXPECT_EQ(d->CmbCuentas->currentText(), "CERRADA");
        EXPECT_EQ(d->TxtTipoCon->text(), "GASTO");  // from the entry's sign
        EXPECT_EQ(d->dtFecha->Value(), QDate(2023, 12, 31));
        d->CmdSalir->click();
    });
    boton(w, "Editar");
    EXPECT_EQ(apunte(viejo), "2023-12-31|VIEJO|antiguo|-12|2024||CERRADA");
    EXPECT_EQ(db.prompter.messageCount(), 0);
}

TEST_F(JournalCommandsTest, OpeningBalanceRowsAreNeitherEditedNorDeleted) {
    FrmApuntes& w = abrir();
    const QStringList antes = apuntes();
    irA(w, 1);
    ASSERT_EQ(w.grdDataGrid->TextMatrix(1, 3), "SALDO");
    boton(w, "Editar");
    boton(w, "Borrar");
    EXPECT_EQ(db.prompter.messages(),
              (QStringList{"Los Saldos Iniciales no se pueden editar", "Los Saldos Iniciales no se pueden Borrar"}));
    for (const PromptCall& c : db.prompter.calls) EXPECT_EQ(c.style, Vb::Critical | Vb::OKOnly | kModalSistema);
    EXPECT_TRUE(db.modals.handled.isEmpty());  // the entry dialog was never shown
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
    EXPECT_EQ(apuntes(), antes);
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
}

TEST_F(JournalCommandsTest, DeleteAsksAndTheRefilledListStartsAtItsFirstRow) {
    FrmApuntes& w = abrir();
    irA(w, 3);
    db.prompter.answer(Vb::No);
    boton(w, "Borrar");
    EXPECT_EQ(db.prompter.messages(), QStringList{kPreguntaBorrar});
    EXPECT_EQ(db.prompter.calls[0].style, Vb::YesNo | Vb::Question);  // Yes the default
    EXPECT_FALSE(apunte(nomina).isEmpty());
    EXPECT_EQ(w.grdDataGrid->Row(), 3);

    // Yes: gone, and the refilled list starts again at its first row.
    db.prompter.answer(Vb::Yes);
    boton(w, "Borrar");
    EXPECT_TRUE(apunte(nomina).isEmpty());
    EXPECT_EQ(w.grdDataGrid->Rows(), 5);
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
    // The last row too.
    irA(w, 4);
    ASSERT_EQ(codigoActual(w), llegada);
    db.prompter.answer(Vb::Yes);
    boton(w, "Borrar");
    EXPECT_TRUE(apunte(llegada).isEmpty());
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
    // The Delete key on the grid does the same.
    irA(w, 3);
    ASSERT_EQ(codigoActual(w), salida);
    w.grdDataGrid->setFocus();
    db.prompter.answer(Vb::Yes);
    QTest::keyClick(w.grdDataGrid, Qt::Key_Delete);
    EXPECT_TRUE(apunte(salida).isEmpty());
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
}

// Cancelar at another program's lock ends the deletion started with the Delete key: the entry
// stays, and the question is not asked a second time.
TEST_F(JournalCommandsTest, ADeletionCancelledAtAnotherProgramsLockAsksOnce) {
    FrmApuntes& w = abrir();
    QApplication::setActiveWindow(&w);
    irA(w, 2);
    ASSERT_EQ(codigoActual(w), luz);
    w.grdDataGrid->setFocus();
    {
        BloqueoAjeno otro(db.dbPath());
        db.prompter.answer(Vb::Yes);     // the question
        db.prompter.answer(Vb::Cancel);  // at the lock
        db.prompter.answer(Vb::No);      // a second question, were it asked
        QTest::keyClick(w.grdDataGrid, Qt::Key_Delete);
    }
    EXPECT_EQ(db.prompter.messages(), (QStringList{kPreguntaBorrar, EsperaBloqueo::TextoBloqueada(db.dbPath())}));
    EXPECT_EQ(db.prompter.pendingAnswers(), 1);
    EXPECT_FALSE(apunte(luz).isEmpty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.grdDataGrid->Row(), 2);
    // Once the file is free, the same key deletes it.
    db.prompter.clear();
    db.prompter.answer(Vb::Yes);
    QTest::keyClick(w.grdDataGrid, Qt::Key_Delete);
    EXPECT_EQ(db.prompter.messages(), QStringList{kPreguntaBorrar});
    EXPECT_TRUE(apunte(luz).isEmpty());
}

// After a drag over four rows, edit and delete act on the row where the drag began: before the
// question is asked, that row alone stays highlighted and the sum box is gone, so the row asked
// about is the row seen.
TEST_F(JournalCommandsTest, DeleteAfterADragAsksAboutTheOneRowLeftHighlighted) {
    for (const bool conTecla : {true, false}) {
        SCOPED_TRACE(conTecla ? "Delete key" : "toolbar");
        FrmApuntes& w = abrir();
        QApplication::setActiveWindow(&w);
        FlexGrid* g = w.grdDataGrid;
        g->setFocus();
        DragOverRows(g, 2, 5, 3);
        ASSERT_EQ(g->Row(), 2);
        ASSERT_EQ(g->RowSel(), 5);
        ASSERT_FALSE(w.txtToolTip->isHidden());
        ReleaseOverRow(g, 5, 3);
        ASSERT_EQ(g->RowSel(), 5);  // four rows highlighted, as the sum box added them
        int desde = 0, hasta = 0;
        bool sumaVisible = true;
        db.prompter.clear();
        db.prompter.onMessage = [&](const PromptCall&) {
            desde = std::min(g->Row(), g->RowSel());
            hasta = std::max(g->Row(), g->RowSel());
            sumaVisible = !w.txtToolTip->isHidden();
            return int(Vb::No);
        };
        if (conTecla) QTest::keyClick(g, Qt::Key_Delete);
        else boton(w, "Borrar");
        db.prompter.onMessage = {};
        EXPECT_EQ(db.prompter.messages(), QStringList{kPreguntaBorrar});
        EXPECT_EQ(desde, 2);
        EXPECT_EQ(hasta, 2);
        EXPECT_FALSE(sumaVisible);
        EXPECT_EQ(g->TextMatrix(2, 4), "luz feb");
        FrmApuntes::unload();
    }
    // Answered Yes, only that row's entry goes.
    FrmApuntes& w = abrir();
    QApplication::setActiveWindow(&w);
    w.grdDataGrid->setFocus();
    DragOverRows(w.grdDataGrid, 2, 5, 3);
    ReleaseOverRow(w.grdDataGrid, 5, 3);
    db.prompter.answer(Vb::Yes);
    QTest::keyClick(w.grdDataGrid, Qt::Key_Delete);
    EXPECT_TRUE(apunte(luz).isEmpty());
    for (qint64 otro : {nomina, salida, llegada}) EXPECT_FALSE(apunte(otro).isEmpty()) << otro;
}

TEST_F(JournalCommandsTest, TheCodeComesFromTheRowNotFromItsText) {
    FrmApuntes& w = abrir();
    // Whatever the code cell shows, the command names the one entry of its row.
    w.grdDataGrid->SetTextMatrix(2, 1, "0 OR 1=1");
    irA(w, 2);
    db.modals.then<frmNuevoApunte>([](frmNuevoApunte* d) {
        EXPECT_EQ(d->txtDescripcion->text(), "luz feb");
        d->CmdCancelar->click();
    });
    boton(w, "Editar");
    db.prompter.answer(Vb::Yes);
    boton(w, "Borrar");
    EXPECT_TRUE(apunte(luz).isEmpty());
    EXPECT_EQ(Conexion().Scalar("SELECT count(*) FROM APUNTES").toInt(), 4);
}

TEST_F(JournalCommandsTest, AnEntryDeletedElsewhereIsReportedAndTheListRefilled) {
    const QString aviso = QString::fromUtf8(
        "El apunte seleccionado ya no existe: se ha borrado desde otra ventana.\r\nLa lista de apuntes se vuelve a cargar.");
    FrmApuntes& w = abrir();
    for (const char* comando : {"Editar", "Borrar"}) {
        irA(w, 2);
        const qint64 codigo = codigoActual(w);
        Conexion().Execute("DELETE FROM APUNTES WHERE CodigoAPU = ?", {codigo});
        db.prompter.clear();
        if (QLatin1String(comando) == QLatin1String("Borrar")) db.prompter.answer(Vb::Yes);
        boton(w, comando);  // the program goes on
        EXPECT_EQ(db.prompter.messages().last(), aviso) << comando;
        EXPECT_EQ(db.prompter.calls.last().style, Vb::OKOnly | Vb::Exclamation);
        EXPECT_EQ(filaDe(w.grdDataGrid, 1, QString::number(codigo)), 0) << comando;  // refilled without it
        EXPECT_EQ(w.grdDataGrid->Row(), 2);
    }
    EXPECT_TRUE(db.modals.handled.isEmpty());
}

TEST_F(JournalCommandsTest, AnEmptyListOnlyOffersNewEntriesAndTransfers) {
    FrmApuntes& w = abrir();
    w.cmbConceptos->setCurrentText("AGUA");
    filtrar(w.tbFltConceptos);
    ASSERT_TRUE(w.Vacio);
    w.grdDataGrid->setFocus();
    boton(w, "Editar");
    boton(w, "Borrar");
    QTest::keyClick(w.grdDataGrid, Qt::Key_Return);
    QTest::keyClick(w.grdDataGrid, Qt::Key_Delete);
    EXPECT_EQ(db.prompter.messageCount(), 0);
    EXPECT_TRUE(db.modals.handled.isEmpty());
    db.modals.then<frmNuevoApunte>([](frmNuevoApunte* d) {
        EXPECT_EQ(d->cmbConceptos->currentText(), "AGUA");
        d->txtImporte->setText("7,5");
        d->CmdSalir->click();
    });
    QTest::keyClick(w.grdDataGrid, Qt::Key_Insert);
    EXPECT_FALSE(w.Vacio);
    EXPECT_EQ(w.grdDataGrid->TextMatrix(1, 5), QString::fromUtf8("-7,50 €"));
}

TEST_F(JournalCommandsTest, TransferAlwaysRebuildsAndStartsAtTheFirstRow) {
    FrmApuntes& w = abrir();
    // An entry written behind the window's back shows once the list is rebuilt: after a transfer
    // cancelled as well as after one posted.
    db.addEntry(QDate(2024, 5, 1), "AGUA", M("-5"), "CAJA", "por fuera");
    irA(w, 3);
    db.modals.then<frmTraspasos>([](frmTraspasos* d) { d->CmdCancelar->click(); });
    boton(w, "Traspasar");
    EXPECT_GT(filaDe(w.grdDataGrid, 4, "por fuera"), 0);
    EXPECT_EQ(w.grdDataGrid->Row(), 1);

    db.modals.then<frmTraspasos>([](frmTraspasos* d) {
        d->txtImporte->setText("25");
        d->txtDescripcion->setText("efectivo");
        d->cmbCuentaOrigen->setCurrentText("BANCO");
        d->cmbCuentaDestino->setCurrentText("CAJA");
        d->CmdAceptar->click();
    });
    boton(w, "Traspasar");
    EXPECT_GT(filaDe(w.grdDataGrid, 4, "por fuera"), 0);
    EXPECT_EQ(w.grdDataGrid->Rows(), 9);
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
    EXPECT_EQ(w.lblSaldos->text(), QString::fromUtf8("1.065,00 €"));  // a transfer moves money, it adds none

    // Refused before its dialog shows (fewer than two accounts): rebuilt all the same.
    irA(w, 3);
    db.addEntry(QDate(2024, 5, 2), "AGUA", M("-6"), "CAJA", "otra por fuera");
    Conexion().Execute("DELETE FROM CUENTAS WHERE NombreCUE <> 'CAJA'");
    db.prompter.clear();
    boton(w, "Traspasar");
    EXPECT_EQ(db.prompter.messageCount(), 1);
    EXPECT_GT(filaDe(w.grdDataGrid, 4, "otra por fuera"), 0);
    EXPECT_EQ(w.grdDataGrid->Row(), 1);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

// F4 while another program holds the database, Cancelar at its question: no journal is left
// behind, shown or not. Once the lock is gone F4 opens the whole journal: a new entry and a
// transfer cancelled from it leave the program running, and closing it saves the width of every
// column, so that the next journal shows them all.
TEST_F(JournalCommandsTest, AnOpeningGivenUpAtAnotherProgramsLockLeavesNoHalfMadeJournal) {
    {
        BloqueoAjeno otro(db.dbPath());
        db.prompter.answer(Vb::Cancel);
        EXPECT_THROW(FrmApuntes::VerApuntes(), VbError);
        EXPECT_EQ(db.prompter.messages(), QStringList{EsperaBloqueo::TextoBloqueada(db.dbPath())});
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(FrmApuntes::isLoaded());
    for (QWidget* t : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<FrmApuntes*>(t), nullptr);

    FrmApuntes& w = abrir();
    EXPECT_EQ(w.grdDataGrid->Cols(), int(BrowseApuntes::NumColumnas));
    EXPECT_EQ(w.lblNumElem->text(), "5");  // CAJA's opening balance and the four entries
    EXPECT_EQ(w.DTDesde->Value(), QDate(2024, 1, 1));
    EXPECT_EQ(w.CmbCuentas->count(), 3);
    db.modals.then<frmNuevoApunte>([](frmNuevoApunte* d) {
        d->cmbConceptos->setCurrentText("LUZ");
        d->CmbCuentas->setCurrentText("CAJA");
        d->txtDescripcion->setText("tras el bloqueo");
        d->txtImporte->setText("9,99");
        d->CmdSalir->click();
    });
    boton(w, "Nuevo");
    EXPECT_EQ(apunte(Conexion().LastInsertId()), "2024-06-14|LUZ|tras el bloqueo|-9.99|2024||CAJA");
    EXPECT_GT(filaDe(w.grdDataGrid, 4, "tras el bloqueo"), 0);
    db.modals.then<frmTraspasos>([](frmTraspasos* d) { d->CmdCancelar->click(); });
    boton(w, "Traspasar");
    ASSERT_TRUE(FrmApuntes::isLoaded());
    EXPECT_EQ(w.lblNumElem->text(), "6");

    boton(w, "Cerrar");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList anchos =
        SettingsStore::GetSetting(App::Title, Module1::session().SeccionEstado, "ApuntesContablesGridColWidth").split(',');
    ASSERT_EQ(anchos.size(), int(BrowseApuntes::NumColumnas));
    for (int c : {BrowseApuntes::ColFecha, BrowseApuntes::ColConcepto, BrowseApuntes::ColDescripcion}) EXPECT_GT(anchos[c].toInt(), 0) << c;
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

// After every refill the first row is current and in view, wherever the user had scrolled to, so
// that the next command acts on the row the user sees selected.
TEST_F(JournalCommandsTest, AfterEveryRefillTheFirstRowIsInView) {
    for (int i = 1; i <= 60; ++i) db.addEntry(QDate(2024, 5, 1).addDays(i), "AGUA", M("-5"), "BANCO", QStringLiteral("Agua %1").arg(i));
    FrmApuntes& w = abrir();
    auto aceptar = [](frmNuevoApunte* d) {
        d->txtImporte->setText("6");
        d->CmdSalir->click();
    };
    const struct {
        const char* orden;
        std::function<void()> hacer;
    } casos[] = {
        {"edit",
         [&] {
             db.modals.then<frmNuevoApunte>(aceptar);
             boton(w, "Editar");
         }},
        {"new entry",
         [&] {
             db.modals.then<frmNuevoApunte>(aceptar);
             boton(w, "Nuevo");
         }},
        {"delete",
         [&] {
             db.prompter.answer(Vb::Yes);
             boton(w, "Borrar");
         }},
        {"transfer cancelled",
         [&] {
             db.modals.then<frmTraspasos>([](frmTraspasos* d) { d->CmdCancelar->click(); });
             boton(w, "Traspasar");
         }},
        {"account filter",
         [&] {
             w.CmbCuentas->setCurrentText("BANCO");
             filtrar(w.tbFltCuentas);
         }},
        {"account filter cancelled", [&] { w.tbFltCuentas->Button("AnularFiltro")->trigger(); }},
        {"duplicates", [&] { boton(w, "duplicados"); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.orden);
        w.cmdLast();
        ASSERT_GT(w.grdDataGrid->Row(), 30);
        ASSERT_TRUE(w.grdDataGrid->RowIsVisible(w.grdDataGrid->Row()));
        ASSERT_FALSE(w.grdDataGrid->RowIsVisible(1));
        c.hacer();
        EXPECT_EQ(w.grdDataGrid->Row(), 1);
        EXPECT_TRUE(w.grdDataGrid->RowIsVisible(1));
    }
    EXPECT_EQ(db.modals.pending(), 0);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

// The key table works wherever the focus is in the window: from a filter list the arrows move the
// row, Insert adds, Enter edits and Delete deletes, as on the grid; a date field keeps the keys it
// edits a date with (the arrows change the part chosen, Delete erases it), and Insert still adds.
TEST_F(JournalCommandsTest, TheKeysWorkWhereverTheFocusIs) {
    FrmApuntes& w = abrir();
    QApplication::setActiveWindow(&w);
    QString titulo;
    auto cancelar = [&](frmNuevoApunte* d) {
        titulo = d->windowTitle();
        d->CmdCancelar->click();
    };
    w.CmbCuentas->setFocus();
    ASSERT_EQ(w.focusWidget(), w.CmbCuentas);
    const int cuenta = w.CmbCuentas->currentIndex();
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        int desde, hasta;
    } movimientos[] = {
        {Qt::Key_Down, Qt::NoModifier, 2, 3},    {Qt::Key_Up, Qt::NoModifier, 3, 2},   {Qt::Key_PageDown, Qt::NoModifier, 2, 3},
        {Qt::Key_End, Qt::NoModifier, 2, 5},     {Qt::Key_Home, Qt::NoModifier, 4, 1}, {Qt::Key_Down, Qt::ControlModifier, 1, 5},
        {Qt::Key_Up, Qt::ControlModifier, 5, 1},
    };
    for (const auto& m : movimientos) {
        SCOPED_TRACE(std::to_string(m.tecla) + " from row " + std::to_string(m.desde));
        irA(w, m.desde);
        QTest::keyClick(w.CmbCuentas, m.tecla, m.mods);
        EXPECT_EQ(w.grdDataGrid->Row(), m.hasta);
        EXPECT_EQ(w.CmbCuentas->currentIndex(), cuenta);  // the list keeps its choice
    }
    db.modals.then<frmNuevoApunte>(cancelar);
    QTest::keyClick(w.CmbCuentas, Qt::Key_Insert);
    EXPECT_EQ(titulo, QString::fromUtf8("Introducción de Apuntes"));
    irA(w, 2);
    db.modals.then<frmNuevoApunte>(cancelar);
    QTest::keyClick(w.CmbCuentas, Qt::Key_Return);
    EXPECT_EQ(titulo, "Editar Apunte Contable");
    db.prompter.answer(Vb::Yes);
    QTest::keyClick(w.CmbCuentas, Qt::Key_Delete);
    EXPECT_EQ(db.prompter.messages(), QStringList{kPreguntaBorrar});
    EXPECT_TRUE(apunte(luz).isEmpty());

    // A date field keeps the arrows and Delete; Insert adds all the same.
    db.prompter.clear();
    w.DTDesde->setFocus(Qt::TabFocusReason);
    irA(w, 2);
    const QDate desde = w.DTDesde->Value();
    QTest::keyClick(w.DTDesde, Qt::Key_Up);
    EXPECT_EQ(w.DTDesde->Value(), desde.addDays(1));
    EXPECT_EQ(w.grdDataGrid->Row(), 2);
    QTest::keyClick(w.DTDesde, Qt::Key_Delete);
    QTest::keyClicks(w.DTDesde, "05");
    EXPECT_TRUE(db.prompter.messages().isEmpty());
    titulo.clear();
    db.modals.then<frmNuevoApunte>(cancelar);
    QTest::keyClick(w.DTDesde, Qt::Key_Insert);
    EXPECT_EQ(titulo, QString::fromUtf8("Introducción de Apuntes"));
    EXPECT_EQ(w.DTDesde->Value(), QDate(2024, 1, 5));
    EXPECT_TRUE(db.prompter.messages().isEmpty());
    EXPECT_EQ(db.modals.pending(), 0);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}
