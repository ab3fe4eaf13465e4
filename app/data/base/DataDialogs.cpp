/*
 * Keeps two static slots, one set by a test and one by the program's windows, and resolves
 * instance() through them in that order. When neither is set, it falls back to a private
 * implementation that gives an empty path and hands out progress windows that do nothing.
 */
#include "DataDialogs.h"

namespace {
DataDialogs*& current() {
    static DataDialogs* d = nullptr;
    return d;
}
DataDialogs*& installedDefault() {
    static DataDialogs* d = nullptr;
    return d;
}

class NoProgress : public ProgressWindow {
public:
    void SetText(const QString&) override {}
    void SetStep(int, int) override {}
    void Show() override {}
    void Hide() override {}
    void Refresh() override {}
};

class NoDialogs : public DataDialogs {
public:
    QString AskDatabasePath(const QString&, const QString&) override { return QString(); }
    std::unique_ptr<ProgressWindow> NewProgressWindow() override { return std::make_unique<NoProgress>(); }
    ProgressWindow& SharedProgressWindow() override {
        static NoProgress shared;
        return shared;
    }
};
}  // namespace

DataDialogs& DataDialogs::instance() {
    static NoDialogs none;
    // A test's instance wins even over an installed default; setInstance(nullptr) brings the
    // default back.
    if (current()) return *current();
    return installedDefault() ? *installedDefault() : none;
}

void DataDialogs::setInstance(DataDialogs* dialogs) { current() = dialogs; }
void DataDialogs::setDefault(DataDialogs* dialogs) { installedDefault() = dialogs; }
