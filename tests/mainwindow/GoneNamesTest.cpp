// A name deleted from the concepts or accounts window that a dialog opened, while another program
// takes the database, and whose list's re-reading the user then gives up with Cancelar at the
// lock's question: every dialog that stores a name keeps its list as it was but never lets that
// name through. Accepting reads the list again and refuses the name with words; reaching for the
// list reads it first, and while that reading is given up again the list neither opens nor
// changes. Nothing is stored under the name, and the household's file stays as it was.

#include "MainWindowFixture.h"

#include "BloqueoAjeno.h"
#include "ModalDriver.h"
#include "SecondConnection.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "data/ledger/ModConceptos.h"
#include "data/ledger/ModCuentas.h"
#include "data/ledger/NombreGuardado.h"
#include "data/statements/cFicheroBancario.h"
#include "masterdata/FrmConceptos2.h"
#include "masterdata/FrmCuentas2.h"
#include "periodic/FrmApuPer2.h"
#include "tools/FrmMsgImportar.h"
#include "widgets/KeyToolBar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

namespace {

QStringList entradas(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// A dialog that stores a name, opened by its command, and how to fill it so that it can be accepted.
struct Dialogo {
    const char* que;
    const char* lista;  // the list of names and the picture button beside it
    const char* boton;
    const char* nombre;  // the name chosen, then deleted
    const char* aceptar;
    std::function<void(QWidget*)> rellenar;
};

// Types into a box of the dialog, where it has one.
void texto(QWidget* d, const char* caja, const char* valor) {
    if (auto* c = d->findChild<QLineEdit*>(QLatin1String(caja))) c->setText(QString::fromUtf8(valor));
}
void elegir(QWidget* d, const char* lista, const char* nombre) {
    auto* l = d->findChild<QComboBox*>(QLatin1String(lista));
    l->setCurrentIndex(l->findText(QLatin1String(nombre)));
}

class GoneNamesTest : public MainWindowTest {
protected:
    GoneNamesTest() {
        db->session.setEjercicioActivo(2024);
        for (const char* cuenta : {"BANCO", "CAJA", "TARJETA"}) db->addAccount(QString::fromLatin1(cuenta));
        db->addConcept("AGUA", "GASTO", "Recibo del agua");
        db->addConcept("LUZ", "GASTO", "Recibo de la luz");
        db->addConcept("NOMINA", "INGRESO", QString::fromUtf8("Nómina"));
    }
    ~GoneNamesTest() override {
        FrmConceptos2::Descargar();
        FrmCuentas2::Descargar();
    }
    QByteArray archivo() const {
        QFile f(db->dbPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int nombrados(const QString& nombre) const {
        return Conexion()
            .Scalar(
                "SELECT (SELECT count(*) FROM APUNTES WHERE ConceptoAPU = ?1 OR CuentaAPU = ?1) + "
                "(SELECT count(*) FROM APUPER WHERE ConceptoAPP = ?1 OR CuentaAPP = ?1)",
                {nombre})
            .toInt();
    }

    ModalDriver modals;
    std::vector<std::unique_ptr<FrmApuPer2>> periodicos;

    // Every dialog that stores a name.
    static QList<Dialogo> todos() {
        const auto entrada = [](QWidget* d) { texto(d, "txtImporte", "7,77"); };
        const auto serie = [](QWidget* d) {
            texto(d, "txtImporte", "7,77");
            texto(d, "TxtPagos", "2");
        };
        const auto traspaso = [](const char* otra, const char* otraCuenta) {
            return [=](QWidget* d) {
                elegir(d, otra, otraCuenta);
                texto(d, "txtImporte", "7,77");
                texto(d, "txtDescripcion", "ahorro");
                texto(d, "TxtPagos", "2");  // the periodic transfers' count
            };
        };
        return {
            {"entry dialog, concept", "cmbConceptos", "cmdConceptos", "AGUA", "CmdSalir", entrada},
            {"entry dialog, account", "CmbCuentas", "cmdCuentas", "CAJA", "CmdSalir", entrada},
            {"periodic entry dialog, concept", "cmbConceptos", "cmdConceptos", "AGUA", "CmdAceptar", serie},
            {"periodic entry dialog, account", "CmbCuentas", "cmdCuentas", "CAJA", "CmdAceptar", serie},
            {"transfer dialog, origin", "cmbCuentaOrigen", "cmdCuenta_0", "CAJA", "CmdAceptar", traspaso("cmbCuentaDestino", "BANCO")},
            {"transfer dialog, destination", "cmbCuentaDestino", "cmdCuenta_1", "CAJA", "CmdAceptar", traspaso("cmbCuentaOrigen", "BANCO")},
            {"periodic transfer dialog, origin", "cmbCuentaOrigen", "cmdCuenta_0", "CAJA", "CmdAceptar",
             traspaso("cmbCuentaDestino", "BANCO")},
            {"statement's movement dialog, concept", "cmbConceptos", "cmdConceptos", "AGUA", "CmdAceptar", entrada},
        };
    }
    // The command that shows each dialog, by its place in the table.
    void abrir(int i) {
        if (i < 2) return frmMain::instance().Click("MnuIntroducirApuntes");
        if (i < 4 || i == 6) {
            periodicos.push_back(std::make_unique<FrmApuPer2>());
            periodicos.back()->TBMoveBt->Button(i == 6 ? "Traspasar" : "Nuevo")->trigger();
            return;
        }
        if (i < 6) return frmMain::instance().Click("mnuIntroducirTraspasos");
        Movs movs;
        movs.Add(QDate(2024, 3, 1), "RECIBO", M("-7.77"), "BANCO");
        struct Ninguna : cFicheroBancario::Elector {
            bool ElegirCuenta(QString&) override { return false; }
        } elector;
        cFicheroBancario lector(elector);
        lector.setMovs(movs);
        FrmMsgImportar dialogo;
        lector.Importar(dialogo, 2024);
    }
};

}  // namespace

TEST_F(GoneNamesTest, ANameGoneWhileItsListsReadingWasGivenUpIsNeverStored) {
    const QList<Dialogo> dialogos = todos();
    // The deletion is stored as part of the command under way (the one that showed the concepts or
    // accounts window), which the lock's question says stays stored.
    const QString pregunta = EsperaBloqueo::TextoBloqueada(db->dbPath(), true);
    for (int i = 0; i < dialogos.size(); ++i) {
        const Dialogo& c = dialogos[i];
        // The statement's dialog is shown here by no command: the key that reaches for its list is
        // an operation of its own, in which nothing was stored.
        const QString otraVez = i < 7 ? pregunta : EsperaBloqueo::TextoBloqueada(db->dbPath());
        for (const bool teclado : {false, true}) {
            SCOPED_TRACE(std::string(c.que) + (teclado ? ", the list reached for" : ", accepted"));
            const QString nombre = QLatin1String(c.nombre);
            const bool esConcepto = nombre == QLatin1String("AGUA");
            // The name is there again for this round.
            if (esConcepto && !ModConceptos::Leer(nombre)) db->addConcept("AGUA", "GASTO", "Recibo del agua");
            if (!esConcepto && !ModCuentas::Leer(nombre)) db->addAccount("CAJA");
            db->prompter.clear();
            std::optional<BloqueoAjeno> otro;
            db->prompter.onMessage = [&](const PromptCall& p) { return int(p.prompt == pregunta || p.prompt == otraVez ? Vb::Cancel : 0); };
            QByteArray antes;
            modals.then([&](QWidget* d) {
                auto* lista = d->findChild<QComboBox*>(QLatin1String(c.lista));
                elegir(d, c.lista, c.nombre);
                c.rellenar(d);
                // In the concepts or accounts window the name is deleted, and another program takes
                // the database before the window closes.
                modals.then([&](QWidget* ventana) {
                    if (esConcepto) ModConceptos::Borrar(nombre);
                    else ModCuentas::Borrar(nombre);
                    otro.emplace(db->dbPath());
                    ventana->close();
                });
                d->findChild<QAbstractButton*>(QLatin1String(c.boton))->click();
                antes = archivo();
                EXPECT_EQ(db->prompter.messages(), QStringList{pregunta});
                // The list is as it was, its choice included.
                EXPECT_EQ(lista->currentText(), nombre);
                EXPECT_GE(lista->findText(nombre), 0);
                if (teclado) {
                    // Reached for while the other program still holds the file, and given up
                    // again: the list neither moves nor opens.
                    QTest::keyClick(lista, Qt::Key_Down);
                    EXPECT_EQ(db->prompter.messages(), (QStringList{pregunta, otraVez}));
                    EXPECT_EQ(lista->currentText(), nombre);
                    otro.reset();
                    // Once the file is free it is read first: the name has gone from it.
                    QTest::keyClick(lista, Qt::Key_Down);
                    EXPECT_EQ(lista->findText(nombre), -1) << entradas(lista).join('|').toStdString();
                    EXPECT_EQ(db->prompter.messageCount(), 2);
                } else {
                    otro.reset();
                    d->findChild<QAbstractButton*>(QLatin1String(c.aceptar))->click();
                    EXPECT_EQ(db->prompter.messages().value(1), esConcepto ? NombreGuardado::TextoConceptoDesaparecido(nombre)
                                                                           : NombreGuardado::TextoCuentaDesaparecida(nombre));
                    // The dialog stays with what was typed; the list holds the names there are,
                    // and none is chosen in place of the one that has gone.
                    EXPECT_TRUE(d->isVisible());
                    EXPECT_EQ(d->findChild<QLineEdit*>("txtImporte")->text(), "7,77");
                    EXPECT_EQ(lista->findText(nombre), -1);
                    EXPECT_EQ(lista->currentIndex(), -1);
                }
                // The user gives up; a dialog that took the name has gone already, and its
                // caller has written what it took.
                if (d->isVisible()) static_cast<QDialog*>(d)->reject();
            });
            abrir(i);
            EXPECT_EQ(modals.pending(), 0);
            EXPECT_EQ(nombrados(nombre), 0);
            EXPECT_TRUE(archivo() == antes) << "the file changed";
            db->prompter.onMessage = nullptr;
        }
    }
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(',').toStdString();
}

// A name another program deletes while the dialog is open, with no lock in the way: the write
// finds it gone inside its own transaction and refuses it with words; the dialog comes back with
// what was typed, and its list, reached for, is read again and offers the name no more.
TEST_F(GoneNamesTest, ANameAnotherProgramDeletedIsRefusedAndOfferedNoMore) {
    const QList<Dialogo> dialogos = todos();
    for (int i = 0; i < dialogos.size(); ++i) {
        const Dialogo& c = dialogos[i];
        SCOPED_TRACE(c.que);
        const QString nombre = QLatin1String(c.nombre);
        const bool esConcepto = nombre == QLatin1String("AGUA");
        if (esConcepto && !ModConceptos::Leer(nombre)) db->addConcept("AGUA", "GASTO", "Recibo del agua");
        if (!esConcepto && !ModCuentas::Leer(nombre)) db->addAccount("CAJA");
        db->prompter.clear();
        QByteArray antes;
        modals.then([&](QWidget* d) {
            elegir(d, c.lista, c.nombre);
            c.rellenar(d);
            {
                SecondConnection otro(db->dbPath());
                otro.exec(esConcepto ? QStringLiteral("DELETE FROM CONCEPTOS WHERE CodigoCON = 'AGUA'")
                                     : QStringLiteral("DELETE FROM CUENTAS WHERE NombreCUE = 'CAJA'"));
            }
            antes = archivo();
            modals.then([&](QWidget* otraVez) {
                ASSERT_EQ(db->prompter.messageCount(), 1);
                EXPECT_TRUE(db->prompter.messages()[0].endsWith(esConcepto ? NombreGuardado::TextoConceptoDesaparecido(nombre)
                                                                           : NombreGuardado::TextoCuentaDesaparecida(nombre)))
                    << db->prompter.messages()[0].toStdString();
                EXPECT_EQ(otraVez->findChild<QLineEdit*>("txtImporte")->text(), "7,77");
                auto* lista = otraVez->findChild<QComboBox*>(QLatin1String(c.lista));
                QTest::keyClick(lista, Qt::Key_Down);
                EXPECT_EQ(lista->findText(nombre), -1) << entradas(lista).join('|').toStdString();
                EXPECT_NE(lista->currentText(), nombre);
                static_cast<QDialog*>(otraVez)->reject();
            });
            d->findChild<QAbstractButton*>(QLatin1String(c.aceptar))->click();
        });
        abrir(i);
        EXPECT_EQ(modals.pending(), 0);
        EXPECT_EQ(nombrados(nombre), 0);
        EXPECT_TRUE(archivo() == antes) << "the file changed";
    }
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(',').toStdString();
}
