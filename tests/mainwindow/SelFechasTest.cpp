// The date-range dialog of the listings: its proposal, "Ir a hoy", and its refusals.

#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "mainwindow/frmSelFechas.h"
#include "widgets/DatePicker.h"

#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

// When the clock's day lies in the active year, the range runs from 1 January to that day: 2024 on
// 15 June gives 1 January to 15 June, and on 1 January both ends are 1 January. When the day lies
// in another year, earlier or later, the whole active year is proposed.
TEST(SelFechasTest, ProposesTheYearUpToTodayOrTheWholeYear) {
    struct Case {
        int year;
        QDate today, desde, hasta;
    } cases[] = {
        {2024, QDate(2024, 6, 15), QDate(2024, 1, 1), QDate(2024, 6, 15)},
        {2024, QDate(2024, 1, 1), QDate(2024, 1, 1), QDate(2024, 1, 1)},
        {2024, QDate(2024, 12, 31), QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {2023, QDate(2024, 6, 15), QDate(2023, 1, 1), QDate(2023, 12, 31)},
        {2025, QDate(2024, 6, 15), QDate(2025, 1, 1), QDate(2025, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 on %2").arg(c.year).arg(c.today.toString(Qt::ISODate)).toStdString());
        // Each case gets its own environment with the clock at 9:00 on the case's day, which the
        // dialog reads as today.
        TestEnvironment env(QDateTime(c.today, QTime(9, 0)));
        env.session.setEjercicioActivo(c.year);
        frmSelFechas d;
        EXPECT_EQ(d.FDesde->Value(), c.desde);
        EXPECT_EQ(d.FHasta->Value(), c.hasta);
        // Both pickers are bounded to the active year, whichever range was proposed.
        for (DatePicker* p : {d.FDesde, d.FHasta}) {
            EXPECT_EQ(p->MinDate(), QDate(c.year, 1, 1));
            EXPECT_EQ(p->MaxDate(), QDate(c.year, 12, 31));
        }
        EXPECT_TRUE(env.prompter.calls.isEmpty());
        EXPECT_EQ(d.windowTitle(), "Seleccione las fechas");
    }
}

TEST(SelFechasTest, GoToTodayInsideOrOutsideTheYear) {
    struct Case {
        int year;
        bool moves;
    } cases[] = {{2024, true}, {2022, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        TestEnvironment env(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
        env.session.setEjercicioActivo(c.year);
        frmSelFechas d;
        d.FDesde->SetValue(QDate(c.year, 3, 1));
        d.FHasta->SetValue(QDate(c.year, 4, 1));
        // Each Ir a hoy button sets its own picker. With 2024 active, both become 15 June. With
        // 2022 active, neither moves and each click gives one message, two in all.
        QTest::mouseClick(d.cmdHoy[0], Qt::LeftButton);
        QTest::mouseClick(d.cmdHoy[1], Qt::LeftButton);
        EXPECT_EQ(d.FDesde->Value(), c.moves ? QDate(2024, 6, 15) : QDate(c.year, 3, 1));
        EXPECT_EQ(d.FHasta->Value(), c.moves ? QDate(2024, 6, 15) : QDate(c.year, 4, 1));
        const QStringList expected = c.moves ? QStringList() : QStringList(2, "La Fecha de Hoy no pertenece al ejercicio actual.");
        EXPECT_EQ(env.prompter.messages(), expected);
        for (const PromptCall& call : env.prompter.calls) EXPECT_EQ(call.style, 48);
        EXPECT_EQ(d.cmdHoy[0]->toolTip(), "Ir a hoy");
    }
}

TEST(SelFechasTest, OnlyAceptarEndsItAndTheDatesGoAsTheyAreEvenAStartAfterTheEnd) {
    TestEnvironment env(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
    env.session.setEjercicioActivo(2024);
    ModalDriver driver;
    // Read inside the callback, while exec is still running, since the dialog is hidden once exec
    // returns.
    bool stayedOpen = false;
    driver.then<frmSelFechas>([&](frmSelFechas* d) {
        // The start is set one day after the end, and the dialog hands both back unchanged with no
        // message.
        d->FDesde->SetValue(QDate(2024, 5, 2));
        d->FHasta->SetValue(QDate(2024, 5, 1));
        // Neither Escape nor a close ends it.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Escape goes straight to the dialog as a key event, then a close is asked for; the dialog
        // must still be visible after both.
        QApplication::sendEvent(d, &esc);
        d->close();
        stayedOpen = d->isVisible();
        QTest::mouseClick(d->CmdAceptar, Qt::LeftButton);
    });
    // The driver's callback runs once exec shows this dialog, and exec returns only after the
    // Aceptar click.
    frmSelFechas d;
    d.exec();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(env.prompter.messages().isEmpty());
    EXPECT_EQ(d.FDesde->Value(), QDate(2024, 5, 2));
    EXPECT_EQ(d.FHasta->Value(), QDate(2024, 5, 1));
    EXPECT_TRUE(driver.unexpected.isEmpty());
}
