/*
 * Streams one attachment. The caller opens it, writes Head, calls Next until it returns false,
 * then checks Error and writes Tail. The file stays open between calls, so each Next continues
 * where the last read ended.
 */
#include "AttachmentEncoder.h"

#include "MailComposition.h"

using namespace MailComposition;

namespace {
const QByteArray kCrLf("\r\n");
}  // namespace

AttachmentEncoder::AttachmentEncoder(const QString& path, const QString& name, bool uuencoded, const QString& boundary, bool embedded)
    : m_file(path), m_name(name), m_uuencoded(uuencoded), m_boundary(boundary), m_embedded(embedded) {}

bool AttachmentEncoder::Open() { return m_file.open(QIODevice::ReadOnly); }

QByteArray AttachmentEncoder::Head() const {
    if (m_uuencoded) return "begin 600 " + Bytes(StripControlCharacters(m_name)) + kCrLf;
    return AttachmentPartHeader(m_boundary, m_name, GetContentType(m_name, QStringLiteral("application/octet-stream")), m_embedded);
}

bool AttachmentEncoder::Next(QByteArray& piece) {
    if (m_file.atEnd()) return false;
    // 45 bytes make one full uuencoded line of 61 characters. 11,400 is a multiple of 57, so every
    // base64 piece but the last ends on a full line.
    const QByteArray bytes = m_file.read(m_uuencoded ? 45 : 11400);
    if (bytes.isEmpty() && m_file.error() != QFile::NoError) return false;
    if (m_uuencoded) {
        piece = UuencodeLine(bytes);
        if (piece.startsWith('.')) piece.prepend('.');  // keeps the data phase open
        piece += kCrLf;
    } else {
        piece = Base64(bytes);
    }
    return true;
}

QByteArray AttachmentEncoder::Tail() const { return m_uuencoded ? "`" + kCrLf + "end" + kCrLf : kCrLf; }

QString AttachmentEncoder::Error() const { return m_file.error() == QFile::NoError ? QString() : m_file.errorString(); }
