#pragma once
// The reading of a mail server's replies, for the mail client: the bytes its socket delivers, cut
// into whole lines; in SMTP the lines of one reply ("250-..." up to "250 ...") joined into one,
// which counts once; in POP3 every line on its own.
//
// Bounded: a line holds at most 64 KB, and a reply at most 1000 lines and 64 KB in all. A server
// that sends more (a line that does not end, continuation lines without end) is not answering: what
// it sent comes out as a reply too long, a failure whatever its code, and its lines are dropped, so
// an endless reply cannot fill memory.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class SmtpReplyReader {
public:
    struct Reply {
        // The reply, its lines joined by CR LF without the last line end; for a reply too long,
        // the failure's text with the start of what came.
        QString text;
        bool tooLong = false;
    };

    // What the socket delivered.
    void Append(const QByteArray& bytes);
    // The next whole reply (`pop3`: the next line) of what has arrived, or a reply past the
    // bounds; nothing while no line has ended.
    std::optional<Reply> Next(bool pop3);
    // Once the whole lines are read: a line without end that has grown past the bound, taken out
    // as a reply too long.
    std::optional<Reply> Overlong();
    // Forgets everything that arrived and the lines of an unfinished reply.
    void Clear();

private:
    Reply tooLong(const QByteArray& start);

    QByteArray m_buffer;
    QStringList m_lines;    // the lines of the reply under way
    qsizetype m_bytes = 0;  // their bytes
};
