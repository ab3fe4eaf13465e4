#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace EventWait {

namespace {

// Swallows the user's input while installed, a window's close included; what the program itself
// sends passes.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->spontaneous() && (EsEntradaDelUsuario(*event) || event->type() == QEvent::Close);
    }
};

int& depth() {
    static thread_local int d = 0;
    return d;
}
InputFilter*& filter() {
    static thread_local InputFilter* f = nullptr;
    return f;
}

}  // namespace

bool EsEntradaDelUsuario(const QEvent& evento) {
    switch (evento.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

InputBlock::InputBlock() {
    if (depth()++ == 0 && QCoreApplication::instance()) {
        filter() = new InputFilter;
        QCoreApplication::instance()->installEventFilter(filter());
    }
}

InputBlock::~InputBlock() {
    if (--depth() == 0 && filter()) {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter());
        delete filter();
        filter() = nullptr;
    }
}

bool InputBlock::active() { return depth() > 0; }

bool Until(const std::function<bool()>& done, int milliseconds) {
    if (done()) return true;
    if (milliseconds < 1) return false;
    InputBlock block;
    QDeadlineTimer deadline(milliseconds, Qt::PreciseTimer);
    // A timer guarantees an event at the deadline, so the blocking wait below always wakes. A
    // timer may fire a little early: it is started again for what is left.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QEventLoop loop;
    while (!done()) {
        if (deadline.hasExpired()) return done();
        if (!wake.isActive()) wake.start(int(qMax<qint64>(1, deadline.remainingTime())));
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void Pause(int milliseconds) {
    Until([] { return false; }, milliseconds);
}

}  // namespace EventWait
