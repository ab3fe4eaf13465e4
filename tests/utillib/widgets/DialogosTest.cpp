// Where dialogs open and how they stand: centred over the window that opens them (also a message
// box asked for right after another one closed, while no window is active), never left minimised
// while they wait for an answer, and wide enough for their whole caption.

#include "Dialogos.h"
#include "ModalDriver.h"
#include "QtPrompter.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

namespace {

// A window of the program away from the middle of the screen, so that a dialog centred on the
// screen and one centred over the window stand apart.
struct Ventana {
    Ventana() {
        w.setWindowTitle(QStringLiteral("Apuntes Contables"));
        w.setGeometry(20, 30, 420, 320);
        w.show();
        QApplication::setActiveWindow(&w);
    }
    QWidget w;
};

// A fixed dialog of the program, with no parent, as the entry commands create theirs.
struct DialogoFijo : QDialog {
    explicit DialogoFijo(const QString& titulo) {
        setWindowTitle(titulo);
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel(QStringLiteral("Tipo de Informe:")));
        setFixedSize(150, 120);
    }
};

QPoint centro(const QWidget* w) { return w->frameGeometry().center(); }

// Within a few pixels (the frame the window manager adds, rounding).
::testing::AssertionResult cerca(QPoint a, QPoint b) {
    if ((a - b).manhattanLength() <= 4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ") is not (" << b.x() << ", " << b.y() << ")";
}

}  // namespace

TEST(Dialogos, ADialogWithoutAParentOpensCentredOverTheWindowThatOpensIt) {
    Ventana v;
    const QPoint pantalla = v.w.screen()->availableGeometry().center();
    ASSERT_FALSE(cerca(centro(&v.w), pantalla));
    ModalDriver modals;
    QPoint visto;
    modals.then([&](QWidget* d) {
        visto = centro(d);
        static_cast<QDialog*>(d)->accept();
    });
    DialogoFijo d(QStringLiteral("Datos"));
    d.exec();
    EXPECT_TRUE(cerca(visto, centro(&v.w)));
    EXPECT_FALSE(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // One the program centres on the screen stays there.
    DialogoFijo enPantalla(QStringLiteral("Seleccione el Ejercicio"));
    Dialogos::CentrarEnPantalla(&enPantalla);
    modals.then([&](QWidget* d) {
        visto = centro(d);
        static_cast<QDialog*>(d)->accept();
    });
    enPantalla.exec();
    EXPECT_FALSE(cerca(visto, centro(&v.w)));
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

// Three warnings in a row (as the emptying of the database asks them): each one over the window,
// also when the one before has just closed and no window is active.
TEST(Dialogos, MessageBoxesInARowAreEachCentredOverTheWindow) {
    Ventana v;
    QtPrompter ventanas;
    ModalDriver modals;
    QList<QPoint> vistos;
    for (int i = 0; i < 3; ++i)
        modals.then<QMessageBox>([&](QMessageBox* m) {
            vistos << centro(m);
            m->button(QMessageBox::Yes)->click();
        });
    for (const char* titulo : {"ATENCIÓN", "PELIGRO", "CUIDADO"}) {
        EXPECT_EQ(ventanas.MsgBox(QStringLiteral("¿Desea Continuar?"), Vb::YesNo | Vb::Critical, QString::fromUtf8(titulo)), Vb::Yes);
        // The window manager has not given the window its activation back yet.
        QApplication::setActiveWindow(nullptr);
    }
    ASSERT_EQ(vistos.size(), 3);
    for (const QPoint& p : vistos) EXPECT_TRUE(cerca(p, centro(&v.w)));

    // A question asked as soon as a window is shown, before the window manager has activated it
    // (the due periodic entries at start-up), stands over that window.
    QApplication::setActiveWindow(nullptr);
    QWidget principal;
    principal.setGeometry(500, 40, 300, 200);
    principal.show();
    modals.then<QMessageBox>([&](QMessageBox* m) {
        vistos << centro(m);
        m->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ventanas.MsgBox(QStringLiteral("¿Desea importar?"), Vb::YesNo), Vb::No);
    ASSERT_EQ(vistos.size(), 4);
    EXPECT_TRUE(cerca(vistos.last(), centro(&principal)));
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

// A dialog minimised while it waits comes straight back: the windows it blocks are never left
// hidden behind it.
TEST(Dialogos, AWaitingDialogIsNeverLeftMinimised) {
    Ventana v;
    ModalDriver modals;
    bool minimizado = true;
    modals.then([&](QWidget* d) {
        d->showMinimized();
        for (int i = 0; i < 50 && d->isMinimized(); ++i) QTest::qWait(10);
        minimizado = d->isMinimized();
        static_cast<QDialog*>(d)->accept();
    });
    DialogoFijo d(QStringLiteral("Validación"));
    d.exec();
    EXPECT_FALSE(minimizado);
    EXPECT_TRUE(modals.unexpected.isEmpty());
    // A window that waits for nothing may be minimised.
    v.w.showMinimized();
    QTest::qWait(20);
    EXPECT_TRUE(v.w.isMinimized());
}

// A short fixed dialog widens to show its whole caption beside the title bar's buttons.
TEST(Dialogos, AFixedDialogIsWideEnoughForItsWholeCaption) {
    Ventana v;
    ModalDriver modals;
    for (const char* titulo : {"Seleccione el tipo de Informe", "Datos"}) {
        SCOPED_TRACE(titulo);
        DialogoFijo d(QString::fromUtf8(titulo));
        int ancho = 0;
        modals.then([&](QWidget* w) {
            ancho = w->width();
            static_cast<QDialog*>(w)->accept();
        });
        d.exec();
        EXPECT_EQ(ancho, std::max(150, Dialogos::AnchoParaTitulo(&d, d.windowTitle())));
    }
    EXPECT_GT(Dialogos::AnchoParaTitulo(&v.w, QStringLiteral("Seleccione el tipo de Informe")), 150);
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

// A message box too narrow for its caption (a short text, one button) widens like any fixed
// dialog, although it sizes itself as it is shown.
TEST(Dialogos, AMessageBoxIsWideEnoughForItsWholeCaption) {
    Ventana v;
    QtPrompter ventanas;
    ModalDriver modals;
    struct Caso {
        const char* texto;
        const char* titulo;
    } casos[] = {{"Importe: 3050", "Velmora"}, {"Sí", "Seleccione el tipo de Informe"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        int ancho = 0, necesario = 0;
        modals.then<QMessageBox>([&](QMessageBox* m) {
            ancho = m->width();
            necesario = Dialogos::AnchoParaTitulo(m, m->windowTitle());
            m->button(QMessageBox::Ok)->click();
        });
        ventanas.MsgBox(QString::fromUtf8(c.texto), Vb::OKOnly, QString::fromUtf8(c.titulo));
        EXPECT_GT(necesario, 0);
        EXPECT_GE(ancho, necesario);
    }
    EXPECT_TRUE(modals.unexpected.isEmpty());
}

// A window the design centres on the screen stands in its middle with the size it has when it is
// shown, whatever was filled in after it was made; shown again later, it is centred again.
TEST(Dialogos, AWindowCentredOnTheScreenIsCentredWithItsFinalSize) {
    Ventana v;
    QWidget ventana(nullptr, Qt::Window);
    ventana.setWindowTitle(QStringLiteral("Simulador de Préstamos"));
    auto* l = new QVBoxLayout(&ventana);
    l->setSizeConstraint(QLayout::SetFixedSize);
    auto* texto = new QLabel(QStringLiteral("Crédito:"));
    l->addWidget(texto);
    Dialogos::CentrarEnPantalla(&ventana);
    ventana.adjustSize();
    // Filled in after its size was taken, as a window's loading does.
    for (int i = 0; i < 12; ++i) l->addWidget(new QLabel(QStringLiteral("Meses del préstamo %1").arg(i)));
    const QPoint pantalla = ventana.screen()->availableGeometry().center();
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        QTest::qWait(20);
        EXPECT_GT(ventana.height(), 12 * texto->sizeHint().height());
        EXPECT_TRUE(cerca(centro(&ventana), pantalla));
        ventana.hide();
        ventana.move(0, 0);
    }
}

// A dialog shown again and again (the import's "Comprobar Relación", once a movement) stands in
// one place: at its first showing its frame is not drawn yet and its position is its client
// area's, later its frame's, and both come out where its whole frame is centred.
TEST(Dialogos, ADialogShownAgainStandsWhereItFirstStood) {
    const QSize cliente(440, 313);
    const QMargins marco(1, 20, 1, 1);
    const QRect libre(0, 0, 1280, 800);
    struct Caso {
        const char* nombre;
        QPoint centro;
        QPoint esquinaDelMarco;
    } casos[] = {{"over the main window", QPoint(365, 294), QPoint(145, 128)}, {"at the screen's top", QPoint(640, 40), QPoint(420, 0)}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QPoint primera = Dialogos::Posicion(cliente, marco, false, c.centro, libre);
        const QPoint siguiente = Dialogos::Posicion(cliente, marco, true, c.centro, libre);
        EXPECT_EQ(siguiente, c.esquinaDelMarco);
        EXPECT_EQ(primera, siguiente + QPoint(marco.left(), marco.top()));
    }
}

// Under a real X server and window manager (it draws a frame round every window, and a wider border
// under a window that can be resized than under a fixed dialog): the entry dialog, hidden at each
// acceptance and shown again after the question about another program's lock, stands in one place
// every time. The test starts its own server, on a display the server chooses free, and window
// manager, and runs the part below in a copy of this program on them; without them on the machine
// it is skipped.
namespace {
const char* const kEnX11 = "VELMORA_DIALOGOS_EN_X11";

// The part run on the X server, by the copy the test starts. It is registered only in that copy
// (the variable above set), so that it is none of the suite's own tests.
class DialogosEnX11 : public ::testing::Test {
public:
    void TestBody() override;
};
[[maybe_unused]] const bool registradoEnX11 =
    qEnvironmentVariableIsSet(kEnX11) &&
    ::testing::RegisterTest("DialogosEnX11", "ADialogShownAgainAfterAQuestionStandsInOnePlace", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> DialogosEnX11* { return new DialogosEnX11; });

// Ends a process the test started, whatever road the test leaves by: asked first, so that the X
// server removes its lock file and socket, then killed.
struct Proceso : QProcess {
    ~Proceso() override {
        if (state() == QProcess::NotRunning) return;
        terminate();
        if (!waitForFinished(5000)) {
            kill();
            waitForFinished();
        }
    }
};
}  // namespace

TEST(Dialogos, ADialogShownAgainAfterAQuestionStandsInOnePlaceUnderAWindowManager) {
    for (const char* programa : {"Xvfb", "openbox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(programa)).isEmpty()) GTEST_SKIP() << programa << " is not installed";
    Proceso servidor, gestor, copia;
    // The server chooses a free display itself and writes its number once it takes connections: no
    // display number is tried that another program may hold, and a server that cannot start says
    // why at once.
    servidor.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(servidor.waitForStarted(10000)) << "Xvfb could not be started: " << servidor.errorString().toStdString();
    QByteArray numero;
    QElapsedTimer espera;
    espera.start();
    while (!numero.contains('\n') && servidor.state() == QProcess::Running && espera.elapsed() < 20000) {
        servidor.waitForReadyRead(100);
        numero += servidor.readAllStandardOutput();
    }
    ASSERT_TRUE(numero.contains('\n')) << "no X server started ("
                                       << (servidor.state() == QProcess::Running ? "no display after 20 s" : "Xvfb ended")
                                       << "): " << servidor.readAllStandardError().trimmed().toStdString();
    const QString display = QLatin1Char(':') + QString::fromLatin1(numero.trimmed());
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DISPLAY"), display);
    gestor.setProcessEnvironment(entorno);
    gestor.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(gestor.waitForStarted(5000)) << "openbox could not be started: " << gestor.errorString().toStdString();
    QThread::msleep(1000);  // the window manager takes the screen

    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    entorno.insert(QString::fromLatin1(kEnX11), QStringLiteral("1"));
    copia.setProcessEnvironment(entorno);
    copia.setProcessChannelMode(QProcess::MergedChannels);
    copia.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DialogosEnX11.*")});
    const bool terminada = copia.waitForFinished(60000);
    const QString salida = QString::fromLocal8Bit(copia.readAll());
    EXPECT_TRUE(terminada);
    EXPECT_EQ(copia.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << salida.toStdString();
}

void DialogosEnX11::TestBody() {
    Ventana v;
    v.w.setMinimumSize(100, 100);  // a window the user can resize, with the border that goes with it
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.w));
    QTest::qWait(300);
    QtPrompter ventanas;
    ModalDriver modals;
    DialogoFijo d(QStringLiteral("Introducción de Apuntes"));
    QList<QRect> vistos;
    for (int vez = 0; vez < 4; ++vez) {
        modals.then([&](QWidget* w) {
            // Drawn by the window manager before it is read.
            QTest::qWait(300);
            vistos << w->geometry();
            static_cast<QDialog*>(w)->accept();
        });
        d.exec();
        // Another program holds the database: Cancelar, and the dialog comes back.
        modals.then<QMessageBox>([](QMessageBox* m) {
            QTest::qWait(100);
            m->button(QMessageBox::Cancel)->click();
        });
        ventanas.MsgBox(QStringLiteral("Otro programa está usando la base de datos."), Vb::RetryCancel | Vb::Exclamation);
    }
    ASSERT_EQ(vistos.size(), 4);
    for (const QRect& r : vistos)
        EXPECT_EQ(r, vistos.first()) << "at " << r.x() << "," << r.y() << ", first at " << vistos.first().x() << "," << vistos.first().y();
    EXPECT_TRUE(modals.unexpected.isEmpty());
}
