#include "SelectorArchivos.h"

#include "Regional.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

#include <algorithm>

namespace SelectorArchivos {

namespace {

// The kinds the dialog's model shows: asked of the icon provider, on the thread that reads the
// folder.
class TiposEnEspanol : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isRoot()) return QStringLiteral("Unidad");
        if (info.isDir()) return QStringLiteral("Carpeta");
        return QFileIconProvider::type(info);
    }
};

// The dates the dialog's views show: the model writes them in the machine's language whatever the
// default locale.
class FechasEnEspanol : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int ColumnaFecha = 3;  // QFileSystemModel's "Date Modified"
        if (role == Qt::DisplayRole && index.column() == ColumnaFecha)
            if (const auto* archivos = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QDateTime fecha = archivos->lastModified(mapToSource(index));
                if (fecha.isValid()) return Regional::formatDate(fecha.toLocalTime(), QStringLiteral("dd/mm/yyyy hh:nn"));
            }
        return QIdentityProxyModel::data(index, role);
    }
};

QString Elegir(QFileDialog& dialogo, QString* filtroElegido) {
    // One for every dialog: it holds nothing of any, and outlives each dialog's model, which may
    // still ask it while the dialog goes.
    static TiposEnEspanol tipos;
    dialogo.setIconProvider(&tipos);
    auto* fechas = new FechasEnEspanol(&dialogo);
    dialogo.setProxyModel(fechas);
    // Wide enough for the Spanish kinds ("base de datos JET") and whole dates beside the names:
    // Qt sizes those columns for its English ones. A column is only ever widened, never narrowed
    // below what the user made it.
    dialogo.resize(std::max(dialogo.width(), 800), dialogo.height());
    if (auto* vista = dialogo.findChild<QTreeView*>(QStringLiteral("treeView")))
        if (const auto* archivos = qobject_cast<const QFileSystemModel*>(fechas->sourceModel()))
            QObject::connect(archivos, &QFileSystemModel::directoryLoaded, vista, [vista] {
                for (const int columna : {2, 3})
                    vista->setColumnWidth(columna, std::max({vista->columnWidth(columna), vista->header()->sectionSizeHint(columna),
                                                             static_cast<const QAbstractItemView*>(vista)->sizeHintForColumn(columna)}));
            });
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
