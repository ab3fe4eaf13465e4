/*
 * Writes a contact as vCard text and then to disk. Texto drives one Linea helper through every
 * property: for each line it clears the encoding flag, escapes each value part with parte and
 * joins the parts with linea. In a 2.1 card, any part holding a line break switches its whole line
 * to quoted-printable. Guardar renders the bytes first and writes them in one go through
 * WholeFile, turning a failure into a VbError; Leer only shows a notice.
 */
#include "cVcard.h"

#include "Ansi.h"
#include "Prompter.h"
#include "UtilQRZ.h"
#include "VbError.h"
#include "WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// One property line, built from the escaped parts of its value.
class Linea {
public:
    Linea(const QString& version) {
        bool ok = false;
        m_rfc = version.trimmed().toDouble(&ok) >= 3.0 && ok;
    }

    // A value part: backslash escapes, and its line breaks marked for the encoding.
    QByteArray parte(const QString& valor) {
        QString v = valor;
        // The backslash is escaped first; done later, it would double the backslashes the other
        // escapes add. "a;b" becomes "a\;b".
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        v.replace(QLatin1Char(';'), QLatin1String("\\;"));
        if (m_rfc) v.replace(QLatin1Char(','), QLatin1String("\\,"));
        // CRLF is folded before lone CRs, so one Windows line break does not become two.
        v.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        v.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (m_rfc) {
            v.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            return Ansi::encode(v);
        }
        if (!v.contains(QLatin1Char('\n'))) return Ansi::encode(v);
        // A 2.1 card carries a line break only in quoted-printable: every byte that is not plain
        // printable text, "=" included, is written as "=XX".
        m_qp = true;
        // m_qp stays set for the line's remaining parts until nueva clears it, so one part with a
        // break makes the whole line quoted-printable. The breaks go back to CRLF so that each is
        // written as "=0D=0A".
        v.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return Ansi::encode(v);
    }

    // name + ":" + parts joined by ";" (the separators are not escaped).
    QByteArray linea(const char* nombre, const QList<QByteArray>& partes) const {
        QByteArray valor = partes.join(';');
        QByteArray out(nombre);
        if (m_qp) {
            out += ";ENCODING=QUOTED-PRINTABLE";
            valor = quotedPrintable(valor);
        }
        return out + ':' + valor + "\r\n";
    }

    void nueva() { m_qp = false; }

private:
    static QByteArray quotedPrintable(const QByteArray& bytes) {
        QByteArray out;
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            // Tab and printable ASCII other than "=" pass unchanged. "=" becomes "=3D" and CR
            // becomes "=0D", always as two upper-case hex digits.
            if ((b >= 0x20 && b < 0x7F && b != '=') || b == '\t') {
                out += char(b);
            } else {
                out += '=';
                out += QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
            }
        }
        return out;
    }

    bool m_rfc = false;
    bool m_qp = false;
};

}  // namespace

void cVcard::Leer(const QString& Ruta) {
    Q_UNUSED(Ruta);
    Prompter::instance().MsgBox(QStringLiteral("Función en desarrollo"), Vb::OKOnly, UtilQRZ::Title());
}

QByteArray cVcard::Texto(const QString& FormatoVersion) const {
    Linea l(FormatoVersion);
    QByteArray out;
    auto add = [&](const char* nombre, const QStringList& valores) {
        // Each property starts plain; without this reset, one value with a break would mark every
        // later line as quoted-printable.
        l.nueva();
        QList<QByteArray> partes;
        for (const QString& v : valores) partes << l.parte(v);
        out += l.linea(nombre, partes);
    };
    QString version = FormatoVersion;
    // The version is written unescaped, so its line breaks are removed to keep it on one line.
    version.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));

    out += "BEGIN:VCARD\r\n";
    out += "VERSION:" + Ansi::encode(version) + "\r\n";
    // Empty fields still produce their line, such as "FN:" or "N:;;;".
    add("N", {Apellidos, PrimerNombre, SegundoNombre, Titulo});
    add("FN", {NombreMostrado});
    add("NICKNAME", {SobreNombre});
    add("ORG", {Organizacion, Departamento});
    add("TITLE", {Puesto});
    add("NOTE", {Notas});
    add("TEL;WORK;VOICE", {TelefonoNegocio});
    add("TEL;HOME;VOICE", {Telefono});
    add("TEL;CELL;VOICE", {Movil});
    add("TEL;WORK;FAX", {FaxNegocio});
    add("TEL;HOME;FAX", {Fax});
    // ADR takes seven parts. The first is left empty in both addresses, and the home address also
    // leaves the second empty.
    add("ADR;WORK", {QString(), OficinaNegocio, DireccionNegocio, CiudadNegocio, EstadoNegocio, CPostalNegocio, PaisNegocio});
    add("ADR;HOME", {QString(), QString(), Direccion, Ciudad, Estado, CPostal, Pais});
    if (Sexo != 0) out += "X-WEB-GENDER:" + QByteArray::number(Sexo) + "\r\n";
    add("URL;HOME", {Url});
    add("URL;WORK", {UrlNegocio});
    if (FNacimiento.isValid()) out += "BDAY:" + FNacimiento.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\n";
    // Only the first address gets PREF; an empty list writes no EMAIL line.
    for (qsizetype i = 0; i < Email.size(); ++i) add(i == 0 ? "EMAIL;PREF;INTERNET" : "EMAIL;INTERNET", {Email[i]});
    out += "END:VCARD\r\n";
    return out;
}

void cVcard::Guardar(const QString& Ruta, const QString& FormatoVersion) const {
    const QByteArray texto = Texto(FormatoVersion);
    WholeFile file(Ruta);
    // Success needs the open, a write of every byte and the commit; && stops at the first step
    // that fails.
    const bool escrito = file.open(QIODevice::WriteOnly) && file.write(texto) == texto.size() && file.commit();
    if (escrito) return;
    // A missing folder is told apart from any other failure: 76 when the folder does not exist, 75
    // otherwise, with WholeFile's reason in the text.
    const bool carpeta = QFileInfo(Ruta).absoluteDir().exists();
    throw VbError(carpeta ? ErrNum::PathFileAccess : ErrNum::PathNotFound, QStringLiteral("No se ha podido escribir el archivo ") +
                                                                               QDir::toNativeSeparators(Ruta) + QStringLiteral(": ") +
                                                                               file.reason() + QLatin1Char('.'));
}
