/*
 * Reads a language file as ANSI text split into lines, finds a section by its ">>" header, and
 * turns each "keys = value" line into messages or into property values on a window's objects.
 * CargarFicheroIDI checks the header and records the path. Every later read (CargarMsgs,
 * CargarIDI) opens that path again through leerSeccion, so the file must still be there. For a
 * window, destinos resolves each key to the window, one named control or the indexed elements of a
 * group, and asignar picks the Qt property that CAP, TIP or TXT writes.
 */
#include "cLenguas.h"

#include "Ansi.h"
#include "Prompter.h"
#include "UtilQRZ.h"
#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QVariant>

namespace {

// Any empty piece of a window entry, key or value, is replaced by this text, so an empty value
// writes these question marks rather than clearing the target.
const QString kSinTexto = QStringLiteral("??????????");

// Lines end in CR LF, LF or a lone CR.
QStringList lineas(const QByteArray& bytes) {
    QString text = Ansi::decode(bytes);
    // CR LF must be replaced before a lone CR: the other order would turn "a\r\nb" into "a\n\nb",
    // adding an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

QString conSaltos(QString valor, const QString& salto) {
    // The match ignores case, so "//br" and "//Br" also break the line; the pattern is static, so
    // it is built once.
    static const QRegularExpression br(QStringLiteral("//BR"), QRegularExpression::CaseInsensitiveOption);
    return valor.replace(br, salto);
}

// The pieces of an entry line, each trimmed.
QStringList piezas(const QString& linea) {
    // Every piece but the last is a key: "a = b = Hola" gives a, b and Hola, and the value is
    // whatever follows the last "=".
    QStringList out = linea.split(QLatin1Char('='));
    for (QString& p : out) p = p.trimmed();
    return out;
}

bool esVentana(const QObject* o) {
    // Only widgets count: a dialog, a main window, or a widget without a parent.
    return o->isWidgetType() && (o->inherits("QDialog") || o->inherits("QMainWindow") || o->parent() == nullptr);
}

bool tienePropiedad(const QObject* o, const char* nombre) { return o->metaObject()->indexOfProperty(nombre) >= 0; }

void asignar(QObject* destino, bool esLaVentana, const QString& prp, const QString& valor) {
    const char* propiedad = nullptr;
    const QString p = prp.trimmed();
    // CAP on the window itself is its title; on a control, a "title" property (group box, menu)
    // wins over "text".
    if (p.compare(QLatin1String("CAP"), Qt::CaseInsensitive) == 0) {
        if (esLaVentana) propiedad = "windowTitle";
        else if (tienePropiedad(destino, "title")) propiedad = "title";
        else propiedad = "text";
    } else if (p.compare(QLatin1String("TIP"), Qt::CaseInsensitive) == 0) {
        propiedad = "toolTip";
    } else if (p.compare(QLatin1String("TXT"), Qt::CaseInsensitive) == 0) {
        // A combo box has no "text" property, so "currentText" is tried next and "plainText" last.
        if (tienePropiedad(destino, "text")) propiedad = "text";
        else if (tienePropiedad(destino, "currentText")) propiedad = "currentText";
        else propiedad = "plainText";
    }
    // A target without the property is left alone (a new dynamic property would be no text).
    if (!propiedad || !tienePropiedad(destino, propiedad)) return;
    destino->setProperty(propiedad, valor);
}

// The descendant named `nombre` (any case), or nullptr.
QObject* control(QObject* ventana, const QString& nombre) {
    // findChildren searches recursively, so a control inside a frame is found; of two objects with
    // the same name, the first in that list wins.
    const QList<QObject*> todos = ventana->findChildren<QObject*>();
    for (QObject* o : todos)
        if (o->objectName().compare(nombre, Qt::CaseInsensitive) == 0) return o;
    return nullptr;
}

// The elements of the control group `nombre`: descendants named nombre + "_" + index, by index.
QMap<int, QObject*> grupo(QObject* ventana, const QString& nombre) {
    QMap<int, QObject*> out;
    const QString prefijo = nombre + QLatin1Char('_');
    const QList<QObject*> todos = ventana->findChildren<QObject*>();
    for (QObject* o : todos) {
        const QString n = o->objectName();
        // The name must be longer than the prefix, so a bare "optTipo_" is skipped; the prefix
        // ignores case, so "opttipo_3" belongs to group "optTipo".
        if (n.size() <= prefijo.size() || !n.startsWith(prefijo, Qt::CaseInsensitive)) continue;
        bool ok = false;
        const int i = n.mid(prefijo.size()).toInt(&ok);
        // A suffix that is not a number is dropped, and of two objects with the same index the
        // first one found is kept.
        if (ok && !out.contains(i)) out.insert(i, o);
    }
    return out;
}

QList<QObject*> destinos(QObject* ventana, const QString& nombre, const QString& indice) {
    // The window's own name is checked first, then a single control, and a group only when no
    // object has that exact name.
    if (nombre.compare(ventana->objectName(), Qt::CaseInsensitive) == 0) return {ventana};
    if (QObject* uno = control(ventana, nombre)) return {uno};
    const QMap<int, QObject*> elementos = grupo(ventana, nombre);
    if (elementos.isEmpty()) return {};
    // One digit on each side only: "2-5" gives those of elements 2 to 5 that exist, "5-2" gives
    // none, and "10-12" falls through to the single index, which does not parse.
    static const QRegularExpression rango(QStringLiteral("^(\\d)-(\\d)$"));
    QList<QObject*> out;
    if (const auto m = rango.match(indice); m.hasMatch()) {
        for (int i = m.captured(1).toInt(); i <= m.captured(2).toInt(); ++i)
            if (elementos.contains(i)) out << elementos.value(i);
    } else if (indice == QLatin1String("!")) {
        // QMap keeps its keys sorted, so "!" yields the elements in index order.
        out = elementos.values();
    } else {
        bool ok = false;
        const int i = indice.toInt(&ok);
        if (ok && elementos.contains(i)) out << elementos.value(i);
    }
    return out;
}

}  // namespace

// ---- cMensajes ---------------------------------------------------------------------------------

QString cMensajes::Item(const QString& key) const {
    // Keys are folded on lookup, so "Error" and "ERROR" find the same text; the index holds a
    // position in m_textos.
    const auto it = m_indice.constFind(key.toCaseFolded());
    if (it == m_indice.constEnd()) throw VbError(ErrNum::InvalidCall);
    return m_textos[*it].second;
}

void cMensajes::Add(const QString& texto, const QString& key) {
    const QString folded = key.toCaseFolded();
    // The size before the append is the position the new pair lands at.
    if (m_indice.contains(folded)) throw VbError(ErrNum::KeyInUse);
    m_indice.insert(folded, m_textos.size());
    m_textos.append({key, texto});
}

// ---- cLenguas ----------------------------------------------------------------------------------

QStringList cLenguas::EnumLngs(const QString& Directory) const {
    QString carpeta = Directory;
    QString patron = QStringLiteral("*");
    if (!Directory.endsWith(QLatin1Char('/'))) {
        const QFileInfo info(Directory);
        carpeta = info.path();
        patron = info.fileName();
    }
    const QStringList nombres = QDir(carpeta).entryList({patron}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList out;
    for (const QString& n : nombres)
        if (n.size() >= 4 && n.right(4).compare(QLatin1String(".IDI"), Qt::CaseInsensitive) == 0) out << n.left(n.size() - 4);
    return out;
}

const cMensajes* cLenguas::Msgs() const {
    // An empty path means no file was accepted yet, because only CargarFicheroIDI sets it.
    if (m_fichero.isEmpty()) {
        Prompter::instance().MsgBox(QStringLiteral("Clase no iniciada. Use el método CargarFicheroIDI para iniciarla"), Vb::OKOnly,
                                    UtilQRZ::Title());
        return nullptr;
    }
    return &m_mensajes;
}

void cLenguas::CargarFicheroIDI(const QString& FicheroIDI) {
    bool valido = false;
    if (QFileInfo(FicheroIDI).isFile()) {
        QFile f(FicheroIDI);
        if (!f.open(QIODevice::ReadOnly)) throw VbError(ErrNum::PermissionDenied);
        const QByteArray cabeza = f.read(64);
        // Only the first line of these bytes is compared, and it must be exactly "IDI", with
        // nothing around it.
        valido = lineas(cabeza).constFirst().compare(QLatin1String("IDI"), Qt::CaseInsensitive) == 0;
    }
    if (!valido) {
        Prompter::instance().MsgBox(QStringLiteral("El fichero no tiene un formato IDI valido"), Vb::OKOnly, UtilQRZ::Title());
        return;
    }
    // State changes only after the header passed, so a refused file leaves the previous language
    // in place. The messages are emptied before reloading, so keys of the old file do not linger.
    m_fichero = FicheroIDI;
    FicheroCargado = true;
    m_mensajes = cMensajes();
    CargarMsgs();
}

QStringList cLenguas::leerSeccion(const QString& seccion) const {
    const QString buscada = seccion.trimmed();
    if (buscada.isEmpty() || m_fichero.isEmpty()) return {};
    QFile f(m_fichero);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    bool dentro = false;
    const QStringList todas = lineas(f.readAll());
    // Starting at 1 skips the "IDI" header line.
    for (qsizetype i = 1; i < todas.size(); ++i) {
        const QString linea = todas[i].trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char('\''))) continue;
        if (linea.startsWith(QLatin1String(">>"))) {
            if (dentro) break;  // a second section of the same name is never read
            // A header that does not match leaves dentro false, so other sections' lines are
            // ignored until the wanted one starts.
            dentro = linea.mid(2).trimmed().compare(buscada, Qt::CaseInsensitive) == 0;
            continue;
        }
        // Lines without "=" inside the section are dropped.
        if (dentro && linea.contains(QLatin1Char('='))) out << linea;
    }
    return out;
}

void cLenguas::CargarMsgs() {
    for (const QString& linea : leerSeccion(QStringLiteral("Messages"))) {
        const QStringList p = piezas(linea);
        // Messages get CR LF line breaks, while CargarIDI gives widgets a plain LF.
        const QString texto = conSaltos(p.constLast(), QStringLiteral("\r\n"));
        // Contiene is checked before Add, which would throw on a repeated key, so the first text
        // of a key wins and empty keys are skipped.
        for (qsizetype k = 0; k + 1 < p.size(); ++k)
            if (!p[k].isEmpty() && !m_mensajes.Contiene(p[k])) m_mensajes.Add(texto, p[k]);
    }
}

void cLenguas::CargarIDI(QObject* Object) const {
    if (!Object || !esVentana(Object)) return;
    // control.index.PRP: the last part exactly three characters; a key with more parts still
    // takes its first three.
    static const QRegularExpression forma(QStringLiteral("^.*\\..*\\....$"), QRegularExpression::DotMatchesEverythingOption);
    for (const QString& linea : leerSeccion(Object->objectName())) {
        QStringList p = piezas(linea);
        for (QString& pieza : p)
            if (pieza.isEmpty()) pieza = kSinTexto;
        const QString valor = conSaltos(p.constLast(), QStringLiteral("\n"));
        for (qsizetype k = 0; k + 1 < p.size(); ++k) {
            // A key that is not of the form x.y.PRP is skipped without any message.
            if (!forma.match(p[k]).hasMatch()) continue;
            const QStringList partes = p[k].split(QLatin1Char('.'));
            // Comparing destino with Object tells asignar to write the window title for CAP.
            for (QObject* destino : destinos(Object, partes[0], partes[1])) asignar(destino, destino == Object, partes[2], valor);
        }
    }
}
