// The database path dialog.

#include "TestEnvironment.h"
#include "mainwindow/frmRuta.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The filter is written as description|pattern pairs separated by bars, and the browse must pass
// this exact text as the prompt of its open-file call.
const QString kFilter = QStringLiteral("Archivos de Bases de Datos (*.mdb)|*.mdb|Todos los Archivos (*.*)|*.*");

class frmRutaTest : public ::testing::Test {
protected:
    // Unloading before and after each test makes frmRuta::instance() build a fresh dialog, so no
    // typed path or remembered folder carries over between tests.
    void SetUp() override { frmRuta::unload(); }
    void TearDown() override { frmRuta::unload(); }
    TestEnvironment env;
};

}  // namespace

TEST_F(frmRutaTest, BrowsingFillsThePathAndAsksOnlyForAnotherName) {
    struct Case {
        const char* chosen;  // "" = the file dialog was cancelled
        int answer;          // to the question about another name, 0 = not asked
        const char* expected;
    };
    // The dialog is not unloaded between rows, so the folder one row accepts carries into the
    // next. The first row shows that the default-name check ignores case: vmdb2.mdb raises no
    // question. Answering No, or cancelling with empty text, leaves /antes.mdb in place.
    const QList<Case> cases = {
        {"/datos/vmdb2.mdb", 0, "/datos/vmdb2.mdb"},  // the default name in any case: no question
        {"/datos/casa.mdb", Vb::No, "/antes.mdb"},
        {"/datos/casa.mdb", Vb::Yes, "/datos/casa.mdb"},
        {"", 0, "/antes.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        env.prompter.clear();
        frmRuta& d = frmRuta::instance();
        d.txtBaseDeDatos->setText("/antes.mdb");
        // The file answer is queued before the click, and a Yes/No answer is queued only for the
        // rows that expect the question.
        env.prompter.answerText(QString::fromUtf8(c.chosen));
        if (c.answer) env.prompter.answer(c.answer);
        d.cmdExplorarBD->click();
        EXPECT_EQ(d.txtBaseDeDatos->text(), QString::fromUtf8(c.expected));
        // calls[0] is the open-file prompt; the question about another name, when it is asked, is
        // calls[1].
        ASSERT_GE(env.prompter.calls.size(), 1);
        EXPECT_EQ(env.prompter.calls[0].kind, PromptCall::OpenFile);
        EXPECT_EQ(env.prompter.calls[0].prompt, kFilter);
        EXPECT_EQ(env.prompter.messageCount(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(env.prompter.calls[1].prompt,
                      QStringLiteral("La base de datos por defecto de Velmora, se llama VMDB2.MDB.\r\n¿Esta seguro de querer indicar "
                                     "una base de datos diferente? (Esto podría afectar al funcionamiento del programa)"));
            EXPECT_EQ(env.prompter.calls[1].style, Vb::YesNo | Vb::Information);
        }
    }
    // The next browse starts from the file chosen before.
    env.prompter.clear();
    frmRuta::instance().cmdExplorarBD->click();
    EXPECT_EQ(env.prompter.calls[0].defaultText, QStringLiteral("/datos/casa.mdb"));
}

TEST_F(frmRutaTest, OnlyAceptarEndsTheDisplayAndThePathStaysForTheNextOne) {
    frmRuta& d = frmRuta::instance();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Introduzca la Ruta a la Base de Datos"));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d.findChild<QGroupBox*>("Frame5")->title(), QStringLiteral("Ubicación de la Base de Datos:"));
    EXPECT_EQ(d.CmdAceptar->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(d.CmdAceptar->toolTip(), QStringLiteral("Acepta los cambios y sale de esta ventana"));

    // While exec() runs, the timer polls for the modal dialog every 5 ms. steps records what each
    // tick did, and its length picks the action of the next tick.
    QStringList steps;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<frmRuta*>(QApplication::activeModalWidget());
        // Between the two exec() calls no frmRuta is modal, so ticks in that gap do nothing.
        if (!dialog || !dialog->isVisible()) return;
        if (steps.isEmpty()) {
            QTest::keyClicks(dialog->txtBaseDeDatos, "/datos/VMDB2.mdb");
            // Neither Enter nor Escape nor the window manager's close ends the display.
            QTest::keyClick(dialog->txtBaseDeDatos, Qt::Key_Return);
            QTest::keyClick(dialog, Qt::Key_Escape);
            dialog->close();
            // One entry is logged for all three attempts to close, after the last of them.
            steps << (dialog->isVisible() ? "sigue abierto" : "cerrado");
            return;
        }
        if (steps.size() == 2) {
            // A second display, after an "Aceptar": the close is ignored as well.
            dialog->close();
            steps << (dialog->isVisible() ? "sigue abierto" : "cerrado");
            return;
        }
        // Ticks that find one or three steps logged click Aceptar, the one way the test ends
        // exec().
        dialog->CmdAceptar->click();
        steps << "aceptado";
    });
    timer.start();
    d.exec();
    EXPECT_EQ(steps, QStringList({"sigue abierto", "aceptado"}));
    // Aceptar ends the display without unloading, so the typed path survives and the second exec()
    // reuses the same instance.
    ASSERT_TRUE(frmRuta::isLoaded());
    EXPECT_EQ(frmRuta::instance().txtBaseDeDatos->text(), QStringLiteral("/datos/VMDB2.mdb"));
    frmRuta::instance().exec();
    EXPECT_EQ(steps, QStringList({"sigue abierto", "aceptado", "sigue abierto", "aceptado"}));
    EXPECT_EQ(frmRuta::instance().txtBaseDeDatos->text(), QStringLiteral("/datos/VMDB2.mdb"));
}
