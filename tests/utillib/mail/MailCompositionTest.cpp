// The text rules of the mail client, without any network: encodings, the body prepared for the
// data phase, address and domain checks, dates, boundary, content types and the header block.

#include "MailComposition.h"

#include <gtest/gtest.h>
#include <QTimeZone>

using namespace MailComposition;

namespace {
QList<QByteArray> lines(const QByteArray& text) {
    QList<QByteArray> out = text.split('\n');
    for (QByteArray& l : out)
        if (l.endsWith('\r')) l.chop(1);
    return out;
}
}  // namespace

TEST(MailComposition, Base64OfAFullPieceIsTwoHundredLinesOfSeventySix) {
    QByteArray bytes(11400, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
    const QByteArray encoded = Base64(bytes);
    ASSERT_TRUE(encoded.endsWith("\r\n"));
    QList<QByteArray> l = lines(encoded);
    l.removeLast();  // after the final CR LF
    ASSERT_EQ(l.size(), 200);
    for (const QByteArray& line : l) EXPECT_EQ(line.size(), 76);
    EXPECT_EQ(QByteArray::fromBase64(encoded), bytes);
}

TEST(MailComposition, Base64AndItsDecoder) {
    struct Row {
        const char* name;
        QString text;
        QString encoded;
    } rows[] = {
        {"empty", "", ""},
        {"one byte pads with two", "a", "YQ==\r\n"},
        {"two bytes pad with one", "ab", "YWI=\r\n"},
        {"three bytes", "abc", "YWJj\r\n"},
        {"latin-1 bytes", QString::fromUtf8("contraseña"), "Y29udHJhc2XxYQ==\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Base64Text(r.text), r.encoded);
        EXPECT_EQ(DecodeBase64String(QString(r.encoded).remove(QStringLiteral("\r\n"))), r.text);
    }
    // The server's challenges of AUTH LOGIN.
    EXPECT_EQ(DecodeBase64String(QStringLiteral("VXNlcm5hbWU6")), QStringLiteral("Username:"));
    EXPECT_EQ(DecodeBase64String(QStringLiteral("UGFzc3dvcmQ6")), QStringLiteral("Password:"));
    // A character outside the alphabet ends the decoding with what was read so far.
    EXPECT_EQ(DecodeBase64String(QStringLiteral("YWJj*YWJj")), QStringLiteral("abc"));
}

TEST(MailComposition, UuencodeWritesStandardGroups) {
    struct Row {
        const char* name;
        QByteArray bytes;
        QByteArray line;
    } rows[] = {
        {"three bytes", "Cat", "#0V%T"},
        {"one byte: a whole group, no padding signs", "C", "!0P``"},
        {"two bytes", "Ca", "\"0V$`"},
        {"no bytes", "", "`"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(UuencodeLine(r.bytes), r.line);
    }
    const QByteArray full(45, 'x');
    EXPECT_EQ(UuencodeLine(full).size(), 61);
    EXPECT_EQ(UuencodeLine(full).at(0), 'M');
    EXPECT_TRUE(UuencodeLine(QByteArray(46, 'x')).isEmpty());
}

TEST(MailComposition, HeaderWords) {
    struct Row {
        const char* name;
        QString value;
        bool quote;
        QByteArray expected;
    } rows[] = {
        {"plain ASCII subject unchanged", "Informe de error", false, "Informe de error"},
        {"display name in quotes", "Ana Ruiz", true, "\"Ana Ruiz\""},
        {"quotes inside a name are escaped", "Ana \"la\" Ruiz", true, "\"Ana \\\"la\\\" Ruiz\""},
        {"accent, short: quoted-printable", QString::fromUtf8("Depuración"), false, "=?ISO-8859-1?Q?Depuraci=F3n?="},
        {"line breaks never reach the header", "Hola\r\nBcc: x@y.com", false, "HolaBcc: x@y.com"},
        {"beyond Latin-1: UTF-8", QString::fromUtf8("100 €"), false, "=?UTF-8?B?MTAwIOKCrA==?="},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(EncodeHeaderText(r.value, r.quote), r.expected);
    }
}

TEST(MailComposition, ALongAccentedSubjectTakesTheShorterFormFolded) {
    const QString subject = QString(99, QLatin1Char('a')) + QChar(0xE9);  // 100 characters, one accent
    const QByteArray encoded = EncodeHeaderText(subject, false);
    // Quoted-printable keeps the a's as they are: shorter than base64.
    EXPECT_TRUE(encoded.startsWith("=?ISO-8859-1?Q?aaaa"));
    EXPECT_TRUE(encoded.contains("?=\r\n\t=?ISO-8859-1?Q?"));
    EXPECT_TRUE(encoded.endsWith("=E9?="));
    for (const QByteArray& word : encoded.split('\n')) EXPECT_LE(word.trimmed().size(), 75);
    // Mostly accented text goes as base64, which is then shorter.
    const QByteArray b = EncodeHeaderText(QString(60, QChar(0xF1)), false);
    EXPECT_TRUE(b.startsWith("=?ISO-8859-1?B?"));
    EXPECT_EQ(b.count("=?ISO-8859-1?B?"), 2);  // 42 characters per word
}

TEST(MailComposition, MessagePreparation) {
    const QByteArray longWord(2000, 'x');
    QByteArray longWords;
    for (int i = 0; i < 300; ++i) longWords += "abcd ";  // 1500 characters with blanks
    struct Row {
        const char* name;
        QByteArray text;
        QList<int> lengths;  // of the lines sent, when the text does not matter
        QByteArray expected;
    } rows[] = {
        {"a line starting with a point gets two", "Hola\r\n.oculto\r\n.", {}, "Hola\r\n..oculto\r\n.."},
        {"bare LF becomes CR LF", "uno\ndos\n", {}, "uno\r\ndos\r\n"},
        {"bare CR becomes CR LF", "uno\rdos", {}, "uno\r\ndos"},
        {"mixed line ends", "a\r\nb\nc\rd", {}, "a\r\nb\r\nc\r\nd"},
        {"a lone point cannot end the data", "fin\n.\nQUIT", {}, "fin\r\n..\r\nQUIT"},
        {"empty stays empty", "", {}, ""},
        {"2000 characters without blanks", longWord, {998, 998, 4}, {}},
        {"folded at the last blank, which stays", longWords, {995, 505}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QByteArray prepared = PrepareMessage(r.text);
        if (r.lengths.isEmpty()) {
            EXPECT_EQ(prepared, r.expected);
            continue;
        }
        QList<int> got;
        for (const QByteArray& l : prepared.split('\n')) got.append(int(l.endsWith('\r') ? l.size() - 1 : l.size()));
        EXPECT_EQ(got, r.lengths);
    }
    // A point that folding brings to the start of a line is doubled too.
    const QByteArray crafted = QByteArray(998, 'y') + ".\r\nMAIL FROM:<x@y.com>";
    EXPECT_EQ(PrepareMessage(crafted), QByteArray(998, 'y') + "\r\n..\r\nMAIL FROM:<x@y.com>");
}

TEST(MailComposition, AddressesAndDomains) {
    struct Row {
        const char* address;
        bool valid;
    } rows[] = {
        {"ana@ejemplo.com", true},
        {"ana@ejemplo.es", true},
        {"ana@EJEMPLO.CO.UK", true},
        {"ana@a.io", true},
        {"ana@192.168.1.20", true},
        {"ana@240.1.1.1", false},  // first part of a dotted address below 239
        {"ana@ejemplo.o", false},  // a letter of "COM" is no top-level domain
        {"ana@ejemplo.om", true},  // Oman
        {"ana@ejemplo.eu", true},  // top-level domains of every age, checked by their form
        {"ana@ajuntament.cat", true},
        {"ana@ejemplo.info", true},
        {"ana@correo.ejemplo.madrid", true},
        {"ana@mi-casa2.es", true},
        {"ana@ejemplo.example", true},
        {"ana@ejemplo.c0m", false},  // the top-level label is letters only
        {"ana@ejemplo.123", false},
        {"ana@-ejemplo.es", false},  // hyphens only inside a label
        {"ana@ejemplo-.es", false},
        {"ana@ejemplo..es", false},
        {"ana@ejemplo.es.", false},
        {"ana@mi_casa.es", false},
        {"ana@peña.es", false},
        {"ana@localhost", false},
        {"ana@@ejemplo.com", false},
        {"ana@b@ejemplo.com", false},
        {"ana.ejemplo.com", false},
        {"ana@ejemplo.com\r\nRCPT TO:<x@y.com>", false},
        {"ana@ejemplo.com> NOTIFY=NEVER", false},
        {"<ana@ejemplo.com>", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.address);
        EXPECT_EQ(IsValidEmailAddress(QString::fromUtf8(r.address)), r.valid);
    }
    EXPECT_TRUE(IsValidDomain(QStringLiteral("  velmora.es ")));
    EXPECT_FALSE(IsValidDomain(QStringLiteral("es")));
    EXPECT_TRUE(IsValidDomain(QString(63, QLatin1Char('a')) + QStringLiteral(".es")));
    EXPECT_FALSE(IsValidDomain(QString(64, QLatin1Char('a')) + QStringLiteral(".es")));
    EXPECT_TRUE(IsDottedAddress(QStringLiteral("10.0.0.254")));
    EXPECT_FALSE(IsDottedAddress(QStringLiteral("10.0.0.255")));
    EXPECT_FALSE(IsDottedAddress(QStringLiteral("10.0.0")));
}

TEST(MailComposition, TimeZoneTexts) {
    struct Row {
        int offset;
        const char* text;
    } rows[] = {{3600, "+0100"}, {-18000, "-0500"}, {19800, "+0530"}, {-1800, "-0030"}, {1800, "+0030"}, {0, "+0000"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.offset);
        EXPECT_EQ(TimeZoneText(r.offset), QLatin1String(r.text));
    }
}

TEST(MailComposition, DateAndBoundaryFromTheClock) {
    const QDateTime when(QDate(2024, 3, 9), QTime(17, 4, 5), QTimeZone(3600));
    EXPECT_EQ(DateText(when), QStringLiteral("Sat, 9 Mar 2024 17:04:05 +0100"));
    // 9 March 2024 is day 45360 (B130); 17:04:05 is 61445/86400 of a day: 71116898.148 -> 43D2862.
    EXPECT_EQ(Boundary(when), QStringLiteral("----_=_NextPart_000_0000B130.043D2862"));
}

TEST(MailComposition, ContentTypesByExtension) {
    struct Row {
        const char* file;
        const char* type;
    } rows[] = {
        {"/tmp/ErrLog_20240309.txt", "text/plain"},     {"foto.PNG", "image/png"},
        {"C:\\informes\\datos.pdf", "application/pdf"}, {"sin_extension", "application/octet-stream"},
        {"raro.zzqqxx", "application/octet-stream"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(GetContentType(QLatin1String(r.file), QStringLiteral("application/octet-stream")), QLatin1String(r.type));
    }
}

TEST(MailComposition, EmbeddedPicturesAreReferredToByContentId) {
    QString html = QStringLiteral("<p>Logo.png</p><img src=\"C:\\web\\logo.png\" alt=x><img src=foto.jpg>");
    QList<bool> embedded;
    EXPECT_TRUE(EmbedFiles(html, {QStringLiteral("logo.png"), QStringLiteral("foto.jpg"), QStringLiteral("otro.gif")}, &embedded));
    EXPECT_EQ(html, QStringLiteral("<p>Logo.png</p><img src=\"cid:logo.png\" alt=x><img src=cid:foto.jpg>"));
    EXPECT_EQ(embedded, (QList<bool>{true, true, false}));
    const QByteArray part = AttachmentPartHeader(QStringLiteral("B"), QStringLiteral("logo.png"), QStringLiteral("image/png"), true);
    EXPECT_TRUE(part.contains("Content-ID: <logo.png>\r\n"));
}

TEST(MailComposition, HeaderBlockOfAMessageWithAnAttachment) {
    MessageHeader h;
    h.from = QStringLiteral("ana@ejemplo.com");
    h.fromDisplayName = QStringLiteral("Ana");
    h.to = {QStringLiteral("informes@velmora.es"), QStringLiteral("b@ejemplo.com")};
    h.toNames = {QStringLiteral("informes@velmora.es"), QString()};
    h.subject = QStringLiteral("Prueba");
    h.now = QDateTime(QDate(2024, 3, 9), QTime(17, 4, 5), QTimeZone(3600));
    h.multipart = true;
    h.boundary = Boundary(h.now);
    h.priority = 1;
    h.priorityText = QStringLiteral("High");
    const QByteArray expected =
        "From: \"Ana\" <ana@ejemplo.com>\r\n"
        "To: \"informes@velmora.es\" <informes@velmora.es>, \r\n\t\"b@ejemplo.com\" <b@ejemplo.com>\r\n"
        "Subject: Prueba\r\n"
        "Date: Sat, 9 Mar 2024 17:04:05 +0100\r\n"
        "MIME-Version: 1.0\r\n"
        "X-Priority: 1\r\n"
        "X-MSMail-Priority: High\r\n"
        "Content-Type: multipart/mixed;\r\n"
        "\tboundary=\"----_=_NextPart_000_0000B130.043D2862\"\r\n"
        "\r\n"
        "This is a multi-part message in MIME format.\r\n"
        "\r\n"
        "------_=_NextPart_000_0000B130.043D2862\r\n"
        "Content-Type: text/plain;\r\n"
        "\tcharset=\"iso-8859-1\"\r\n"
        "Content-Transfer-Encoding: 7bit\r\n"
        "\r\n";
    EXPECT_EQ(Headers(h), expected);
}

TEST(MailComposition, InjectedTextStaysInsideItsHeader) {
    MessageHeader h;
    h.from = QStringLiteral("ana@ejemplo.com");
    h.fromDisplayName = QStringLiteral("Ana\r\nBcc: espia@otro.com");
    h.to = {QStringLiteral("b@ejemplo.com")};
    h.toNames = {QStringLiteral("B\"\r\nX-Inyectado: si")};
    h.subject = QStringLiteral("Hola\r\nBcc: espia@otro.com\n\r\n.\r\nRSET");
    h.replyTo = QStringLiteral("r@ejemplo.com\r\nX-Otro: 1");
    h.now = QDateTime(QDate(2024, 3, 9), QTime(17, 4, 5), QTimeZone(0));
    const QByteArray block = Headers(h);
    for (const QByteArray& line : lines(block)) {
        SCOPED_TRACE(line.constData());
        EXPECT_FALSE(line.startsWith("Bcc"));
        EXPECT_FALSE(line.startsWith("X-"));
        EXPECT_FALSE(line.startsWith("RSET"));
        EXPECT_FALSE(line.startsWith("."));
    }
    EXPECT_TRUE(block.contains("To: \"B\\\"X-Inyectado: si\" <b@ejemplo.com>\r\n"));
}
