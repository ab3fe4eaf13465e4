#pragma once
// The text rules of the mail client, as pure functions: the bytes of a text and its charset, base64
// and uuencode, the header words for non-ASCII text, the preparation of the message body for the
// SMTP data phase, the address and domain checks, content types by file name, the Date header with
// its time-zone text, the MIME boundary and the header block. Nothing here touches the network.
//
// What these functions promise (the mail client relies on it to keep injected text out of the
// headers and the SMTP commands):
// - a header value never carries a control character: line breaks and other control characters
//   are removed before quoting or encoding, and quotes inside a quoted value are escaped;
// - the prepared body has CR LF line ends only, no line above 998 characters (the transparency
//   point aside), and every line that begins with "." carries a second one, so no line of it can
//   end the data phase;
// - texts become ISO-8859-1 bytes when every character fits, else UTF-8, and the charset named in
//   the mail says which.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace MailComposition {

// ---- Bytes and charsets
// True when every character of the text has an ISO-8859-1 byte.
bool FitsLatin1(const QString& text);
// The text's bytes: ISO-8859-1 when it fits, else UTF-8.
QByteArray Bytes(const QString& text);
// The charset of those bytes as a header word names it: "ISO-8859-1" or "UTF-8".
QByteArray HeaderCharset(const QString& text);
// The same in lower case, as a Content-Type parameter names it: "iso-8859-1" or "utf-8".
QByteArray BodyCharset(const QString& text);

// ---- Base64 and uuencode
// Base64 of bytes in lines of 76 characters, each ended by CR LF; "" for no bytes.
QByteArray Base64(const QByteArray& bytes);
// Base64 of a text's bytes (see Bytes), ending in CR LF; "" for an empty text.
QString Base64Text(const QString& text);
// Decodes groups of four base64 characters; "=" ends a group, any other character outside the
// alphabet ends the decoding and what was decoded so far is returned. Bytes come back as
// ISO-8859-1 characters.
QString DecodeBase64String(const QString& str2Decode);
// One uuencoded line of at most 45 bytes in the standard form: the length character, then four
// characters for every group of three bytes (the last group filled with zero bytes), with the
// value 0 written as the grave accent. More than 45 bytes gives "".
QByteArray UuencodeLine(const QByteArray& bytes);

// ---- Header values
// Removes every control character (line breaks and tabs included).
QString StripControlCharacters(const QString& text);
bool HasControlCharacters(const QString& text);
// A header value: plain (in double quotes when `quote`, with \ and " escaped) when all its bytes
// are below 127, else the shorter of the quoted-printable and base64 encoded-word forms (base64 on
// a tie), folded with CR LF and a tab between the words. Control characters are removed first.
QByteArray EncodeHeaderText(const QString& value, bool quote);

// ---- Message body
// Prepares message bytes for the data phase: line ends become CR LF, lines longer than 998
// characters are folded at their last blank within the first 998 (or after 998 when there is
// none; in UTF-8 text never inside a character), and a line that begins with "." gets a second
// one. Empty stays empty.
QByteArray PrepareMessage(const QByteArray& text, bool utf8 = false);
// True when any byte is above 126 (the body then travels as 8bit).
bool HasEightBit(const QByteArray& bytes);

// ---- Addresses and domains
// Exactly one "@", no control character, no blank, "<" or ">", and a domain that passes
// IsValidDomain. The part before the "@" is not examined further.
bool IsValidEmailAddress(const QString& address);
// A dotted address, or at least two labels separated by "." (each of letters, digits and inner
// hyphens, at most 63 characters), the last of two or more letters. Case does not matter; blanks
// around the text are ignored.
bool IsValidDomain(const QString& domain);
// Four numeric parts separated by "."; the first below 239, the others below 255.
bool IsDottedAddress(const QString& text);
// True when an address may stand between "<" and ">" in a header or an SMTP command.
bool IsSafeAddress(const QString& address);

// ---- Content types, dates, boundary
// The MIME type of a file by the extension of its name; strDefault for a name without a point, an
// unknown extension or any failure.
QString GetContentType(const QString& strFile, const QString& strDefault = QString());
// "+hhmm"/"-hhmm" for an offset from UTC in seconds (east positive): 3600 gives "+0100",
// -18000 "-0500", 19800 "+0530", -1800 "-0030".
QString TimeZoneText(int offsetFromUtcSeconds);
// The Date header value: "Sat, 9 Mar 2024 17:04:05 +0100" (English names, 24-hour clock).
QString DateText(const QDateTime& when);
// "----_=_NextPart_000_" + 8 hex digits of the day serial (days from 30 December 1899) + "." +
// 8 hex digits of the time of day as a fraction of a day times 10^8, rounded. Upper-case digits.
QString Boundary(const QDateTime& when);

// Rewrites, inside the tags of an HTML text, every attribute value that names one of the files
// (by file name, ignoring case) to "cid:" + file name, and flags those files as embedded.
// `embedded` gets one flag per file name. Returns true when any file was embedded.
bool EmbedFiles(QString& html, const QStringList& fileNames, QList<bool>* embedded);

// ---- The header block of one message
struct MessageHeader {
    QString from;
    QString fromDisplayName;
    QStringList to, toNames;  // names padded or cut to the addresses
    QStringList cc, ccNames;
    QString subject;
    QString replyTo;
    QDateTime now;
    bool mime = true;  // EncodeType 0
    int priority = 3;
    QString priorityText = QStringLiteral("Normal");
    bool receipt = false;
    bool multipart = false;
    bool related = false;  // an embedded file was found
    QString boundary;
    bool html = false;
    QString contentBase;
    QByteArray bodyCharset = "iso-8859-1";
    bool eightBit = false;
};
// The sender as the From line writes it: the encoded display name, or the address in quotes.
QByteArray SenderText(const QString& from, const QString& displayName);
// Every header line up to the end of the body part's own header lines and the empty line that
// follows them; every line ends in CR LF.
QByteArray Headers(const MessageHeader& h);
// The header lines of one attachment part of a MIME message, up to its empty line.
QByteArray AttachmentPartHeader(const QString& boundary, const QString& fileName, const QString& contentType, bool embeddedInRelated);

}  // namespace MailComposition
