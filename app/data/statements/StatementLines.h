#pragma once
// StatementLines: the text of a bank statement file as numbered lines. Statement files are
// single-byte text in the Windows-1252 code page, unless the whole file is valid UTF-8 holding
// multi-byte sequences (as banks' web exports now often are): that file is read as UTF-8, without
// its byte order mark. They come with CR LF, CR or LF line ends
// (a file saved on Linux uses LF), so a line ends at any of the three. Blank lines are left out,
// but every line keeps the number it has in the file, so messages can name it.
//
// A statement can hold hundreds of thousands of lines: they are kept as places in the file's
// bytes and decoded when a reader asks for one, into a string the reader may reuse line after
// line, so reading a file does not make a string of every line first.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

namespace StatementLines {

// Bank statements are small; anything larger than this is not one (the file is read through
// RegularFile, with this as its cap).
constexpr qint64 MaxFileBytes = 50LL * 1024 * 1024;
// The longest line a statement format needs is well under this.
constexpr int MaxLineLength = 4096;

struct Line {
    int number = 0;       // 1-based, as an editor counts the lines of the file
    qsizetype start = 0;  // where its bytes start in the file, without its line end
    qsizetype size = 0;   // how many bytes it has
};

// Windows-1252 bytes as text. The five bytes the code page leaves undefined become the control
// characters of the same value, as the system conversion does.
QString fromWindows1252(QByteArrayView bytes);

enum class Encoding { Ascii, Utf8, Windows1252 };

struct Result {
    QVector<Line> lines;  // the lines that are not blank, in file order
    int tooLongLine = 0;  // number of the first line longer than the limit (0: none)
    QByteArray bytes;     // the file, which the lines point into
    Encoding encoding = Encoding::Ascii;

    // The text of a line (UTF-8 or Windows-1252, above), without its line end.
    QString text(const Line& line) const;
    QString text(qsizetype index) const { return text(lines[index]); }
    // The same, written into `into`, whose room is reused from one line to the next.
    void text(const Line& line, QString& into) const;
};

// Splits the bytes at CR LF, CR or LF and tells how the lines are to be decoded. A line made only
// of blanks, tabs, vertical tabs or form feeds is blank. Stops at the first line longer than
// `maxLength` bytes.
Result split(const QByteArray& bytes, int maxLength = MaxLineLength);

}  // namespace StatementLines

Q_DECLARE_TYPEINFO(StatementLines::Line, Q_RELOCATABLE_TYPE);
