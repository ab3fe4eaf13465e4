#pragma once
// One attachment of the mail client as the text that carries it, made piece by piece while its
// file is read. In a MIME message: the part's header lines (its content type by the file's
// extension, its Content-ID when it is embedded in an HTML body), the file in base64 in pieces of
// 11,400 bytes (200 lines of 76 characters), a line end. In a plain one: "begin 600 " and the
// name, the file uuencoded in lines of 45 bytes, each that begins with "." given a second one so
// that no line can end the data phase, then "`" and "end".

#include <QByteArray>
#include <QFile>
#include <QString>

class AttachmentEncoder {
public:
    // `boundary` of the MIME message; `embedded` when the part is an HTML body's picture.
    AttachmentEncoder(const QString& path, const QString& name, bool uuencoded, const QString& boundary, bool embedded);

    // Opens the file: false when it cannot be read (Error says why).
    bool Open();
    // What goes before the file's own bytes.
    QByteArray Head() const;
    // The next piece of the file, encoded: false once the file is all read, or when it cannot be
    // read any further (Error says why).
    bool Next(QByteArray& piece);
    // What goes after them.
    QByteArray Tail() const;
    // Why the file could not be read; "" while it could.
    QString Error() const;
    bool Uuencoded() const { return m_uuencoded; }

private:
    QFile m_file;
    QString m_name;
    bool m_uuencoded;
    QString m_boundary;
    bool m_embedded;
};
