/*
 * Builds the about dialog and lays out its icon, title, version, description, link, separator and
 * two buttons. Form_Load fills the texts and then fixes the dialog's size. The link label is
 * hooked through eventFilter: entering or moving over it turns it bold with a pointing cursor, and
 * leaving it or moving over the rest of the dialog undoes that. A left-button release on it opens
 * DireccionWeb through Launcher. Sistema opens frmInfoSistema modally over this dialog.
 */
#include "frmAbout.h"

#include "IconoPrograma.h"
#include "Launcher.h"
#include "Prompter.h"
#include "data/base/AppInfo.h"
#include "data/program/ErrorPolicy.h"
#include "frmInfoSistema.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

QString frmAbout::DireccionWeb() { return QStringLiteral("http://www.velmora.example"); }

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Acerca de Velmora"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Without tracking the dialog gets no mouseMoveEvent while no button is held, and moving off
    // the link onto the dialog would not reset it.
    setMouseTracking(true);

    auto make = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    picIcon = make("picIcon");
    picIcon->setPixmap(IconoPrograma(48));
    lblTitle = make("lblTitle");
    QFont title = QApplication::font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    lblTitle->setFont(title);
    lblVersion = make("lblVersion");
    lblDescription = make("lblDescription");
    lblDescription->setWordWrap(true);
    lblDisclaimer = make("lblDisclaimer");
    lblDisclaimer->setWordWrap(true);

    LblUrl = make("LblUrl");
    LblUrl->setText(DireccionWeb());
    QFont link = QApplication::font();
    link.setPointSizeF(8.25);
    link.setUnderline(true);
    LblUrl->setFont(link);
    QPalette blue = LblUrl->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));  // &HFF0000
    LblUrl->setPalette(blue);
    LblUrl->setMouseTracking(true);
    // The label's hover, leave and release events reach this dialog's eventFilter, which does the
    // work of the link.
    LblUrl->installEventFilter(this);

    // An etched separator.
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);

    cmdOK = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses Aceptar.
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("Info. del &sistema..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Off, so that focus on this button does not make it the default in place of Aceptar.
    cmdSysInfo->setAutoDefault(false);
    // 1260 / 15 is 84 under integer division, so both buttons are at least 84 pixels wide.
    for (QPushButton* b : {cmdOK, cmdSysInfo}) b->setMinimumWidth(1260 / 15);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addSpacing(6);
    texts->addWidget(lblDescription);
    texts->addWidget(LblUrl, 0, Qt::AlignLeft);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1, Qt::AlignTop);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(top);
    layout->addWidget(Line1);
    layout->addLayout(bottom);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });
    // Runs last, once every label it fills exists.
    Form_Load();
}

void frmAbout::Form_Load() {
    // Runs inside Guarded under the procedure's name, as every handler here does.
    Guarded("frmAbout.Form_Load", [&] {
        setProperty("HelpContextID", 1);
        lblVersion->setText(QStringLiteral("Versión") + App::VersionText());
        lblTitle->setText(App::Title);
        lblDescription->setText(
            QStringLiteral("Velmora nació para llevar las cuentas de casa sin complicaciones. Es gratuito para uso personal "
                           "y se entrega tal cual, sin ninguna garantía.\n"
                           "Si tiene impresiones o sugerencias, envíelas por correo electrónico: nos ayudarán a mejorar "
                           "las próximas versiones."));
        lblDisclaimer->setText(QStringLiteral("Desarrollado por el equipo de Velmora\nvelmora@velmora.example"));
        // 5000 / 15 is 333, so the wrapped description is at least 333 pixels wide.
        lblDescription->setMinimumWidth(5000 / 15);
        adjustSize();
        // The size is taken only after the texts and the minimum width are in place, so the fixed
        // size fits them.
        setFixedSize(size());
    });
}

void frmAbout::cmdOK_Click() {
    Guarded("frmAbout.cmdOK_Click", [&] { close(); });
}

void frmAbout::cmdSysInfo_Click() {
    Guarded("frmAbout.cmdSysInfo_Click", [&] { StartSysInfo(); });
}

void frmAbout::StartSysInfo() {
    // Unlike the other handlers, this one uses a scoped guard, because it catches its own
    // failures.
    ProcGuard guard("frmAbout.StartSysInfo");
    // Whatever keeps the window from showing is told to the user; the program goes on.
    try {
        // The dialog lives on the stack with this window as its parent and is released as soon as
        // exec returns.
        frmInfoSistema info(this);
        info.exec();
    } catch (const std::exception&) {
        Prompter::instance().MsgBox(QStringLiteral("La información del sistema no está disponible en este momento"), Vb::OKOnly);
    }
}

void frmAbout::LblUrl_Click() {
    Guarded("frmAbout.LblUrl_Click", [&] { Launcher::instance().openUrl(DireccionWeb()); });
}

void frmAbout::LblUrl_MouseMove() {
    QFont f = LblUrl->font();
    // The font is changed only on the first move after entering, so repeated moves do not resize
    // the label again.
    if (!f.bold()) {
        f.setBold(true);
        LblUrl->setFont(f);
        // Bold text is wider, so the label is resized to keep the whole address visible.
        LblUrl->adjustSize();
    }
    setCursor(Qt::PointingHandCursor);
}

void frmAbout::Form_MouseMove() {
    QFont f = LblUrl->font();
    // Each move over the dialog lands here, so the label is touched only when it is still bold.
    if (f.bold()) {
        f.setBold(false);
        LblUrl->setFont(f);
        LblUrl->adjustSize();
    }
    unsetCursor();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    // Events of other watched objects pass straight through.
    if (watched == LblUrl) {
        switch (event->type()) {
            case QEvent::Enter:
            case QEvent::MouseMove:
                LblUrl_MouseMove();
                break;
            case QEvent::Leave:
                Form_MouseMove();
                break;
            case QEvent::MouseButtonRelease:
                // The link opens on release and only for the left button.
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) LblUrl_Click();
                break;
            default:
                break;
        }
    }
    // Returning the base result lets the label go on handling its own events.
    return QDialog::eventFilter(watched, event);
}

void frmAbout::mouseMoveEvent(QMouseEvent* event) {
    // Moving anywhere on the dialog outside the label restores the link's plain look.
    Form_MouseMove();
    QDialog::mouseMoveEvent(event);
}
