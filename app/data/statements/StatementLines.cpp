#include "StatementLines.h"

#include <QIODevice>

namespace StatementLines {

namespace {
// 0x80..0x9F of Windows-1252; the rest of the code page is ISO 8859-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isBlank(QByteArrayView line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\v' && c != '\f') return false;
    return true;
}
}  // namespace

QString fromWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

Result split(QByteArrayView bytes, int maxLength) {
    Result result;
    result.lines.reserve(bytes.size() / 64 + 1);   // statement lines run to about 80 bytes
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    int number = 1;
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
        const QByteArrayView line(data + start, end - start);
        if (line.size() > maxLength) {
            result.tooLongLine = number;
            return result;
        }
        if (!isBlank(line)) result.lines.append(Line{number, fromWindows1252(line)});
        // CR LF is one line end; a lone CR or a lone LF is one too.
        if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ++end;
        start = end + 1;
        ++number;
    }
    return result;
}

ReadStatus readAll(QIODevice& device, QByteArray& out, qint64 maxBytes) {
    out.clear();
    if (!device.isSequential()) {
        if (device.size() > maxBytes) return ReadStatus::TooLarge;
        out.reserve(device.size());
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n < 0) return ReadStatus::Failed;
        if (n == 0) break;
        if (out.size() + n > maxBytes) {
            out.clear();
            return ReadStatus::TooLarge;
        }
        out.append(buffer, n);
    }
    return ReadStatus::Ok;
}

}  // namespace StatementLines
