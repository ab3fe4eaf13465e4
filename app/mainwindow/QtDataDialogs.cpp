#include "QtDataDialogs.h"

#include "frmMain.h"
#include "frmRuta.h"
#include "frmSplash.h"
#include "widgets/FrmCargando.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>

namespace {

class Cargando : public ProgressWindow {
public:
    explicit Cargando(FrmCargando& window) : m_window(window) {}
    void SetText(const QString& text) override { m_window.LblEstado->setText(text); }
    void SetStep(int step, int steps) override {
        m_window.ProgressBar->setValue(step);
        m_window.ProgressBar->setMinimum(1);
        m_window.ProgressBar->setMaximum(steps);
        m_window.ProgressBar->setVisible(true);
    }
    void Show() override { m_window.show(); }
    void Hide() override { m_window.hide(); }
    void Refresh() override { m_window.Refrescar(); }

private:
    FrmCargando& m_window;
};

const bool installed = [] {
    static QtDataDialogs windows;
    DataDialogs::setDefault(&windows);
    return true;
}();

}  // namespace

QString QtDataDialogs::AskDatabasePath(const QString& motivo, const QString& rechazado) {
    return frmRuta::instance().Pedir(motivo, rechazado);
}

std::unique_ptr<ProgressWindow> QtDataDialogs::NewProgressWindow() {
    auto window = std::make_unique<FrmCargando>();
    struct Own : Cargando {
        explicit Own(std::unique_ptr<FrmCargando> w) : Cargando(*w), owned(std::move(w)) {}
        std::unique_ptr<FrmCargando> owned;
    };
    return std::make_unique<Own>(std::move(window));
}

ProgressWindow& QtDataDialogs::SharedProgressWindow() {
    static Cargando shared(FrmCargando::instance());
    return shared;
}

void QtDataDialogs::RetirarEsperas() {
    // A window of the caller's own stays loaded until its owner goes: only hidden here.
    for (QWidget* ventana : QApplication::topLevelWidgets())
        if (auto* espera = qobject_cast<FrmCargando*>(ventana); espera && espera->isVisible()) espera->hide();
    frmSplash::Descargar();
}

void QtDataDialogs::AvisarEspera(const QString& texto) {
    // A "please wait" window shown for the work that now waits is drawn again (a message box may
    // have lain over it): nothing else draws it until the wait is over.
    for (QWidget* ventana : QApplication::topLevelWidgets())
        if (auto* espera = qobject_cast<FrmCargando*>(ventana); espera && espera->isVisible()) espera->repaint();
    // At start-up the splash is what the user sees: it says it there.
    if (!texto.isEmpty() && !m_avisando && frmSplash::isLoaded() && frmSplash::instance().isVisible()) m_enSplash = true;
    if (m_enSplash) {
        frmSplash::AvisarEspera(texto);
        if (texto.isEmpty()) m_enSplash = false;
        return;
    }
    if (!frmMain::isLoaded()) return;
    frmMain& w = frmMain::instance();
    if (!texto.isEmpty()) {
        if (!m_avisando) m_antes = w.Estado();
        m_avisando = true;
        w.SetEstado(texto);
    } else {
        if (!m_avisando) return;
        m_avisando = false;
        w.SetEstado(m_antes);
    }
    // A synchronous paint of the line alone: queued events and timers stay where they are.
    w.sbStatusBar->repaint();
}
