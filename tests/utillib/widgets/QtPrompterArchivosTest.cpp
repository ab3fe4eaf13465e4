// The file dialogs the program opens name each file's kind and write its date in Spanish, whatever
// language the machine is set to: a folder is a "Carpeta", the household file a "base de datos
// JET", a date "15/12/2026 22:09", each shown whole. The choice made in them is what the caller
// gets.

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

// A folder with a subfolder and two files, all dated 15 December 2026 at 22:09.
struct Carpeta {
    QTemporaryDir dir;
    const QDateTime fecha{QDate(2026, 12, 15), QTime(22, 9, 30)};
    Carpeta() {
        EXPECT_TRUE(QDir(dir.path()).mkdir("copias"));
        for (const char* nombre : {"VMDB2.mdb", "notas.txt"}) {
            QFile f(dir.filePath(nombre));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        for (const char* nombre : {"copias", "VMDB2.mdb", "notas.txt"}) {
            const timespec t[2] = {{fecha.toSecsSinceEpoch(), 0}, {fecha.toSecsSinceEpoch(), 0}};
            EXPECT_EQ(utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(nombre)).constData(), t, 0), 0) << nombre;
        }
    }
};

// The kind and date columns of each entry of the folder the dialog shows, "name: kind | date",
// once the dialog has read them all.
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
                filas << i.data().toString() + ": " + tipo + " | " + i.siblingAtColumn(3).data().toString();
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

TEST(QtPrompterArchivos, KindsAndDatesAreInSpanishAndTheChoiceIsReturned) {
    Carpeta c;
    const QStringList esperadas = {
        QString::fromUtf8("VMDB2.mdb: base de datos JET | 15/12/2026 22:09"),
        QString::fromUtf8("copias: Carpeta | 15/12/2026 22:09"),
        QString::fromUtf8("notas.txt: documento de texto sencillo | 15/12/2026 22:09"),
    };
    QtPrompter prompter;
    ModalDriver modals;
    QStringList vistas;
    // Open, with every file shown; then a save, whose name is typed.
    modals.then<QFileDialog>([&](QFileDialog* d) {
        d->setViewMode(QFileDialog::Detail);
        vistas << columnas(d, 3).join('\n');
        // Both columns show their Spanish texts whole.
        const auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        const QFontMetrics fm(vista->font());
        EXPECT_GE(vista->columnWidth(2), fm.horizontalAdvance(QString::fromUtf8("documento de texto sencillo")));
        EXPECT_GE(vista->columnWidth(3), fm.horizontalAdvance(QString::fromUtf8("15/12/2026 22:09")));
        elegir(d, c.dir.filePath("VMDB2.mdb"));
    });
    modals.then<QFileDialog>([&](QFileDialog* d) {
        d->setViewMode(QFileDialog::Detail);
        vistas << columnas(d, 3).join('\n');
        elegir(d, c.dir.filePath("nueva.bak"));
    });
    EXPECT_EQ(prompter.GetOpenFileName("Abrir", "Todos los archivos (*.*)|*.*", c.dir.path()), c.dir.filePath("VMDB2.mdb"));
    EXPECT_EQ(prompter.GetSaveFileName("Guardar", "Todos los archivos (*.*)|*.*", c.dir.path() + "/"), c.dir.filePath("nueva.bak"));
    EXPECT_EQ(vistas, QStringList({esperadas.join('\n'), esperadas.join('\n')}));
    EXPECT_TRUE(modals.unexpected.isEmpty());
}
