// The movement dialog of the statement import, driven as a user would: what each movement offers,
// the transfer row, the account warning, the buttons and the refusal of a bad amount.

#include "BloqueoAjeno.h"
#include "ModalDriver.h"
#include "TestDatabase.h"
#include "data/db/DataRules.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "masterdata/FrmConceptos2.h"
#include "masterdata/FrmCuentas2.h"
#include "tools/FrmMsgImportar.h"
#include "widgets/DatePicker.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <optional>

namespace {
using D = cFicheroBancario::Decision;

QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

Mov movimiento(const QDate& fecha, const char* importe, const QString& notas, const QString& cuenta = QStringLiteral("BANCO")) {
    Mov m;
    m.setFecha(fecha);
    m.setImporte(M(importe));
    m.setNotas(notas);
    m.setCuentaDestino(cuenta);
    return m;
}

// What the dialog showed when it came up.
struct Visto {
    QStringList conceptos;
    QString concepto, tipo, descripcion, importe, notas;
    QDate fecha;
    bool cuentaVisible = false;
};

Visto ver(FrmMsgImportar* d) {
    return {items(d->cmbConceptos), d->cmbConceptos->currentText(), d->TxtTipoCon->text(), d->txtDescripcion->text(),
            d->txtImporte->text(),  d->txtNotas->toPlainText(),     d->dtFecha->Value(),   d->CmbCuentas->isVisibleTo(d)};
}

class MovementDialogTest : public ::testing::Test {
protected:
    MovementDialogTest() {
        t.session.setEjercicioActivo(2024);
        // The household keeps the years 2023 and 2024.
        t.addYear(2023);
        t.addYear(2024);
        for (const char* a : {"BANCO", "CAJA", "AHORRO"}) t.addAccount(a);
        t.addConcept("LUZ", "GASTO", "Recibo de la luz");
        t.addConcept("ÑOQUIS", "GASTO", "Comida");
        t.addConcept("NOMINA", "INGRESO", "Nómina");
        t.addConcept("AGUA", "GASTO", "Recibo del agua");
        t.addConcept("AJUSTE", "ESPECIAL", "Ajustes");
    }
    TestDatabase t;
    ModalDriver modals;
    FrmMsgImportar dialog;
};
}  // namespace

TEST_F(MovementDialogTest, EachMovementOffersTheConceptsOfItsDirection) {
    Visto gasto, ingreso, cero;
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
        ingreso = ver(d);
        d->CmdNoImportar->click();
    });
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
        gasto = ver(d);
        d->CmdNoImportar->click();
    });
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
        cero = ver(d);
        d->CmdNoImportar->click();
    });
    EXPECT_EQ(dialog.Decidir(movimiento({2024, 3, 1}, "1500", "NOMINA\r\nEMPRESA SA"), "INGRESO").accion, D::NoImportar);
    EXPECT_EQ(dialog.Decidir(movimiento({2024, 3, 2}, "-1234.5", "RECIBO"), "GASTO").accion, D::NoImportar);
    EXPECT_EQ(dialog.Decidir(movimiento({2024, 3, 3}, "0", "CERO"), "INGRESO").accion, D::NoImportar);

    EXPECT_EQ(ingreso.conceptos, (QStringList{"AJUSTE", "NOMINA", "TRASPASO"}));
    EXPECT_EQ(ingreso.concepto, "AJUSTE");
    EXPECT_EQ(ingreso.tipo, "INGRESO");  // the direction, though the first concept is special
    EXPECT_EQ(ingreso.descripcion, "Ajustes");
    EXPECT_EQ(ingreso.importe, QString::fromUtf8("1.500,00 €"));
    EXPECT_EQ(ingreso.notas, "NOMINA\nEMPRESA SA");
    EXPECT_EQ(ingreso.fecha, QDate(2024, 3, 1));

    // Ñ sorts after N, as Spanish does.
    EXPECT_EQ(gasto.conceptos, (QStringList{"AGUA", "AJUSTE", "LUZ", "ÑOQUIS", "TRASPASO"}));
    EXPECT_EQ(gasto.tipo, "GASTO");
    EXPECT_EQ(gasto.descripcion, "Recibo del agua");
    EXPECT_EQ(gasto.importe, QString::fromUtf8("-1.234,50 €"));
    EXPECT_FALSE(gasto.cuentaVisible);

    EXPECT_EQ(cero.conceptos, ingreso.conceptos);  // a zero amount counts as income
    EXPECT_EQ(dialog.CuentaImp(), "BANCO");
}

TEST_F(MovementDialogTest, AcceptingGivesWhatTheUserSet) {
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
        d->cmbConceptos->setCurrentText("LUZ");
        EXPECT_EQ(d->txtDescripcion->text(), "Recibo de la luz");
        EXPECT_EQ(d->TxtTipoCon->text(), "GASTO");
        d->txtDescripcion->setText("Luz de marzo");
        d->txtImporte->setText("45,6");
        d->dtFecha->SetValue(QDate(2023, 12, 30));
        d->txtNotas->setPlainText("RECIBO\nIBERDROLA\nrevisado");
        d->CmdAceptar->click();
    });
    const D d = dialog.Decidir(movimiento({2024, 3, 2}, "-45.6", "RECIBO\r\nIBERDROLA"), "GASTO");
    EXPECT_EQ(d.accion, D::Aceptar);
    EXPECT_EQ(d.concepto, "LUZ");
    EXPECT_EQ(d.tipo, "GASTO");
    EXPECT_EQ(d.descripcion, "Luz de marzo");
    EXPECT_EQ(d.importe, M("45.6"));
    EXPECT_EQ(d.fecha, QDate(2023, 12, 30));
    EXPECT_EQ(d.notas, "RECIBO\r\nIBERDROLA\r\nrevisado");  // the program's line breaks
    EXPECT_TRUE(dialog.Importar());
    EXPECT_FALSE(dialog.Parar());
}

// The date may be moved to any year, but one the household does not keep is created for the entry
// only when the user says so: No leaves the movement in the dialog as it was, with its date to put
// right; a year kept, or the active one, asks nothing.
TEST_F(MovementDialogTest, ADateMovedToAYearNotKeptAsksBeforeCreatingIt) {
    const QString pregunta = QString::fromUtf8(
        "La fecha 10/12/2011 es del ejercicio 2011, que no existe: el apunte no se vería en ningún extracto.\r\n"
        "¿Desea crear el ejercicio 2011 y anotar en él el apunte?");
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
        d->txtImporte->setText("12,5");
        d->dtFecha->SetValue(QDate(2011, 12, 10));
        t.prompter.answer(Vb::No);
        d->CmdAceptar->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(t.prompter.messages(), QStringList{pregunta});
        EXPECT_EQ(t.prompter.calls[0].style, Vb::YesNo | Vb::Question | Vb::DefaultButton2);
        EXPECT_EQ(QApplication::focusWidget(), d->dtFecha);
        EXPECT_EQ(d->dtFecha->Value(), QDate(2011, 12, 10));
        EXPECT_EQ(d->txtImporte->text(), "12,5");
        // The year is chosen, for digits typed to replace it alone.
        EXPECT_EQ(d->dtFecha->currentSection(), QDateTimeEdit::YearSection);
        QTest::keyClicks(d->dtFecha, "2012");
        // Its default answer is No as well.
        d->CmdAceptar->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(t.prompter.messageCount(), 2);
        EXPECT_EQ(d->dtFecha->Value(), QDate(2012, 12, 10));
        t.prompter.answer(Vb::Yes);
        d->CmdAceptar->click();
    });
    const D creado = dialog.Decidir(movimiento({2024, 3, 2}, "-1", "X"), "GASTO");
    EXPECT_EQ(creado.accion, D::Aceptar);
    EXPECT_EQ(creado.fecha, QDate(2012, 12, 10));
    EXPECT_EQ(creado.importe, M("12.5"));
    EXPECT_EQ(t.prompter.messageCount(), 3);
    // Years kept, and the active one, ask nothing.
    for (const QDate fecha : {QDate(2023, 1, 31), QDate(2024, 12, 31)}) {
        SCOPED_TRACE(fecha.toString(Qt::ISODate).toStdString());
        t.prompter.clear();
        modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
            d->dtFecha->SetValue(fecha);
            d->CmdAceptar->click();
        });
        EXPECT_EQ(dialog.Decidir(movimiento({2024, 3, 2}, "-1", "X"), "GASTO").fecha, fecha);
        EXPECT_TRUE(t.prompter.messages().isEmpty());
    }
}

TEST_F(MovementDialogTest, ButtonsAndEscape) {
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) { d->CmdParar->click(); });
    EXPECT_EQ(dialog.Decidir(movimiento({2024, 3, 2}, "-1", "X"), "GASTO").accion, D::Detener);
    EXPECT_TRUE(dialog.Parar());
    EXPECT_FALSE(dialog.Importar());

    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(dialog.Decidir(movimiento({2024, 3, 2}, "-1", "X"), "GASTO").accion, D::NoImportar);
    EXPECT_FALSE(dialog.Parar());

    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) { d->close(); });  // the close box
    EXPECT_EQ(dialog.Decidir(movimiento({2024, 3, 2}, "-1", "X"), "GASTO").accion, D::NoImportar);
}

TEST_F(MovementDialogTest, ABadAmountIsRefusedAndKept) {
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
        d->txtImporte->setText("12,3,4");
        d->CmdAceptar->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(t.prompter.messages(), QStringList{"El importe tiene que ser un Número"});
        EXPECT_EQ(d->txtImporte->text(), "12,3,4");
        d->txtImporte->setText(QString::fromUtf8("12,34 €"));
        d->CmdAceptar->click();
    });
    const D d = dialog.Decidir(movimiento({2024, 3, 2}, "-1", "X"), "GASTO");
    EXPECT_EQ(d.accion, D::Aceptar);
    EXPECT_EQ(d.importe, M("12.34"));
}

// An amount beyond 999.999.999.999,99 (one the money type cannot even hold included) is refused in
// the dialog with the limit's message, the focus on the amount, instead of reaching the posting.
TEST_F(MovementDialogTest, AnAmountBeyondTheLimitIsRefusedInTheDialog) {
    const QString limite = DataRules::TextoImporteMaximo();
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
        for (const char* texto : {"1.000.000.000.000", "-1000000000000", "999999999999999", "99999999999999999999,5"}) {
            SCOPED_TRACE(texto);
            t.prompter.clear();
            d->txtImporte->setText(QString::fromUtf8(texto));
            d->cmbConceptos->setFocus();
            d->CmdAceptar->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(t.prompter.messages(), QStringList{limite});
            EXPECT_EQ(d->focusWidget(), d->txtImporte);
            EXPECT_EQ(d->txtImporte->text(), QString::fromUtf8(texto));
        }
        d->txtImporte->setText(QString::fromUtf8("999.999.999.999,99"));
        d->CmdAceptar->click();
    });
    const D d = dialog.Decidir(movimiento({2024, 3, 2}, "-1", "X"), "GASTO");
    EXPECT_EQ(d.accion, D::Aceptar);
    EXPECT_EQ(d.importe, M("999999999999.99"));
}

TEST_F(MovementDialogTest, TransferShowsTheAccountRowAndWarnsAboutTheSameAccount) {
    int notasSinCuenta = 0, notasConCuenta = 0;
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
        notasSinCuenta = d->txtNotas->height();
        EXPECT_FALSE(d->CmbCuentas->isVisibleTo(d));
        d->cmbConceptos->setCurrentText("TRASPASO");
        EXPECT_TRUE(d->CmbCuentas->isVisibleTo(d));
        EXPECT_TRUE(d->cmdCuentas->isVisibleTo(d));
        EXPECT_TRUE(d->lblLabels[5]->isVisibleTo(d));
        EXPECT_EQ(d->TxtTipoCon->text(), "ESPECIAL");
        notasConCuenta = d->txtNotas->height();
        EXPECT_EQ(items(d->CmbCuentas), (QStringList{"AHORRO", "BANCO", "CAJA"}));
        t.prompter.clear();
        d->CmbCuentas->setCurrentText("BANCO");  // the movement's own account
        EXPECT_EQ(t.prompter.messages(), QStringList{"La cuenta de destino no debe de ser la misma que la cuenta origen"});
        EXPECT_EQ(t.prompter.calls.value(0).style, Vb::Exclamation);
        EXPECT_EQ(d->CmbCuentas->currentText(), "BANCO");  // the choice stays
        d->CmbCuentas->setCurrentText("CAJA");
        EXPECT_EQ(t.prompter.messageCount(), 1);
        d->CmdAceptar->click();
    });
    const D d = dialog.Decidir(movimiento({2024, 3, 2}, "-100", "TRASPASO"), "GASTO");
    EXPECT_EQ(d.concepto, "TRASPASO");
    EXPECT_EQ(d.tipo, "ESPECIAL");
    EXPECT_GT(notasSinCuenta, notasConCuenta);  // the notes take the place of the hidden row

    // The account list and its choice carry over to the next movement.
    QString cuenta;
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
        cuenta = d->CmbCuentas->currentText();
        EXPECT_FALSE(d->CmbCuentas->isVisibleTo(d));
        d->CmdNoImportar->click();
    });
    dialog.Decidir(movimiento({2024, 3, 3}, "-1", "X"), "GASTO");
    EXPECT_EQ(cuenta, "CAJA");
}

TEST_F(MovementDialogTest, ConceptsWindowRefreshesTheList) {
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
        modals.then([&](QWidget* w) {
            EXPECT_EQ(w->objectName(), "FrmConceptos2");
            t.addConcept("GAS", "GASTO", "Recibo del gas");
            t.addConcept("PREMIO", "INGRESO");
            w->close();
        });
        d->cmbConceptos->setCurrentText("LUZ");
        d->cmdConceptos->click();
        EXPECT_EQ(items(d->cmbConceptos), (QStringList{"AGUA", "AJUSTE", "GAS", "LUZ", "ÑOQUIS", "TRASPASO"}));
        EXPECT_EQ(d->cmbConceptos->currentText(), "AGUA");
        EXPECT_EQ(d->TxtTipoCon->text(), "GASTO");
        d->CmdNoImportar->click();
    });
    dialog.Decidir(movimiento({2024, 3, 2}, "-1", "X"), "GASTO");
    FrmConceptos2::Descargar();
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(",").toStdString();
}

// Another program takes the database while the concepts or accounts window is open over the
// dialog, and the user gives up the reading of the list at its question: both lists, the choice
// and what was typed stay as they were.
TEST_F(MovementDialogTest, AListWhoseReloadIsGivenUpAtTheLockStaysAsItWas) {
    const QString pregunta = EsperaBloqueo::TextoBloqueada(t.dbPath());
    t.prompter.onMessage = [&](const PromptCall& c) { return int(c.prompt == pregunta ? Vb::Cancel : 0); };
    for (QToolButton* FrmMsgImportar::*boton : {&FrmMsgImportar::cmdConceptos, &FrmMsgImportar::cmdCuentas}) {
        std::optional<BloqueoAjeno> otro;
        modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
            d->cmbConceptos->setCurrentText("LUZ");
            d->txtDescripcion->setText("mi texto");
            d->CmbCuentas->setCurrentText("AHORRO");
            const QStringList antes = items(d->cmbConceptos) + items(d->CmbCuentas);
            modals.then([&](QWidget* w) {
                otro.emplace(t.dbPath());
                w->close();
            });
            t.prompter.clear();
            (d->*boton)->click();
            EXPECT_EQ(t.prompter.messages(), QStringList{pregunta});
            EXPECT_EQ(items(d->cmbConceptos) + items(d->CmbCuentas), antes);
            EXPECT_EQ(d->cmbConceptos->currentText(), "LUZ");
            EXPECT_EQ(d->txtDescripcion->text(), "mi texto");
            EXPECT_EQ(d->CmbCuentas->currentText(), "AHORRO");
            // Another concept of the list, chosen while the file is still held, shows its own
            // description and type from the concepts read before: none of the other's is left.
            d->cmbConceptos->setCurrentText("AGUA");
            otro.reset();
            EXPECT_EQ(t.prompter.messages(), QStringList{pregunta});
            EXPECT_EQ(d->txtDescripcion->text(), "Recibo del agua");
            EXPECT_EQ(d->TxtTipoCon->text(), "GASTO");
            d->CmdNoImportar->click();
        });
        dialog.Decidir(movimiento({2024, 3, 2}, "-1", "X"), "GASTO");
    }
    FrmConceptos2::Descargar();
    FrmCuentas2::Descargar();
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(",").toStdString();
}

// The dialog names no default button: Enter in a box imports nothing, and Enter on a button
// presses that button.
TEST_F(MovementDialogTest, EnterPressesTheFocusedButtonAndNothingFromABox) {
    struct Caso {
        const char* que;
        QPushButton* FrmMsgImportar::*boton;
        D::Accion accion;
    } casos[] = {
        {"No Importar", &FrmMsgImportar::CmdNoImportar, D::NoImportar},
        {"Detener", &FrmMsgImportar::CmdParar, D::Detener},
        {"Aceptar", &FrmMsgImportar::CmdAceptar, D::Aceptar},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        bool abiertoTrasIntro = false;
        modals.then<FrmMsgImportar>([&](FrmMsgImportar* d) {
            d->txtImporte->setText("45,6");
            for (QWidget* caja : std::initializer_list<QWidget*>{d->txtDescripcion, d->txtImporte, d->dtFecha}) {
                caja->setFocus(Qt::TabFocusReason);
                QTest::keyClick(caja, Qt::Key_Return);
            }
            abiertoTrasIntro = d->isVisible();
            QPushButton* boton = d->*c.boton;
            boton->setFocus(Qt::TabFocusReason);
            QTest::keyClick(boton, Qt::Key_Return);
        });
        const D d = dialog.Decidir(movimiento({2024, 3, 2}, "-45.6", "RECIBO"), "GASTO");
        EXPECT_TRUE(abiertoTrasIntro);
        EXPECT_EQ(d.accion, c.accion);
    }
    EXPECT_TRUE(modals.unexpected.isEmpty());
}
