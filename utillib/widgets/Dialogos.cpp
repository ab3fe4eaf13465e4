#include "Dialogos.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kEnPantalla = "_velmora_centrado_en_pantalla";
// A window, not a dialog, placed as a dialog.
const char* const kComoDialogo = "_velmora_como_dialogo";
// Centred on the screen at this showing already: a later Show (brought back while open) leaves it.
const char* const kEnPantallaHecho = "_velmora_centrado_en_pantalla_hecho";
// Placed here over its owner (not by the program): placed again at its next showing.
const char* const kColocado = "_velmora_centrado_sobre_propietario";
// Where a window placed here was last centred (the point and its size then) and where its client
// area stood when it was hidden: shown again on the same point with the same size, it goes back
// there.
const char* const kCentroAnterior = "_velmora_centro_anterior";
const char* const kTamanoAnterior = "_velmora_tamano_anterior";
const char* const kLugarAnterior = "_velmora_lugar_anterior";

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

// Placed as a dialog: a dialog, or a window marked to open as one.
bool comoDialogo(const QWidget* w) { return esDialogo(w) || (w->isWindow() && w->property(kComoDialogo).toBool()); }

// The frame the window manager puts round a window of the program: that of one shown already, or
// none while no window has one (offscreen, or before the first window).
QMargins marcoDeVentanas(const QWidget* excepto) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == excepto || !w->isVisible() || w->isMinimized()) continue;
        const QRect marco = w->frameGeometry(), dentro = w->geometry();
        if (marco == dentro) continue;
        return {dentro.left() - marco.left(), dentro.top() - marco.top(), marco.right() - dentro.right(), marco.bottom() - dentro.bottom()};
    }
    return {};
}

// Places `ventana` so that the centre of its whole frame falls on `centro`, inside the free area
// of `pantalla`. Its frame is known once the window has been shown; before that it is taken to be
// as the program's other windows have it, so that the first showing stands where every later one
// does. A window's position is its frame's corner once the frame is known, and its client area's
// before.
//
// Shown again on the same point with the same size (a dialog that comes back after a question, as
// the entry dialog after the lock question), it stands where it stood: the frame the window
// manager reports for a window shown again is not always the one it draws (known or not yet, or
// taken from another window whose border differs), and placing it anew from that frame moved it a
// few pixels at every showing.
void colocar(QWidget* ventana, QPoint centro, const QScreen* pantalla) {
    const QRect f = ventana->frameGeometry(), g = ventana->geometry();
    const QVariant lugar = ventana->property(kLugarAnterior);
    const bool igual = lugar.isValid() && ventana->property(kCentroAnterior).toPoint() == centro &&
                       ventana->property(kTamanoAnterior).toSize() == g.size();
    ventana->setProperty(kCentroAnterior, centro);
    ventana->setProperty(kTamanoAnterior, g.size());
    ventana->setProperty(kLugarAnterior, QVariant());
    if (igual) {
        // A window's position is its frame's corner: its client area goes back to the same place.
        ventana->move(lugar.toPoint() - (g.topLeft() - f.topLeft()));
        return;
    }
    const bool conocido = f != g;
    const QMargins marco = conocido ? QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom())
                                    : marcoDeVentanas(ventana);
    ventana->move(Dialogos::Posicion(g.size(), marco, conocido, centro, pantalla ? pantalla->availableGeometry() : QRect()));
}

// Centres `dialogo` over `sobre`, inside the screen's free area.
void centrar(QWidget* dialogo, const QWidget* sobre) {
    colocar(dialogo, sobre->frameGeometry().center(), sobre->screen());
    // A dialog placed by hand keeps its place: Qt's own placement, which follows this event,
    // leaves it there.
    dialogo->setProperty(kColocado, true);
}

// Centres `ventana`, with its final size, on the free area of its screen.
void centrarEnPantalla(QWidget* ventana) {
    const QScreen* pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    if (pantalla) colocar(ventana, pantalla->availableGeometry().center(), pantalla);
}

// A message box sizes itself when it is shown, after this filter has seen the Show: it is made
// at least `ancho` wide through its row of buttons, which it does not narrow below their least
// width.
void ensancharCaja(QMessageBox* caja, int ancho) {
    auto* botones = caja->findChild<QDialogButtonBox*>();
    if (!botones || !caja->layout()) return;
    const QMargins m = caja->layout()->contentsMargins();
    botones->setMinimumWidth(std::max(botones->minimumWidth(), ancho - m.left() - m.right()));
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

void Dialogos::ComoDialogo(QWidget* ventana) { ventana->setProperty(kComoDialogo, true); }

void Dialogos::Apartar(QWidget* ventana) {
    // The title bar the window manager draws, or one of a common height while no window is framed.
    const QRect f = ventana->frameGeometry(), g = ventana->geometry();
    const bool conocido = f != g;
    const QMargins marco = conocido ? QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom())
                                    : marcoDeVentanas(ventana);
    const int paso = marco.top() > 0 ? marco.top() : 24;
    // Where its frame's corner stands, or will: a window placed after it was made, and not framed
    // yet, stands by its client area's (see colocar); one placed before, by its frame's.
    const QPoint desdeCliente = !conocido && ventana->testAttribute(Qt::WA_WState_Created) ? QPoint(marco.left(), marco.top()) : QPoint();
    const QPoint inicial = ventana->pos() - desdeCliente;
    const QSize entera = g.size().grownBy(marco);
    const QScreen* pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    const QRect libre = pantalla ? pantalla->availableGeometry() : QRect();
    const auto ocupada = [&](QPoint esquina) {
        for (const QWidget* otra : QApplication::topLevelWidgets()) {
            if (otra == ventana || !enVista(otra) || std::strcmp(otra->metaObject()->className(), ventana->metaObject()->className()) != 0)
                continue;
            const QPoint d = otra->frameGeometry().topLeft() - esquina;
            if (std::abs(d.x()) < paso && std::abs(d.y()) < paso) return true;
        }
        return false;
    };
    QPoint esquina = inicial;
    // A few dozen tries: the screen holds no more windows apart.
    for (int i = 0; i < 64 && ocupada(esquina); ++i) {
        esquina += QPoint(paso, paso);
        if (libre.isValid() && (esquina.x() + entera.width() > libre.right() + 1 || esquina.y() + entera.height() > libre.bottom() + 1))
            esquina = libre.topLeft();
    }
    if (esquina != inicial) ventana->move(esquina + desdeCliente);
}

QPoint Dialogos::Posicion(QSize cliente, QMargins marco, bool marcoConocido, QPoint centro, QRect libre) {
    QRect r(QPoint(0, 0), cliente.grownBy(marco));
    r.moveCenter(centro);
    if (libre.isValid()) {
        r.moveLeft(std::max(libre.left(), std::min(r.left(), libre.right() - r.width() + 1)));
        r.moveTop(std::max(libre.top(), std::min(r.top(), libre.bottom() - r.height() + 1)));
    }
    return marcoConocido ? r.topLeft() : r.topLeft() + QPoint(marco.left(), marco.top());
}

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
            // A fixed dialog takes the width its caption needs before it is placed, so that it is
            // centred with the width it shows.
            if (esDialogo(w)) {
                if (auto* caja = qobject_cast<QMessageBox*>(w)) {
                    ensancharCaja(caja, AnchoParaTitulo(w, w->windowTitle()));
                } else if (w->minimumWidth() == w->maximumWidth() && w->minimumHeight() == w->maximumHeight()) {
                    const int ancho = AnchoParaTitulo(w, w->windowTitle());
                    if (w->width() < ancho) w->setFixedWidth(ancho);
                }
            }
            // Sent before the window reaches the screen, with its layout done: a window the design
            // centres on the screen is placed now that its final size is known.
            if (w->isWindow() && w->property(kEnPantalla).toBool() && !w->property(kEnPantallaHecho).toBool()) {
                // What was filled in since its layout last ran may still change its size.
                if (QLayout* l = w->layout()) l->activate();
                centrarEnPantalla(w);
                w->setProperty(kEnPantallaHecho, true);
            }
            // A dialog is placed before it is drawn.
            if (!comoDialogo(w)) break;
            const bool colocadoAqui = w->property(kColocado).toBool();
            if (w->parentWidget() || (w->testAttribute(Qt::WA_Moved) && !colocadoAqui) || w->property(kEnPantalla).toBool()) break;
            if (const QWidget* propietario = Propietario(w)) centrar(w, propietario);
            if (!esDialogo(w)) Apartar(w);
            break;
        }
        case QEvent::Hide:
            // Shown again, it opens over whatever window opens it then, or in the middle of the
            // screen again.
            if (evento->spontaneous()) break;
            if (w->isWindow() && w->property(kCentroAnterior).isValid()) w->setProperty(kLugarAnterior, w->geometry().topLeft());
            if (comoDialogo(w) && w->property(kColocado).toBool()) {
                w->setProperty(kColocado, false);
                w->setAttribute(Qt::WA_Moved, false);
            }
            if (w->isWindow() && w->property(kEnPantallaHecho).toBool()) w->setProperty(kEnPantallaHecho, false);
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
