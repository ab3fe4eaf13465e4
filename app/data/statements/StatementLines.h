#pragma once
// StatementLines: the text of a bank statement file as numbered lines. Statement files are
// single-byte text in the Windows-1252 code page, unless the whole file is valid UTF-8 holding
// multi-byte sequences (as banks' web exports now often are): that file is read as UTF-8, without
// its byte order mark. They come with CR LF, CR or LF line ends
// (a file saved on Linux uses LF), so a line ends at any of the three. Blank lines are left out,
// but every line keeps the number it has in the file, so messages can name it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

class QIODevice;

namespace StatementLines {

// Bank statements are small; anything larger than this is not one.
constexpr qint64 MaxFileBytes = 50LL * 1024 * 1024;
// The longest line a statement format needs is well under this.
constexpr int MaxLineLength = 4096;

struct Line {
    int number = 0;   // 1-based, as an editor counts the lines of the file
    QString text;     // without its line end
};

// Windows-1252 bytes as text. The five bytes the code page leaves undefined become the control
// characters of the same value, as the system conversion does.
QString fromWindows1252(QByteArrayView bytes);

struct Result {
    QVector<Line> lines;   // the lines that are not blank, in file order
    int tooLongLine = 0;   // number of the first line longer than the limit (0: none)
};

// Splits the bytes at CR LF, CR or LF and decodes each line (UTF-8 or Windows-1252, above). A
// line made only of blanks, tabs, vertical tabs or form feeds is blank. Stops at the first line longer than `maxLength` bytes.
Result split(QByteArrayView bytes, int maxLength = MaxLineLength);

enum class ReadStatus { Ok, TooLarge, Failed };
// Reads the whole device into `out`. A device that holds (or turns out to hold) more than
// `maxBytes` is refused; a device that fails part-way gives Failed.
ReadStatus readAll(QIODevice& device, QByteArray& out, qint64 maxBytes = MaxFileBytes);

}  // namespace StatementLines

Q_DECLARE_TYPEINFO(StatementLines::Line, Q_RELOCATABLE_TYPE);
