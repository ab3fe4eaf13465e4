// A posting beside another program's lock: the main window's status line says at once that the
// program waits and why, painted there without running any of the program's queued work, and
// says again what it said before once the wait ends.

#include "MainWindowFixture.h"

#include "SecondConnection.h"
#include "VbError.h"
#include "data/db/DbConnection.h"
#include "data/db/EsperaBloqueo.h"
#include "data/ledger/BDreg.h"
#include "mainwindow/QtDataDialogs.h"

#include <QStatusBar>

namespace {

// The program's own notice, with what the status line says and whether queued work ran at each
// call.
class Watched : public QtDataDialogs {
public:
    Watched() { DataDialogs::setInstance(this); }
    ~Watched() override { DataDialogs::setInstance(nullptr); }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;
    void AvisarEspera(const QString& texto) override {
        QtDataDialogs::AvisarEspera(texto);
        lines << frmMain::instance().Estado();
        queuedRan << *ran;
    }
    QStringList lines;
    QList<bool> queuedRan;
    const bool* ran = nullptr;
};

}  // namespace

TEST_F(MainWindowTest, APostingBesideAnotherProgramsLockSaysSoInTheStatusLineAtOnce) {
    db->addAccount("CAJA");
    db->session.setEjercicioActivo(2024);
    frmMain& w = frmMain::instance();
    w.show();
    const QString antes = w.Estado();
    const int espera = EsperaBloqueo::BusyTimeout();
    EsperaBloqueo::SetBusyTimeout(200);
    const QString aviso = EsperaBloqueo::TextoEsperando(db->dbPath());

    Watched dialogs;
    bool ran = false;
    dialogs.ran = &ran;
    // Work the program had queued (a deferred call, a timer due at once): it waits for the event
    // loop, not for the notice.
    QMetaObject::invokeMethod(
        &w, [&] { ran = true; }, Qt::QueuedConnection);
    QTimer::singleShot(0, &w, [&] { ran = true; });
    {
        SecondConnection other(db->dbPath());
        other.holdExclusiveLock();
        QString lineaAlPreguntar;
        db->prompter.onMessage = [&](const PromptCall&) {
            lineaAlPreguntar = w.Estado();
            return Vb::Cancel;
        };
        EXPECT_THROW(BDreg().AnadirApunte(QDate(2024, 2, 1), "TRASPASO", "x", "TRASPASO", M("-1"), QString(), "CAJA"), VbError);
        db->prompter.onMessage = nullptr;
        EXPECT_EQ(lineaAlPreguntar, antes);  // the question stands alone
    }
    EsperaBloqueo::SetBusyTimeout(espera);
    EXPECT_EQ(dialogs.lines, QStringList({aviso, antes}));
    EXPECT_EQ(dialogs.queuedRan, QList<bool>({false, false}));
    EXPECT_EQ(w.Estado(), antes);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);

    // Without the main window nothing is shown, and nothing fails.
    frmMain::unload();
    QtDataDialogs().AvisarEspera(aviso);
    QtDataDialogs().AvisarEspera(QString());
}
