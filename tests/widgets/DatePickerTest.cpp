// The shared date field, typed into with keys as a user does: a date written the Spanish way in
// any of its usual forms is read whole, a click and typing type into the field, and a text that
// is no date of the field's range is refused with a message while the focus stays.

#include "ModalDriver.h"
#include "QtPrompter.h"
#include "TestEnvironment.h"
#include "widgets/DatePicker.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>

#include <variant>
#include <vector>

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
    // A day alone is a day of the month shown (Tab into the field chooses the day).
    fecha->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(fecha, "7");
    QTest::keyClick(fecha, Qt::Key_Tab);
    EXPECT_EQ(fecha->Value(), QDate(2026, 2, 7));
    EXPECT_TRUE(env.prompter.messages().isEmpty());
}

// A date typed whole takes its own year, in every form, also when it is not the year the field
// shows: two digits are a year from 1930 to 2029, four digits the year itself.
TEST_F(DatePickerTest, ADateTypedWholeTakesItsOwnYearAndCentury) {
    fecha->SetRange(QDate(1900, 1, 1), QDate(2500, 12, 31));
    const struct {
        const char* escrito;
        QDate fecha;
    } casos[] = {
        {"030225", QDate(2025, 2, 3)},     {"03022025", QDate(2025, 2, 3)}, {"3/2/25", QDate(2025, 2, 3)},
        {"03-02-2025", QDate(2025, 2, 3)}, {"030299", QDate(1999, 2, 3)},   {"3.2.99", QDate(1999, 2, 3)},
        {"311299", QDate(1999, 12, 31)},   {"010130", QDate(1930, 1, 1)},   {"311229", QDate(2029, 12, 31)},
        {"29021996", QDate(1996, 2, 29)},  {"01011901", QDate(1901, 1, 1)}, {"3/2/2101", QDate(2101, 2, 3)},
        {"31122500", QDate(2500, 12, 31)}, {"150627", QDate(2027, 6, 15)},
    };
    for (const auto& c : casos) {
        for (const Qt::Key salida : {Qt::Key_Tab, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(c.escrito) + (salida == Qt::Key_Tab ? " Tab" : " Enter"));
            fecha->SetValue(QDate(2026, 12, 13));
            fecha->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(fecha, QString::fromLatin1(c.escrito));
            EXPECT_EQ(fecha->Value(), c.fecha);  // as read before the field is left
            QTest::keyClick(fecha, salida);
            EXPECT_EQ(fecha->date(), c.fecha);
            EXPECT_EQ(texto()->text(), c.fecha.toString(QStringLiteral("dd/MM/yyyy")));
        }
    }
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

// The part chosen with Left or Right is the part typed: digits replace the month or the year and
// keep the other parts, Delete erases the part chosen only; from the day, which Tab and Shift+Tab
// both choose, digits start a new date, so that a whole date typed replaces the one shown.
TEST_F(DatePickerTest, DigitsTypedOverTheMonthOrTheYearChangeThatPartOnly) {
    fecha->SetRange(QDate(1900, 1, 1), QDate(2500, 12, 31));
    using Paso = std::variant<Qt::Key, const char*>;
    const Qt::Key derecha = Qt::Key_Right, izquierda = Qt::Key_Left, abajo = Qt::Key_Down, borrar = Qt::Key_Delete;
    const struct {
        const char* caso;
        bool desdeAtras;  // the field is entered with Shift+Tab, not Tab
        std::vector<Paso> pasos;
        Qt::Key salida;
        QDate fecha;
    } casos[] = {
        {"month, two digits", false, {derecha, "03"}, Qt::Key_Tab, QDate(2026, 3, 14)},
        {"month, one digit", false, {derecha, "3"}, Qt::Key_Return, QDate(2026, 3, 14)},
        {"year, four digits", false, {derecha, derecha, "2025"}, Qt::Key_Tab, QDate(2025, 12, 14)},
        {"year, two digits", false, {derecha, derecha, "99"}, Qt::Key_Return, QDate(1999, 12, 14)},
        {"whole date after Shift+Tab", true, {"15052026"}, Qt::Key_Tab, QDate(2026, 5, 15)},
        {"whole date with separators after Shift+Tab", true, {"3/2/2025"}, Qt::Key_Return, QDate(2025, 2, 3)},
        {"month after Shift+Tab and Right", true, {derecha, "11"}, Qt::Key_Tab, QDate(2026, 11, 14)},
        {"year after Shift+Tab and Right twice", true, {derecha, derecha, "2024"}, Qt::Key_Tab, QDate(2024, 12, 14)},
        {"Left from the day after Shift+Tab stays on the day", true, {izquierda, "07"}, Qt::Key_Tab, QDate(2026, 12, 7)},
        {"month stepped down, then typed", false, {derecha, abajo, "02"}, Qt::Key_Tab, QDate(2026, 2, 14)},
        {"month erased, then typed", false, {derecha, borrar, "05"}, Qt::Key_Tab, QDate(2026, 5, 14)},
        {"back to the day: a new date", false, {derecha, izquierda, "03"}, Qt::Key_Tab, QDate(2026, 12, 3)},
        {"the day: a new date", false, {"030225"}, Qt::Key_Tab, QDate(2025, 2, 3)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        env.prompter.clear();
        fecha->SetValue(QDate(2026, 12, 14));
        siguiente->setFocus(Qt::TabFocusReason);
        if (c.desdeAtras) QTest::keyClick(siguiente, Qt::Key_Backtab);
        else fecha->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), fecha);
        EXPECT_EQ(fecha->currentSection(), QDateTimeEdit::DaySection);
        EXPECT_EQ(texto()->selectedText(), "14");
        for (const Paso& paso : c.pasos) {
            if (const auto* tecla = std::get_if<Qt::Key>(&paso)) QTest::keyClick(fecha, *tecla);
            else QTest::keyClicks(fecha, QString::fromLatin1(std::get<const char*>(paso)));
        }
        QTest::keyClick(fecha, c.salida);
        EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join(" | ").toStdString();
        EXPECT_EQ(fecha->date(), c.fecha);
        EXPECT_EQ(texto()->text(), c.fecha.toString(QStringLiteral("dd/MM/yyyy")));
    }
    // With the month erased and nothing typed, the field holds no date: it says so on leaving.
    env.prompter.clear();
    fecha->SetValue(QDate(2026, 12, 14));
    fecha->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fecha, Qt::Key_Right);
    QTest::keyClick(fecha, Qt::Key_Delete);
    EXPECT_EQ(texto()->text(), "14//2026");
    QTest::keyClick(fecha, Qt::Key_Tab);
    EXPECT_EQ(env.prompter.messageCount(), 1);
    EXPECT_EQ(fecha->Value(), QDate(2026, 12, 14));
    EXPECT_EQ(QApplication::focusWidget(), fecha);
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

// Alt+Down, Alt+Up and F4 open the calendar, as they open the lists beside the field, whichever
// part is chosen, and change no date; a date being typed is read first and the calendar opens on
// it. Only Up and Down change a part.
TEST_F(DatePickerTest, AltDownAltUpAndF4OpenTheCalendarAndChangeNoDate) {
    const struct {
        const char* caso;
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        int derechas;  // Right presses before it: the part chosen
    } casos[] = {
        {"Alt+Down on the day", Qt::Key_Down, Qt::AltModifier, 0}, {"Alt+Down on the month", Qt::Key_Down, Qt::AltModifier, 1},
        {"Alt+Up on the year", Qt::Key_Up, Qt::AltModifier, 2},    {"F4 on the day", Qt::Key_F4, Qt::NoModifier, 0},
        {"F4 on the year", Qt::Key_F4, Qt::NoModifier, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        fecha->SetValue(QDate(2026, 12, 14));
        siguiente->setFocus(Qt::TabFocusReason);
        fecha->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < c.derechas; ++i) QTest::keyClick(fecha, Qt::Key_Right);
        ASSERT_FALSE(fecha->CalendarioAbierto());
        QTest::keyClick(fecha, c.tecla, c.mods);
        EXPECT_TRUE(fecha->CalendarioAbierto());
        EXPECT_EQ(fecha->Value(), QDate(2026, 12, 14));
        EXPECT_EQ(fecha->calendarWidget()->selectedDate(), QDate(2026, 12, 14));
        // Escape closes the calendar and keeps the date.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(fecha->CalendarioAbierto());
        EXPECT_EQ(fecha->Value(), QDate(2026, 12, 14));
        EXPECT_EQ(texto()->text(), "14/12/2026");
    }
    // A date typed and not yet read: the calendar opens on it.
    siguiente->setFocus(Qt::TabFocusReason);
    fecha->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(fecha, "03/02/2026");
    QTest::keyClick(fecha, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(fecha->CalendarioAbierto());
    EXPECT_EQ(fecha->Value(), QDate(2026, 2, 3));
    EXPECT_EQ(fecha->calendarWidget()->selectedDate(), QDate(2026, 2, 3));
    // A day chosen in it with the keys is the field's date.
    QWidget* calendario = QApplication::focusWidget();
    QTest::keyClick(calendario, Qt::Key_Right);
    QTest::keyClick(calendario, Qt::Key_Return);
    EXPECT_FALSE(fecha->CalendarioAbierto());
    EXPECT_EQ(fecha->Value(), QDate(2026, 2, 4));
    EXPECT_EQ(pulsado, 0);
    EXPECT_TRUE(env.prompter.messages().isEmpty());
}

// The calendar speaks Spanish, its weeks from Monday, whatever the system's language; the field
// still shows the date in digits.
TEST_F(DatePickerTest, TheCalendarSpeaksSpanish) {
    fecha->setFocus(Qt::TabFocusReason);
    fecha->AbrirCalendario();
    ASSERT_TRUE(fecha->CalendarioAbierto());
    EXPECT_EQ(fecha->calendarWidget()->locale().monthName(12), "diciembre");
    EXPECT_EQ(fecha->calendarWidget()->locale().dayName(1, QLocale::ShortFormat), "lun");
    EXPECT_EQ(fecha->calendarWidget()->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(texto()->text(), "13/12/2026");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(fecha->CalendarioAbierto());

    // Under an English system (LANG=en_US.UTF-8, or LC_ALL) the week would start on Sunday; the
    // calendar of a field made then still starts on Monday, opened by the keys or by the mouse.
    struct Idioma {
        Idioma() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
        ~Idioma() { QLocale::setDefault(QLocale::system()); }
    } ingles;
    ASSERT_EQ(QLocale().firstDayOfWeek(), Qt::Sunday);
    for (const bool raton : {false, true}) {
        SCOPED_TRACE(raton ? "mouse" : "keys");
        DatePicker otra(&dialogo);
        otra.SetValue(QDate(2026, 12, 13));
        otra.show();
        otra.setFocus(Qt::TabFocusReason);
        if (raton) {
            QStyleOptionComboBox opcion;
            opcion.initFrom(&otra);
            opcion.editable = true;
            opcion.subControls = QStyle::SC_All;
            QTest::mouseClick(&otra, Qt::LeftButton, Qt::NoModifier,
                              otra.style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxArrow, &otra).center());
        } else {
            QTest::keyClick(&otra, Qt::Key_F4);
        }
        ASSERT_TRUE(otra.CalendarioAbierto());
        EXPECT_EQ(otra.calendarWidget()->firstDayOfWeek(), Qt::Monday);
        EXPECT_EQ(otra.calendarWidget()->locale().dayName(1, QLocale::ShortFormat), "lun");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}
