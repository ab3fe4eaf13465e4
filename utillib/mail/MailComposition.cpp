/*
 * Builds the text of an outgoing mail as bytes: header lines, encoded words for non-ASCII header
 * text, the body with long lines folded and leading dots doubled, attachment data in base64 or
 * uuencode, and MIME part headers. Text that fits Latin-1 goes out as ISO-8859-1 and anything else
 * as UTF-8. Bytes and the two charset functions make the same choice, so the bytes and the
 * declared charset agree. Header values pass StripControlCharacters first.
 */
#include "MailComposition.h"

#include <QMimeDatabase>

namespace MailComposition {

namespace {

const QByteArray kCrLf("\r\n");
// A character's index in this string is its 6-bit value. The trailing "=" sits at 64, but
// DecodeBase64String stops on it before any lookup.
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// A label of a host name: 1 to 63 letters, digits and hyphens, not starting or ending with a hyphen.
bool isHostLabel(const QString& label) {
    if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-'))) return false;
    // The unicode() < 128 test matters because isLetterOrNumber also accepts non-ASCII letters.
    // "mail-1" passes; "-mail" and "mail_1" do not.
    for (QChar c : label)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('-')))) return false;
    return true;
}

// A value in double quotes, with the quote and the backslash escaped.
QByteArray quoted(const QByteArray& value) {
    QByteArray out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Printable ASCII from 33 to 126 except "=", "?" and "_", which inside a Q-encoded word mark an
// escape, the end of the word and a space.
bool copiedInQuotedPrintable(unsigned char c) { return (c >= 33 && c <= 60) || c == 62 || (c >= 64 && c <= 94) || (c >= 96 && c <= 126); }

// The text split into whole characters (surrogate pairs kept together), each as its bytes.
QList<QByteArray> characterBytes(const QString& text, bool latin1) {
    QList<QByteArray> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        // A high surrogate followed by a low one is one character, so its UTF-8 bytes stay in one
        // entry; an unpaired surrogate is taken alone.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) n = 2;
        const QString ch = text.mid(i, n);
        out.append(latin1 ? ch.toLatin1() : ch.toUtf8());
        i += n - 1;
    }
    return out;
}

QByteArray quotedPrintableWords(const QList<QByteArray>& chars, const QByteArray& charset) {
    const QByteArray open = "=?" + charset + "?Q?";
    QByteArray out, word;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        for (char b : chars[i]) {
            const auto c = static_cast<unsigned char>(b);
            if (c == ' ') word += '_';
            else if (copiedInQuotedPrintable(c)) word += b;
            else word += '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        }
        // The word is closed only after a whole character is added, so no character is split. A
        // word holds at most 53 bytes plus one character's encoding, which is 12 bytes for a
        // four-byte UTF-8 character. "é" in ISO-8859-1 adds "=E9".
        if (word.size() >= 54) {
            out += open + word + "?=";
            word.clear();
            if (i + 1 < chars.size()) out += "\r\n\t";
        }
    }
    // The last word; an empty one only when nothing else was written.
    if (!word.isEmpty() || out.isEmpty()) out += open + word + "?=";
    return out;
}

QByteArray base64Words(const QList<QByteArray>& chars, const QByteArray& charset) {
    const QByteArray open = "=?" + charset + "?B?";
    QByteArray out, piece;
    auto close = [&] {
        if (!out.isEmpty()) out += "\r\n\t";
        // A full 42-byte piece, a multiple of 3, gives 56 characters and no padding. A shorter
        // piece, cut before a multi-byte character or at the end, may end in "=".
        out += open + piece.toBase64() + "?=";
        piece.clear();
    };
    for (const QByteArray& ch : chars) {
        // Pieces of 42 bytes, never splitting a character between two words.
        if (!piece.isEmpty() && piece.size() + ch.size() > 42) close();
        piece += ch;
    }
    if (!piece.isEmpty() || out.isEmpty()) close();
    return out;
}

// Cuts one line (without its line end) into pieces of at most 998 bytes.
QList<QByteArray> foldLine(QByteArray rest, bool utf8) {
    QList<QByteArray> pieces;
    while (rest.size() >= 999) {
        // lastIndexOf searches back from index 997, so a cut just after a blank leaves a piece of
        // at most 998 bytes. With the last such blank at index 500, the piece is bytes 0 to 500.
        qsizetype cut = rest.lastIndexOf(' ', 997);
        if (cut >= 0) {
            ++cut;  // the blank stays at the end of the piece
        } else {
            // The hard cut then moves back while the byte at the cut is a continuation byte
            // (10xxxxxx), so a sequence straddling it starts the next piece. If that runs back to
            // 0, 998 is used after all.
            cut = 998;
            // Never cut inside a UTF-8 sequence.
            while (utf8 && cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
            if (cut == 0) cut = 998;
        }
        pieces.append(rest.left(cut));
        rest = rest.mid(cut);
    }
    pieces.append(rest);
    return pieces;
}

QByteArray addressList(const QStringList& addresses, const QStringList& names) {
    QByteArray out;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        if (i > 0) out += ",\x20\r\n\t";
        const QString name = i < names.size() ? StripControlCharacters(names[i]).trimmed() : QString();
        const QString address = StripControlCharacters(addresses[i]);
        out += name.isEmpty() ? quoted(Bytes(address.trimmed())) : EncodeHeaderText(name, true);
        out += " <" + Bytes(address) + ">";
    }
    return out;
}

}  // namespace

// ---- Bytes and charsets

bool FitsLatin1(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

QByteArray Bytes(const QString& text) { return FitsLatin1(text) ? text.toLatin1() : text.toUtf8(); }
QByteArray HeaderCharset(const QString& text) { return FitsLatin1(text) ? "ISO-8859-1" : "UTF-8"; }
QByteArray BodyCharset(const QString& text) { return FitsLatin1(text) ? "iso-8859-1" : "utf-8"; }

// ---- Base64 and uuencode

QByteArray Base64(const QByteArray& bytes) {
    // Each output line holds at most 76 characters and ends in CRLF, the last included; 57 input
    // bytes give exactly one line. Empty input gives empty output.
    const QByteArray plain = bytes.toBase64();
    QByteArray out;
    out.reserve(plain.size() + plain.size() / 38 + 2);
    for (qsizetype i = 0; i < plain.size(); i += 76) out += plain.mid(i, 76) + kCrLf;
    return out;
}

QString Base64Text(const QString& text) {
    if (text.isEmpty()) return QString();
    return QString::fromLatin1(Base64(Bytes(text)));
}

QString DecodeBase64String(const QString& str2Decode) {
    QByteArray out;
    for (qsizetype i = 0; i < str2Decode.size(); i += 4) {
        int values[4];
        int n = 0;
        bool end = false;
        // Characters are read in groups of four. "=" ends the current group, while any character
        // outside the alphabet, line ends and blanks included, ends the whole decoding after its
        // group's bytes.
        for (qsizetype k = i; k < i + 4 && k < str2Decode.size(); ++k) {
            const QChar c = str2Decode[k];
            if (c == QLatin1Char('=')) break;
            // Code 0 is excluded because strchr would find the string's terminating zero.
            const char* p = c.unicode() < 128 && c.unicode() > 0 ? strchr(kBase64Alphabet, char(c.unicode())) : nullptr;
            if (!p) {
                end = true;
                break;
            }
            values[n++] = int(p - kBase64Alphabet);
        }
        // Two values give one byte, three give two and four give three; a single value gives none.
        // "TWE=" gives 19, 22 and 4, hence bytes 77 and 97: "Ma".
        if (n >= 2) out += char((values[0] << 2) | (values[1] >> 4));
        if (n >= 3) out += char(((values[1] & 0x0F) << 4) | (values[2] >> 2));
        if (n >= 4) out += char(((values[2] & 0x03) << 6) | values[3]);
        if (end) break;
    }
    return QString::fromLatin1(out);
}

QByteArray UuencodeLine(const QByteArray& bytes) {
    if (bytes.size() > 45) return QByteArray();
    // Zero is written as "`" instead of a space, so no line holds blanks. Values 1 to 63 become
    // characters 33 to 95.
    auto enc = [](int v) { return v == 0 ? '`' : char(32 + v); };
    QByteArray out;
    out += enc(int(bytes.size()));
    // Three bytes make four characters, and a short last group is padded with zero bytes. "Cat"
    // (0x43 0x61 0x74) gives length "#", then values 16, 54, 5 and 52, so the line is "#0V%T".
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const auto b2 = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        out += enc(b0 >> 2);
        out += enc(((b0 & 0x03) << 4) | (b1 >> 4));
        out += enc(((b1 & 0x0F) << 2) | (b2 >> 6));
        out += enc(b2 & 0x3F);
    }
    return out;
}

// ---- Header values

QString StripControlCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Drops code units below 0x20, DEL and any other control character, such as 0x80 to 0x9F.
    // "a\r\nb" becomes "ab", so a value cannot start a new header line.
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control) out += c;
    return out;
}

bool HasControlCharacters(const QString& text) { return StripControlCharacters(text).size() != text.size(); }

QByteArray EncodeHeaderText(const QString& value, bool quote) {
    const QString clean = StripControlCharacters(value);
    const QByteArray bytes = Bytes(clean);
    // Text with no byte above 126 is written as it is, in quotes when asked.
    if (!HasEightBit(bytes)) return quote ? quoted(bytes) : bytes;
    const bool latin1 = FitsLatin1(clean);
    const QByteArray charset = HeaderCharset(clean);
    const QList<QByteArray> chars = characterBytes(clean, latin1);
    const QByteArray q = quotedPrintableWords(chars, charset);
    const QByteArray b = base64Words(chars, charset);
    // Both encodings are built and the shorter one is kept; on a tie, base64 wins.
    return q.size() < b.size() ? q : b;
}

// ---- Message body

QByteArray PrepareMessage(const QByteArray& text, bool utf8) {
    if (text.isEmpty()) return QByteArray();
    QByteArray normal = text;
    // CRLF is folded first, then lone CRs, so each break becomes one LF before the split.
    normal.replace("\r\n", "\n");
    normal.replace('\r', '\n');
    QByteArray out;
    out.reserve(normal.size() + normal.size() / 40 + 16);
    bool first = true;
    for (const QByteArray& line : normal.split('\n')) {
        for (QByteArray piece : foldLine(line, utf8)) {
            // Pieces are joined by CRLF, with none after the last. A piece starting with "." gets
            // a second one, so "a\n.b" becomes "a\r\n..b".
            if (!first) out += kCrLf;
            first = false;
            if (piece.startsWith('.')) piece.prepend('.');
            out += piece;
        }
    }
    return out;
}

bool HasEightBit(const QByteArray& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) > 126) return true;
    return false;
}

// ---- Addresses and domains

bool IsDottedAddress(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return false;
    for (qsizetype i = 0; i < 4; ++i) {
        bool ok = false;
        const QString part = parts[i].trimmed();
        const int v = part.toInt(&ok);
        if (!ok || part.isEmpty() || v < 0 || v >= (i == 0 ? 239 : 255)) return false;
    }
    return true;
}

bool IsValidDomain(const QString& domain) {
    const QString d = domain.trimmed();
    if (IsDottedAddress(d)) return true;
    // Checked by the form of its labels, not against a list: new top-level domains (".eu", ".cat",
    // ".info" and many more) keep appearing.
    const QStringList labels = d.split(QLatin1Char('.'));
    if (labels.size() < 2 || d.size() > 253) return false;
    for (const QString& label : labels)
        if (!isHostLabel(label)) return false;
    const QString& top = labels.last();
    // The last label needs two or more characters, all letters. "mail.example.com" passes;
    // "localhost" and "example.c0m" do not.
    if (top.size() < 2) return false;
    for (QChar c : top)
        if (!c.isLetter()) return false;
    return true;
}

bool IsSafeAddress(const QString& address) {
    // Blanks, control characters and angle brackets are refused because the address is written
    // between "<" and ">" in a header.
    for (QChar c : address)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>')) return false;
    return !HasControlCharacters(address);
}

bool IsValidEmailAddress(const QString& address) {
    if (address.count(QLatin1Char('@')) != 1 || !IsSafeAddress(address)) return false;
    // Exactly one "@" is allowed. The part after it is checked as a domain, and the part before it
    // only by IsSafeAddress.
    return IsValidDomain(address.mid(address.indexOf(QLatin1Char('@')) + 1));
}

// ---- Content types, dates, boundary

QString GetContentType(const QString& strFile, const QString& strDefault) {
    // The name is taken after the last "/" or "\", so a dot in a folder name does not count; a
    // name without a dot gets the default.
    const QString name = strFile.mid(qMax(strFile.lastIndexOf(QLatin1Char('/')), strFile.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (!name.contains(QLatin1Char('.'))) return strDefault;
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(name);
    // The first type Qt's MIME database gives for the name is used, such as "image/png" for
    // "logo.png".
    if (types.isEmpty() || !types.first().isValid()) return strDefault;
    return types.first().name();
}

QString TimeZoneText(int offsetFromUtcSeconds) {
    // Integer division drops leftover seconds. 3600 gives "+0100"; -16200 gives minutes -270 and
    // "-0430".
    const int minutes = offsetFromUtcSeconds / 60;
    const int magnitude = minutes < 0 ? -minutes : minutes;
    return QString::asprintf("%c%02d%02d", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

QString DateText(const QDateTime& when) {
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = when.date();
    // The form is "Day, D Mon YYYY HH:MM:SS +hhmm", with English names taken from the arrays
    // rather than the locale and no leading zero on the day.
    return QStringLiteral("%1, %2 %3 %4 %5")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(when.toString(QStringLiteral("yyyy HH:mm:ss")), TimeZoneText(when.offsetFromUtc()));
}

QString Boundary(const QDateTime& when) {
    // The date becomes a day count from the fixed origin, and the time becomes its fraction of a
    // day times 10^8, with milliseconds dropped first. At noon, 43200 / 86400 × 10^8 = 50,000,000,
    // written "02FAF080".
    const qint64 serial = QDate(1899, 12, 30).daysTo(when.date());
    const qint64 fraction = qRound64(when.time().msecsSinceStartOfDay() / 1000 / 86400.0 * 1e8);
    auto hex8 = [](qint64 v) { return QString::number(v, 16).toUpper().rightJustified(8, QLatin1Char('0')).right(8); };
    return QStringLiteral("----_=_NextPart_000_") + hex8(serial) + QLatin1Char('.') + hex8(fraction);
}

bool EmbedFiles(QString& html, const QStringList& fileNames, QList<bool>* embedded) {
    QList<bool> flags(fileNames.size(), false);
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        const QString& name = fileNames[i];
        if (name.isEmpty()) continue;
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = html.indexOf(name, from, Qt::CaseInsensitive);
            if (at < 0) break;
            const qsizetype open = html.lastIndexOf(QLatin1Char('<'), at);
            const qsizetype close = open >= 0 ? html.indexOf(QLatin1Char('>'), open) : -1;
            const qsizetype eq = html.lastIndexOf(QLatin1Char('='), at);
            // An occurrence counts only inside a tag and after an "=" within it. One with no "<"
            // before it, a ">" closing the tag before it, or no "=" since the "<" is left alone.
            if (open < 0 || close < at || eq < open) {
                from = at + name.size();  // outside a tag: left alone
                continue;
            }
            const qsizetype quote = html.indexOf(QLatin1Char('"'), eq);
            // The replacement starts after the opening quote, or after "=" when unquoted, so any
            // folder before the name goes too. src="C:\pics\logo.png" with name logo.png becomes
            // src="cid:logo.png".
            const qsizetype start = (quote >= 0 && quote < at ? quote : eq) + 1;
            const QString replacement = QStringLiteral("cid:") + name;
            html.replace(start, at + name.size() - start, replacement);
            flags[i] = true;
            // The search resumes after the replacement, which itself contains the name and would
            // otherwise be found again endlessly.
            from = start + replacement.size();
        }
    }
    if (embedded) *embedded = flags;
    return flags.contains(true);
}

// ---- The header block

QByteArray SenderText(const QString& from, const QString& displayName) {
    const QString name = StripControlCharacters(displayName).trimmed();
    return name.isEmpty() ? quoted(Bytes(StripControlCharacters(from))) : EncodeHeaderText(name, true);
}

QByteArray Headers(const MessageHeader& h) {
    const QByteArray sender = SenderText(h.from, h.fromDisplayName);
    QByteArray out;
    out += "From: " + sender + " <" + Bytes(StripControlCharacters(h.from)) + ">" + kCrLf;
    out += "To: " + addressList(h.to, h.toNames) + kCrLf;
    if (!h.cc.isEmpty()) out += "Cc: " + addressList(h.cc, h.ccNames) + kCrLf;
    out += "Subject: " + EncodeHeaderText(h.subject, false) + kCrLf;
    const QString replyTo = StripControlCharacters(h.replyTo);
    if (!replyTo.isEmpty()) out += "Reply-to: <" + Bytes(replyTo) + ">" + kCrLf;
    out += "Date: " + DateText(h.now).toLatin1() + kCrLf;
    if (h.mime) {
        out += "MIME-Version: 1.0" + kCrLf;
        if (h.priority != 3) {
            out += "X-Priority: " + QByteArray::number(h.priority) + kCrLf;
            out += "X-MSMail-Priority: " + h.priorityText.toLatin1() + kCrLf;
        }
        if (h.receipt) out += "Disposition-Notification-To: " + sender + kCrLf;
        // For a multipart message, the preamble and first boundary are written here, so the body's
        // Content-Type lines that follow become the first part's header.
        if (h.multipart) {
            out += QByteArray(h.related ? "Content-Type: multipart/related;" : "Content-Type: multipart/mixed;") + kCrLf;
            out += "\tboundary=\"" + h.boundary.toLatin1() + "\"" + kCrLf + kCrLf;
            out += "This is a multi-part message in MIME format." + kCrLf + kCrLf;
            out += "--" + h.boundary.toLatin1() + kCrLf;
        }
        out += QByteArray(h.html ? "Content-Type: text/html;" : "Content-Type: text/plain;") + kCrLf;
        out += "\tcharset=\"" + h.bodyCharset + "\"" + kCrLf;
        out += QByteArray("Content-Transfer-Encoding: ") + (h.eightBit ? "8bit" : "7bit") + kCrLf;
        const QString base = StripControlCharacters(h.contentBase);
        if (h.html && !base.isEmpty()) out += "Content-Base: " + quoted(Bytes(base)) + kCrLf;
    }
    out += kCrLf;
    return out;
}

QByteArray AttachmentPartHeader(const QString& boundary, const QString& fileName, const QString& contentType, bool embeddedInRelated) {
    QByteArray name = EncodeHeaderText(fileName, true);
    // ASCII names come back in quotes and encoded words do not, so the latter are wrapped to keep
    // both forms quoted.
    if (!name.startsWith('"')) name = "\"" + name + "\"";
    QByteArray out;
    out += "--" + boundary.toLatin1() + kCrLf;
    out += "Content-Type: " + Bytes(StripControlCharacters(contentType)) + ";" + kCrLf;
    out += "\tname=" + name + kCrLf;
    out += "Content-Transfer-Encoding: base64" + kCrLf;
    out += "Content-Disposition: attachment;" + kCrLf;
    out += "\tfilename=" + name + kCrLf;
    // The Content-ID is the bare file name, the same text EmbedFiles puts after "cid:", which is
    // how the HTML refers to this part.
    if (embeddedInRelated) out += "Content-ID: <" + Bytes(StripControlCharacters(fileName)) + ">" + kCrLf;
    out += kCrLf;
    return out;
}

}  // namespace MailComposition
