// The dialogs that name a file the program writes or a backup it restores: where they open, the
// names they refuse and what they ask.

#include "CarpetasDePrueba.h"
#include "CraftedArchive.h"
#include "DispositivoFingido.h"
#include "SettingsStore.h"
#include "TestDatabase.h"
#include "data/program/DialogoArchivo.h"
#include "data/program/Module1.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Keeps only the save and open dialogs from the prompter's record, in order, and drops the
// messages and questions. Tests can then count the dialogs and read where each one opened
// (defaultText).
QList<PromptCall> dialogos(const ScriptedPrompter& p) {
    QList<PromptCall> out;
    for (const PromptCall& c : p.calls)
        if (c.kind == PromptCall::SaveFile || c.kind == PromptCall::OpenFile) out << c;
    return out;
}

}  // namespace

TEST(DialogoArchivoTest, ADialogOpensWhereItsKindOfFileWasLastChosenElseInTheHomeFolder) {
    TestEnvironment env;
    OtroHogar hogar;
    QTemporaryDir documentos;
    using DialogoArchivo::Clase;
    // Nothing has been remembered yet, so every kind falls back to hogar.path().
    EXPECT_EQ(DialogoArchivo::CarpetaInicial(Clase::Pdf), hogar.path());
    EXPECT_EQ(DialogoArchivo::CarpetaInicial(Clase::Copia), hogar.path());

    // RecordarCarpeta takes a file path and keeps its folder: documentos/informe.pdf stores
    // documentos.path() under CarpetaPDF, as read back below. The file itself does not have to
    // exist.
    DialogoArchivo::RecordarCarpeta(Clase::Pdf, documentos.filePath("informe.pdf"));
    EXPECT_EQ(DialogoArchivo::CarpetaInicial(Clase::Pdf), documentos.path());
    EXPECT_EQ(DialogoArchivo::CarpetaInicial(Clase::Copia), hogar.path()) << "each kind keeps its own";
    EXPECT_EQ(SettingsStore::GetSetting("Velmora", Module1::session().SeccionUsuario, "CarpetaPDF"), documentos.path());

    // The program folder, where the database lives, is never offered, nor a folder that has gone.
    DialogoArchivo::RecordarCarpeta(Clase::Copia, env.path("copia.bak"));
    EXPECT_EQ(DialogoArchivo::CarpetaInicial(Clase::Copia), hogar.path());
    // The folder "ya no" was never created, so what is remembered is not offered and home is
    // returned.
    DialogoArchivo::RecordarCarpeta(Clase::Copia, documentos.filePath("ya no/copia.bak"));
    EXPECT_EQ(DialogoArchivo::CarpetaInicial(Clase::Copia), hogar.path());
}

TEST(DialogoArchivoTest, APdfGetsItsExtensionAndNeverTakesThePlaceOfTheProgramsFiles) {
    TestDatabase t;
    OtroHogar hogar;
    QTemporaryDir dir;
    {
        // The file is closed when this scope ends. It therefore exists without being held open,
        // which would otherwise make it be refused as an open file before any replace question.
        QFile existente(dir.filePath("existe.pdf"));
        ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
    }
    const QString db = t.dbPath();
    const QString reemplazar = "El archivo " + dir.filePath("existe.pdf") + " ya existe. ¿Desea reemplazarlo?";
    const QString otraExtension =
        "El nombre " + dir.filePath("notas.txt") + " no acaba en .pdf. ¿Desea guardar el documento PDF con ese nombre?";
    // Names are used one per dialog and answers one per question. A name with no extension gets
    // ".pdf"; "Informe.PDF" is kept because the check ignores case. A refused protected name
    // reopens the dialog at home. A declined question reopens it at the name in question:
    // "notas.txt", or "existe.pdf" after the extension was added. "VMDB2" becomes "VMDB2.pdf",
    // which is not protected.
    const struct {
        const char* name;
        QStringList nombres;    // what the dialog gives, in turn ("" cancels)
        QList<int> respuestas;  // to the questions asked
        QString elegido;        // what the dialogs come to ("" nothing)
        QStringList mensajes;
        QStringList iniciales;  // where each dialog opened
    } cases[] = {
        {"a name without extension", {dir.filePath("informe")}, {}, dir.filePath("informe.pdf"), {}, {hogar.path()}},
        {"a name ending in a dot", {dir.filePath("informe.")}, {}, dir.filePath("informe.pdf"), {}, {hogar.path()}},
        {"a PDF", {dir.filePath("Informe.PDF")}, {}, dir.filePath("Informe.PDF"), {}, {hogar.path()}},
        {"the database, then cancelled",
         {db, ""},
         {},
         "",
         {"No se puede guardar el documento PDF en '" + db + "': es la propia base de datos."},
         {hogar.path(), hogar.path()}},
        {"the database without its extension is another file", {t.path("VMDB2")}, {}, t.path("VMDB2.pdf"), {}, {hogar.path()}},
        {"the journal, then another name",
         {db + "-journal", dir.filePath("bien")},
         {},
         dir.filePath("bien.pdf"),
         {"No se puede guardar el documento PDF en '" + db + "-journal': es el diario de la base de datos."},
         {hogar.path(), hogar.path()}},
        {"the settings",
         {t.settingsFolder() + "/Velmora.ini", ""},
         {},
         "",
         {"No se puede guardar el documento PDF en '" + t.settingsFolder() + "/Velmora.ini': es un archivo de configuración del programa."},
         {hogar.path(), hogar.path()}},
        {"another extension, declined",
         {dir.filePath("notas.txt"), ""},
         {Vb::No},
         "",
         {otraExtension},
         {hogar.path(), dir.filePath("notas.txt")}},
        {"another extension, accepted", {dir.filePath("notas.txt")}, {Vb::Yes}, dir.filePath("notas.txt"), {otraExtension}, {hogar.path()}},
        {"extension added onto an existing file, kept",
         {dir.filePath("existe"), ""},
         {Vb::No},
         "",
         {reemplazar},
         {hogar.path(), dir.filePath("existe.pdf")}},
        {"extension added onto an existing file, replaced",
         {dir.filePath("existe")},
         {Vb::Yes},
         dir.filePath("existe.pdf"),
         {reemplazar},
         {hogar.path()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the remembered PDF folder, so each case's first dialog opens at home and not
        // where the previous case saved.
        SettingsStore::SaveSetting("Velmora", Module1::session().SeccionUsuario, "CarpetaPDF", "");
        t.prompter.clear();
        for (const QString& n : c.nombres) t.prompter.answerText(n);
        for (int r : c.respuestas) t.prompter.answer(r);
        // Returns the name the dialogs end with, or "" when a dialog is cancelled with an empty
        // name.
        EXPECT_EQ(DialogoArchivo::GuardarPdf("Guardar como PDF"), c.elegido);
        EXPECT_EQ(t.prompter.messages(), c.mensajes);
        const QList<PromptCall> d = dialogos(t.prompter);
        QStringList iniciales;
        for (const PromptCall& call : d) {
            EXPECT_EQ(call.kind, PromptCall::SaveFile);
            EXPECT_EQ(call.title, "Guardar como PDF");
            EXPECT_EQ(call.prompt, "Documentos PDF (*.pdf)|*.pdf");
            iniciales << call.defaultText;
        }
        EXPECT_EQ(iniciales, c.iniciales);
        // Every scripted name and answer was used, so the number of dialogs and questions matched
        // the script exactly.
        EXPECT_EQ(t.prompter.pendingAnswers(), 0);
        // The next dialog opens where this one saved (unless that was the program folder).
        if (!c.elegido.isEmpty() && QFileInfo(c.elegido).absolutePath() == dir.path()) {
            EXPECT_EQ(DialogoArchivo::CarpetaInicial(DialogoArchivo::Clase::Pdf), QFileInfo(c.elegido).absolutePath());
        }
    }
}

TEST(DialogoArchivoTest, ABackupIsNeitherWrittenOverNorRestoredFromTheProgramsFiles) {
    TestDatabase t;
    OtroHogar hogar;
    QTemporaryDir dir;
    // Pairs of description and pattern separated by "|". The string reaches the dialog unchanged
    // as its prompt, as the check below confirms.
    const QString filtro = "Ficheros de Copia de Seguridad (*.bak)|*.bak|Todos los Ficheros (*.*)|*.*";

    // Nothing chosen before: the home folder; the name is used as typed.
    t.prompter.answerText(t.dbPath() + "-wal");
    // Unlike a PDF name, a backup name gets no extension added: "copia" comes back exactly as
    // typed.
    t.prompter.answerText(dir.filePath("copia"));
    EXPECT_EQ(DialogoArchivo::GuardarCopia("Crear", filtro, ""), dir.filePath("copia"));
    EXPECT_EQ(t.prompter.messages(),
              QStringList{"No se puede guardar la copia de seguridad en '" + t.dbPath() + "-wal': es el diario WAL de la base de datos."});
    // Two dialogs, the refused one and then the accepted one. The first opened at home because no
    // backup folder was remembered.
    ASSERT_EQ(dialogos(t.prompter).size(), 2);
    EXPECT_EQ(dialogos(t.prompter)[0].defaultText, hogar.path());
    EXPECT_EQ(dialogos(t.prompter)[0].prompt, filtro);

    // The file chosen last is offered; a settings file is no backup to restore.
    t.prompter.clear();
    t.prompter.answerText(t.settingsFolder() + "/Velmora Cierres.ini");
    // No second name is scripted, so the dialog that reopens after the refusal yields nothing and
    // the call returns "".
    EXPECT_EQ(DialogoArchivo::AbrirCopia("Abrir", filtro, dir.filePath("copia")), "");
    EXPECT_EQ(t.prompter.messages(), QStringList{"No se puede restaurar una copia de seguridad desde '" + t.settingsFolder() +
                                                 "/Velmora Cierres.ini': es un archivo de configuración del programa."});
    ASSERT_EQ(dialogos(t.prompter).size(), 2);
    EXPECT_EQ(dialogos(t.prompter)[0].kind, PromptCall::OpenFile);
    EXPECT_EQ(dialogos(t.prompter)[0].defaultText, dir.filePath("copia"));
    // The folder comes from the successful save of "copia" above, because the refused restore did
    // not change it.
    EXPECT_EQ(DialogoArchivo::CarpetaInicial(DialogoArchivo::Clase::Copia), dir.path());
}

// A pipe, a device or a folder is refused for what it is, by every dialog: writing a PDF or a
// backup into a pipe would hold the program, and restoring from one would too. A name that passes
// the check, and only such a name, is asked about when a file of that name is there.
TEST(DialogoArchivoTest, WhatIsNotARegularFileIsRefusedAndOnlyAUsableNameIsAskedAboutReplacing) {
    TestDatabase t;
    OtroHogar hogar;
    QTemporaryDir dir;
    // The pipe is named ".bak" so that its extension matches the backup filter; only its kind can
    // make it refused.
    const QString tuberia = dir.filePath("tuberia.bak");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    // A device of the test's own: a file that the program is told is one.
    WriteWholeFile(dir.filePath("dispositivo"), "");
    const DispositivoFingido dispositivo(dir.filePath("dispositivo"));
    ASSERT_TRUE(dispositivo.hecho());
    // The link is named ".pdf" so the PDF dialog has no extension to question, and the refusal has
    // to come from following the link to the device.
    ASSERT_TRUE(QFile::link(dir.filePath("dispositivo"), dir.filePath("nulo.pdf")));
    const QString vieja = dir.filePath("vieja.bak");
    {
        QFile f(vieja);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString filtro = "Ficheros de Copia de Seguridad (*.bak)|*.bak|Todos los Ficheros (*.*)|*.*";
    const QString fifo = "es una tubería con nombre (FIFO), no un archivo normal";
    const QString reemplazar = "El archivo " + vieja + " ya existe. ¿Desea reemplazarlo?";
    // Chooses which of the three dialog functions a case drives.
    enum Dialogo { Pdf, Guardar, Abrir };
    // "the database, refused before any question" names an existing file, yet no replace question
    // is scripted. The refusal comes first, and pendingAnswers confirms that nothing was asked.
    // Restoring from "vieja.bak" asks nothing, because restoring replaces no file.
    const struct {
        const char* name;
        Dialogo dialogo;
        QStringList nombres;
        QList<int> respuestas;
        QString elegido;
        QStringList mensajes;
    } cases[] = {
        {"a PDF into a pipe", Pdf, {tuberia, ""}, {}, "", {"No se puede guardar el documento PDF en '" + tuberia + "': " + fifo + "."}},
        {"a PDF onto a device through a link",
         Pdf,
         {dir.filePath("nulo.pdf"), ""},
         {},
         "",
         {"No se puede guardar el documento PDF en '" + dir.filePath("nulo.pdf") + "': es un dispositivo, no un archivo normal."}},
        {"a backup into a pipe",
         Guardar,
         {tuberia, ""},
         {},
         "",
         {"No se puede guardar la copia de seguridad en '" + tuberia + "': " + fifo + "."}},
        {"a backup onto a folder",
         Guardar,
         {dir.path(), ""},
         {},
         "",
         {"No se puede guardar la copia de seguridad en '" + dir.path() + "': es una carpeta, no un archivo."}},
        {"a backup restored from a pipe",
         Abrir,
         {tuberia, ""},
         {},
         "",
         {"No se puede restaurar una copia de seguridad desde '" + tuberia + "': " + fifo + "."}},
        {"the database, refused before any question",
         Guardar,
         {t.dbPath(), ""},
         {},
         "",
         {"No se puede guardar la copia de seguridad en '" + t.dbPath() + "': es la propia base de datos."}},
        {"an earlier backup, kept", Guardar, {vieja, ""}, {Vb::No}, "", {reemplazar}},
        {"an earlier backup, replaced", Guardar, {vieja}, {Vb::Yes}, vieja, {reemplazar}},
        {"an earlier backup to restore: nothing to ask", Abrir, {vieja}, {}, vieja, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.prompter.clear();
        for (const QString& n : c.nombres) t.prompter.answerText(n);
        for (int r : c.respuestas) t.prompter.answer(r);
        // GuardarCopia and AbrirCopia both get an empty third argument; GuardarPdf takes only the
        // title.
        const QString elegido = c.dialogo == Pdf       ? DialogoArchivo::GuardarPdf("Guardar como PDF")
                                : c.dialogo == Guardar ? DialogoArchivo::GuardarCopia("Crear", filtro, "")
                                                       : DialogoArchivo::AbrirCopia("Abrir", filtro, "");
        EXPECT_EQ(elegido, c.elegido);
        EXPECT_EQ(t.prompter.messages(), c.mensajes);
        EXPECT_EQ(t.prompter.pendingAnswers(), 0);
    }
}
