#include "TextMetrics.h"

#include <algorithm>

// Advance widths of the metric-compatible free sans (Liberation Sans, whose widths are Arial's),
// in units of 2048 per em: printable ASCII, then U+00A0 to U+00FF, then the few typographic signs
// a household writes (euro sign, dashes, quotes, bullet, ellipsis). Italic shares the upright
// widths.
namespace {

constexpr int kEm = 2048;
constexpr int kAscent = 1854;
constexpr int kDescent = 434;
constexpr int kLineGap = 67;

constexpr unsigned short kRegular[] = {
    569,  569,  727,  1139, 1139, 1821, 1366, 391,  682,  682,  797,  1196, 569,  682,  569,  569,  1139, 1139, 1139, 1139, 1139, 1139,
    1139, 1139, 1139, 1139, 569,  569,  1196, 1196, 1196, 1139, 2079, 1366, 1366, 1479, 1479, 1366, 1251, 1593, 1479, 569,  1024, 1366,
    1139, 1706, 1479, 1593, 1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366, 1251, 569,  569,  569,  961,  1139, 682,  1139,
    1139, 1024, 1139, 1139, 569,  1139, 1139, 455,  455,  1024, 455,  1706, 1139, 1139, 1139, 1139, 682,  1024, 569,  1139, 1024, 1479,
    1024, 1024, 1024, 684,  532,  684,  1196, 569,  682,  1139, 1139, 1139, 1139, 532,  1139, 682,  1509, 758,  1139, 1196, 682,  1509,
    1131, 819,  1124, 682,  682,  682,  1180, 1100, 569,  682,  682,  748,  1139, 1708, 1708, 1708, 1251, 1366, 1366, 1366, 1366, 1366,
    1366, 2048, 1479, 1366, 1366, 1366, 1366, 569,  569,  569,  569,  1479, 1479, 1593, 1593, 1593, 1593, 1593, 1196, 1593, 1479, 1479,
    1479, 1479, 1366, 1366, 1251, 1139, 1139, 1139, 1139, 1139, 1139, 1821, 1024, 1139, 1139, 1139, 1139, 569,  569,  569,  569,  1139,
    1139, 1139, 1139, 1139, 1139, 1139, 1124, 1251, 1139, 1139, 1139, 1139, 1024, 1139, 1024,
};
constexpr unsigned short kBold[] = {
    569,  682,  971,  1139, 1139, 1821, 1479, 487,  682,  682,  797,  1196, 569,  682,  569,  569,  1139, 1139, 1139, 1139, 1139, 1139,
    1139, 1139, 1139, 1139, 682,  682,  1196, 1196, 1196, 1251, 1997, 1479, 1479, 1479, 1479, 1366, 1251, 1593, 1479, 569,  1139, 1479,
    1251, 1706, 1479, 1593, 1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366, 1251, 682,  569,  682,  1196, 1139, 682,  1139,
    1251, 1139, 1251, 1139, 682,  1251, 1251, 569,  569,  1139, 569,  1821, 1251, 1251, 1251, 1251, 797,  1139, 682,  1251, 1139, 1593,
    1139, 1139, 1024, 797,  573,  797,  1196, 569,  682,  1139, 1139, 1139, 1139, 573,  1139, 682,  1509, 758,  1139, 1196, 682,  1509,
    1131, 819,  1124, 682,  682,  682,  1180, 1139, 569,  682,  682,  748,  1139, 1708, 1708, 1708, 1251, 1479, 1479, 1479, 1479, 1479,
    1479, 2048, 1479, 1366, 1366, 1366, 1366, 569,  569,  569,  569,  1479, 1479, 1593, 1593, 1593, 1593, 1593, 1196, 1593, 1479, 1479,
    1479, 1479, 1366, 1366, 1251, 1139, 1139, 1139, 1139, 1139, 1139, 1821, 1139, 1139, 1139, 1139, 1139, 569,  569,  569,  569,  1251,
    1251, 1251, 1251, 1251, 1251, 1251, 1124, 1251, 1251, 1251, 1251, 1251, 1139, 1251, 1139,
};
constexpr char32_t kExtraCodes[] = {0x20AC, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026};
constexpr unsigned short kExtraRegular[] = {1139, 1139, 2048, 455, 455, 455, 682, 682, 682, 717, 2048};
constexpr unsigned short kExtraBold[] = {1139, 1139, 2048, 569, 569, 569, 1024, 1024, 1024, 717, 2048};

int advance(char32_t c, bool bold) {
    const unsigned short* table = bold ? kBold : kRegular;
    if (c >= 0x20 && c <= 0x7E) return table[c - 0x20];
    if (c >= 0xA0 && c <= 0xFF) return table[95 + (c - 0xA0)];
    const auto* end = std::end(kExtraCodes);
    const auto* it = std::find(std::begin(kExtraCodes), end, c);
    if (it != end) return (bold ? kExtraBold : kExtraRegular)[it - std::begin(kExtraCodes)];
    if (c == U'\t') return table[0] * 4;
    if (c < 0x20) return 0;
    // Anything else: the width of a capital letter, enough to keep it inside its box.
    return table['N' - 0x20];
}

double unitsToTwips(qint64 units, const ReportFont& font) { return double(units) * font.size * TextMetrics::TwipsPerPoint / kEm; }

// A no-break space joins its neighbours, so it is not a place to break.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

namespace TextMetrics {

namespace {

// The advances of a text, in font units, read straight from its UTF-16 (no copy of the text).
qint64 unitsOf(QStringView text, bool bold) {
    qint64 units = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            units += advance(QChar::surrogateToUcs4(ch, text[i + 1]), bold);
            ++i;
        } else {
            units += advance(ch.unicode(), bold);
        }
    }
    return units;
}

}  // namespace

double Width(const QString& text, const ReportFont& font) { return unitsToTwips(unitsOf(text, font.bold), font); }

double LineHeight(const ReportFont& font) { return unitsToTwips(kAscent + kDescent + kLineGap, font); }

double Ascent(const ReportFont& font) { return unitsToTwips(kAscent, font); }

QString Cut(const QString& text, const ReportFont& font, double width) {
    qint64 units = 0;
    const qint64 limit = qint64(width * kEm / (font.size * TwipsPerPoint) + 1e-6);
    int i = 0;
    while (i < text.size()) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        units += advance(c, font.bold);
        if (units > limit) break;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

QStringList Wrap(const QString& text, const ReportFont& font, double width) {
    QStringList lines;
    auto flush = [&lines](QString line) {
        while (!line.isEmpty() && isBlank(line.back())) line.chop(1);
        lines << line;
    };
    // Most texts are one line that fits: that line, without its trailing blanks.
    const bool breaks = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!breaks && Width(text, font) <= width + 1e-6) {
        flush(text);
        return lines;
    }
    QString normalized = text;
    if (breaks) normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The line's width is kept as the sum of its advances, as Width would find it.
    auto fits = [&font, width](qint64 units) { return unitsToTwips(units, font) <= width + 1e-6; };
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        QString line;
        qint64 lineUnits = 0;
        const int n = int(paragraph.size());
        int i = 0;
        while (i < n) {
            // The next word and the blanks that follow it.
            int end = i;
            while (end < n && !isBlank(paragraph.at(end))) ++end;
            int after = end;
            while (after < n && isBlank(paragraph.at(after))) ++after;
            const QStringView word = QStringView(paragraph).mid(i, end - i);
            const QStringView blanks = QStringView(paragraph).mid(end, after - end);
            const qint64 wordUnits = unitsOf(word, font.bold);
            if (fits(lineUnits + wordUnits)) {
                line += word;
                line += blanks;
                lineUnits += wordUnits + unitsOf(blanks, font.bold);
            } else if (!line.isEmpty()) {
                flush(line);  // the word opens the next line
                line.clear();
                lineUnits = 0;
                continue;
            } else {
                // A word wider than the whole line is cut between characters.
                QString rest = word.toString();
                for (;;) {
                    QString piece = Cut(rest, font, width);
                    if (piece.isEmpty()) piece = rest.left(rest.at(0).isHighSurrogate() ? 2 : 1);
                    rest.remove(0, piece.size());
                    if (rest.isEmpty()) {
                        line = piece + blanks.toString();
                        lineUnits = unitsOf(line, font.bold);
                        break;
                    }
                    lines << piece;
                }
            }
            i = after;
        }
        flush(line);
    }
    return lines;
}

}  // namespace TextMetrics
