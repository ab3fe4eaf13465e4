// The waits of the mail client: the program's own events run, the user's input does not.

#include "EventWait.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The 50 ms timer fires while EventWait::Until is waiting, so its click and its typing arrive
// while input is held back: clicks stays 0 and the edit stays empty. Once Until returns the block
// is no longer active, and the same input afterwards counts.
TEST(EventWait, TheUsersInputIsHeldBackWhileTheProgramsEventsRun) {
    QPushButton button(QStringLiteral("Otra cosa"));
    QLineEdit edit;
    button.show();
    edit.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    bool timerRan = false;
    QTimer::singleShot(50, [&] {
        timerRan = true;
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::keyClicks(&edit, QStringLiteral("abc"));
    });
    bool done = false;
    // The 150 ms timer ends the wait after the 50 ms one has run; the 2000 ms limit only matters
    // if the wait never ends.
    QTimer::singleShot(150, [&done] { done = true; });
    EXPECT_TRUE(EventWait::Until([&done] { return done; }, 2000));
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_FALSE(EventWait::InputBlock::active());

    // Afterwards the same input works again.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

// A condition that never holds gives false after at least the limit and well under 2 s. With a
// limit of 0, the result is the condition's own value.
TEST(EventWait, TheTimeLimit) {
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(EventWait::Until([] { return false; }, 300));
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_FALSE(EventWait::Until([] { return false; }, 0));
    EXPECT_TRUE(EventWait::Until([] { return true; }, 0));
}
