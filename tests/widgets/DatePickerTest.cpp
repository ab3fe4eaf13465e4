// The shared date field, typed into with keys as a user does: a date written the Spanish way in
// any of its usual forms is read whole, a click and typing type into the field, and a text that
// is no date of the field's range is refused with a message while the focus stays.

#include "ModalDriver.h"
#include "QtPrompter.h"
#include "TestEnvironment.h"
#include "widgets/DatePicker.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

class DatePickerTest : public ::testing::Test {
protected:
    DatePickerTest() {
        fecha = new DatePicker(&dialogo);
        fecha->SetRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
        fecha->SetValue(QDate(2026, 12, 13));
        siguiente = new QLineEdit(&dialogo);
        aceptar = new QPushButton(QStringLiteral("Aceptar"), &dialogo);
        aceptar->setDefault(true);
        QObject::connect(aceptar, &QPushButton::clicked, [this] { ++pulsado; });
        auto* l = new QVBoxLayout(&dialogo);
        l->addWidget(fecha);
        l->addWidget(siguiente);
        l->addWidget(aceptar);
        dialogo.show();
        QApplication::setActiveWindow(&dialogo);
    }

    QLineEdit* texto() const { return fecha->findChild<QLineEdit*>(); }

    TestEnvironment env;
    QDialog dialogo;
    DatePicker* fecha;
    QLineEdit* siguiente;
    QPushButton* aceptar;
    int pulsado = 0;
};

}  // namespace

TEST_F(DatePickerTest, EveryUsualWayOfWritingADateGivesThatDate) {
    for (const char* escrito : {"3/2/2026", "03/02/2026", "03022026", "03-02-2026", "3.2.26", "030226", "3/2", "0302"}) {
        SCOPED_TRACE(escrito);
        fecha->SetValue(QDate(2026, 12, 13));
        fecha->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(fecha, QString::fromLatin1(escrito));
        QTest::keyClick(fecha, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), siguiente);
        EXPECT_EQ(fecha->Value(), QDate(2026, 2, 3));
        EXPECT_EQ(fecha->date(), QDate(2026, 2, 3));
        EXPECT_EQ(texto()->text(), "03/02/2026");
    }
    // A day alone is a day of the month shown.
    fecha->setFocus(Qt::BacktabFocusReason);
    QTest::keyClicks(fecha, "7");
    QTest::keyClick(fecha, Qt::Key_Tab);
    EXPECT_EQ(fecha->Value(), QDate(2026, 2, 7));
    EXPECT_TRUE(env.prompter.messages().isEmpty());
}

// A click into the field, wherever it lands, and typing write the date typed; Enter reads it and
// then presses the dialog's button.
TEST_F(DatePickerTest, AClickAndTypingTypeIntoTheField) {
    for (const QPoint donde : {QPoint(3, 5), QPoint(texto()->width() - 3, 5)}) {
        fecha->SetValue(QDate(2026, 12, 13));
        siguiente->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(texto(), Qt::LeftButton, Qt::NoModifier, donde);
        EXPECT_EQ(QApplication::focusWidget(), fecha);
        QTest::keyClicks(fecha, "03/02/2026");
        EXPECT_EQ(texto()->text(), "03/02/2026");
        QTest::keyClick(fecha, Qt::Key_Return);
        EXPECT_EQ(fecha->Value(), QDate(2026, 2, 3));
    }
    EXPECT_EQ(pulsado, 2);
    // Erasing edits the date shown, as in a text box.
    fecha->setFocus(Qt::MouseFocusReason);
    texto()->setCursorPosition(2);
    QTest::keyClick(fecha, Qt::Key_Backspace);
    QTest::keyClicks(fecha, "9");
    QTest::keyClick(fecha, Qt::Key_Tab);
    EXPECT_EQ(fecha->Value(), QDate(2026, 2, 9));
    EXPECT_TRUE(env.prompter.messages().isEmpty());
}

TEST_F(DatePickerTest, ADateThatCannotBeReadKeepsTheFocusWithAMessage) {
    struct Caso {
        const char* escrito;
        QString aviso;
    } casos[] = {
        {"31/02/2026", QString::fromUtf8("La fecha \"31/02/2026\" no es válida. Escríbala como día, mes y año, por ejemplo 03/02/2026.")},
        {"3/2/", QString::fromUtf8("La fecha \"3/2/\" no es válida. Escríbala como día, mes y año, por ejemplo 03/02/2026.")},
        {"123", QString::fromUtf8("La fecha \"123\" no es válida. Escríbala como día, mes y año, por ejemplo 03/02/2026.")},
        {"03/02/2025", QString::fromUtf8("La fecha tiene que estar entre el 01/01/2026 y el 31/12/2026.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito);
        for (const Qt::Key salida : {Qt::Key_Tab, Qt::Key_Return}) {
            env.prompter.clear();
            fecha->SetValue(QDate(2026, 12, 13));
            fecha->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(fecha, QString::fromLatin1(c.escrito));
            QTest::keyClick(fecha, salida);
            EXPECT_EQ(env.prompter.messages(), QStringList{c.aviso});
            EXPECT_EQ(QApplication::focusWidget(), fecha);
            EXPECT_EQ(texto()->text(), QString::fromLatin1(c.escrito));
            EXPECT_EQ(fecha->Value(), QDate(2026, 12, 13));
        }
    }
    EXPECT_EQ(pulsado, 0);  // Enter on a date refused presses nothing
    // Letters never enter the field; the text typed is then put right.
    env.prompter.clear();
    texto()->selectAll();
    QTest::keyClicks(fecha, "1a/b3");
    EXPECT_EQ(texto()->text(), "1/3");
    QTest::keyClick(fecha, Qt::Key_Tab);
    EXPECT_TRUE(env.prompter.messages().isEmpty());
    EXPECT_EQ(fecha->Value(), QDate(2026, 3, 1));
    EXPECT_EQ(QApplication::focusWidget(), siguiente);
}

// A date is one stop of a dialog's tab order: Tab leaves it at once, whatever part is chosen;
// Left and Right move between day, month and year, and Up and Down change the part chosen.
TEST_F(DatePickerTest, TabLeavesTheFieldAndLeftAndRightMoveBetweenItsParts) {
    fecha->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(fecha->currentSection(), QDateTimeEdit::DaySection);
    QTest::keyClick(fecha, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), siguiente);
    QTest::keyClick(siguiente, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), fecha);
    QTest::keyClick(fecha, Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), fecha);

    fecha->setFocus(Qt::TabFocusReason);
    const QDateTimeEdit::Section partes[] = {QDateTimeEdit::MonthSection, QDateTimeEdit::YearSection, QDateTimeEdit::YearSection};
    for (const auto parte : partes) {
        QTest::keyClick(fecha, Qt::Key_Right);
        EXPECT_EQ(fecha->currentSection(), parte);
        EXPECT_EQ(QApplication::focusWidget(), fecha);
    }
    QTest::keyClick(fecha, Qt::Key_Left);
    EXPECT_EQ(fecha->currentSection(), QDateTimeEdit::MonthSection);
    QTest::keyClick(fecha, Qt::Key_Down);
    EXPECT_EQ(fecha->Value(), QDate(2026, 11, 13));
    QTest::keyClick(fecha, Qt::Key_Left);
    QTest::keyClick(fecha, Qt::Key_Left);
    EXPECT_EQ(fecha->currentSection(), QDateTimeEdit::DaySection);
    QTest::keyClick(fecha, Qt::Key_Down);
    EXPECT_EQ(fecha->Value(), QDate(2026, 11, 12));
    QTest::keyClick(fecha, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), siguiente);
    EXPECT_TRUE(env.prompter.messages().isEmpty());
}

// A date refused stays on screen to be put right, and every leave reads it again: the date in
// force never differs from the one shown when the field is left or its date is used.
TEST_F(DatePickerTest, EveryLeaveReadsTheDateOnScreenAgain) {
    fecha->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(fecha, "32/13/2026");
    for (int salida = 1; salida <= 3; ++salida) {
        SCOPED_TRACE(salida);
        env.prompter.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(env.prompter.messageCount(), 1);
        EXPECT_EQ(QApplication::focusWidget(), fecha);
        EXPECT_EQ(texto()->text(), "32/13/2026");
    }
    // A command that uses the date without the field being left (an access key) reads it first.
    env.prompter.clear();
    EXPECT_FALSE(fecha->Confirmar());
    EXPECT_FALSE(DatePicker::ConfirmarEn(&dialogo));
    EXPECT_EQ(env.prompter.messageCount(), 2);
    // Put right, it is read once and the field is left.
    env.prompter.clear();
    texto()->selectAll();
    QTest::keyClicks(fecha, "03/02/2026");
    EXPECT_TRUE(DatePicker::ConfirmarEn(&dialogo));
    EXPECT_EQ(fecha->Value(), QDate(2026, 2, 3));
    QTest::keyClick(fecha, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), siguiente);
    EXPECT_TRUE(env.prompter.messages().isEmpty());
}

// The same with the program's own message box, which takes the focus out of the dialog while it
// is open and gives it back when it closes.
TEST_F(DatePickerTest, EveryLeaveReadsTheDateAgainBehindARealMessageBox) {
    QtPrompter ventanas;
    Prompter::setInstance(&ventanas);
    ModalDriver modals;
    QStringList avisos;
    for (int i = 0; i < 3; ++i)
        modals.then([&](QWidget* w) {
            avisos << w->metaObject()->className();
            static_cast<QDialog*>(w)->accept();
        });
    fecha->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(fecha, "32/13/2026");
    for (int salida = 1; salida <= 3; ++salida) {
        SCOPED_TRACE(salida);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(avisos.size(), salida);
        // The window manager gives the dialog back its activation (the offscreen platform has none).
        for (int i = 0; i < 25 && QApplication::focusWidget() != fecha; ++i) QTest::qWait(20);
        if (!QApplication::activeWindow()) QApplication::setActiveWindow(&dialogo);
        ASSERT_EQ(QApplication::focusWidget(), fecha);
        EXPECT_EQ(texto()->text(), "32/13/2026");
        EXPECT_EQ(fecha->Value(), QDate(2026, 12, 13));
    }
    EXPECT_EQ(avisos, QStringList(3, "QMessageBox"));
    EXPECT_TRUE(modals.unexpected.isEmpty());
    Prompter::setInstance(&env.prompter);
}
