/*
 * Tests the three launch helpers from WindowLaunch.h using stub windows whose static counters
 * record each construction, destruction and parent. UnaVentana keeps one shared instance through
 * instance() and unload(). VentanaNueva builds a new window on every call. VentanaModal builds a
 * dialog per call and gives it the main window as parent only when asked. Each stub's static
 * missing flag is copied into CancelarCarga by its constructor, so setting it before a call makes
 * that load test fail.
 */
#include "MainWindowFixture.h"

#include "mainwindow/WindowLaunch.h"

#include <QDialog>

namespace {

// A window with one shared instance.
struct Shared : QWidget {
    // Created on demand by instance() and reset by unload(); a null value after a call means the
    // launcher let the window go.
    static inline Shared* current = nullptr;
    static inline int loads = 0;
    // Copied into CancelarCarga at construction, so it affects only windows built after it is set.
    static inline bool missing = false;  // what its load test finds
    bool CancelarCarga = false;
    Shared() {
        ++loads;
        CancelarCarga = missing;
    }
    static Shared& instance() {
        if (!current) current = new Shared();
        return *current;
    }
    static void unload() {
        delete current;
        current = nullptr;
    }
};

// A window created new each time.
struct Fresh : QWidget {
    static inline int alive = 0;
    static inline bool missing = false;
    bool CancelarCarga = false;
    Fresh() {
        ++alive;
        CancelarCarga = missing;
    }
    // Decrementing here makes alive count the windows not yet destroyed, so a let-go window shows
    // as no change.
    ~Fresh() override { --alive; }
};

struct Modal : QDialog {
    static inline int alive = 0;
    // Holds the parent of the most recently built Modal, so the test can see what ownership was
    // asked for.
    static inline QWidget* owner = nullptr;
    explicit Modal(QWidget* parent) : QDialog(parent) {
        ++alive;
        owner = parent;
    }
    ~Modal() override { --alive; }
};

}  // namespace

TEST_F(MainWindowTest, OneWindowIsLoadedOnceAndBroughtToTheFront) {
    auto open = UnaVentana<Shared>(PruebaCarga::Si);
    open();
    open();
    // Two calls, one construction: the second call reuses the shared instance.
    EXPECT_EQ(Shared::loads, 1);
    EXPECT_TRUE(Shared::current->isVisible());
    Shared::unload();

    // A failed load test closes it unshown; the next choice loads it afresh.
    Shared::missing = true;
    open();
    EXPECT_EQ(Shared::current, nullptr);
    Shared::missing = false;
    open();
    // Three loads: the first, the one that failed its test, and the new one built after it.
    EXPECT_EQ(Shared::loads, 3);
    EXPECT_TRUE(Shared::current->isVisible());
    Shared::unload();
}

TEST_F(MainWindowTest, NewWindowOpensAnotherEachTimeAndGoesWhenClosed) {
    auto open = VentanaNueva<Fresh>(PruebaCarga::Si);
    open();
    open();
    EXPECT_EQ(Fresh::alive, 2);
    Fresh::missing = true;
    open();
    // Built for the third call and destroyed at once, so the count is back to 2.
    EXPECT_EQ(Fresh::alive, 2);  // not shown and let go
    Fresh::missing = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<Fresh*>(w)) w->close();
    // Flushes pending deferred deletions so the closed windows' destructors have run before alive
    // is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Fresh::alive, 0);
}

TEST_F(MainWindowTest, ModalWindowIsFreshForEachUseAndOwnedWhenAsked) {
    frmMain& main = frmMain::instance();
    answerDialogs();
    VentanaModal<Modal>(Propietario::VentanaPrincipal)();
    // The dialog no longer exists once the call returns, so each use gets a new one.
    EXPECT_EQ(Modal::alive, 0);
    EXPECT_EQ(Modal::owner, &main);
    VentanaModal<Modal>()();
    // Without an argument, no parent is passed.
    EXPECT_EQ(Modal::owner, nullptr);
}
