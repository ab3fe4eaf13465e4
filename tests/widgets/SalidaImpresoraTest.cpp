// The one door to a printer's file: the print dialog's output file, a print into a file and a PDF
// written by the program are checked as "Guardar como PDF" checks a name, and written whole or not
// at all.

#include "CarpetasDePrueba.h"
#include "CraftedArchive.h"
#include "DiscoQueFalla.h"
#include "DispositivoFingido.h"
#include "ListadoDePrueba.h"
#include "ModalDriver.h"
#include "TestDatabase.h"
#include "data/db/DbConnection.h"
#include "widgets/SalidaImpresora.h"
#include "widgets/VistaPrevia.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <cerrno>

namespace {

const QDateTime kPrinted(QDate(2024, 6, 15), QTime(10, 30));

const QPageLayout kA4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());

// Pages with a line of text each; `fallaEn` > 0: the device is given up at that page, as a full
// disk or a failing printer would leave it.
SalidaImpresora::Pintor paginas(int cuantas, int fallaEn = 0) {
    return [=](QPagedPaintDevice& d) {
        QPainter p(&d);
        for (int i = 1; i <= cuantas; ++i) {
            if (i > 1) d.newPage();
            if (i == fallaEn) return false;
            p.drawText(QPointF(100, 100), QString("página %1").arg(i));
        }
        return p.end();
    };
}

QString refusal(const QString& ruta, const QString& motivo) {
    return "No se puede guardar el documento PDF en '" + ruta + "': " + motivo + ".";
}

// The print dialog is hooked through two of Qt's private names: the output file's field "filename"
// and the slot "_q_checkFields" that runs Qt's own checks of it. A Qt without either would leave
// the refusal, or Qt's question before replacing a file, undone without a word: this names the one
// that is gone.
void QtTieneSusNombresPrivados(QPrintDialog* d) {
    EXPECT_NE(d->findChild<QLineEdit*>("filename"), nullptr)
        << "Qt's print dialog has no QLineEdit named \"filename\" any more: SalidaImpresora cannot check the output file before Qt";
    EXPECT_GE(d->metaObject()->indexOfMethod("_q_checkFields()"), 0)
        << "Qt's print dialog has no slot \"_q_checkFields()\" any more: SalidaImpresora cannot hand the output file to Qt's own checks";
}

}  // namespace

// The names that lead to the database, written into by the print dialog's printer, by a PDF of the
// program or by a print into a file: each is refused before anything opens it.
TEST(SalidaImpresoraTest, NoWriterTakesThePlaceOfTheDatabase) {
    TestDatabase t;
    t.addAccount("CAJA");
    QTemporaryDir fuera;
    const EnCarpeta enPrograma(t.programFolder());
    ASSERT_TRUE(QFile::link(t.dbPath(), fuera.filePath("enlace.pdf")));
    const QByteArray antes = ReadWholeFile(t.dbPath());
    const struct {
        const char* name;
        QString ruta;
        QString motivo;
    } cases[] = {
        {"the database", t.dbPath(), "es la propia base de datos"},
        {"the database by its bare name", "VMDB2.mdb", "es la propia base de datos"},
        {"a link to it", fuera.filePath("enlace.pdf"), "es la propia base de datos"},
        {"its journal", t.dbPath() + "-journal", "es el diario de la base de datos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.prompter.clear();
        QString error;
        EXPECT_FALSE(SalidaImpresora::EscribirPdf(c.ruta, kA4, 300, "x", paginas(1), &error));
        EXPECT_EQ(error, "");
        QPrinter impresora;
        impresora.setOutputFileName(c.ruta);
        EXPECT_FALSE(SalidaImpresora::Imprimir(impresora, paginas(1), &error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(t.prompter.messages(), QStringList({refusal(c.ruta, c.motivo), refusal(c.ruta, c.motivo)}));
    }
    EXPECT_EQ(ReadWholeFile(t.dbPath()), antes);
    EXPECT_FALSE(QFileInfo::exists(t.dbPath() + "-journal"));
    EXPECT_EQ(Conexion().Scalar("SELECT COUNT(*) FROM CUENTAS").toInt(), 1);
}

// Where something other than a file is, nothing is written and nothing waits: a pipe with a reader
// would take the document, one without would hold the program in open().
TEST(SalidaImpresoraTest, APipeADeviceOrAFolderIsRefused) {
    TestEnvironment env;
    QTemporaryDir dir;
    const QString tuberia = dir.filePath("tuberia.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    // A reader is there, so that a write would go through instead of blocking the test.
    const int lector = ::open(QFile::encodeName(tuberia).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lector, 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("carpeta.pdf"));
    // A device of the test's own: a file that the program is told is one.
    const QString dispositivo = dir.filePath("dispositivo.pdf");
    WriteWholeFile(dispositivo, "no es un PDF");
    const DispositivoFingido fingido(dispositivo);
    ASSERT_TRUE(fingido.hecho());
    const struct {
        const char* name;
        QString ruta;
        QString motivo;
    } cases[] = {
        {"a named pipe", tuberia, "es una tubería con nombre (FIFO), no un archivo normal"},
        {"a device", dispositivo, "es un dispositivo, no un archivo normal"},
        {"a folder", dir.filePath("carpeta.pdf"), "es una carpeta, no un archivo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompter.clear();
        QString error;
        EXPECT_FALSE(SalidaImpresora::EscribirPdf(c.ruta, kA4, 300, "x", paginas(1), &error));
        EXPECT_EQ(env.prompter.messages(), QStringList{refusal(c.ruta, c.motivo)});
    }
    char leido[16];
    EXPECT_LE(::read(lector, leido, sizeof leido), 0) << "nothing went into the pipe";
    ::close(lector);
    EXPECT_TRUE(QFileInfo(tuberia).exists() && !QFileInfo(tuberia).isFile());
    EXPECT_EQ(ReadWholeFile(dispositivo), "no es un PDF") << "the device got the document";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"dispositivo.pdf", "tuberia.pdf"}));
}

// A document is put in place only once whole: a write that fails half-way keeps the older PDF, and
// leaves no temporary file behind.
TEST(SalidaImpresoraTest, AFailedWriteKeepsTheOlderPdf) {
    TestEnvironment env;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("informe.pdf");
    ASSERT_TRUE(SalidaImpresora::EscribirPdf(pdf, kA4, 300, "x", paginas(2)));
    const QByteArray primero = ReadWholeFile(pdf);
    ASSERT_TRUE(primero.startsWith("%PDF"));

    for (int fallaEn : {1, 3}) {
        SCOPED_TRACE(fallaEn);
        QString error;
        EXPECT_FALSE(SalidaImpresora::EscribirPdf(pdf, kA4, 300, "x", paginas(5, fallaEn), &error));
        EXPECT_EQ(error, "No se ha podido escribir el archivo " + pdf + ".");
        EXPECT_EQ(ReadWholeFile(pdf), primero);
        QPrinter impresora;
        impresora.setOutputFileName(pdf);
        EXPECT_FALSE(SalidaImpresora::Imprimir(impresora, paginas(5, fallaEn), &error));
        EXPECT_EQ(ReadWholeFile(pdf), primero);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"informe.pdf"});
    EXPECT_TRUE(env.prompter.messages().isEmpty());

    // A whole one takes its place, through a link too, and the link stays a link.
    ASSERT_TRUE(QFile::link(pdf, dir.filePath("enlace.pdf")));
    QPrinter impresora;
    impresora.setOutputFileName(dir.filePath("enlace.pdf"));
    ASSERT_TRUE(SalidaImpresora::Imprimir(impresora, paginas(3)));
    EXPECT_NE(ReadWholeFile(pdf), primero);
    EXPECT_TRUE(ReadWholeFile(pdf).startsWith("%PDF"));
    EXPECT_TRUE(QFileInfo(dir.filePath("enlace.pdf")).isSymLink());
}

// The real print dialog, from the report window's "Imprimir": the output file it offers lies in the
// folder of the last PDF, not the program folder, and the database's names are refused as the user
// presses "Imprimir", before Qt opens the file or asks about replacing it; the dialog stays up.
// A disk that fills (or fails) while a PDF is written, at its first byte or in its last few
// kilobytes, keeps the older PDF of that name byte for byte and leaves nothing beside it; the
// message names the file and the cause. (Qt's own save file renamed a PDF cut short over the
// older one when its last flush found the disk full, and nothing was said.)
TEST(SalidaImpresoraTest, APdfTheDiskRefusesKeepsTheOlderOneAndSaysWhy) {
    TestEnvironment env;
    QTemporaryDir dir, aparte;
    const QString pdf = dir.filePath("informe.pdf");
    ASSERT_TRUE(SalidaImpresora::EscribirPdf(pdf, kA4, 300, "x", paginas(2)));
    const QByteArray primero = ReadWholeFile(pdf);
    // How long the new document is, written where the disk has room.
    ASSERT_TRUE(SalidaImpresora::EscribirPdf(aparte.filePath("nuevo.pdf"), kA4, 300, "x", paginas(40)));
    const long long largo = ReadWholeFile(aparte.filePath("nuevo.pdf")).size();
    ASSERT_GT(largo, 4000);
    const struct {
        const char* name;
        int error;
        long long permitidos;
        const char* causa;
    } cases[] = {
        {"full at its first byte", ENOSPC, 0, "disco lleno"},
        {"full half-way", ENOSPC, largo / 2, "disco lleno"},
        {"full in its last kilobytes", ENOSPC, largo - 1500, "disco lleno"},
        {"full at its last byte", ENOSPC, largo - 1, "disco lleno"},
        {"read-only", EROFS, 0, "disco de solo lectura"},
        {"failing", EIO, largo / 2, "error de lectura o escritura del disco"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        {
            DiscoQueFalla disco(dir.path(), c.permitidos, c.error);
            EXPECT_FALSE(SalidaImpresora::EscribirPdf(pdf, kA4, 300, "x", paginas(40), &error));
            EXPECT_GT(disco.rechazos(), 0);
        }
        EXPECT_EQ(error, "No se ha podido escribir el archivo " + pdf + ": " + c.causa + ".");
        EXPECT_TRUE(ReadWholeFile(pdf) == primero) << "the older PDF changed";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"informe.pdf"});
    }
    EXPECT_TRUE(env.prompter.messages().isEmpty());
}

TEST(SalidaImpresoraTest, ThePrintDialogRefusesTheDatabaseAsItsOutputFile) {
    TestDatabase t;
    t.addAccount("CAJA");
    OtroHogar hogar;
    QTemporaryDir fuera;
    const EnCarpeta enPrograma(t.programFolder());
    ASSERT_TRUE(QFile::link(t.dbPath(), fuera.filePath("enlace.pdf")));
    const QByteArray antes = ReadWholeFile(t.dbPath());

    QString ofrecido;
    QStringList seguia;  // whether the dialog stayed up after each refused name
    ModalDriver driver;
    driver.then<QPrintDialog>([&](QPrintDialog* d) {
        QtTieneSusNombresPrivados(d);
        auto* impresoras = d->findChild<QComboBox*>("printers");
        auto* salida = d->findChild<QLineEdit*>("filename");
        auto* botones = d->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(impresoras && salida && botones);
        impresoras->setCurrentIndex(impresoras->count() - 1);  // "Imprimir a archivo (PDF)"
        ASSERT_TRUE(salida->isEnabled());
        ofrecido = salida->text();
        for (const QString& nombre : {t.dbPath(), QString("VMDB2.mdb"), fuera.filePath("enlace.pdf"), t.dbPath() + "-journal"}) {
            salida->setText(nombre);
            botones->buttons().first()->click();  // "Imprimir"
            seguia << QString("%1: %2").arg(nombre).arg(d->isVisible());
            if (!d->isVisible()) return;  // the dialog took the name
        }
        d->reject();
    });
    // Whoever asks whether to replace the file is answered "Sí", as the user would; no one should ask.
    QStringList preguntas;
    driver.then<QMessageBox>([&](QMessageBox* m) {
        preguntas << m->text();
        if (QAbstractButton* si = m->button(QMessageBox::Yes)) si->click();
    });
    VistaPrevia v(ListadoDePrueba(3), kPrinted);
    v.findChild<QAction*>("cmdImprimir")->trigger();

    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(", ").toStdString();
    EXPECT_EQ(preguntas, QStringList());
    EXPECT_EQ(driver.pending(), 1);
    EXPECT_EQ(ofrecido, hogar.path() + "/Listado de Apuntes.pdf");
    EXPECT_EQ(seguia, QStringList({t.dbPath() + ": 1", "VMDB2.mdb: 1", fuera.filePath("enlace.pdf") + ": 1", t.dbPath() + "-journal: 1"}));
    EXPECT_EQ(t.prompter.messages(),
              QStringList({refusal(t.dbPath(), "es la propia base de datos"), refusal("VMDB2.mdb", "es la propia base de datos"),
                           refusal(fuera.filePath("enlace.pdf"), "es la propia base de datos"),
                           refusal(t.dbPath() + "-journal", "es el diario de la base de datos")}));
    EXPECT_EQ(ReadWholeFile(t.dbPath()), antes);
    EXPECT_FALSE(QFileInfo::exists(t.dbPath() + "-journal"));
    EXPECT_EQ(Conexion().Scalar("SELECT COUNT(*) FROM CUENTAS").toInt(), 1);
}

// A file the program may write: Qt's dialog asks before replacing it, the report goes into it whole,
// and the next dialog offers that folder.
TEST(SalidaImpresoraTest, ThePrintDialogPrintsIntoAFileAndRemembersItsFolder) {
    TestEnvironment env;
    OtroHogar hogar;
    QTemporaryDir documentos;
    const QString pdf = documentos.filePath("listado.pdf");
    QStringList preguntas;
    QStringList ofrecidos;
    ModalDriver driver;
    auto imprimirEn = [&](const QString& nombre) {
        driver.then<QPrintDialog>([&, nombre](QPrintDialog* d) {
            QtTieneSusNombresPrivados(d);
            auto* impresoras = d->findChild<QComboBox*>("printers");
            impresoras->setCurrentIndex(impresoras->count() - 1);
            auto* salida = d->findChild<QLineEdit*>("filename");
            ofrecidos << salida->text();
            salida->setText(nombre);
            d->findChild<QDialogButtonBox*>()->buttons().first()->click();
        });
    };
    imprimirEn(pdf);
    {
        VistaPrevia v(ListadoDePrueba(60), kPrinted);
        v.findChild<QAction*>("cmdImprimir")->trigger();
    }
    ASSERT_TRUE(ReadWholeFile(pdf).startsWith("%PDF"));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    imprimirEn(pdf);
    driver.then([&](QWidget* w) {  // Qt's own question about the file already there
        auto* pregunta = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(pregunta, nullptr);
        preguntas << pregunta->text();
        pregunta->button(QMessageBox::Yes)->click();
    });
    {
        VistaPrevia v(ListadoDePrueba(3), kPrinted);
        v.findChild<QAction*>("cmdImprimir")->trigger();
    }
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(", ").toStdString();
    EXPECT_EQ(preguntas, QStringList{pdf + " ya existe.\n¿Desea sobrescribirlo?"});
    EXPECT_EQ(ofrecidos, QStringList({hogar.path() + "/Listado de Apuntes.pdf", documentos.path() + "/Listado de Apuntes.pdf"}));
    EXPECT_TRUE(env.prompter.messages().isEmpty()) << env.prompter.messages().join("\n").toStdString();
    EXPECT_EQ(QDir(documentos.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"listado.pdf"});
}
