/*
 * Widens the popup of a combo box as it is shown. A filter on the whole application catches each
 * Show of a window whose parent is a QComboBox that owns its view. AnchoNecesario gives the widest
 * entry plus frame and scroll bar, and the popup's geometry is stretched to that, kept inside the
 * screen's free area.
 */
#include "ListaDesplegada.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace {

void instalar() {
    // One static filter for the whole program, installed once the application object exists; it
    // lives until exit.
    static ListaDesplegada filtro;
    QCoreApplication::instance()->installEventFilter(&filtro);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(instalar)

int ListaDesplegada::AnchoNecesario(const QComboBox* lista) {
    const QAbstractItemView* vista = lista->view();
    if (!vista || !vista->model()) return 0;
    int ancho = vista->sizeHintForColumn(lista->modelColumn());
    if (ancho <= 0) return 0;
    // The list's frame, and its scroll bar when it holds more entries than it shows at once.
    ancho += 2 * vista->frameGeometry().x() + vista->width() - vista->viewport()->width();
    // At Show the scroll bar may not be visible yet, so its width is added whenever the entries
    // exceed maxVisibleItems.
    if (lista->count() > lista->maxVisibleItems() && !vista->verticalScrollBar()->isVisible())
        ancho += vista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vista);
    return ancho;
}

bool ListaDesplegada::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::Show) return QObject::eventFilter(objeto, evento);
    // The frame that holds the open list is a window of its own whose parent is the box.
    auto* marco = qobject_cast<QWidget*>(objeto);
    if (!marco || !marco->isWindow()) return QObject::eventFilter(objeto, evento);
    auto* lista = qobject_cast<QComboBox*>(marco->parentWidget());
    if (!lista || lista->view() == nullptr || lista->view()->window() != marco) return QObject::eventFilter(objeto, evento);
    const int necesario = AnchoNecesario(lista);
    if (necesario <= marco->width()) return QObject::eventFilter(objeto, evento);
    QRect r = marco->geometry();
    r.setWidth(necesario);
    if (const QScreen* pantalla = lista->screen()) {
        const QRect area = pantalla->availableGeometry();
        r.setWidth(std::min(r.width(), area.width()));
        // The width is capped at the free area first, then the popup shifted: left 1700 and width
        // 400 on an area ending at 1919 gives right 2099, moved to left 1520.
        if (r.right() > area.right()) r.moveRight(area.right());
        if (r.left() < area.left()) r.moveLeft(area.left());
    }
    marco->setGeometry(r);
    return QObject::eventFilter(objeto, evento);
}
