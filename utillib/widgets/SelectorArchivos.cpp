#include "SelectorArchivos.h"

#include "Regional.h"
#include "RegularFile.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace SelectorArchivos {

namespace {

// A household file of this program: its kind goes by the name ".mdb", which the system takes for
// Jet's, but it is SQLite's, as its first bytes say (a file of the program's first generation is
// Jet's, and keeps the system's name for it). Only a regular file is read, and only its start.
bool EsBaseDeVelmora(const QFileInfo& info) {
    if (info.suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) != 0) return false;
    const RegularFile::Contents inicio = RegularFile::readStart(info.absoluteFilePath(), 16);
    return inicio.status == RegularFile::Status::Ok && inicio.bytes == QByteArray("SQLite format 3\0", 16);
}

// The kinds the dialog's model shows: asked of the icon provider, on the thread that reads the
// folder.
class TiposEnEspanol : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) return QStringLiteral("Unidad");
        if (info.isDir()) return QStringLiteral("Carpeta");
        if (EsBaseDeVelmora(info)) return QStringLiteral("base de datos de Velmora (SQLite)");
        return QFileIconProvider::type(info);
    }
};

// The sizes and dates the dialog's views show: the model writes them in the machine's language
// whatever the default locale ("2.45 KiB", "12/15/26 10:09 PM"); here as Spain writes them
// ("2,45 KiB", "15/12/2026 22:09").
class ColumnasEnEspanol : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int ColumnaTamano = 1;  // QFileSystemModel's "Size"
        constexpr int ColumnaFecha = 3;   // QFileSystemModel's "Date Modified"
        if (role == Qt::DisplayRole && (index.column() == ColumnaTamano || index.column() == ColumnaFecha))
            if (const auto* archivos = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QModelIndex fuente = mapToSource(index);
                if (index.column() == ColumnaTamano) {
                    // A folder shows no size.
                    if (!archivos->isDir(fuente)) return Tamano(archivos->size(fuente));
                } else {
                    const QDateTime fecha = archivos->lastModified(fuente);
                    if (fecha.isValid()) return Regional::formatDate(fecha.toLocalTime(), QStringLiteral("dd/mm/yyyy hh:nn"));
                }
            }
        return QIdentityProxyModel::data(index, role);
    }

    // Qt's form of a size (binary units, two decimals: "128,00 KiB", "512 bytes") with Spain's
    // decimal comma.
    static QString Tamano(qint64 bytes) {
        return QLocale::c().formattedDataSize(bytes, 2, QLocale::DataSizeIecFormat).replace(QLatin1Char('.'), QLatin1Char(','));
    }
};

QString Elegir(QFileDialog& dialogo, QString* filtroElegido) {
    // One for every dialog: it holds nothing of any, and outlives each dialog's model, which may
    // still ask it while the dialog goes.
    static TiposEnEspanol tipos;
    dialogo.setIconProvider(&tipos);
    auto* columnas = new ColumnasEnEspanol(&dialogo);
    dialogo.setProxyModel(columnas);
    // Wide enough for the Spanish sizes, kinds ("base de datos de Velmora (SQLite)") and whole
    // dates beside the names: Qt sizes those columns for its English ones. They are fitted again
    // whenever what the view shows changes (another folder, another filter, a kind read late), once
    // the change is done. A column is only ever widened, never narrowed below what the user made it.
    dialogo.resize(std::max(dialogo.width(), 800), dialogo.height());
    if (auto* vista = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        auto* ajuste = new QTimer(vista);
        ajuste->setSingleShot(true);
        ajuste->setInterval(0);
        QObject::connect(ajuste, &QTimer::timeout, vista, [vista] {
            for (const int columna : {1, 2, 3})
                vista->setColumnWidth(columna, std::max({vista->columnWidth(columna), vista->header()->sectionSizeHint(columna),
                                                         static_cast<const QAbstractItemView*>(vista)->sizeHintForColumn(columna)}));
        });
        const auto ajustar = [ajuste] { ajuste->start(); };
        if (const auto* archivos = qobject_cast<const QFileSystemModel*>(columnas->sourceModel()))
            QObject::connect(archivos, &QFileSystemModel::directoryLoaded, ajuste, ajustar);
        QObject::connect(columnas, &QAbstractItemModel::rowsInserted, ajuste, ajustar);
        QObject::connect(columnas, &QAbstractItemModel::layoutChanged, ajuste, ajustar);
        QObject::connect(columnas, &QAbstractItemModel::modelReset, ajuste, ajustar);
        QObject::connect(columnas, &QAbstractItemModel::dataChanged, ajuste, ajustar);
    }
    if (filtroElegido && !filtroElegido->isEmpty()) dialogo.selectNameFilter(*filtroElegido);
    QString elegido;
    if (dialogo.exec() == QDialog::Accepted) {
        elegido = dialogo.selectedFiles().value(0);
        if (filtroElegido) *filtroElegido = dialogo.selectedNameFilter();
    }
    return elegido;
}

}  // namespace

QString Abrir(QWidget* owner, const QString& titulo, const QString& inicial, const QString& filtros, QString* filtroElegido) {
    QFileDialog dialogo(owner, titulo, inicial, filtros);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    return Elegir(dialogo, filtroElegido);
}

QString Guardar(QWidget* owner, const QString& titulo, const QString& inicial, const QString& filtros, QFileDialog::Options opciones) {
    QFileDialog dialogo(owner, titulo, inicial, filtros);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setOptions(opciones);
    return Elegir(dialogo, nullptr);
}

}  // namespace SelectorArchivos
