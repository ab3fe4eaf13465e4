/*
 * Checks how cLenguas loads an IDI language file and applies its texts. Each test writes a file
 * into a temporary folder with escribir and loads it with CargarFicheroIDI. It then reads messages
 * through Msgs(), or applies a window section to a Ventana with CargarIDI and compares the
 * controls' texts. TestEnvironment supplies a prompter that records each message box, so the error
 * paths are checked by the recorded text, title and style. kIdioma is the shared data: a Messages
 * section plus sections frmX, FRMX and frmOtra that exercise duplicate keys, letter case, ranges
 * and malformed keys.
 */
#include "TestEnvironment.h"
#include "VbError.h"
#include "cLenguas.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>

namespace {
// Replaces any earlier content of path. ASSERT_TRUE in a void helper returns only from this helper
// on failure, so the calling test carries on against whatever file is already on disk.
void escribir(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A window with the controls the language file names.
struct Ventana {
    // Owns every control below through Qt parent links, so the raw pointers stay valid for as long
    // as the Ventana lives.
    QDialog dlg;
    QLabel* lblNombre;
    QLabel* lblVacio;
    QLabel* a;
    QLineEdit* txtNotas;
    QComboBox* cmbLista;
    QGroupBox* Frame1;
    QList<QRadioButton*> optTipo;

    // Every control starts with the text "original", so a test can tell an applied translation
    // from an untouched control. nombre becomes the dialog's object name, which CargarIDI matches
    // against a section header; frmNada matches none of them.
    explicit Ventana(const QString& nombre = QStringLiteral("frmX")) {
        dlg.setObjectName(nombre);
        dlg.setWindowTitle("original");
        lblNombre = new QLabel("original", &dlg);
        lblNombre->setObjectName("lblNombre");
        lblVacio = new QLabel("original", &dlg);
        lblVacio->setObjectName("lblVacio");
        // This label exists so that the four-part key a.b.c.CAP in kIdioma has a real control
        // whose text must stay "original".
        a = new QLabel("original", &dlg);
        a->setObjectName("a");
        txtNotas = new QLineEdit("original", &dlg);
        txtNotas->setObjectName("txtNotas");
        Frame1 = new QGroupBox("original", &dlg);
        Frame1->setObjectName("Frame1");
        // cmbLista and the radio buttons sit inside Frame1 rather than directly in the dialog, so
        // the window texts test also shows that nested children are reached.
        cmbLista = new QComboBox(Frame1);
        cmbLista->setObjectName("cmbLista");
        // Editable, so currentText can carry text while the list has no items; the TXT entry is
        // read back through it.
        cmbLista->setEditable(true);
        // Five buttons, optTipo_0 to optTipo_4. Indices 0 and 4 sit just outside the 1-3 range in
        // kIdioma, and optTipo.7 points past the last one.
        for (int i = 0; i <= 4; ++i) {
            auto* o = new QRadioButton("original", Frame1);
            o->setObjectName(QStringLiteral("optTipo_%1").arg(i));
            o->setToolTip("original");
            optTipo << o;
        }
    }
};

// Lines end in CR LF. In Messages, an apostrophe line, a blank line and a line without = add no
// message, "a = b = compartido" gives a and b the same text, and SALUDO repeats saludo in another
// case. In frmX, keys are control.index.property, where the index may be a number, a range such as
// 1-3, ! or x. FRMX repeats the frmX header in another case.
const QByteArray kIdioma =
    "IDI\r\n"
    "' Un comentario = que no cuenta\r\n"
    "\r\n"
    ">>Messages\r\n"
    "  saludo = Hola//brmundo  \r\n"
    "a = b = compartido\r\n"
    "SALUDO = segundo\r\n"
    "vacio =\r\n"
    "una linea sin igual\r\n"
    ">>frmX\r\n"
    "frmX.0.CAP = Ventana traducida\r\n"
    "lblNombre.0.CAP = Nombre//BRcompleto\r\n"
    "LBLNOMBRE.0.tip = Escriba su nombre\r\n"
    "optTipo.1-3.CAP = Uno a tres\r\n"
    "optTipo.4.CAP = Cuatro\r\n"
    "optTipo.!.TIP = Todos\r\n"
    "optTipo.3-1.TIP = nunca\r\n"
    "optTipo.7.CAP = no existe\r\n"
    "txtNotas.0.TXT = notas\r\n"
    "cmbLista.x.TXT = elegido\r\n"
    "Frame1.0.CAP = Marco\r\n"
    "lblVacio.0.CAP =\r\n"
    "a.b.c.CAP = cuatro partes\r\n"
    "lblNombre.0.XYZ = nada\r\n"
    "noExiste.0.CAP = nada\r\n"
    ">>FRMX\r\n"
    "frmX.0.CAP = segunda seccion\r\n"
    ">>frmOtra\r\n"
    "frmOtra.0.CAP = Otra ventana\r\n";
}  // namespace

// Each test gets its own temporary folder and its own TestEnvironment; fichero builds a path
// inside that folder.
class LenguasTest : public ::testing::Test {
protected:
    QString fichero(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    TestEnvironment env;
};

// IDI must be the whole first line, in any letter case, with CR LF or LF endings. Anything else,
// an empty file included, shows one OKOnly message titled utilQRZ and leaves FicheroCargado false.
TEST_F(LenguasTest, OnlyAFileThatStartsWithIdiIsALanguageFile) {
    struct Row {
        const char* name;
        QByteArray bytes;
        bool valid;
    } rows[] = {
        {"IDI", "IDI\r\n>>Messages\r\nm = texto\r\n", true},
        {"idi in small letters", "idi\r\n>>Messages\r\nm = texto\r\n", true},
        {"lines ended by LF only", "IDI\n>>Messages\nm = texto\n", true},
        {"a blank before", " IDI\r\n>>Messages\r\nm = texto\r\n", false},
        {"a blank after", "IDI \r\n>>Messages\r\nm = texto\r\n", false},
        {"IDI2", "IDI2\r\n>>Messages\r\nm = texto\r\n", false},
        {"an empty file", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One prompter serves all rows, so it is cleared first; otherwise calls[0] would still
        // hold an earlier row's message.
        env.prompter.clear();
        escribir(fichero("prueba.idi"), row.bytes);
        cLenguas l;
        l.CargarFicheroIDI(fichero("prueba.idi"));
        EXPECT_EQ(l.FicheroCargado, row.valid);
        if (row.valid) {
            EXPECT_EQ(env.prompter.messageCount(), 0);
            ASSERT_NE(l.Msgs(), nullptr);
            EXPECT_EQ(l.Msgs()->Item("m"), QStringLiteral("texto"));
        } else {
            EXPECT_EQ(env.prompter.messages(), QStringList{"El fichero no tiene un formato IDI valido"});
            EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("utilQRZ"));
            EXPECT_EQ(env.prompter.calls[0].style, Vb::OKOnly);
        }
    }
}

// The order matters: a good file, then a file that is not in IDI format, then a path that does not
// exist. Each failure adds one message, two in all, but the first file's messages and its frmX
// section stay usable.
TEST_F(LenguasTest, AnInvalidFileKeepsTheLanguageLoadedBefore) {
    escribir(fichero("es.idi"), kIdioma);
    escribir(fichero("malo.idi"), "no soy un idioma\r\n");
    cLenguas l;
    l.CargarFicheroIDI(fichero("es.idi"));
    l.CargarFicheroIDI(fichero("malo.idi"));
    l.CargarFicheroIDI(fichero("no-existe.idi"));
    EXPECT_EQ(env.prompter.messageCount(), 2);
    EXPECT_TRUE(l.FicheroCargado);
    ASSERT_NE(l.Msgs(), nullptr);
    EXPECT_EQ(l.Msgs()->Item("saludo"), QStringLiteral("Hola\r\nmundo"));
    Ventana v;
    // CargarIDI rereads the file on disk (see TheFileIsReadAgainAtEachCall), so this title shows
    // that the failed loads left es.idi as the file to read.
    l.CargarIDI(&v.dlg);
    EXPECT_EQ(v.dlg.windowTitle(), QStringLiteral("Ventana traducida"));
}

TEST_F(LenguasTest, Messages) {
    escribir(fichero("es.idi"), kIdioma);
    cLenguas l;
    // Before any load, Msgs returns null and reports through the prompter that the class has not
    // been started.
    EXPECT_EQ(l.Msgs(), nullptr);
    EXPECT_EQ(env.prompter.messages(), QStringList{"Clase no iniciada. Use el método CargarFicheroIDI para iniciarla"});
    EXPECT_EQ(env.prompter.calls[0].title, QStringLiteral("utilQRZ"));

    l.CargarFicheroIDI(fichero("es.idi"));
    const cMensajes* m = l.Msgs();
    ASSERT_NE(m, nullptr);
    struct Row {
        const char* key;
        QString text;
    } rows[] = {
        {"saludo", "Hola\r\nmundo"},                                      // //BR in any case; the first text of a key wins
        {"SALUDO", "Hola\r\nmundo"},                                      // keys without regard to case
        {"a", "compartido"},         {"b", "compartido"}, {"vacio", ""},  // an empty message is kept as it is
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(m->Item(row.key), row.text);
    }
    // Four keys: saludo, a, b and vacio. SALUDO is the same key and adds none, and the comment,
    // blank and unsplit lines add nothing.
    EXPECT_EQ(m->Count(), 4);
    // An unknown key throws VbError instead of answering an empty string.
    EXPECT_THROW(m->Item("otro"), VbError);
    // Messages are not window texts: a window section's key is no message.
    EXPECT_FALSE(m->Contiene("frmX.0.CAP"));
}

TEST_F(LenguasTest, WindowTexts) {
    escribir(fichero("es.idi"), kIdioma);
    cLenguas l;
    l.CargarFicheroIDI(fichero("es.idi"));
    Ventana v;
    l.CargarIDI(&v.dlg);
    // The rows are built after CargarIDI, so they capture the applied values. In a caption //BR
    // becomes \n, while in a message it became \r\n. The range 3-1 is empty, so button 3 keeps the
    // ! tool tip, and optTipo.7 names no button and is skipped.
    struct Row {
        const char* name;
        QString actual, expected;
    } rows[] = {
        {"the window's own caption (its first section only)", v.dlg.windowTitle(), "Ventana traducida"},
        {"a caption with a line break", v.lblNombre->text(), "Nombre\ncompleto"},
        {"a tool tip, key in another case", v.lblNombre->toolTip(), "Escriba su nombre"},
        {"element 0 is outside 1-3", v.optTipo[0]->text(), "original"},
        {"element 1 of 1-3", v.optTipo[1]->text(), "Uno a tres"},
        {"element 2 of 1-3", v.optTipo[2]->text(), "Uno a tres"},
        {"element 3 of 1-3", v.optTipo[3]->text(), "Uno a tres"},
        {"one element", v.optTipo[4]->text(), "Cuatro"},
        {"! reaches the lowest element", v.optTipo[0]->toolTip(), "Todos"},
        {"! reaches the highest element; 3-1 sets none", v.optTipo[4]->toolTip(), "Todos"},
        {"3-1 sets none", v.optTipo[3]->toolTip(), "Todos"},
        {"a text box's text", v.txtNotas->text(), "notas"},
        {"a combo box's text, index ignored", v.cmbLista->currentText(), "elegido"},
        {"a frame's caption", v.Frame1->title(), "Marco"},
        {"an entry without text shows the mark", v.lblVacio->text(), "??????????"},
        {"a key of four parts sets nothing", v.a->text(), "original"},
        {"an unknown property sets nothing", v.lblNombre->whatsThis(), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.actual, row.expected);
    }
    // No stray properties were made up on the way.
    EXPECT_TRUE(v.lblNombre->dynamicPropertyNames().isEmpty());
    EXPECT_TRUE(v.txtNotas->dynamicPropertyNames().isEmpty());
}

// Four cases that change nothing: a window whose name has no section, a control bearing a
// section's name, a null pointer, and a cLenguas with no file loaded.
TEST_F(LenguasTest, WhatDoesNotFitChangesNothing) {
    escribir(fichero("es.idi"), kIdioma);
    cLenguas l;
    l.CargarFicheroIDI(fichero("es.idi"));

    Ventana sinSeccion(QStringLiteral("frmNada"));
    l.CargarIDI(&sinSeccion.dlg);
    EXPECT_EQ(sinSeccion.dlg.windowTitle(), QStringLiteral("original"));
    EXPECT_EQ(sinSeccion.lblNombre->text(), QStringLiteral("original"));

    // A control is not a window, even when it bears a window's name.
    Ventana v;
    v.lblNombre->setObjectName("frmX");
    l.CargarIDI(v.lblNombre);
    EXPECT_EQ(v.lblNombre->text(), QStringLiteral("original"));
    // Only shows that a null target returns without crashing.
    l.CargarIDI(nullptr);

    cLenguas sinFichero;
    Ventana otra;
    sinFichero.CargarIDI(&otra.dlg);
    EXPECT_EQ(otra.dlg.windowTitle(), QStringLiteral("original"));
}

// The section is read from disk at each CargarIDI instead of being kept from CargarFicheroIDI, so
// the file rewritten after loading supplies the title.
TEST_F(LenguasTest, TheFileIsReadAgainAtEachCall) {
    escribir(fichero("es.idi"), kIdioma);
    cLenguas l;
    l.CargarFicheroIDI(fichero("es.idi"));
    escribir(fichero("es.idi"), "IDI\r\n>>frmX\r\nfrmX.0.CAP = Cambiado en el disco\r\n");
    Ventana v;
    l.CargarIDI(&v.dlg);
    EXPECT_EQ(v.dlg.windowTitle(), QStringLiteral("Cambiado en el disco"));
}

TEST_F(LenguasTest, TextIsReadInTheAnsiCodePage) {
    // The two non-ASCII bytes must come back as the characters of the expected string, read
    // through the ANSI code page that the test's name gives.
    escribir(fichero("es.idi"), "IDI\r\n>>Messages\r\nm = Configuraci\xF3n en \x80\r\n");
    cLenguas l;
    l.CargarFicheroIDI(fichero("es.idi"));
    ASSERT_NE(l.Msgs(), nullptr);
    EXPECT_EQ(l.Msgs()->Item("m"), QStringLiteral("Configuración en €"));
}

// EnumLngs lists the names, without extension, of files whose extension is .idi in any case.
// Folders, other extensions, a name starting with a dot and a file named just idi are left out.
// Names are sorted without regard to case, so english comes before Espanol.
TEST_F(LenguasTest, LanguagesInAFolder) {
    cLenguas l;
    const QString carpeta = dir.path() + QStringLiteral("/idiomas/");
    ASSERT_TRUE(QDir().mkpath(carpeta + "carpeta.idi"));  // a folder is no language
    EXPECT_EQ(l.EnumLngs(carpeta), QStringList());        // none yet: an empty list
    for (const char* name : {"Espanol.IDI", "english.idi", "notas.txt", ".oculto.idi", "idi"})
        escribir(carpeta + QLatin1String(name), "IDI\r\n");
    EXPECT_EQ(l.EnumLngs(carpeta), (QStringList{"english", "Espanol"}));
    // A pattern after the folder narrows the list, and it matches letter case loosely: E* also
    // takes english.
    EXPECT_EQ(l.EnumLngs(carpeta + "*.idi"), (QStringList{"english", "Espanol"}));
    EXPECT_EQ(l.EnumLngs(carpeta + "E*"), (QStringList{"english", "Espanol"}));
    EXPECT_EQ(l.EnumLngs(carpeta + "*.txt"), QStringList());
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_EQ(l.EnumLngs(dir.path() + "/no-existe/"), QStringList());
}
