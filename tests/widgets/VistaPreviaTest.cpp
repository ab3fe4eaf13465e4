// The report window: pages, saving as PDF, printing and closing.

#include "CraftedArchive.h"
#include "ListadoDePrueba.h"
#include "ModalDriver.h"
#include "QtPrompter.h"
#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "widgets/VisorInformes.h"
#include "widgets/VistaPaginas.h"
#include "widgets/VistaPrevia.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTemporaryDir>

namespace {

// A fixed print time is passed to every VistaPrevia, so the pages do not depend on when the test
// runs.
const QDateTime kPrinted(QDate(2024, 6, 15), QTime(10, 30));

// Finds an action by object name. The ASSERT only leaves this helper, so a missing action fails
// the test while the caller carries on.
void trigger(VistaPrevia& v, const char* action) {
    QAction* a = v.findChild<QAction*>(action);
    ASSERT_NE(a, nullptr) << action;
    a->trigger();
}

}  // namespace

TEST(VistaPreviaTest, ShowsTheReportPageByPage) {
    TestEnvironment env;
    // 200 rows give more than two pages, so next, last and first each land on a different page.
    VistaPrevia v(ListadoDePrueba(200), kPrinted);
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

// The pages in sight are painted as they come into sight, at the zoom chosen; zooming keeps the
// page that was in sight.
TEST(VistaPreviaTest, ThePageInSightIsPaintedAtTheZoomChosen) {
    TestEnvironment env;
    // 3000 rows give over 50 pages, so the last page lies far from the first screenful and has to
    // be painted when it is scrolled to.
    VistaPrevia v(ListadoDePrueba(3000), kPrinted);
    v.show();
    // Lets showing and the first layout finish before the viewport is grabbed.
    QApplication::processEvents();
    const int pages = v.Modelo().PageCount();
    ASSERT_GT(pages, 50);
    // Counts dark pixels on every other row and column of the visible area. A count above 100
    // means text was painted there, not a blank page.
    auto tinta = [&v] {
        const QImage img = v.vista->viewport()->grab().toImage();
        int oscuros = 0;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) oscuros += qGray(img.pixel(x, y)) < 100;
        return oscuros;
    };
    EXPECT_GT(tinta(), 100) << "the first page is drawn";
    trigger(v, "cmdUltima");
    EXPECT_EQ(v.lblPagina->text(), QString("Página %1 de %1").arg(pages));
    EXPECT_GT(tinta(), 100) << "so is the last";
    trigger(v, "cmdPrimera");
    trigger(v, "cmdSiguiente");
    trigger(v, "cmdSiguiente");
    // The zoom on opening, which cmdAjustar must bring back exactly.
    const double ancho = v.vista->zoom();
    trigger(v, "cmdAcercar");
    EXPECT_GT(v.vista->zoom(), ancho);
    EXPECT_EQ(v.PaginaActual(), 3);
    // Two steps out after one step in end below the starting zoom, and page 3 stays current
    // throughout.
    trigger(v, "cmdAlejar");
    trigger(v, "cmdAlejar");
    EXPECT_LT(v.vista->zoom(), ancho);
    EXPECT_EQ(v.PaginaActual(), 3);
    trigger(v, "cmdAjustar");
    EXPECT_DOUBLE_EQ(v.vista->zoom(), ancho);
}

TEST(VistaPreviaTest, SavesAsPdfWhereTheUserSays) {
    TestEnvironment env;
    QTemporaryDir dir;
    const QString reemplazar =
        QStringLiteral("El archivo ") + dir.filePath("listado.pdf") + QStringLiteral(" ya existe. ¿Desea reemplazarlo?");
    struct Case {
        const char* name;
        QString answer;
        QString written;  // empty: nothing written
        QStringList messages;
        // A nonzero reply also makes a one-byte listado.pdf beforehand, so there is something to
        // replace.
        int reply = 0;  // to the question about an existing file
    } cases[] = {
        {"extension added", dir.filePath("listado"), dir.filePath("listado.pdf"), {}},
        {"extension added onto an existing file, kept", dir.filePath("listado"), "", {reemplazar}, Vb::No},
        {"extension added onto an existing file, replaced", dir.filePath("listado"), dir.filePath("listado.pdf"), {reemplazar}, Vb::Yes},
        {"extension kept", dir.filePath("otro.PDF"), dir.filePath("otro.PDF"), {}},
        {"cancelled", "", "", {}},
        {"unwritable folder",
         "/nonexistent-folder/x.pdf",
         "",
         {"No se ha podido escribir el archivo /nonexistent-folder/x.pdf: la carpeta no existe."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompter.clear();
        env.prompter.answerText(c.answer);
        if (c.reply) {
            env.prompter.answer(c.reply);
            // A size still at 1 byte afterwards proves that answering No kept this placeholder.
            QFile previo(dir.filePath("listado.pdf"));
            ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
            previo.write("x");
        }
        VistaPrevia v(ListadoDePrueba(3), kPrinted);
        trigger(v, "cmdGuardarPdf");
        if (!c.written.isEmpty()) {
            // A real three-row PDF is well over 1000 bytes, which sets it apart from the one-byte
            // placeholder.
            EXPECT_TRUE(QFileInfo(c.written).size() > 1000);
        } else if (c.reply) {
            EXPECT_EQ(QFileInfo(dir.filePath("listado.pdf")).size(), 1);
        }
        EXPECT_EQ(env.prompter.messages(), c.messages);
        // The save dialog is the first call in every case, including cancelled and failing ones.
        ASSERT_FALSE(env.prompter.calls.isEmpty());
        EXPECT_EQ(env.prompter.calls[0].kind, PromptCall::SaveFile);
        EXPECT_EQ(env.prompter.calls[0].title, "Guardar como PDF");
    }
    // Only listado.pdf and otro.PDF remain: no case leaves a file without the extension or
    // anything else behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// Whatever name the user gives, the report never takes the place of the database.
TEST(VistaPreviaTest, ThePdfIsNeverWrittenOverTheDatabase) {
    TestDatabase t;
    t.addAccount("CAJA");
    // A byte snapshot of the database, compared once all three attempts are done.
    const QByteArray antes = ReadWholeFile(t.dbPath());
    const QString antesCarpeta = QDir::currentPath();
    // The working folder becomes the program folder, so the relative names below resolve inside
    // it.
    QDir::setCurrent(t.programFolder());
    for (const QString& destino : {t.dbPath(), QStringLiteral("VMDB2.mdb"), QStringLiteral("./VMDB2.mdb-journal")}) {
        SCOPED_TRACE(destino.toStdString());
        t.prompter.clear();
        t.prompter.answerText(destino);
        VistaPrevia v(ListadoDePrueba(3), kPrinted);
        trigger(v, "cmdGuardarPdf");
        ASSERT_EQ(t.prompter.messageCount(), 1);
        EXPECT_TRUE(t.prompter.messages()[0].startsWith("No se puede guardar el documento PDF en '" + destino + "': es "))
            << t.prompter.messages()[0].toStdString();
        // The dialog comes back for another name; cancelled here.
        ASSERT_EQ(t.prompter.calls.size(), 3);
        EXPECT_EQ(t.prompter.calls[2].kind, PromptCall::SaveFile);
        // Saving directly under the same name is refused too, with no dialog involved.
        EXPECT_FALSE(v.GuardarPdf(destino));
    }
    QDir::setCurrent(antesCarpeta);
    EXPECT_EQ(ReadWholeFile(t.dbPath()), antes);
    // Neither a journal file nor lost rows may follow an attempt.
    EXPECT_FALSE(QFileInfo::exists(t.dbPath() + "-journal"));
    EXPECT_EQ(Conexion().Scalar("SELECT COUNT(*) FROM CUENTAS").toInt(), 1);
}

// The window-based dialog itself: it lists PDF documents only, and opens in the home folder the
// first time and then where the last PDF was saved, never in the program folder.
TEST(VistaPreviaTest, TheSaveDialogListsPdfDocumentsAndOpensWhereTheUserKeepsThem) {
    TestEnvironment env;
    QTemporaryDir hogar, documentos;
    const QByteArray antesHogar = qgetenv("HOME");
    // HOME points at an empty temporary folder, so the first dialog's starting folder can be
    // compared with it. HOME, the working folder and the prompter are restored before the checks.
    qputenv("HOME", QFile::encodeName(hogar.path()));
    const QString antesCarpeta = QDir::currentPath();
    // Starting in the program folder means a dialog that simply opened in the current folder would
    // be caught.
    QDir::setCurrent(env.programFolder());
    QtPrompter ventanas;
    // Real dialogs through QtPrompter. ModalDriver handles the modal windows in the order its then
    // calls were queued.
    Prompter::setInstance(&ventanas);
    struct Visto {
        QStringList filtros;
        QString carpeta;
    };
    QList<Visto> vistos;
    ModalDriver driver;
    // Queues a handler for the next QFileDialog. It records the filters and starting folder, then
    // accepts with the given name, or rejects when the name is empty.
    auto mirar = [&](const QString& responder) {
        driver.then<QFileDialog>([&, responder](QFileDialog* d) {
            vistos.append({d->nameFilters(), d->directory().absolutePath()});
            if (responder.isEmpty()) {
                d->reject();
            } else {
                // As a user types the name and presses "Guardar".
                QLineEdit* nombre = d->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(nombre, nullptr);
                nombre->setText(responder);
                static_cast<QDialog*>(d)->accept();
            }
        });
    };
    // The first opening saves into documentos; the second only looks and cancels.
    mirar(documentos.filePath("listado.pdf"));
    mirar(QString());
    {
        VistaPrevia v(ListadoDePrueba(3), kPrinted);
        trigger(v, "cmdGuardarPdf");
        trigger(v, "cmdGuardarPdf");
    }
    Prompter::setInstance(&env.prompter);
    QDir::setCurrent(antesCarpeta);
    qputenv("HOME", antesHogar);
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(", ").toStdString();
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_EQ(vistos[0].filtros, QStringList{"Documentos PDF (*.pdf)"});
    EXPECT_EQ(vistos[0].carpeta, hogar.path());
    EXPECT_EQ(vistos[1].carpeta, documentos.path());
    EXPECT_GT(QFileInfo(documentos.filePath("listado.pdf")).size(), 1000);
}

// With the window-based dialogs: the database is refused before anyone asks whether to replace it,
// and a file the program may write is asked about once, by the program.
TEST(VistaPreviaTest, TheDatabaseIsRefusedBeforeAnyQuestionAboutReplacingIt) {
    TestDatabase t;
    QTemporaryDir documentos;
    const QString viejo = documentos.filePath("viejo.pdf");
    {
        QFile f(viejo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("viejo");
    }
    const QByteArray antes = ReadWholeFile(t.dbPath());
    QtPrompter ventanas;
    Prompter::setInstance(&ventanas);
    QStringList preguntas;
    ModalDriver driver;
    auto escribir = [&](const QString& nombre) {
        driver.then<QFileDialog>([nombre](QFileDialog* d) {
            // An empty name cancels the dialog.
            if (nombre.isEmpty()) return d->reject();
            d->findChild<QLineEdit*>("fileNameEdit")->setText(nombre);
            static_cast<QDialog*>(d)->accept();
        });
    };
    // Queues a handler for the next QMessageBox. It records the text, then clicks the given button
    // if the box has one and rejects it otherwise.
    auto responder = [&](QMessageBox::StandardButton boton) {
        driver.then<QMessageBox>([&preguntas, boton](QMessageBox* m) {
            preguntas << m->text();
            if (QAbstractButton* b = m->button(boton)) b->click();
            else m->reject();
        });
    };
    // Scripted in order: the database name, Ok to its refusal, the existing viejo.pdf, No to
    // replacing it, then a cancelled dialog.
    escribir(t.dbPath());
    responder(QMessageBox::Ok);
    escribir(viejo);
    responder(QMessageBox::No);
    escribir(QString());
    {
        VistaPrevia v(ListadoDePrueba(3), kPrinted);
        trigger(v, "cmdGuardarPdf");
    }
    Prompter::setInstance(&t.prompter);
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(", ").toStdString();
    // No scripted window was left waiting, so every expected window did appear.
    EXPECT_EQ(driver.pending(), 0);
    // Exactly two boxes appear. The database is refused without a replace question, and the
    // replace question for viejo.pdf comes once, from the program and not from the file dialog.
    EXPECT_EQ(preguntas, QStringList({"No se puede guardar el documento PDF en '" + t.dbPath() + "': es la propia base de datos.",
                                      "El archivo " + viejo + " ya existe. ¿Desea reemplazarlo?"}));
    EXPECT_EQ(ReadWholeFile(t.dbPath()), antes);
    EXPECT_EQ(ReadWholeFile(viejo), "viejo");
}

TEST(VistaPreviaTest, TheViewerShowsTheWindowModalOverItsOwnerAndItCanAlwaysBeClosed) {
    TestEnvironment env;
    QWidget owner;
    owner.setObjectName("owner");
    ModalDriver driver;
    QString shownOwner, title;
    // First showing: records the parent and title, then Escape has to close the window.
    driver.then<VistaPrevia>([&](VistaPrevia* v) {
        shownOwner = v->parentWidget() ? v->parentWidget()->objectName() : QString();
        title = v->windowTitle();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(v, &esc);
    });
    // The second showing is closed through cmdCerrar.
    driver.then<VistaPrevia>([&](VistaPrevia* v) { v->findChild<QAction*>("cmdCerrar")->trigger(); });
    VisorInformes::instance().Mostrar(ListadoDePrueba(2), &owner);
    VisorInformes::instance().Mostrar(ListadoDePrueba(2), nullptr);
    EXPECT_EQ(shownOwner, "owner");
    EXPECT_EQ(title, "Listado de Apuntes");
    // Both handlers have run by now, so each Mostrar call showed a modal window that its handler
    // closed.
    EXPECT_EQ(driver.handled.size(), 2);
    EXPECT_TRUE(driver.unexpected.isEmpty());
}

TEST(VistaPreviaTest, PrintingAsksForThePrinterAndCancellingPrintsNothing) {
    TestEnvironment env;
    ModalDriver driver;
    bool asked = false;
    // Accepts whatever modal widget comes up, notes whether it is a QPrintDialog, and cancels it.
    driver.then([&](QWidget* w) {
        asked = qobject_cast<QPrintDialog*>(w) != nullptr;
        qobject_cast<QDialog*>(w)->reject();
    });
    VistaPrevia v(ListadoDePrueba(2), kPrinted);
    trigger(v, "cmdImprimir");
    EXPECT_TRUE(asked);
    // Cancelling printing leaves no message or prompt behind.
    EXPECT_TRUE(env.prompter.calls.isEmpty());
}
