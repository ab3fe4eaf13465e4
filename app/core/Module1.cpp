#include "Module1.h"

#include "AppInfo.h"
#include "ErrorPolicy.h"

#include <QMainWindow>

namespace Module1 {

bool Main() {
    ProcGuard guard("Module1.Main");
    static QMainWindow* window = new QMainWindow();
    window->setWindowTitle(App::Title + QStringLiteral(" - Versión ") + App::VersionText());
    window->resize(800, 600);
    window->show();
    return true;
}

}  // namespace Module1
