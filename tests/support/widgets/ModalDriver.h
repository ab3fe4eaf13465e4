#pragma once
// Answers real modal dialogs in tests. Each queued handler is given the next modal window that
// becomes active (polled every few milliseconds while the dialog's own loop runs). A modal window
// that appears with no handler left is rejected and recorded, so a test never hangs on it.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <stdexcept>

class ModalDriver : public QObject {
public:
    ModalDriver();

    // Queues a handler for the next modal window.
    void then(std::function<void(QWidget*)> handler) { m_handlers.enqueue(std::move(handler)); }
    // The same, for a window of a known class (the test fails when another one turns up).
    template <typename T>
    void then(std::function<void(T*)> handler) {
        then([handler](QWidget* w) {
            T* dialog = qobject_cast<T*>(w);
            if (!dialog) throw std::runtime_error("unexpected modal window");
            handler(dialog);
        });
    }

    int pending() const { return int(m_handlers.size()); }
    // Object names of the modal windows that were answered, in order.
    QStringList handled;
    // Object names of modal windows that turned up unexpectedly and were rejected.
    QStringList unexpected;

private:
    void poll();

    QQueue<std::function<void(QWidget*)>> m_handlers;
    QTimer m_timer;
    bool m_busy = false;                 // a handler is queued and has not started yet
    QList<QPointer<QWidget>> m_running;  // windows whose handler is running
};
