#include "FrmCargando.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

FrmCargando::FrmCargando(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmCargando"));
    setWindowTitle(QStringLiteral("Espere..."));

    LblEstado = new QLabel(QStringLiteral("Cargando las Bases de Datos......."), this);
    LblEstado->setObjectName(QStringLiteral("LblEstado"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedHeight(17);
    ProgressBar->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 0);
    layout->setSpacing(5);
    layout->addWidget(LblEstado);
    layout->addWidget(ProgressBar);
    // Wide enough for the longest step caption; the bar runs along the bottom edge.
    setFixedSize(360, 56);
}

FrmCargando& FrmCargando::instance() {
    static FrmCargando* shared = new FrmCargando();  // lives until the process ends
    return *shared;
}

void FrmCargando::Refrescar() {
    // Just shown, the window can be drawn only once the window system has mapped it: it is given
    // that moment (a second at most), or it would stay blank through the work that follows, a
    // wait for another program's lock included. The user's input waits.
    QElapsedTimer reloj;
    reloj.start();
    while (isVisible() && !(windowHandle() && windowHandle()->isExposed()) && reloj.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmCargando::showEvent(QShowEvent* event) {
    if (!m_placed) {
        // Centred on its owner, or on the screen when it has none.
        QRect area;
        if (parentWidget()) area = parentWidget()->window()->frameGeometry();
        else if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
        if (area.isValid()) move(area.center() - rect().center());
        m_placed = true;
    }
    QWidget::showEvent(event);
}

void FrmCargando::closeEvent(QCloseEvent* event) {
    // The work it stands for decides when it goes, never the user.
    event->ignore();
}
