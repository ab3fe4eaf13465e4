#include "SmtpReplyReader.h"

namespace {

// The most one reply may hold, in the bytes of one line, in lines, and in the bytes of all its
// lines.
constexpr qsizetype kMaxLineBytes = 64 * 1024;
constexpr qsizetype kMaxReplyLines = 1000;
constexpr qsizetype kMaxReplyBytes = 64 * 1024;
// What a reply too long shows of itself.
constexpr qsizetype kShownBytes = 200;

const QString kReplyTooLong = QStringLiteral("Reply too long (over 64 KB or 1000 lines), not accepted: ");

}  // namespace

void SmtpReplyReader::Append(const QByteArray& bytes) { m_buffer += bytes; }

void SmtpReplyReader::Clear() {
    m_buffer.clear();
    m_lines.clear();
    m_bytes = 0;
}

SmtpReplyReader::Reply SmtpReplyReader::tooLong(const QByteArray& start) {
    m_lines.clear();
    m_bytes = 0;
    return {kReplyTooLong + QString::fromLatin1(start.left(kShownBytes)), true};
}

std::optional<SmtpReplyReader::Reply> SmtpReplyReader::Next(bool pop3) {
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray raw = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (raw.endsWith('\r')) raw.chop(1);
        if (raw.size() > kMaxLineBytes) return tooLong(raw);
        const QString line = QString::fromLatin1(raw);
        if (pop3) return Reply{line};
        m_lines.append(line);
        m_bytes += raw.size();
        // "250-..." announces more lines of the same reply.
        if (line.size() >= 4 && line[3] == QLatin1Char('-')) {
            if (m_lines.size() > kMaxReplyLines || m_bytes > kMaxReplyBytes) return tooLong(m_lines.first().toLatin1());
            continue;
        }
        const QString reply = m_lines.join(QStringLiteral("\r\n"));
        m_lines.clear();
        m_bytes = 0;
        return Reply{reply};
    }
    return std::nullopt;
}

std::optional<SmtpReplyReader::Reply> SmtpReplyReader::Overlong() {
    if (m_buffer.size() <= kMaxLineBytes) return std::nullopt;
    const QByteArray text = m_buffer;
    m_buffer.clear();
    return tooLong(text);
}
