#include "StatementLines.h"

#include <QtAlgorithms>
#include <QtEndian>

#include <cstring>

namespace StatementLines {

namespace {
// 0x80..0x9F of Windows-1252; the rest of the code page is ISO 8859-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// True when the bytes hold at least one multi-byte sequence and every sequence is well-formed
// UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isMultiByteUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    bool multi = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 2;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;  // no overlong form
            if (c == 0xED) hi = 0x9F;  // no surrogate
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        } else if (c < 0xC2 || c > 0xDF) {
            return false;
        }
        if (n - i < len || p[i + 1] < lo || p[i + 1] > hi) return false;
        for (int k = 2; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += len;
        multi = true;
    }
    return multi;
}

// True when no byte has its high bit set, eight bytes at a time.
bool isAscii(QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype n = bytes.size();
    quint64 any = 0;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
    return (any & 0x8080808080808080ULL) == 0;
}

// Single-byte text as UTF-16, into `out` (its room reused): through the fast Latin-1 conversion,
// then, for Windows-1252, the characters of 0x80..0x9F, rare in a statement, put right (the rest
// of that code page is ISO 8859-1).
void widen(QByteArrayView bytes, QString& out, bool windows1252) {
    out.truncate(0);
    out.append(QLatin1String(bytes.data(), bytes.size()));
    if (!windows1252) return;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    QChar* to = nullptr;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = in[i];
        if (b < 0x80 || b >= 0xA0) continue;
        if (!to) to = out.data();
        to[i] = QChar(kHigh[b - 0x80]);
    }
}

// Where the line that starts at `from` ends: the first CR or LF, eight bytes at a time (a
// statement line runs to some eighty bytes), or `size`.
qsizetype lineEnd(const char* data, qsizetype from, qsizetype size) {
    constexpr quint64 ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    qsizetype i = from;
    for (; size - i >= 8; i += 8) {
        // Read so that the first byte of the file is the lowest, on any machine.
        const quint64 word = qFromLittleEndian<quint64>(data + i);
        const quint64 cr = word ^ (ones * '\r'), lf = word ^ (ones * '\n');
        // A byte of `cr` or `lf` is zero where the word holds that line end.
        const quint64 found = ((cr - ones) & ~cr & highs) | ((lf - ones) & ~lf & highs);
        if (found) return i + qCountTrailingZeroBits(found) / 8;
    }
    while (i < size && data[i] != '\r' && data[i] != '\n') ++i;
    return i;
}

bool isBlank(QByteArrayView line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\v' && c != '\f') return false;
    return true;
}
}  // namespace

QString fromWindows1252(QByteArrayView bytes) {
    QString text;
    widen(bytes, text, true);
    return text;
}

QString Result::text(const Line& line) const {
    QString out;
    text(line, out);
    return out;
}

void Result::text(const Line& line, QString& into) const {
    const QByteArrayView view(bytes.constData() + line.start, line.size);
    if (encoding == Encoding::Utf8) into = QString::fromUtf8(view);
    else widen(view, into, encoding == Encoding::Windows1252);
}

Result split(const QByteArray& bytes, int maxLength) {
    Result result;
    result.bytes = bytes;
    result.lines.reserve(bytes.size() / 64 + 1);  // statement lines run to about 80 bytes
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    // Plain ASCII, the usual statement, reads the same in both code pages.
    result.encoding = isAscii(bytes) ? Encoding::Ascii : isMultiByteUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
    // A UTF-8 byte order mark is no text.
    qsizetype start = result.encoding == Encoding::Utf8 && bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    int number = 1;
    while (start < size) {
        qsizetype end = lineEnd(data, start, size);
        const QByteArrayView line(data + start, end - start);
        if (line.size() > maxLength) {
            result.tooLongLine = number;
            return result;
        }
        if (!isBlank(line)) result.lines.append(Line{number, start, end - start});
        // CR LF is one line end; a lone CR or a lone LF is one too.
        if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ++end;
        start = end + 1;
        ++number;
    }
    return result;
}

}  // namespace StatementLines
