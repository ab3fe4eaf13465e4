// The item collection: what Add keeps and ignores, keys that ignore letter case, and the errors a
// host gets for a key in use, a bad position or a missing key.

#include "Items.h"
#include "TickerError.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Gathers the texts in iteration order, so one comparison checks both which items remain and their
// order.
QStringList Texts(const Items& items) {
    QStringList texts;
    for (const Item& item : items) texts << item.Text;
    return texts;
}

}  // namespace

TEST(ItemsTest, AddKeepsTheTextAsGivenAndIgnoresBlankTexts) {
    struct Row {
        const char* name;
        QString text;
        bool added;
    };
    // Blank here means spaces and tabs. A text made only of them adds nothing, while text with
    // blanks around it is kept untrimmed.
    const Row rows[] = {
        {"plain", QStringLiteral("Gracias"), true},
        {"leading and trailing blanks kept", QStringLiteral("  y muchos más ... "), true},
        {"empty", QString(), false},
        {"only blanks", QStringLiteral("    "), false},
        {"tab and blank", QStringLiteral("\t "), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Items items;
        EXPECT_NO_THROW(items.Add(row.text));
        // `ASSERT` ends this row before `Item(1)` would be read from an empty collection.
        ASSERT_EQ(items.Count(), row.added ? 1 : 0);
        if (row.added) {
            // Positions count from 1.
            EXPECT_EQ(items.Item(1).Text, row.text);
        }
    }
}

TEST(ItemsTest, AddStoresPictureColourAndDataAndDefaultsToBlackWithoutPicture) {
    Items items;
    QPixmap picture(8, 6);
    picture.fill(Qt::green);
    items.Add(QStringLiteral("uno"));
    items.Add(QStringLiteral("dos"), picture, 0xFF0000, QVariant(42), QStringLiteral("clave"));

    const Item& first = items.Item(1);
    EXPECT_TRUE(first.Image.isNull());
    // With no picture given, the colour defaults to 0, which is black.
    EXPECT_EQ(first.Color, 0);
    EXPECT_FALSE(first.Data.isValid());

    // The second item is reached by its key rather than by its position.
    const Item& second = items.Item(QStringLiteral("clave"));
    EXPECT_EQ(second.Text, QStringLiteral("dos"));
    EXPECT_EQ(second.Image.size(), QSize(8, 6));
    EXPECT_EQ(second.Color, 0xFF0000);
    EXPECT_EQ(second.Data, QVariant(42));
}

TEST(ItemsTest, KeysIgnoreLetterCaseAndADuplicateAddsNothing) {
    Items items;
    items.Add(QStringLiteral("Ana"), QPixmap(), 0, QVariant(), QStringLiteral("Señora"));
    items.Add(QStringLiteral("sin clave"));
    // Both items without a key are added, so the collection holds three before the clash is tried.
    items.Add(QStringLiteral("otra sin clave"));  // empty keys never clash

    // The lookup "SEÑORA" finds the key "Señora", so the case rule also covers the letter Ñ.
    EXPECT_EQ(items.Item(QStringLiteral("SEÑORA")).Text, QStringLiteral("Ana"));
    try {
        items.Add(QStringLiteral("Eva"), QPixmap(), 0, QVariant(), QStringLiteral("señora"));
        FAIL() << "a key in use was accepted";
    } catch (const TickerError& e) {
        EXPECT_EQ(e.number(), TickerErrNum::KeyInUse);
    }
    // The refused `Add` leaves the collection exactly as it was: three texts, in their order.
    EXPECT_EQ(Texts(items), QStringList({QStringLiteral("Ana"), QStringLiteral("sin clave"), QStringLiteral("otra sin clave")}));
}

TEST(ItemsTest, BadPositionsAndMissingKeysReachTheCaller) {
    struct Row {
        const char* name;
        std::function<void(Items&)> call;
        qint32 number;
    };
    // Each row starts with two items, so position 3 is `Count + 1`. Bad positions give
    // `SubscriptOutOfRange` and bad keys give `InvalidCall`. The empty key fails even though the
    // item "b" was added without one.
    const Row rows[] = {
        {"Item(0)", [](Items& i) { i.Item(0); }, TickerErrNum::SubscriptOutOfRange},
        {"Item(Count + 1)", [](Items& i) { i.Item(3); }, TickerErrNum::SubscriptOutOfRange},
        {"Item of a missing key", [](Items& i) { i.Item(QStringLiteral("nadie")); }, TickerErrNum::InvalidCall},
        {"Item of the empty key", [](Items& i) { i.Item(QString()); }, TickerErrNum::InvalidCall},
        {"Remove(-1)", [](Items& i) { i.Remove(-1); }, TickerErrNum::SubscriptOutOfRange},
        {"Remove of a missing key", [](Items& i) { i.Remove(QStringLiteral("nadie")); }, TickerErrNum::InvalidCall},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Items items;
        items.Add(QStringLiteral("a"), QPixmap(), 0, QVariant(), QStringLiteral("k"));
        items.Add(QStringLiteral("b"));
        try {
            row.call(items);
            // `ADD_FAILURE` is used rather than `FAIL` so the loop goes on to the next rows.
            ADD_FAILURE() << "no error";
        } catch (const TickerError& e) {
            EXPECT_EQ(e.number(), row.number);
            EXPECT_FALSE(e.description().isEmpty());
        }
        // A failing call leaves both items in place.
        EXPECT_EQ(items.Count(), 2);
    }
}

TEST(ItemsTest, RemoveByPositionOrKeyKeepsTheOrderOfTheRest) {
    Items items;
    for (const char* t : {"a", "b", "c", "d"})
        items.Add(QString::fromLatin1(t), QPixmap(), 0, QVariant(), QStringLiteral("k") + QString::fromLatin1(t));
    // `Remove(2)` takes "b", counting from 1.
    items.Remove(2);
    EXPECT_EQ(Texts(items), QStringList({"a", "c", "d"}));
    // "KD" removes the item keyed "kd", ignoring letter case.
    items.Remove(QStringLiteral("KD"));
    EXPECT_EQ(Texts(items), QStringList({"a", "c"}));
    // The key of a removed item is free again.
    EXPECT_NO_THROW(items.Add(QStringLiteral("b2"), QPixmap(), 0, QVariant(), QStringLiteral("kb")));
    EXPECT_EQ(items.Item(QStringLiteral("kb")).Text, QStringLiteral("b2"));
}
