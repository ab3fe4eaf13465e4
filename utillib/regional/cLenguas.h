#pragma once
// Translates a program's windows from language files (".IDI"). A host lists the languages with
// EnumLngs, loads one file with CargarFicheroIDI, applies the file's texts to each of its windows
// with CargarIDI and reads its own messages from Msgs.
//
// The file: plain text in the ANSI code page; first line "IDI" (any case, nothing around it); lines
// trimmed, empty lines and lines starting with "'" skipped; ">>Name" starts a section; in a section
// "key = key = ... = value" gives the value to every key, and "//BR" in a value is a line break. The
// section "Messages" holds the messages; every other section is named after a window and holds keys
// control.index.PRP: control is the window's own name or a control's, index picks elements of a
// control group ("n-m" with single digits, "!" for all, or one index), PRP is CAP (caption), TIP
// (tool tip) or TXT (text).
//
// The window model: a window is a QObject (a dialog, a main window or a widget without a parent);
// its controls are its descendants, found by objectName without regard to case; a control group
// "optTipo" is the set of descendants named "optTipo_0", "optTipo_1", ... . Caption is the window's
// title, a group box's or menu's title, or the control's text; tool tip and text are the properties
// of those names (a combo box's text is its current text). A target without the property is left
// alone. Line breaks reach widgets as "\n" and messages as CR LF.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QObject;

// The messages of a language file: texts under keys compared without regard to case, in the order
// they were added.
class cMensajes {
public:
    // The text under `key`; a key that is not there raises error 5.
    QString Item(const QString& key) const;
    bool Contiene(const QString& key) const { return m_indice.contains(key.toCaseFolded()); }
    int Count() const { return int(m_textos.size()); }
    // Adds a text; a key already there raises error 457.
    void Add(const QString& texto, const QString& key);

private:
    QList<QPair<QString, QString>> m_textos;  // key, text
    QHash<QString, qsizetype> m_indice;       // folded key -> position
};

class cLenguas {
public:
    // True after a language file was loaded; the host may also set it.
    bool FicheroCargado = false;

    // The language names found by `Directory` (a folder path ending in "/", or a path with a
    // pattern such as "/idiomas/*.idi"): every ordinary visible file whose name ends in ".IDI" (any
    // case), without those four characters, in name order. Empty when there is none.
    QStringList EnumLngs(const QString& Directory) const;

    // The messages of the loaded file. Before a file was loaded: a message to the host's user and
    // no collection (nullptr).
    const cMensajes* Msgs() const;

    // Loads a language file. A missing file, or one whose first line is not "IDI", is refused with
    // a message and the language loaded before stays. A file that exists but cannot be read raises
    // VbError.
    void CargarFicheroIDI(const QString& FicheroIDI);

    // Applies the texts of the window's section to the window and its controls. Anything that does
    // not fit (not a window, no such section, control or element) is skipped.
    void CargarIDI(QObject* Object) const;

    // Reads the "Messages" section into the message collection; the first text of a key wins.
    void CargarMsgs();

private:
    // The entry lines of the first section of that name in the loaded file, in file order.
    QStringList leerSeccion(const QString& seccion) const;

    QString m_fichero;
    cMensajes m_mensajes;
};
