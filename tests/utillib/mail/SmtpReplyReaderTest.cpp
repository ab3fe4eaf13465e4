// The reading of a mail server's replies, without any network: whole lines out of the pieces the
// socket delivers, the lines of one reply joined, and the bounds of a line and of a reply, exactly
// at them and one past.

#include "SmtpReplyReader.h"

#include <gtest/gtest.h>

namespace {

// Everything the reader gives for the pieces, in order: a reply as its text, a reply too long as
// "!" and its text; a line without end past the bound counts too.
QStringList readAll(const QList<QByteArray>& pieces, bool pop3) {
    SmtpReplyReader reader;
    QStringList out;
    auto note = [&out](const SmtpReplyReader::Reply& r) { out << (r.tooLong ? QStringLiteral("!") + r.text : r.text); };
    for (const QByteArray& piece : pieces) {
        reader.Append(piece);
        while (const auto reply = reader.Next(pop3)) note(*reply);
        if (const auto overlong = reader.Overlong()) note(*overlong);
    }
    return out;
}

// `lines` continuation lines of `length` bytes each.
QByteArray continued(int lines, int length) {
    QByteArray out;
    for (int i = 0; i < lines; ++i) out += "250-" + QByteArray(length - 4, 'c') + "\r\n";
    return out;
}

const QString kTooLong = QStringLiteral("!Reply too long (over 64 KB or 1000 lines), not accepted: ");

}  // namespace

TEST(SmtpReplyReader, WholeRepliesWithinTheirBoundsAndNothingPast) {
    const QByteArray line64k = "250 " + QByteArray(64 * 1024 - 4, 'x');
    const QString shown = QString::fromLatin1(line64k.left(200));
    struct Row {
        const char* name;
        QList<QByteArray> pieces;
        bool pop3;
        QStringList expected;
    } rows[] = {
        {"a reply in pieces, its line end included", {"250 o", "k\r", "\n220 hola\n"}, false, {"250 ok", "220 hola"}},
        {"the lines of one reply joined", {"250-uno\r\n250-dos\r\n", "250 tres\r\n"}, false, {"250-uno\r\n250-dos\r\n250 tres"}},
        {"POP3 lines each on its own", {"+OK uno\r\n+OK dos\r\n"}, true, {"+OK uno", "+OK dos"}},
        {"a line of 64 KB", {line64k + "\r\n"}, false, {QString::fromLatin1(line64k)}},
        {"a whole line a byte longer", {line64k + "x\r\n220 luego\r\n"}, false, {kTooLong + shown, "220 luego"}},
        {"the same in POP3", {line64k + "x\r\n+OK luego\r\n"}, true, {kTooLong + shown, "+OK luego"}},
        {"a line without end of 64 KB waits for its end", {line64k}, false, {}},
        {"a line without end a byte longer", {line64k + "x"}, false, {kTooLong + shown}},
        {"1000 continuation lines and the last",
         {continued(1000, 10) + "250 fin\r\n"},
         false,
         {QString::fromLatin1(continued(1000, 10)) + "250 fin"}},
        {"1001 continuation lines", {continued(1001, 10) + "220 luego\r\n"}, false, {kTooLong + "250-cccccc", "220 luego"}},
        {"continuation lines of more than 64 KB in all",
         {continued(2, 33 * 1024) + "220 luego\r\n"},
         false,
         {kTooLong + QString::fromLatin1(continued(1, 33 * 1024).left(200)), "220 luego"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(readAll(r.pieces, r.pop3), r.expected);
    }
}

TEST(SmtpReplyReader, ClearForgetsWhatArrivedAndTheReplyUnderWay) {
    SmtpReplyReader reader;
    reader.Append("250-uno\r\n250-dos\r\n250 sin fin");
    EXPECT_FALSE(reader.Next(false));
    reader.Clear();
    reader.Append("220 hola\r\n");
    const auto reply = reader.Next(false);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->text, QStringLiteral("220 hola"));
    EXPECT_FALSE(reply->tooLong);
}
