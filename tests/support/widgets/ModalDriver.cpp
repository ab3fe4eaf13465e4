#include "ModalDriver.h"

#include <QApplication>
#include <QPointer>
#include <stdexcept>

ModalDriver::ModalDriver() {
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer.start();
}

void ModalDriver::poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (m_busy || !w || !w->isVisible()) return;
    // A window whose handler is still running (it opened another dialog, or is closing itself)
    // is already answered.
    for (const QPointer<QWidget>& r : std::as_const(m_running))
        if (r == w) return;
    if (m_handlers.isEmpty()) {
        unexpected << w->objectName();
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        else w->close();
        return;
    }
    // The handler runs from the event loop, not inside this timer's event, so that a modal window
    // it opens in turn is polled and answered too. A handler that leaves its window open (a refused
    // answer) hands the same window to the next handler.
    m_busy = true;
    auto handler = m_handlers.dequeue();
    handled << w->objectName();
    QPointer<QWidget> target(w);
    QMetaObject::invokeMethod(
        this,
        [this, handler, target] {
            m_busy = false;
            if (!target) return;
            m_running.append(target);
            try {
                handler(target);
            } catch (const std::exception&) {
                unexpected << target->objectName();
                if (auto* d = qobject_cast<QDialog*>(target.data())) d->reject();
            }
            m_running.removeOne(target);
        },
        Qt::QueuedConnection);
}
