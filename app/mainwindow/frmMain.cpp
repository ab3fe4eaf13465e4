#include "frmMain.h"

#include "core/AppInfo.h"
#include "core/ErrorPolicy.h"

#include <QCloseEvent>

namespace {
frmMain*& theWindow() {
    static frmMain* w = nullptr;
    return w;
}
}  // namespace

frmMain& frmMain::instance() {
    if (!theWindow()) {
        theWindow() = new frmMain();
        theWindow()->Form_Load();
    }
    return *theWindow();
}

bool frmMain::isLoaded() { return theWindow() != nullptr; }

void frmMain::unload() {
    if (frmMain* w = theWindow()) {
        w->Form_Unload();
        theWindow() = nullptr;
        delete w;
    }
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(App::Title);
}

void frmMain::Form_Load() {
    Guarded("frmMain.Form_Load", [&] {
        resize(6500 / 15, 6500 / 15);
        SetEstado(QStringLiteral("En Espera"));
    });
}

void frmMain::Form_Unload() {}

void frmMain::SetEstado(const QString& text) { m_estado = text; }
QString frmMain::Estado() const { return m_estado; }

void frmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}
