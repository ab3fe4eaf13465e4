// The statement import from its first dialog: choosing the file, the messages when there is none,
// and a whole Norma 43 file of forty movements taken through the real dialogs into the journal.

#include "../data/statements/StatementFixtures.h"
#include "DiscoLleno.h"
#include "ModalDriver.h"
#include "NotAFile.h"
#include "TestDatabase.h"
#include "TextosDisco.h"
#include "data/db/DbConnection.h"
#include "journal/FrmApuntes.h"
#include "tools/FrmImportar2.h"
#include "tools/FrmMsgImportar.h"
#include "widgets/DatePicker.h"
#include "widgets/frmSelCuenta.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace fixtures;

namespace {
const QString kNoFile = QStringLiteral("No ha indicado el fichero o el fichero indicado no se ha podido encontrar.");
QString counted(int n) { return QStringLiteral("Se han Importado %1 Registros en la Base de Datos de Apuntes.").arg(n); }

class ImportDialogTest : public ::testing::Test {
protected:
    ImportDialogTest() {
        t.session.setEjercicioActivo(2024).setSeccionEstado("PRUEBA\\Estado").euros().setUsarMonedaAlternativa(false);
        t.addAccount("BANCO", "Cuenta Corriente", "2100-0418-45-0200051332");
        t.addAccount("CAJA");
        t.addConcept("LUZ", "GASTO", "Recibo de la luz");
        t.addConcept("SUPER", "GASTO", "Supermercado");
        t.addConcept("NOMINA", "INGRESO", "Nómina");
    }
    ~ImportDialogTest() override { FrmApuntes::unload(); }

    TestDatabase t;
    ModalDriver modals;
};
}  // namespace

TEST_F(ImportDialogTest, ExaminarOffersTheStatementFormats) {
    FrmImportar2 d;
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Importación de Fichero Bancario"));
    t.prompter.answerText(t.path("enero.n43"));
    d.CmdExaminar->click();
    EXPECT_EQ(d.TxtFichero->text(), t.path("enero.n43"));
    ASSERT_EQ(t.prompter.calls.size(), 1);
    EXPECT_EQ(t.prompter.calls[0].kind, PromptCall::OpenFile);
    EXPECT_EQ(t.prompter.calls[0].filterIndex, 2);  // Norma 43 offered first
    EXPECT_EQ(t.prompter.calls[0].prompt,
              "Ficheros Texto CaixaGalicia (*.ftx)|*.ftx|Ficheros Norma 43 (*.n43)|*.n43|Ficheros Microsoft Money (*.ofc)|*.ofc|"
              "Todos los Ficheros (*.*)|*.*");
    // Cancelling the file dialog empties the box, without a message.
    d.CmdExaminar->click();
    EXPECT_TRUE(d.TxtFichero->text().isEmpty());
    EXPECT_TRUE(t.prompter.messages().isEmpty());
}

// The file dialog opens in the home folder the first time, never in the program folder where no
// statement is; then where the last statement came from, chosen there or typed.
TEST_F(ImportDialogTest, ExaminarOpensWhereTheLastStatementCameFrom) {
    QTemporaryDir banco, otra;
    const auto abre = [&](const QString& elegido) {
        FrmImportar2 d;
        t.prompter.answerText(elegido);
        d.CmdExaminar->click();
        return t.prompter.calls.last().defaultText;
    };
    EXPECT_EQ(abre(banco.filePath("enero.n43")), QDir::homePath());
    EXPECT_EQ(abre(QString()), banco.path());
    // A path typed into the box and imported counts as well.
    QFile fichero(otra.filePath("febrero.n43"));
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    fichero.write("no es un extracto\r\n");
    fichero.close();
    {
        FrmImportar2 d;
        d.TxtFichero->setText(fichero.fileName());
        d.CmdAceptar->click();
    }
    EXPECT_EQ(abre(QString()), otra.path());
}

TEST_F(ImportDialogTest, NoFileMeansNothingImported) {
    for (const QString& ruta : {QString(), t.path("no-existe.n43")}) {
        SCOPED_TRACE(ruta.toStdString());
        t.prompter.clear();
        FrmImportar2 d;
        d.TxtFichero->setText(ruta);
        modals.then<FrmImportar2>([](FrmImportar2* w) { w->CmdAceptar->click(); });
        d.exec();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(t.prompter.messages(), QStringList{kNoFile});
        EXPECT_EQ(t.prompter.calls[0].style, Vb::OKOnly);
    }
    EXPECT_EQ(Conexion().Scalar("SELECT COUNT(*) FROM APUNTES").toInt(), 0);
}

// A pipe named as the statement is there: the import says what it is, never that it was not
// found, and never opens it.
TEST_F(ImportDialogTest, APipeIsToldForWhatItIs) {
    FifoAt fifo(t.path("extracto.n43"), FifoAt::Side::Read);
    ASSERT_TRUE(fifo.made());
    FrmImportar2 d;
    d.TxtFichero->setText(t.path("extracto.n43"));
    modals.then<FrmImportar2>([](FrmImportar2* w) { w->CmdAceptar->click(); });
    d.exec();
    ASSERT_FALSE(t.prompter.messages().isEmpty());
    EXPECT_EQ(t.prompter.messages().first(),
              "No se ha podido leer el fichero " + t.path("extracto.n43") + ": es una tubería con nombre (FIFO), no un archivo normal");
    EXPECT_FALSE(t.prompter.messages().contains(kNoFile));
    EXPECT_FALSE(fifo.opened());
    EXPECT_EQ(Conexion().Scalar("SELECT COUNT(*) FROM APUNTES").toInt(), 0);
}

TEST_F(ImportDialogTest, WrongFirstLineReportsZero) {
    write(t.path("malo.n43"), "esto no es un extracto\r\n");
    FrmImportar2 d;
    d.TxtFichero->setText(t.path("malo.n43"));
    d.CmdAceptar->click();
    EXPECT_EQ(t.prompter.messages(),
              (QStringList{"Formato Defectuoso. Se esperaba un fichero Norma 43 y el fichero no tiene el formato esperado.", counted(0)}));
}

// Enter on "Examinar..." opens the file dialog; once a file is chosen the next Enter imports it
// instead of opening the file dialog again.
TEST_F(ImportDialogTest, EnterAfterExaminarImportsTheChosenFile) {
    write(t.path("malo.n43"), "esto no es un extracto\r\n");
    FrmImportar2 d;
    d.show();
    QApplication::setActiveWindow(&d);
    d.CmdExaminar->setFocus();
    t.prompter.answerText(t.path("malo.n43"));
    QTest::keyClick(d.CmdExaminar, Qt::Key_Return);
    EXPECT_EQ(d.TxtFichero->text(), t.path("malo.n43"));
    ASSERT_NE(d.focusWidget(), nullptr);
    QTest::keyClick(d.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(t.prompter.calls.size(), 3);  // the file dialog once, then the import's two messages
    EXPECT_EQ(t.prompter.messages(),
              (QStringList{"Formato Defectuoso. Se esperaba un fichero Norma 43 y el fichero no tiene el formato esperado.", counted(0)}));
    EXPECT_FALSE(d.isVisible());
}

TEST_F(ImportDialogTest, CancelarClosesTheDialog) {
    FrmImportar2 d;
    modals.then<FrmImportar2>([](FrmImportar2* w) { w->CmdCancelar->click(); });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    modals.then<FrmImportar2>([](FrmImportar2* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    // Enter on Cancelar cancels too, whatever the file box holds.
    modals.then<FrmImportar2>([](FrmImportar2* w) {
        w->TxtFichero->setText(QStringLiteral("/no/existe.n43"));
        w->CmdCancelar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->CmdCancelar, Qt::Key_Return);
    });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_TRUE(t.prompter.calls.isEmpty());
}

TEST_F(ImportDialogTest, UnknownAccountIsChosenInTheAccountChooser) {
    write(t.path("otra.n43"),
          join({n43Header("9999", "0001", "0000000001", "240101", "240131"), n43Movement("240110", '1', "00000000001000", "CAJERO")}));
    modals.then<frmSelCuenta>([](frmSelCuenta* s) {
        s->CmbCuentas->setCurrentText("CAJA");
        s->CmdAceptar->click();
    });
    modals.then<FrmMsgImportar>([](FrmMsgImportar* m) {
        EXPECT_EQ(m->CuentaImp(), "CAJA");
        m->CmdAceptar->click();
    });
    FrmImportar2 d;
    d.TxtFichero->setText(t.path("otra.n43"));
    d.CmdAceptar->click();
    EXPECT_EQ(Conexion().Scalar("SELECT CuentaAPU FROM APUNTES").toString(), "CAJA");
    EXPECT_EQ(t.prompter.messages().last(), counted(1));
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

// A household without accounts: whatever the statement names, the import says that no account
// exists and ends there: no empty account chooser, no count of nothing imported.
TEST_F(ImportDialogTest, WithoutAccountsTheImportSaysSoAndEndsThere) {
    Conexion().Execute("DELETE FROM CUENTAS");
    write(t.path("otra.n43"),
          join({n43Header("9999", "0001", "0000000001", "240101", "240131"), n43Movement("240110", '1', "00000000001000", "CAJERO")}));
    write(t.path("caja.ftx"), "Fecha;Fecha;Valor;Concepto;Importe\r\n0;10/01/2024;x;CAJERO;-10,00\r\n");
    for (const char* nombre : {"otra.n43", "caja.ftx"}) {
        SCOPED_TRACE(nombre);
        t.prompter.clear();
        t.prompter.answer(Vb::Yes);  // were the user asked whether to choose an account
        FrmImportar2 d;
        d.TxtFichero->setText(t.path(nombre));
        modals.then<FrmImportar2>([](FrmImportar2* w) { w->CmdAceptar->click(); });
        d.exec();
        EXPECT_EQ(t.prompter.messages(), QStringList{"No existe ninguna cuenta. Cree alguna cuenta para acceder a esta función."});
        EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(' ').toStdString();
        EXPECT_EQ(modals.pending(), 0);
    }
    EXPECT_EQ(Conexion().Scalar("SELECT COUNT(*) FROM APUNTES").toInt(), 0);
}

TEST_F(ImportDialogTest, FortyMovementsThroughTheDialogsIntoTheJournal) {
    // Forty movements of January 2024: charges and credits in turn, each with the bank's text.
    QList<QByteArray> lines{n43Header("2100", "0418", "0200051332", "240101", "240131")};
    for (int i = 1; i <= 40; ++i) {
        const QByteArray day = QByteArray::number(1 + (i - 1) % 28).rightJustified(2, '0');
        const QByteArray cents = QByteArray::number(i * 1001).rightJustified(14, '0');
        lines << n43Movement("2401" + day, i % 4 == 0 ? '2' : '1', cents.constData(), ("REF " + QByteArray::number(i)).constData())
              << n43Text(("COMERCIO " + QByteArray::number(i)).constData());
    }
    lines << n43End("2100", "0418", "0200051332") << n43Close();
    write(t.path("enero.n43"), join(lines, "\n"));

    FrmImportar2 d;
    d.TxtFichero->setText(t.path("enero.n43"));
    modals.then<FrmImportar2>([](FrmImportar2* w) { w->CmdAceptar->click(); });
    // The confirmation of the account is a message box: the scripted prompter says Yes.
    for (int i = 1; i <= 40; ++i) {
        modals.then<FrmMsgImportar>([i](FrmMsgImportar* m) {
            if (i % 10 == 0) {  // every tenth is skipped
                m->CmdNoImportar->click();
                return;
            }
            if (i % 4 == 0) {
                EXPECT_EQ(m->TxtTipoCon->text(), "INGRESO");
                m->cmbConceptos->setCurrentText("NOMINA");
            } else {
                m->cmbConceptos->setCurrentText(i % 2 ? "SUPER" : "LUZ");
            }
            m->txtDescripcion->setText(QStringLiteral("Movimiento %1").arg(i));
            m->CmdAceptar->click();
        });
    }
    d.exec();
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(",").toStdString();
    EXPECT_EQ(t.prompter.messages().value(0),
              "Se van ha importar los datos de la cuenta: \r\n2100-0418-45-0200051332(BANCO)\r\nDesde Fecha: 01/01/2024 Hasta Fecha: "
              "31/01/2024\r\n\r\n¿Esta Seguro?");
    EXPECT_EQ(t.prompter.messages().value(1), "Leidos los datos de la cuenta: 2100-0418-DC-0200051332");
    EXPECT_EQ(t.prompter.messages().last(), counted(36));

    Recordset rs =
        Conexion().Query("SELECT FechaAPU, ConceptoAPU, DescripcionAPU, ImporteAPU, NotasAPU, CuentaAPU FROM APUNTES ORDER BY CodigoAPU");
    ASSERT_EQ(rs.RecordCount(), 36);
    int i = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++i;
        if (i % 10 == 0) ++i;
        SCOPED_TRACE(i);
        EXPECT_EQ(rs.Date("FechaAPU"), QDate(2024, 1, 1 + (i - 1) % 28));
        EXPECT_EQ(rs.Text("DescripcionAPU"), QStringLiteral("Movimiento %1").arg(i));
        const Currency amount = Currency::fromRaw(qint64(i) * 1001 * 100);
        EXPECT_EQ(rs.Money("ImporteAPU"), i % 4 == 0 ? amount : -amount);
        EXPECT_EQ(rs.Text("NotasAPU"), QStringLiteral("REF %1\r\nCOMERCIO %1\r\n(Apunte Importado de Fichero Bancario)-15/06/2024").arg(i));
        EXPECT_EQ(rs.Text("CuentaAPU"), "BANCO");
    }

    // The journal shows them.
    ASSERT_TRUE(FrmApuntes::VerApuntes());
    FrmApuntes& w = FrmApuntes::instance();
    QStringList descripciones;
    for (int r = 1; r < w.grdDataGrid->Rows(); ++r) descripciones << w.grdDataGrid->TextMatrix(r, 4);
    EXPECT_EQ(descripciones.size(), 36);
    EXPECT_TRUE(descripciones.contains("Movimiento 39"));
    EXPECT_FALSE(descripciones.contains("Movimiento 40"));
}

// A full disk in the middle of an import: the movement whose entry the disk refuses comes back in
// its dialog as the user left it, to post again, skip or stop; what was posted stays, and the
// import goes on to its count.
TEST_F(ImportDialogTest, AnEntryTheFullDiskRefusesComesBackInTheMovementDialog) {
    write(t.path("tres.n43"),
          join({n43Header("2100", "0418", "0200051332", "240101", "240131"), n43Movement("240105", '1', "00000000001000", "REF 1"),
                n43Movement("240106", '1', "00000000002000", "REF 2"), n43Movement("240107", '1', "00000000003000", "REF 3"),
                n43End("2100", "0418", "0200051332"), n43Close()},
               "\n"));
    const QString aviso =
        QString::fromUtf8("No se ha podido guardar el apunte.\r\n\r\n") + TextoDiscoEsperado(ErrNum::DatabaseFull, Conexion().Path());
    const auto importados = [] {
        QStringList filas;
        for (Recordset rs = Conexion().Query("SELECT DescripcionAPU FROM APUNTES WHERE EjercicioAPU = 2024 ORDER BY CodigoAPU"); !rs.Eof();
             rs.MoveNext())
            filas << rs.Text("DescripcionAPU");
        return filas;
    };
    std::unique_ptr<DiscoLleno> disco;
    FrmImportar2 d;
    d.TxtFichero->setText(t.path("tres.n43"));
    modals.then<FrmImportar2>([](FrmImportar2* w) { w->CmdAceptar->click(); });
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* m) {
        disco = std::make_unique<DiscoLleno>("BANCO", "LUZ");
        m->cmbConceptos->setCurrentText("SUPER");
        m->txtDescripcion->setText("Primero");
        m->txtNotas->setPlainText("tecleado");
        t.prompter.clear();
        m->CmdAceptar->click();
    });
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* m) {
        // Back as the user left it, after the message.
        EXPECT_EQ(t.prompter.messages(), QStringList{aviso});
        EXPECT_EQ(m->cmbConceptos->currentText(), "SUPER");
        EXPECT_EQ(m->txtDescripcion->text(), "Primero");
        EXPECT_EQ(m->txtNotas->toPlainText(), "tecleado");
        EXPECT_EQ(m->dtFecha->Value(), QDate(2024, 1, 5));
        EXPECT_EQ(importados(), QStringList());
        disco->Lleno(false);  // the user makes room
        m->CmdAceptar->click();
    });
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* m) {
        disco->Lleno(true);
        m->txtDescripcion->setText("Segundo");
        t.prompter.clear();
        m->CmdAceptar->click();
    });
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* m) {
        EXPECT_EQ(t.prompter.messages(), QStringList{aviso});
        EXPECT_EQ(m->txtDescripcion->text(), "Segundo");
        m->CmdNoImportar->click();  // skipped this time
    });
    modals.then<FrmMsgImportar>([&](FrmMsgImportar* m) {
        EXPECT_EQ(m->dtFecha->Value(), QDate(2024, 1, 7));
        disco->Lleno(false);
        m->txtDescripcion->setText("Tercero");
        m->CmdAceptar->click();
    });
    d.exec();
    EXPECT_EQ(modals.pending(), 0);
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(",").toStdString();
    EXPECT_EQ(t.prompter.messages().last(), counted(2));
    EXPECT_EQ(importados(), (QStringList{"Primero", "Tercero"}));
    EXPECT_EQ(Conexion().TransactionDepth(), 0);
}
