#include "frmSplash.h"

#include "IconoPrograma.h"
#include "data/base/AppInfo.h"
#include "data/program/ErrorPolicy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {
frmSplash*& theWindow() {
    static frmSplash* w = nullptr;
    return w;
}

// The desktop's sans font at the given size and style.
QFont sans(qreal points, bool bold, bool italic = false) {
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& colour = QColor()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    if (colour.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
    }
    return l;
}
}  // namespace

frmSplash& frmSplash::instance() {
    if (!theWindow()) {
        theWindow() = new frmSplash();
        theWindow()->Form_Load();
    }
    return *theWindow();
}

bool frmSplash::isLoaded() { return theWindow() != nullptr; }

void frmSplash::Mostrar() {
    frmSplash& w = instance();
    w.show();
    // Let the window system map it, then paint it now: the database work that follows keeps the
    // event loop from running for a while, and a wait for another program's lock is told on it.
    // Nothing of the program is queued yet; the window manager may take a moment (a second at
    // most is given to it).
    QElapsedTimer reloj;
    reloj.start();
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    } while (!(w.windowHandle() && w.windowHandle()->isExposed()) && reloj.elapsed() < 1000);
    w.repaint();
}

void frmSplash::Descargar() {
    if (frmSplash* w = theWindow()) {
        theWindow() = nullptr;
        w->hide();
        delete w;
    }
}

void frmSplash::AvisarEspera(const QString& texto) {
    frmSplash* w = theWindow();
    if (!w) return;
    w->lblEspera->setText(texto);
    // A synchronous paint: queued events and timers stay where they are.
    if (w->isVisible()) w->repaint();
}

void frmSplash::Apartar(QWidget* ventana) {
    frmSplash* splash = theWindow();
    if (!splash || !splash->isVisible()) return;
    const QScreen* screen = splash->screen() ? splash->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    ventana->adjustSize();
    // The window's title bar and borders are not known before it is shown: room is left for them.
    const QSize marco(16, 40);
    const QSize s = splash->frameGeometry().size(), v = ventana->size() + marco;
    constexpr int separacion = 12;
    if (s.height() + separacion + v.height() <= area.height()) {
        const int arriba = area.top() + (area.height() - s.height() - separacion - v.height()) / 2;
        splash->move(area.center().x() - s.width() / 2, arriba);
        ventana->move(area.center().x() - v.width() / 2, arriba + s.height() + separacion);
    } else if (s.width() + separacion + v.width() <= area.width()) {
        const int izquierda = area.left() + (area.width() - s.width() - separacion - v.width()) / 2;
        splash->move(izquierda, area.center().y() - s.height() / 2);
        ventana->move(izquierda + s.width() + separacion, area.center().y() - v.height() / 2);
    }
}

// A plain borderless window rather than the window system's splash type, which some desktops keep
// above everything: the login, the database questions and the year chooser must show over it.
frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(App::Title);
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    fraMainFrame = new QFrame(this);
    fraMainFrame->setObjectName(QStringLiteral("fraMainFrame"));
    fraMainFrame->setFrameShape(QFrame::Box);
    fraMainFrame->setFrameShadow(QFrame::Sunken);
    outer->addWidget(fraMainFrame);

    const QColor blue(0, 0, 255);  // &HFF0000
    const QColor red(255, 0, 0);   // &HFF
    Image = new QLabel(fraMainFrame);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(IconoPrograma(96));
    Image1 = new QLabel(fraMainFrame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(DibujoCuentas(144, 96));

    Label = label(fraMainFrame, "Label", QStringLiteral("Las Cuentas de Casa, Fáciles y Gratis"), sans(9.75, true), blue);
    lblProductName = label(fraMainFrame, "lblProductName", App::Title, sans(29.25, true));
    lblPlatform = label(fraMainFrame, "lblPlatform", QStringLiteral("para Linux"), sans(14.25, false, true));
    lblVersion = label(fraMainFrame, "lblVersion", QString(), sans(12, true));
    lblWarning =
        label(fraMainFrame, "lblWarning", QStringLiteral("Programa gratuito para uso personal. Se entrega tal cual, sin ninguna garantía."),
              sans(9, true), red);
    lblCompany =
        label(fraMainFrame, "lblCompany", QStringLiteral("Desarrollado por el equipo de Velmora - velmora@velmora.example"), sans(9, true));
    lblCopyright =
        label(fraMainFrame, "lblCopyright", QStringLiteral("© Equipo de Velmora. Todos los derechos reservados."), sans(9, true));

    auto* grid = new QGridLayout(fraMainFrame);
    grid->setContentsMargins(18, 18, 18, 14);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(4);
    grid->addWidget(Image, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(lblProductName, 0, 1);
    grid->addWidget(lblPlatform, 1, 1);
    grid->addWidget(Label, 2, 1);
    grid->addWidget(Image1, 0, 2, 3, 1, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(lblVersion, 3, 2, Qt::AlignRight | Qt::AlignBottom);
    // The notice of a wait for another program's lock takes the gap above the warning. Its room
    // is kept whether it is shown or not: the window cannot be laid out anew while it waits.
    lblEspera = label(fraMainFrame, "lblEspera", QString(), sans(9, true), blue);
    lblEspera->setWordWrap(true);
    lblEspera->setTextFormat(Qt::PlainText);
    lblEspera->setFixedHeight(2 * lblEspera->fontMetrics().lineSpacing() + 2);
    grid->addWidget(lblEspera, 4, 0, 1, 3, Qt::AlignVCenter);
    grid->addWidget(lblWarning, 5, 0, 1, 3);
    grid->addWidget(lblCompany, 6, 0, 1, 3);
    grid->addWidget(lblCopyright, 7, 0, 1, 3);
    grid->setColumnStretch(1, 1);
}

void frmSplash::Form_Load() {
    Guarded("frmSplash.Form_Load", [&] {
        lblVersion->setText(QStringLiteral("Version ") + App::VersionText());
        adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect r = geometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
    });
}
