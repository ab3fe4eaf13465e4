#include "Dialogos.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

const char* const kEnPantalla = "_velmora_centrado_en_pantalla";
// Placed here over its owner (not by the program): placed again at its next showing.
const char* const kColocado = "_velmora_centrado_sobre_propietario";

// The windows that were shown or active, the latest first (a message box, a dialog or a window of
// the program): when the latest has closed, the one before it is where the user works.
QList<QPointer<QWidget>>& activas() {
    static QList<QPointer<QWidget>> ventanas;
    return ventanas;
}

void anotarActiva(QWidget* w) {
    QList<QPointer<QWidget>>& lista = activas();
    lista.removeIf([w](const QPointer<QWidget>& p) { return !p || p == w; });
    lista.prepend(w);
    if (lista.size() > 16) lista.removeLast();
}

void instalar() {
    static Dialogos filtro;
    QCoreApplication::instance()->installEventFilter(&filtro);
}

bool enVista(const QWidget* w) { return w && w->isVisible() && !w->isMinimized(); }

bool esDialogo(const QWidget* w) { return w->isWindow() && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Sheet); }

// Centres `dialogo` over `sobre`, inside the screen's free area.
void centrar(QWidget* dialogo, const QWidget* sobre) {
    QRect r = dialogo->frameGeometry();
    r.moveCenter(sobre->frameGeometry().center());
    if (const QScreen* pantalla = sobre->screen()) {
        const QRect libre = pantalla->availableGeometry();
        r.moveLeft(std::max(libre.left(), std::min(r.left(), libre.right() - r.width() + 1)));
        r.moveTop(std::max(libre.top(), std::min(r.top(), libre.bottom() - r.height() + 1)));
    }
    // A dialog placed by hand keeps its place: Qt's own placement, which follows this event,
    // leaves it there.
    dialogo->move(r.topLeft());
    dialogo->setProperty(kColocado, true);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(instalar)

QWidget* Dialogos::Propietario(const QWidget* excepto) {
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w != excepto && enVista(w)) return w;
    for (const QPointer<QWidget>& w : std::as_const(activas()))
        if (w && w != excepto && enVista(w)) return w;
    return nullptr;
}

void Dialogos::CentrarEnPantalla(QWidget* dialogo) { dialogo->setProperty(kEnPantalla, true); }

int Dialogos::AnchoParaTitulo(const QWidget* dialogo, const QString& titulo) {
    // The title bar's font is the desktop's, bold; beside the caption stand the window's icon and
    // up to three buttons, each about as wide as the bar is high.
    QFont negrita = dialogo->font();
    negrita.setBold(true);
    const QFontMetrics fm(negrita);
    return fm.horizontalAdvance(titulo) + 4 * (fm.height() + 10) + 24;
}

bool Dialogos::eventFilter(QObject* objeto, QEvent* evento) {
    if (!objeto->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(objeto);
    switch (evento->type()) {
        case QEvent::WindowActivate:
            if (w->isWindow() && (w->windowType() == Qt::Window || esDialogo(w))) anotarActiva(w);
            break;
        case QEvent::Show: {
            if (evento->spontaneous()) break;
            // A window just shown is where the user works next, also before the window manager
            // has activated it (the questions asked at start-up, over the main window).
            if (w->isWindow() && w->windowType() == Qt::Window) anotarActiva(w);
            // Sent before the window reaches the screen: a dialog is placed before it is drawn.
            if (!esDialogo(w)) break;
            if (w->minimumWidth() == w->maximumWidth() && w->minimumHeight() == w->maximumHeight()) {
                const int ancho = AnchoParaTitulo(w, w->windowTitle());
                if (w->width() < ancho) w->setFixedWidth(ancho);
            }
            const bool colocadoAqui = w->property(kColocado).toBool();
            if (w->parentWidget() || (w->testAttribute(Qt::WA_Moved) && !colocadoAqui) || w->property(kEnPantalla).toBool()) break;
            if (const QWidget* propietario = Propietario(w)) centrar(w, propietario);
            break;
        }
        case QEvent::Hide:
            // Shown again, it opens over whatever window opens it then.
            if (esDialogo(w) && !evento->spontaneous() && w->property(kColocado).toBool()) {
                w->setProperty(kColocado, false);
                w->setAttribute(Qt::WA_Moved, false);
            }
            break;
        case QEvent::WindowStateChange:
            if (w->isWindow() && w->isMinimized() && w->windowModality() == Qt::ApplicationModal) {
                QTimer::singleShot(0, w, [w] {
                    if (!w->isVisible() || !w->isMinimized()) return;
                    w->showNormal();
                    w->raise();
                    w->activateWindow();
                });
            }
            break;
        default:
            break;
    }
    return false;
}
