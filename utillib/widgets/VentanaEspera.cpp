#include "VentanaEspera.h"

#include "Dialogos.h"
#include "EventWait.h"
#include "Prompter.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <limits>

namespace {

// Every program that links the widget part waits through this window, unless it installs a wait
// of its own.
const bool installed = [] {
    static VentanaEspera ventana;
    EsperaCancelable::setDefault(&ventana);
    return true;
}();

// The program's window an event goes to, whether it reaches the window itself or a widget in it.
QWidget* ventanaDe(QObject* destino) {
    if (auto* w = qobject_cast<QWidget*>(destino)) return w->window();
    if (auto* w = qobject_cast<QWindow*>(destino)) {
        for (QWidget* v : QApplication::topLevelWidgets())
            if (v->windowHandle() == w) return v;
    }
    return nullptr;
}

// While it is installed: the user's input reaches the wait's window only, and the close of any
// other window gives the wait up and is kept for later.
class Filtro : public QObject {
public:
    Filtro(QWidget& espera, bool& abandonada) : m_espera(espera), m_abandonada(abandonada) {}

    QPointer<QWidget> cerrar;  // the window whose close was asked for

    bool eventFilter(QObject* destino, QEvent* evento) override {
        if (!evento->spontaneous()) return false;
        if (evento->type() == QEvent::Close) {
            QWidget* ventana = ventanaDe(destino);
            if (!ventana || ventana == &m_espera) return false;
            cerrar = ventana;
            m_abandonada = true;
            evento->ignore();
            return true;
        }
        return EventWait::EsEntradaDelUsuario(*evento) && ventanaDe(destino) != &m_espera;
    }

private:
    QWidget& m_espera;
    bool& m_abandonada;
};

}  // namespace

bool VentanaEspera::Esperar(const QString& aviso, const std::function<bool()>& terminada) {
    if (terminada()) return true;
    // Without an application of windows, the wait of a program without them.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return EventWait::Until(terminada, std::numeric_limits<int>::max());

    bool abandonada = false;
    QDialog ventana(Dialogos::Propietario());
    ventana.setObjectName(QLatin1String(Nombre));
    ventana.setWindowTitle(Prompter::defaultTitle());
    auto* texto = new QLabel(aviso, &ventana);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), &ventana);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cancelar);
    auto* capas = new QVBoxLayout(&ventana);
    capas->addWidget(texto);
    capas->addLayout(botones);
    // Cancelar, Escape and the window's own close all reject it.
    QObject::connect(cancelar, &QPushButton::clicked, &ventana, &QDialog::reject);
    QObject::connect(&ventana, &QDialog::rejected, &ventana, [&] { abandonada = true; });
    QTimer mostrar;
    mostrar.setSingleShot(true);
    QObject::connect(&mostrar, &QTimer::timeout, &ventana, [&] {
        ventana.show();
        ventana.activateWindow();
        cancelar->setFocus();
    });
    mostrar.start(Retardo);

    Filtro filtro(ventana, abandonada);
    QCoreApplication::instance()->installEventFilter(&filtro);
    QEventLoop bucle;
    while (!abandonada && !terminada()) bucle.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::instance()->removeEventFilter(&filtro);
    mostrar.stop();
    ventana.hide();
    // The close asked for during the wait is done once what waited has unwound.
    if (filtro.cerrar)
        QTimer::singleShot(0, filtro.cerrar.data(), [w = filtro.cerrar] {
            if (w) w->close();
        });
    return !abandonada;
}
