// The file dialogs the program opens name each file's kind and write its size and date in Spanish,
// whatever language the machine is set to: a folder is a "Carpeta", the household file (SQLite's,
// though its name ends in ".mdb") a "base de datos de Velmora (SQLite)" while a first-generation
// file keeps the system's name for Jet's, a size "2,45 KiB", a date "15/12/2026 22:09", each shown
// whole. The choice made in them is what the caller gets.

#include "ModalDriver.h"
#include "QtPrompter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// A folder with a subfolder and three files, all dated 15 December 2026 at 22:09: the household
// file (an SQLite database, by its first bytes), a file of the program's first generation (a Jet
// database) and a text.
struct Carpeta {
    QTemporaryDir dir;
    const QDateTime fecha{QDate(2026, 12, 15), QTime(22, 9, 30)};
    Carpeta() {
        EXPECT_TRUE(QDir(dir.path()).mkdir("copias"));
        const struct {
            const char* nombre;
            QByteArray inicio;
            int bytes;
        } archivos[] = {
            {"VMDB2.mdb", QByteArray("SQLite format 3\0", 16), 2509},
            {"VMDB.mdb", QByteArray("\0\x01\0\0Standard Jet DB\0", 20), 512},
            {"notas.txt", "notas", 128 * 1024},
        };
        for (const auto& a : archivos) {
            QFile f(dir.filePath(a.nombre));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(a.inicio + QByteArray(a.bytes - a.inicio.size(), 'x'));
        }
        for (const char* nombre : {"copias", "VMDB2.mdb", "VMDB.mdb", "notas.txt"}) {
            const timespec t[2] = {{fecha.toSecsSinceEpoch(), 0}, {fecha.toSecsSinceEpoch(), 0}};
            EXPECT_EQ(utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(nombre)).constData(), t, 0), 0) << nombre;
        }
    }
};

// The kind, size and date columns of each entry of the folder the dialog shows, "name: kind | size |
// date", once the dialog has read them all.
QStringList columnas(QFileDialog* d, int esperadas) {
    auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!vista) return {"sin vista de detalle"};
    QStringList filas;
    const bool leidas = QTest::qWaitFor(
        [&] {
            const QAbstractItemModel* m = vista->model();
            const QModelIndex raiz = vista->rootIndex();
            filas.clear();
            for (int r = 0; r < m->rowCount(raiz); ++r) {
                const QModelIndex i = m->index(r, 0, raiz);
                const QString tipo = i.siblingAtColumn(2).data().toString();
                if (tipo.isEmpty()) return false;  // not read yet
                filas << i.data().toString() + ": " + tipo + " | " + i.siblingAtColumn(1).data().toString() + " | " +
                             i.siblingAtColumn(3).data().toString();
            }
            return filas.size() == esperadas;
        },
        10000);
    if (!leidas) filas << "sin leer";
    filas.sort();
    return filas;
}

// As a user types the name and presses the dialog's button.
void elegir(QFileDialog* d, const QString& nombre) {
    auto* caja = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(caja, nullptr);
    caja->setText(nombre);
    static_cast<QDialog*>(d)->accept();
}

}  // namespace

TEST(QtPrompterArchivos, KindsSizesAndDatesAreInSpanishAndTheChoiceIsReturned) {
    Carpeta c;
    const QStringList esperadas = {
        QString::fromUtf8("VMDB.mdb: base de datos JET | 512 bytes | 15/12/2026 22:09"),
        QString::fromUtf8("VMDB2.mdb: base de datos de Velmora (SQLite) | 2,45 KiB | 15/12/2026 22:09"),
        QString::fromUtf8("copias: Carpeta |  | 15/12/2026 22:09"),
        QString::fromUtf8("notas.txt: documento de texto sencillo | 128,00 KiB | 15/12/2026 22:09"),
    };
    QtPrompter prompter;
    ModalDriver modals;
    QStringList vistas;
    // Open, with every file shown; then a save, whose name is typed.
    modals.then<QFileDialog>([&](QFileDialog* d) {
        d->setViewMode(QFileDialog::Detail);
        vistas << columnas(d, 4).join('\n');
        // Both columns show their Spanish texts whole.
        const auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        const QFontMetrics fm(vista->font());
        EXPECT_GE(vista->columnWidth(2), fm.horizontalAdvance(QString::fromUtf8("base de datos de Velmora (SQLite)")));
        EXPECT_GE(vista->columnWidth(3), fm.horizontalAdvance(QString::fromUtf8("15/12/2026 22:09")));
        elegir(d, c.dir.filePath("VMDB2.mdb"));
    });
    modals.then<QFileDialog>([&](QFileDialog* d) {
        d->setViewMode(QFileDialog::Detail);
        vistas << columnas(d, 4).join('\n');
        elegir(d, c.dir.filePath("nueva.bak"));
    });
    EXPECT_EQ(prompter.GetOpenFileName("Abrir", "Todos los archivos (*.*)|*.*", c.dir.path()), c.dir.filePath("VMDB2.mdb"));
    EXPECT_EQ(prompter.GetSaveFileName("Guardar", "Todos los archivos (*.*)|*.*", c.dir.path() + "/"), c.dir.filePath("nueva.bak"));
    EXPECT_EQ(vistas, QStringList({esperadas.join('\n'), esperadas.join('\n')}));
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

// The files another filter shows, once the dialog has read its folder, have their sizes and kinds
// shown whole as well: the columns fit what the view shows whenever it changes.
TEST(QtPrompterArchivos, TheColumnsFitWhatAnotherFilterShows) {
    Carpeta c;
    QtPrompter prompter;
    ModalDriver modals;
    modals.then<QFileDialog>([&](QFileDialog* d) {
        d->setViewMode(QFileDialog::Detail);
        EXPECT_EQ(columnas(d, 1).size(), 1) << "only the folder under the backups' filter";
        d->selectNameFilter(d->nameFilters().value(1));
        EXPECT_EQ(columnas(d, 4).size(), 4);
        const auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        const QFontMetrics fm(vista->font());
        const auto caben = [&] {
            return vista->columnWidth(1) >= fm.horizontalAdvance(QStringLiteral("128,00 KiB")) &&
                   vista->columnWidth(2) >= fm.horizontalAdvance(QString::fromUtf8("base de datos de Velmora (SQLite)"));
        };
        EXPECT_TRUE(QTest::qWaitFor(caben, 5000)) << vista->columnWidth(1) << " " << vista->columnWidth(2);
        d->reject();
    });
    EXPECT_EQ(prompter.GetOpenFileName("Abrir", "Copias (*.bak)|*.bak|Todos los archivos (*.*)|*.*", c.dir.path()), QString());
    EXPECT_TRUE(modals.unexpected.isEmpty());
}
