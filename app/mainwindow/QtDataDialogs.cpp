#include "QtDataDialogs.h"

#include "frmRuta.h"
#include "widgets/FrmCargando.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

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

QString QtDataDialogs::AskDatabasePath() {
    frmRuta::instance().exec();
    return frmRuta::isLoaded() ? frmRuta::instance().txtBaseDeDatos->text() : QString();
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
