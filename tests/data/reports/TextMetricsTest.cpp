// Line breaking of printed text with the widths of the sans that prints for Arial.

#include "data/reports/TextMetrics.h"

#include <gtest/gtest.h>

TEST(TextMetricsTest, WidthsAreArialsAtThePointSize) {
    ReportFont f;  // Arial 8.25
    // "0" is 1139/2048 em: 1139 * 8.25 * 20 / 2048 twips.
    EXPECT_NEAR(TextMetrics::Width("0", f), 91.76, 0.01);
    EXPECT_NEAR(TextMetrics::Width("0000000000", f), 917.6, 0.1);
    // Bold widens the same text. Doubling 8.25 to 16.5 points doubles the line height exactly, so
    // line height scales with the point size.
    f.bold = true;
    EXPECT_GT(TextMetrics::Width("Importe:", f), TextMetrics::Width("Importe:", ReportFont()));
    f.size = 16.5;
    EXPECT_NEAR(TextMetrics::LineHeight(f), 2 * TextMetrics::LineHeight(ReportFont()), 1e-9);
}

TEST(TextMetricsTest, WrapBreaksBetweenWordsAndCutsOnlyWordsWiderThanTheLine) {
    const ReportFont f;
    struct Case {
        const char* name;
        const char* text;
        const char* room;  // the line is as wide as this text
        QStringList lines;
    } cases[] = {
        {"fits", "aaaa bbbb", "aaaa bbbb", {"aaaa bbbb"}},
        {"breaks at the last blank that fits", "aaaa bbbb cccc", "aaaa bbbb", {"aaaa bbbb", "cccc"}},
        {"blanks at a break are dropped", "aaaa bbbb     cccc  ", "aaaa bbbb", {"aaaa bbbb", "cccc"}},
        {"line breaks in the text", "aaaa\nbbbb\r\ncccc", "aaaa bbbb", {"aaaa", "bbbb", "cccc"}},
        {"empty lines are kept", "aaaa\n\nbbbb", "aaaa bbbb", {"aaaa", "", "bbbb"}},
        {"empty text", "", "aaaa bbbb", {""}},
        {"a word wider than the line is cut", "aaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaa", {"aaaaaaaaaa", "aaaaaaaaaa", "aaaa"}},
        {"a no-break space holds", "12,50\u00a0€ 12,50\u00a0€ 12,50\u00a0€", "aaaa bbbb", {"12,50\u00a0€", "12,50\u00a0€", "12,50\u00a0€"}},
    };
    // Only a word wider than the line is cut into pieces that fit: 24 a's in a room of 10 a's give
    // 10, 10 and 4. A no-break space keeps "12,50 €" as one word.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The room is half a twip over its text's width, so the room text itself fits despite
        // rounding in the widths.
        EXPECT_EQ(TextMetrics::Wrap(QString::fromUtf8(c.text), f, TextMetrics::Width(c.room, f) + 0.5), c.lines);
    }
}

TEST(TextMetricsTest, CutKeepsWhatFits) {
    const ReportFont f;
    // Cut keeps the longest prefix whose width is at most the limit. A limit of exactly the width
    // of "abc" keeps it, one twip less drops to "ab", and a limit of 0 leaves nothing.
    EXPECT_EQ(TextMetrics::Cut("abcdef", f, TextMetrics::Width("abc", f)), "abc");
    EXPECT_EQ(TextMetrics::Cut("abcdef", f, TextMetrics::Width("abc", f) - 1), "ab");
    EXPECT_EQ(TextMetrics::Cut("abc", f, 10000), "abc");
    EXPECT_EQ(TextMetrics::Cut("abc", f, 0), "");
}
