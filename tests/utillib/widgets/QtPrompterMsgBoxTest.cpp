// The window-based message box: a box that asks for help shows an "Ayuda" button beside its
// answers; pressing it (click, Enter on it or its key) opens the help of the box's window and
// leaves the box open for the answer. A box without the flag has no such button.

#include "ModalDriver.h"
#include "QtPrompter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

// Records the windows whose help was asked for; the program's own help is put back afterwards.
struct AyudaPedida {
    QList<QWidget*> propietarios;
    QList<int> temas;
    int veces = 0;
    AyudaPedida() {
        QtPrompter::SetAyuda([this](QWidget* propietario, int tema) {
            ++veces;
            propietarios << propietario;
            temas << tema;
        });
    }
    ~AyudaPedida() { QtPrompter::SetAyuda({}); }
};

QPushButton* botonAyuda(QMessageBox* box) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("Ayuda")) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

}  // namespace

TEST(QtPrompterMsgBox, TheHelpButtonOpensTheHelpAndTheBoxWaitsForItsAnswer) {
    const struct {
        const char* caso;
        int estilo;
        std::function<void(QMessageBox*, QPushButton*)> pulsar;  // presses the help button
        std::function<void(QMessageBox*)> responder;
        int respuesta;
        int botones;  // the answers besides Ayuda
    } casos[] = {
        {"emptying warning, clicked, then No", Vb::YesNo + Vb::Critical + Vb::DefaultButton2 + QtPrompter::ConAyuda,
         [](QMessageBox*, QPushButton* b) { b->click(); }, [](QMessageBox* m) { m->button(QMessageBox::No)->click(); }, Vb::No, 2},
        {"style 16404, Enter on Ayuda, then Enter on the default", 16404,
         [](QMessageBox*, QPushButton* b) {
             b->setFocus();
             QTest::keyClick(b, Qt::Key_Return);
         },
         [](QMessageBox* m) {
             m->button(QMessageBox::Yes)->setFocus();
             QTest::keyClick(m->button(QMessageBox::Yes), Qt::Key_Return);
         },
         Vb::Yes, 2},
        {"OK only, Esc after the help", Vb::OKOnly + QtPrompter::ConAyuda, [](QMessageBox*, QPushButton* b) { b->click(); },
         [](QMessageBox* m) { QTest::keyClick(m, Qt::Key_Escape); }, Vb::OK, 1},
        {"Yes No Cancel, Esc after the help", Vb::YesNoCancel + Vb::Question + QtPrompter::ConAyuda,
         [](QMessageBox*, QPushButton* b) { b->click(); }, [](QMessageBox* m) { QTest::keyClick(m, Qt::Key_Escape); }, Vb::Cancel, 3},
    };
    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("Ventana"));
    ventana.show();
    QtPrompter prompter;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QApplication::setActiveWindow(&ventana);  // the box belongs to the window the user is in
        AyudaPedida ayuda;
        ModalDriver modals;
        bool abierta = false;
        modals.then<QMessageBox>([&](QMessageBox* box) {
            QPushButton* boton = botonAyuda(box);
            ASSERT_NE(boton, nullptr);
            EXPECT_EQ(box->buttons().size(), c.botones + 1);
            c.pulsar(box, boton);
            QApplication::processEvents();
            abierta = box->isVisible();
            EXPECT_EQ(ayuda.veces, 1);
            c.responder(box);
        });
        EXPECT_EQ(prompter.MsgBox(QStringLiteral("¿Seguro?"), c.estilo, QStringLiteral("PELIGRO")), c.respuesta);
        EXPECT_TRUE(abierta);
        EXPECT_EQ(ayuda.propietarios, QList<QWidget*>{&ventana});
        EXPECT_EQ(ayuda.temas, QList<int>{0});  // no topic of its own: the window's
        EXPECT_TRUE(modals.unexpected.isEmpty());
    }
}

// A box that names a help topic hands it to the help with its window.
TEST(QtPrompterMsgBox, ABoxThatNamesATopicAsksForThatTopic) {
    QtPrompter prompter;
    AyudaPedida ayuda;
    ModalDriver modals;
    modals.then<QMessageBox>([&](QMessageBox* box) {
        QPushButton* boton = botonAyuda(box);
        ASSERT_NE(boton, nullptr);
        boton->click();
        QApplication::processEvents();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(
        prompter.MsgBoxTema(QStringLiteral("¿Seguro?"), Vb::YesNo + Vb::Critical + QtPrompter::ConAyuda, QStringLiteral("PELIGRO"), 31),
        Vb::No);
    EXPECT_EQ(ayuda.temas, QList<int>{31});
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

TEST(QtPrompterMsgBox, ABoxWithoutTheFlagHasNoHelpButton) {
    QtPrompter prompter;
    ModalDriver modals;
    int botones = -1;
    bool conAyuda = true;
    modals.then<QMessageBox>([&](QMessageBox* box) {
        botones = int(box->buttons().size());
        conAyuda = botonAyuda(box) != nullptr;
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(prompter.MsgBox(QStringLiteral("¿Seguro?"), Vb::YesNo + Vb::Critical + Vb::DefaultButton2), Vb::No);
    EXPECT_EQ(botones, 2);
    EXPECT_FALSE(conAyuda);
}
