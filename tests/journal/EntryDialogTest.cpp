#include "EntryFixture.h"

#include "BloqueoAjeno.h"
#include "data/db/EsperaBloqueo.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <optional>

namespace {
const QString kSinConceptos = QString::fromUtf8("Ha de Introducir Algunos Conceptos Contables antes de poder introducir Apuntes");
const QString kSinCuentas = QString::fromUtf8("Ha de Introducir Algunas Cuentas antes de poder introducir Apuntes");
// The second line shows the comma that Spanish amounts take, for the "12.5" typed by habit.
const QString kImporte = QString::fromUtf8("El importe tiene que ser un Número\r\nLos decimales se escriben con coma: 12,50");
}  // namespace

TEST_F(EntryTest, LoadingRefusedWithoutConceptsOrAccounts) {
    struct Case {
        bool conceptos, cuentas;
        QString mensaje;
    } cases[] = {
        {false, true, kSinConceptos},
        {false, false, kSinConceptos},  // the accounts are not even looked at
        {true, false, kSinCuentas},
    };
    for (const Case& c : cases) {
        Conexion().Execute("DELETE FROM CONCEPTOS");
        Conexion().Execute("DELETE FROM CUENTAS");
        if (c.conceptos) db.addConcept("LUZ", "GASTO");
        if (c.cuentas) db.addAccount("CAJA");
        db.prompter.clear();
        frmNuevoApunte d;
        d.Form_Load();
        EXPECT_TRUE(d.CancelarCarga());
        EXPECT_FALSE(d.Ok());
        EXPECT_EQ(db.prompter.messages(), QStringList{c.mensaje});
        EXPECT_EQ(db.prompter.calls.value(0).style, Vb::OKOnly);
        EXPECT_EQ(db.prompter.calls.value(0).title, "Velmora");
        EXPECT_EQ(d.cmbConceptos->count(), c.conceptos ? 1 : 0);  // without accounts the concepts stay listed
        EXPECT_EQ(d.CmbCuentas->count(), 0);
    }
}

TEST_F(EntryTest, LoadingFillsTheListsAndLimitsTheDate) {
    frmNuevoApunte d;
    d.Form_Load();
    EXPECT_FALSE(d.CancelarCarga());
    EXPECT_EQ(db.prompter.messageCount(), 0);
    EXPECT_EQ(entradas(d.cmbConceptos), (QStringList{"AGUA", "LUZ", "NOMINA", "TRASPASO"}));  // code order
    QStringList cuentas;                                                                      // as the query gives them
    const Recordset rs = Conexion().Query("SELECT NombreCUE FROM Cuentas");
    for (const auto& f : rs.Rows()) cuentas << f[0].toString();
    EXPECT_EQ(entradas(d.CmbCuentas), cuentas);
    EXPECT_EQ(d.cmbConceptos->currentText(), "AGUA");
    EXPECT_EQ(d.txtDescripcion->text(), "Recibo del agua ");
    EXPECT_EQ(d.TxtTipoCon->text(), "GASTO");
    EXPECT_EQ(d.CmbCuentas->currentText(), cuentas.first());
    EXPECT_TRUE(d.txtImporte->text().isEmpty());
    EXPECT_TRUE(d.txtNotas->toPlainText().isEmpty());
    EXPECT_EQ(d.dtFecha->MinDate(), QDate(2024, 1, 1));
    EXPECT_EQ(d.dtFecha->MaxDate(), QDate(2024, 12, 31));
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Introducción de Apuntes"));
    EXPECT_EQ(d.FraDatos->title(), "Datos del Apunte:");
    EXPECT_EQ(d.HelpContextID, 5);
    EXPECT_FALSE(d.TxtTipoCon->isEnabled());
    EXPECT_EQ(d.cmdHoy->toolTip(), "Ir a hoy");
    EXPECT_EQ(d.txtImporte->toolTip(), "Importe del Asiento");
    QStringList etiquetas;
    for (QLabel* l : d.lblLabels) etiquetas << l->text();
    EXPECT_EQ(etiquetas, (QStringList{"Fecha:", "Concepto:", QString::fromUtf8("Descripción:"), "Importe:", "Cuenta:", "Notas:"}));
    // The three buttons, left to right; Enter presses "Aceptar y Otro".
    EXPECT_LT(d.CmdCancelar->x(), d.CmdSalir->x());
    EXPECT_LT(d.CmdSalir->x(), d.CmdAceptar->x());
    EXPECT_TRUE(d.CmdAceptar->isDefault());
    EXPECT_EQ(d.CmdSalir->text(), "Aceptar y Salir");
    EXPECT_GE(d.width(), 5655 / 15);
    EXPECT_EQ(d.minimumSize(), d.maximumSize());  // a fixed dialog

    // The tab order walks the fields and then the buttons (the type box takes no focus).
    const QStringList esperado = {"dtFecha",     "cmdHoy",         "cmbConceptos", "cmdConceptos", "txtDescripcion",
                                  "txtImporte",  "cmdCalculadora", "CmbCuentas",   "cmdCuentas",   "txtNotas",
                                  "CmdCancelar", "CmdSalir",       "CmdAceptar"};
    QStringList orden;
    for (QWidget* w = d.dtFecha; orden.size() < esperado.size(); w = w->nextInFocusChain()) {
        if (!esperado.contains(w->objectName()) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()) continue;
        if (orden.isEmpty() || orden.last() != w->objectName()) orden << w->objectName();
    }
    EXPECT_EQ(orden.join(' '), esperado.join(' '));
}

TEST_F(EntryTest, ChoosingAConceptFillsDescriptionAndType) {
    frmNuevoApunte d;
    d.Form_Load();
    d.txtDescripcion->setText("escrito a mano");
    EXPECT_TRUE(d.ElegirConcepto("NOMINA"));
    EXPECT_EQ(d.txtDescripcion->text(), QString::fromUtf8("Nómina del mes "));
    EXPECT_EQ(d.TxtTipoCon->text(), "INGRESO");
    // A user's choice does the same; names are found without regard to case.
    d.cmbConceptos->setCurrentIndex(d.cmbConceptos->findText("TRASPASO"));
    EXPECT_EQ(d.TxtTipoCon->text(), "ESPECIAL");
    EXPECT_TRUE(d.ElegirConcepto("luz"));
    EXPECT_EQ(d.cmbConceptos->currentText(), "LUZ");
    EXPECT_EQ(d.TxtTipoCon->text(), "GASTO");
    // A name the list does not hold changes nothing, unless it is to be shown all the same.
    EXPECT_FALSE(d.ElegirConcepto("VIEJO"));
    EXPECT_FALSE(d.ElegirCuenta("CERRADA"));
    EXPECT_EQ(d.cmbConceptos->currentText(), "LUZ");
    EXPECT_EQ(d.CmbCuentas->currentIndex(), 0);
    EXPECT_FALSE(d.ElegirCuenta("CERRADA", true));
    EXPECT_EQ(d.CmbCuentas->currentText(), "CERRADA");
    EXPECT_EQ(d.CmbCuentas->count(), 4);
    EXPECT_TRUE(d.ElegirCuenta("banco", true));
    EXPECT_EQ(d.CmbCuentas->count(), 4);
}

TEST_F(EntryTest, ButtonsSetTheFlags) {
    // Enter in a box presses the default button ("Aceptar y Otro"); Enter on a button presses
    // that button.
    enum Via { Otro, Salir, Cancelar, Cierre, Intro, Escape, IntroEnCancelar, IntroEnSalir, IntroEnOtro };
    struct Case {
        Via via;
        bool ok, otro;
    } cases[] = {
        {Otro, true, true},        {Salir, true, false},   {Cancelar, false, false},        {Cierre, false, false},
        {Intro, true, true},       {Escape, false, false}, {IntroEnCancelar, false, false}, {IntroEnSalir, true, false},
        {IntroEnOtro, true, true},
    };
    const auto introEn = [](QPushButton* boton) {
        boton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(boton, Qt::Key_Return);
    };
    for (const Case& c : cases) {
        frmNuevoApunte d;
        d.Form_Load();
        db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* v) {
            v->txtImporte->setText("12,50");
            switch (c.via) {
                case Otro:
                    v->CmdAceptar->click();
                    break;
                case Salir:
                    v->CmdSalir->click();
                    break;
                case Cancelar:
                    v->CmdCancelar->click();
                    break;
                case Cierre:
                    v->close();
                    break;
                case Intro:
                    QTest::keyClick(v->txtImporte, Qt::Key_Return);
                    break;
                case Escape:
                    QTest::keyClick(v->txtImporte, Qt::Key_Escape);
                    break;
                case IntroEnCancelar:
                    introEn(v->CmdCancelar);
                    break;
                case IntroEnSalir:
                    introEn(v->CmdSalir);
                    break;
                case IntroEnOtro:
                    introEn(v->CmdAceptar);
                    break;
            }
        });
        d.exec();
        EXPECT_EQ(d.Ok(), c.ok) << c.via;
        EXPECT_EQ(d.OTRO(), c.otro) << c.via;
        EXPECT_FALSE(d.isVisible());
        // Hidden, not destroyed: the caller still reads the fields.
        EXPECT_EQ(d.txtImporte->text(), "12,50");
    }
    EXPECT_EQ(db.prompter.messageCount(), 0);
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

TEST_F(EntryTest, AmountIsReadStrictlyAsSpanish) {
    struct Case {
        const char* texto;
        bool acepta;
    } cases[] = {
        {"", false}, {"abc", false},   {"12.5", false},    {"1,2,3", false}, {"1.234.5", false}, {"12,5x", false}, {"--3", false},
        {"0", true}, {"-12,50", true}, {"1.234,56", true}, {"  7 ", true},   {"3 €", true},      {"+4,25", true},
    };
    for (const Case& c : cases) {
        frmNuevoApunte d;
        d.Form_Load();
        db.prompter.clear();
        d.txtImporte->setText(QString::fromUtf8(c.texto));
        d.show();
        d.CmdSalir->click();
        EXPECT_EQ(d.Ok(), c.acepta) << c.texto;
        EXPECT_EQ(d.isVisible(), !c.acepta) << c.texto;  // a refusal keeps the dialog open
        EXPECT_EQ(db.prompter.messages(), c.acepta ? QStringList() : QStringList{kImporte}) << c.texto;
        if (!c.acepta) {
            EXPECT_EQ(db.prompter.calls.value(0).style, Vb::OKOnly);
        }
        EXPECT_EQ(d.txtImporte->text(), QString::fromUtf8(c.texto));  // nothing is trimmed or converted
    }
    EXPECT_EQ(frmNuevoApunte::LeerImporte("1.234,56")->raw(), 12345600);
    EXPECT_EQ(frmNuevoApunte::LeerImporte("-12,5")->raw(), -125000);
    EXPECT_EQ(frmNuevoApunte::TextoImporte(M("-1234.5")), "1234,5");
    EXPECT_EQ(frmNuevoApunte::TextoImporte(M("30")), "30");
}

TEST_F(EntryTest, SignByConceptType) {
    struct Case {
        const char* tipo;
        const char* importe;
        int respuesta;
        bool gastoPorDefecto;
        const char* guardado;
        bool pregunta;
    } cases[] = {
        {"GASTO", "12.5", 0, false, "-12.5", false},     {"GASTO", "-12.5", 0, false, "-12.5", false},
        {"INGRESO", "12.5", 0, false, "12.5", false},    {"INGRESO", "-12.5", 0, false, "12.5", false},
        {"ESPECIAL", "40", Vb::Yes, false, "-40", true}, {"ESPECIAL", "-40", Vb::No, true, "40", true},
        {"ESPECIAL", "-40", 0, true, "-40", true},  // Enter keeps the sign the entry had
        {"ESPECIAL", "40", 0, false, "40", true},        {"", "-7", 0, false, "7", false},
        {"gasto", "7", 0, false, "-7", false},
    };
    for (const Case& c : cases) {
        db.prompter.clear();
        if (c.respuesta) db.prompter.answer(c.respuesta);
        const Currency r = frmNuevoApunte::ImporteConSigno(QString::fromLatin1(c.tipo), M(c.importe), c.gastoPorDefecto);
        EXPECT_EQ(r, M(c.guardado)) << c.tipo << " " << c.importe;
        ASSERT_EQ(db.prompter.messageCount(), c.pregunta ? 1 : 0) << c.tipo;
        if (!c.pregunta) continue;
        EXPECT_EQ(db.prompter.messages()[0],
                  QString::fromUtf8("El Concepto Contable es Especial, así que se necesita indicar si es un Ingreso o un Gasto,\r\n"
                                    "para ser contabilizado con signo positivo o negativo.\r\n¿Es un Gasto?"));
        EXPECT_EQ(db.prompter.calls[0].style, Vb::YesNo | Vb::Information | (c.gastoPorDefecto ? Vb::DefaultButton1 : Vb::DefaultButton2));
    }
}

TEST_F(EntryTest, TodayButtonStaysInsideTheActiveYear) {
    for (int ejercicio : {2024, 2023}) {
        db.session.setEjercicioActivo(ejercicio);
        db.prompter.clear();
        frmNuevoApunte d;
        d.Form_Load();
        frmNuevoApunte::PonerFecha(d.dtFecha, QDate(ejercicio, 3, 3));
        d.cmdHoy->click();
        if (ejercicio == 2024) {
            EXPECT_EQ(d.dtFecha->Value(), QDate(2024, 6, 15));
            EXPECT_EQ(db.prompter.messageCount(), 0);
        } else {
            EXPECT_EQ(d.dtFecha->Value(), QDate(2023, 3, 3));
            EXPECT_EQ(db.prompter.messages(), QStringList{"La Fecha de Hoy no pertenece al ejercicio actual."});
            EXPECT_EQ(db.prompter.calls[0].style, Vb::OKOnly | Vb::Exclamation);
        }
    }
    // A preset outside the year is left out without a word.
    db.session.setEjercicioActivo(2024);
    frmNuevoApunte d;
    d.Form_Load();
    frmNuevoApunte::PonerFecha(d.dtFecha, QDate(2024, 12, 31));
    frmNuevoApunte::PonerFecha(d.dtFecha, QDate(2022, 12, 31));
    EXPECT_EQ(d.dtFecha->Value(), QDate(2024, 12, 31));
}

TEST_F(EntryTest, ConceptsAndAccountsButtonsReloadTheirLists) {
    frmNuevoApunte d;
    d.Form_Load();
    d.ElegirConcepto("NOMINA");
    d.txtDescripcion->setText("mi texto");
    d.ElegirCuenta("TARJETA");

    // In the shared concepts window, modal, a concept is added; the list starts again from the first.
    db.modals.then([&](QWidget* w) {
        EXPECT_EQ(w, &FrmConceptos2::compartida());
        db.addConcept("ALQUILER", "GASTO", "Alquiler del piso");
        w->close();
    });
    d.cmdConceptos->click();
    EXPECT_EQ(entradas(d.cmbConceptos).first(), "AGUA");
    EXPECT_EQ(d.cmbConceptos->count(), 5);
    EXPECT_EQ(d.cmbConceptos->currentText(), "AGUA");
    EXPECT_EQ(d.txtDescripcion->text(), "Recibo del agua ");
    EXPECT_GE(d.cmbConceptos->findText("ALQUILER"), 0);

    // The accounts window: the list comes back alphabetical, its first entry chosen; the concept stays.
    d.ElegirConcepto("NOMINA");
    db.modals.then([&](QWidget* w) {
        EXPECT_EQ(w, &FrmCuentas2::instance());
        w->close();
    });
    d.cmdCuentas->click();
    EXPECT_EQ(entradas(d.CmbCuentas), (QStringList{"BANCO", "CAJA", "TARJETA"}));
    EXPECT_EQ(d.CmbCuentas->currentText(), "BANCO");
    EXPECT_EQ(d.cmbConceptos->currentText(), "NOMINA");

    // Every account deleted meanwhile: the list is empty and an entry without account is refused.
    db.modals.then([&](QWidget* w) {
        Conexion().Execute("DELETE FROM CUENTAS");
        w->close();
    });
    d.cmdCuentas->click();
    EXPECT_EQ(d.CmbCuentas->count(), 0);
    d.txtImporte->setText("5");
    d.show();
    db.prompter.clear();
    d.CmdSalir->click();
    EXPECT_FALSE(d.Ok());
    EXPECT_EQ(db.prompter.messages(), QStringList{"Tiene que elegir una Cuenta"});
    // The same for the concepts.
    db.modals.then([&](QWidget* w) {
        Conexion().Execute("DELETE FROM CONCEPTOS");
        w->close();
    });
    d.cmdConceptos->click();
    EXPECT_EQ(d.cmbConceptos->count(), 0);
    db.prompter.clear();
    d.CmdAceptar->click();
    EXPECT_FALSE(d.Ok());
    EXPECT_EQ(db.prompter.messages(), QStringList{"Tiene que elegir un Concepto Contable"});
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

// Another program takes the database while the concepts or accounts window is open over the
// dialog, and the user gives up the reading of the list at its question: the list, its choice and
// what was typed stay as they were, for the user to go on with.
TEST_F(EntryTest, AListWhoseReloadIsGivenUpAtTheLockStaysAsItWas) {
    const QString pregunta = EsperaBloqueo::TextoBloqueada(db.dbPath());
    db.prompter.onMessage = [&](const PromptCall& c) { return int(c.prompt == pregunta ? Vb::Cancel : 0); };
    for (const bool conceptos : {true, false}) {
        SCOPED_TRACE(conceptos ? "concepts" : "accounts");
        frmNuevoApunte d;
        d.Form_Load();
        d.ElegirConcepto("NOMINA");
        d.txtDescripcion->setText("mi texto");
        d.ElegirCuenta("TARJETA");
        const QStringList antes = entradas(d.cmbConceptos) + entradas(d.CmbCuentas);
        std::optional<BloqueoAjeno> otro;
        db.modals.then([&](QWidget* w) {
            otro.emplace(db.dbPath());
            w->close();
        });
        db.prompter.clear();
        (conceptos ? d.cmdConceptos : d.cmdCuentas)->click();
        otro.reset();
        EXPECT_EQ(db.prompter.messages(), QStringList{pregunta});
        EXPECT_EQ(entradas(d.cmbConceptos) + entradas(d.CmbCuentas), antes);
        EXPECT_EQ(d.cmbConceptos->currentText(), "NOMINA");
        EXPECT_EQ(d.txtDescripcion->text(), "mi texto");
        EXPECT_EQ(d.CmbCuentas->currentText(), "TARJETA");
    }
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

// Another program holds the database when another concept is chosen, and the user gives up the
// reading of its description and type at the question: the list goes back to the concept whose
// type the dialog holds, so that an entry accepted then is signed by its own concept. Chosen by a
// caller (the next entry's concept, an entry to edit), the failure reaches the caller, which then
// shows no dialog.
TEST_F(EntryTest, AConceptWhoseReadingIsGivenUpAtTheLockIsNotChosen) {
    const QString pregunta = EsperaBloqueo::TextoBloqueada(db.dbPath());
    db.prompter.onMessage = [&](const PromptCall& c) { return int(c.prompt == pregunta ? Vb::Cancel : 0); };
    frmNuevoApunte d;
    d.Form_Load();
    d.txtImporte->setText("25");
    const auto muestra = [&] { return QStringList{d.cmbConceptos->currentText(), d.txtDescripcion->text(), d.TxtTipoCon->text()}; };
    const QStringList agua{"AGUA", "Recibo del agua ", "GASTO"};
    ASSERT_EQ(muestra(), agua);
    {
        BloqueoAjeno otro(db.dbPath());
        d.cmbConceptos->setCurrentIndex(d.cmbConceptos->findText("NOMINA"));
        EXPECT_EQ(db.prompter.messages(), QStringList{pregunta});
        EXPECT_EQ(muestra(), agua);
        EXPECT_THROW(d.ElegirConcepto("NOMINA"), VbError);
        EXPECT_EQ(muestra(), agua);
        EXPECT_EQ(db.prompter.messageCount(), 2);
    }
    EXPECT_EQ(d.txtImporte->text(), "25");
    // Once the file is free the same choice shows the concept's own description and type.
    d.cmbConceptos->setCurrentIndex(d.cmbConceptos->findText("NOMINA"));
    EXPECT_EQ(d.cmbConceptos->currentText(), "NOMINA");
    EXPECT_EQ(d.TxtTipoCon->text(), "INGRESO");
    EXPECT_EQ(db.prompter.messageCount(), 2);
}

TEST_F(EntryTest, OneEntryButtons) {
    frmNuevoApunte d;
    d.Form_Load();
    d.SoloAceptar();
    d.show();
    EXPECT_FALSE(d.CmdAceptar->isVisible());
    EXPECT_EQ(d.CmdSalir->text(), "Aceptar");
    EXPECT_LT(d.CmdCancelar->x(), d.CmdSalir->x());
    // Enter accepts the one entry.
    d.txtImporte->setText("3");
    QTest::keyClick(d.txtImporte, Qt::Key_Return);
    EXPECT_TRUE(d.Ok());
    EXPECT_FALSE(d.OTRO());
}

TEST_F(EntryTest, AConceptWithAnUnknownTypeIsRefusedBeforeAnythingIsStored) {
    // An old file may hold a type the program does not know: the amount would have no sign.
    db.addConcept("VARIOS", "OTRO");
    frmNuevoApunte d;
    d.Form_Load();
    d.cmbConceptos->setCurrentIndex(d.cmbConceptos->findText("VARIOS"));
    d.txtImporte->setText("5");
    d.show();
    db.prompter.clear();
    d.CmdSalir->click();
    EXPECT_FALSE(d.Ok());
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(db.prompter.messageCount(), 1);
    EXPECT_TRUE(db.prompter.messages()[0].startsWith(QString::fromUtf8("El Concepto Contable tiene un tipo no válido (OTRO)")));
    EXPECT_TRUE(apuntes().isEmpty());
}

// The account and concept lists show every name whole, also names longer than the dialog was laid
// out for, and names added through the accounts window while the dialog is open.
TEST_F(EntryTest, ListsShowWholeNames) {
    db.addAccount(QString::fromUtf8("CUENTA NÓMINA"));
    db.addAccount(QString::fromUtf8("CUENTA VIVIENDA DE LOS NIÑOS MAYORES"));
    db.addConcept(QString::fromUtf8("SUMINISTROS DEL HOGAR Y REPARACIONES"), "GASTO");
    // The part of the closed list that shows the chosen name is at least as wide as the name.
    auto entero = [](QComboBox* lista, const QString& nombre) {
        QStyleOptionComboBox opcion;
        opcion.initFrom(lista);
        const QRect texto = lista->style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, lista);
        return texto.width() >= lista->fontMetrics().horizontalAdvance(nombre);
    };
    const QString larga = QString::fromUtf8("CUENTA VIVIENDA DE LOS NIÑOS MAYORES");
    {
        frmNuevoApunte d;
        d.Form_Load();
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(entero(d.CmbCuentas, larga));
        EXPECT_TRUE(entero(d.CmbCuentas, QString::fromUtf8("CUENTA NÓMINA")));
        EXPECT_TRUE(entero(d.cmbConceptos, QString::fromUtf8("SUMINISTROS DEL HOGAR Y REPARACIONES")));
        EXPECT_EQ(d.minimumSize(), d.maximumSize());  // still a fixed dialog
        guardarCaptura(&d, "lista-entera-apunte.png");

        // An account with a longer name added meanwhile: the dialog grows to show it.
        const QString otra = QString::fromUtf8("FONDO DE INVERSIÓN PARA LA JUBILACIÓN ANTICIPADA");
        db.modals.then([&](QWidget* w) {
            db.addAccount(otra);
            w->close();
        });
        d.cmdCuentas->click();
        QApplication::processEvents();
        d.CmbCuentas->setCurrentText(otra);
        EXPECT_EQ(d.CmbCuentas->currentText(), otra);
        EXPECT_TRUE(entero(d.CmbCuentas, otra));
    }
    frmTraspasos t;
    t.Form_Load();
    t.show();
    QApplication::processEvents();
    EXPECT_TRUE(entero(t.cmbCuentaOrigen, larga));
    EXPECT_TRUE(entero(t.cmbCuentaDestino, larga));
    guardarCaptura(&t, "lista-entera-traspaso.png");
    EXPECT_TRUE(db.modals.unexpected.isEmpty());
}

// Typed amounts stay within 999.999.999.999,99, either sign, so that no sum of a journal can pass
// what the money type holds; the dialog says so and stays open.
TEST_F(EntryTest, AmountsBeyondTheMaximumAreRefusedWithTheirOwnMessage) {
    struct Case {
        const char* texto;
        bool acepta;
    } cases[] = {
        {"999.999.999.999,99", true},
        {"-999.999.999.999,99", true},
        {"1.000.000.000.000", false},
        {"-999.999.999.999,991", false},
        {"922.337.203.685.477,5807", false},
        // Numbers too large for the money type are beyond the limit too, not "no number".
        {"999999999999999", false},
        {"-99.999.999.999.999.999.999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        frmNuevoApunte d;
        d.Form_Load();
        db.prompter.clear();
        d.txtImporte->setText(QString::fromUtf8(c.texto));
        d.show();
        d.CmdSalir->click();
        EXPECT_EQ(d.Ok(), c.acepta);
        EXPECT_EQ(d.isVisible(), !c.acepta);
        EXPECT_EQ(db.prompter.messages(),
                  c.acepta ? QStringList() : QStringList{QStringLiteral("El importe no puede pasar de 999.999.999.999,99.")});
    }
    frmTraspasos t;
    t.Form_Load();
    t.show();
    t.txtImporte->setText("1.000.000.000.000");
    db.prompter.clear();
    t.CmdAceptar->click();
    EXPECT_EQ(db.prompter.messages(), QStringList{QStringLiteral("El importe no puede pasar de 999.999.999.999,99.")});
    EXPECT_FALSE(t.Ok());
}

// The notes box stops at the 255 characters the database keeps, so what the user sees is what is
// stored: typing stops, a paste keeps what fits, an emoji is never cut in two.
TEST_F(EntryTest, TheNotesBoxStopsAt255Characters) {
    frmNuevoApunte d;
    d.Form_Load();
    d.show();
    d.txtNotas->setFocus();
    QTest::keyClicks(d.txtNotas, QString(250, 'a'));
    d.txtNotas->insertPlainText(QString::fromUtf8("0123456789"));
    EXPECT_EQ(d.txtNotas->toPlainText(), QString(250, 'a') + "01234");
    QTest::keyClicks(d.txtNotas, "xyz");
    EXPECT_EQ(d.txtNotas->toPlainText(), QString(250, 'a') + "01234");
    d.txtNotas->setPlainText(QString(254, 'b'));
    d.txtNotas->moveCursor(QTextCursor::End);
    d.txtNotas->insertPlainText(QString::fromUtf8("😀😀"));
    EXPECT_EQ(d.txtNotas->toPlainText(), QString(254, 'b') + QString::fromUtf8("😀"));
    // A key pressed in the middle of a full box changes nothing.
    QTextCursor c = d.txtNotas->textCursor();
    c.setPosition(10);
    d.txtNotas->setTextCursor(c);
    QTest::keyClicks(d.txtNotas, "Q");
    EXPECT_EQ(d.txtNotas->toPlainText(), QString(254, 'b') + QString::fromUtf8("😀"));
    EXPECT_EQ(d.txtNotas->textCursor().position(), 10);
    d.cmdCancelar_Click();
}

// A date typed the Spanish way into the entry dialog is the date stored: the day does not push the
// typed "/" past the month (which stored 03/12 for "03/02").
TEST_F(EntryTest, ADateTypedWithItsSlashesIsTheDateStored) {
    for (const char* escrito : {"03/02/2024", "3/2/2024", "03022024", "03-02-2024"}) {
        SCOPED_TRACE(escrito);
        frmNuevoApunte d;
        d.Form_Load();
        frmNuevoApunte::PonerFecha(d.dtFecha, QDate(2024, 12, 13));
        db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* v) {
            v->dtFecha->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(v->dtFecha, QString::fromLatin1(escrito));
            QTest::keyClick(v->dtFecha, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), v->cmdHoy);
            QTest::keyClicks(v->txtImporte, "10");
            QTest::keyClick(v->txtImporte, Qt::Key_Return);
        });
        d.exec();
        ASSERT_TRUE(d.Ok());
        d.Contabilizar();
    }
    const QStringList guardados = apuntes();
    ASSERT_EQ(guardados.size(), 4);
    for (const QString& a : guardados) EXPECT_TRUE(a.startsWith("2024-02-03|")) << a.toStdString();
    EXPECT_EQ(db.prompter.messageCount(), 0);
}

// A button pressed without leaving the date field (its access key) reads the date on screen
// first: a date refused there is told and nothing is accepted with the date in force before.
TEST_F(EntryTest, AcceptingReadsTheDateOnScreenFirst) {
    frmNuevoApunte d;
    d.Form_Load();
    frmNuevoApunte::PonerFecha(d.dtFecha, QDate(2024, 12, 13));
    bool abierto = false;
    QStringList avisos;
    db.modals.then<frmNuevoApunte>([&](frmNuevoApunte* v) {
        v->txtImporte->setText("10");
        v->dtFecha->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(v->dtFecha, "32/13/2024");
        v->CmdAceptar->click();  // as its access key does: the focus stays in the date
        abierto = v->isVisible();
        avisos = db.prompter.messages();
        v->dtFecha->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(v->dtFecha, "05/03/2024");
        v->CmdSalir->click();
    });
    d.exec();
    EXPECT_TRUE(abierto);
    EXPECT_EQ(avisos.size(), 1);
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(d.dtFecha->Value(), QDate(2024, 3, 5));
}
