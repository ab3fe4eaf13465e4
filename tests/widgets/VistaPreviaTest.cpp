// The report window: pages, saving as PDF, printing and closing.

#include "ModalDriver.h"
#include "QtPrinters.h"
#include "TestEnvironment.h"
#include "data/reports/RptLstApu.h"
#include "widgets/VisorInformes.h"
#include "widgets/VistaPrevia.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDateTime kPrinted(QDate(2024, 6, 15), QTime(10, 30));

Informe listing(int rows) {
    Informe i;
    i.Diseno = RptLstApu();
    i.Diseno.Control("lblTitulo").Caption = "Listado de Apuntes ordenado por Fechas";
    i.Datos = ReportData({"FechaAPU", "ConceptoAPU", "DescripcionAPU", "ImporteAPU"},
                         {FieldType::Date, FieldType::Text, FieldType::Text, FieldType::Money});
    for (int r = 0; r < rows; ++r)
        i.Datos.AddRow({QDate(2024, 1, 1).addDays(r % 300), "LUZ", QString("fila %1").arg(r + 1),
                        QVariant::fromValue(Currency::fromUnits(r))});
    return i;
}

void trigger(VistaPrevia& v, const char* action) {
    QAction* a = v.findChild<QAction*>(action);
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}

}  // namespace

TEST(VistaPreviaTest, ShowsTheReportPageByPage) {
    TestEnvironment env;
    VistaPrevia v(listing(200), kPrinted);
    const int pages = v.Modelo().PageCount();
    ASSERT_GT(pages, 2);
    EXPECT_EQ(v.windowTitle(), "Listado de Apuntes");
    v.show();
    EXPECT_EQ(v.vista->pageCount(), pages);
    EXPECT_EQ(v.lblPagina->text(), QString("Página 1 de %1").arg(pages));
    trigger(v, "cmdSiguiente");
    EXPECT_EQ(v.PaginaActual(), 2);
    trigger(v, "cmdUltima");
    EXPECT_EQ(v.PaginaActual(), pages);
    EXPECT_EQ(v.lblPagina->text(), QString("Página %1 de %1").arg(pages));
    trigger(v, "cmdPrimera");
    EXPECT_EQ(v.PaginaActual(), 1);
}

TEST(VistaPreviaTest, SavesAsPdfWhereTheUserSays) {
    TestEnvironment env;
    QTemporaryDir dir;
    const QString reemplazar = QStringLiteral("El archivo ") + dir.filePath("listado.pdf") + QStringLiteral(" ya existe. ¿Desea reemplazarlo?");
    struct Case {
        const char* name;
        QString answer;
        QString written;   // empty: nothing written
        QStringList messages;
        int reply = 0;     // to the question about an existing file
    } cases[] = {
        {"extension added", dir.filePath("listado"), dir.filePath("listado.pdf"), {}},
        {"extension added onto an existing file, kept", dir.filePath("listado"), "", {reemplazar}, Vb::No},
        {"extension added onto an existing file, replaced", dir.filePath("listado"), dir.filePath("listado.pdf"), {reemplazar}, Vb::Yes},
        {"extension kept", dir.filePath("otro.PDF"), dir.filePath("otro.PDF"), {}},
        {"cancelled", "", "", {}},
        {"unwritable folder", "/nonexistent-folder/x.pdf", "",
         {"No se ha podido escribir el archivo /nonexistent-folder/x.pdf."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompter.clear();
        env.prompter.answerText(c.answer);
        if (c.reply) {
            env.prompter.answer(c.reply);
            QFile previo(dir.filePath("listado.pdf"));
            ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
            previo.write("x");
        }
        VistaPrevia v(listing(3), kPrinted);
        trigger(v, "cmdGuardarPdf");
        if (!c.written.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.written).size() > 1000);
        } else if (c.reply) {
            EXPECT_EQ(QFileInfo(dir.filePath("listado.pdf")).size(), 1);
        }
        EXPECT_EQ(env.prompter.messages(), c.messages);
        ASSERT_FALSE(env.prompter.calls.isEmpty());
        EXPECT_EQ(env.prompter.calls[0].kind, PromptCall::SaveFile);
        EXPECT_EQ(env.prompter.calls[0].title, "Guardar como PDF");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(VistaPreviaTest, TheViewerShowsTheWindowModalOverItsOwnerAndItCanAlwaysBeClosed) {
    TestEnvironment env;
    QWidget owner;
    owner.setObjectName("owner");
    ModalDriver driver;
    QString shownOwner, title;
    driver.then<VistaPrevia>([&](VistaPrevia* v) {
        shownOwner = v->parentWidget() ? v->parentWidget()->objectName() : QString();
        title = v->windowTitle();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(v, &esc);
    });
    driver.then<VistaPrevia>([&](VistaPrevia* v) { v->findChild<QAction*>("cmdCerrar")->trigger(); });
    VisorInformes::instance().Mostrar(listing(2), &owner);
    VisorInformes::instance().Mostrar(listing(2), nullptr);
    EXPECT_EQ(shownOwner, "owner");
    EXPECT_EQ(title, "Listado de Apuntes");
    EXPECT_EQ(driver.handled.size(), 2);
    EXPECT_TRUE(driver.unexpected.isEmpty());
}

TEST(VistaPreviaTest, PrintingAsksForThePrinterAndCancellingPrintsNothing) {
    TestEnvironment env;
    ModalDriver driver;
    bool asked = false;
    driver.then([&](QWidget* w) {
        asked = qobject_cast<QPrintDialog*>(w) != nullptr;
        qobject_cast<QDialog*>(w)->reject();
    });
    VistaPrevia v(listing(2), kPrinted);
    trigger(v, "cmdImprimir");
    EXPECT_TRUE(asked);
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}
