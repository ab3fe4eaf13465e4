#pragma once
// frmSplash: the window shown while the program starts, with the product name and version.

#include <QWidget>

class QFrame;
class QLabel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    // The one shared instance, loaded on its first use.
    static frmSplash& instance();
    static bool isLoaded();
    // Shows it without making it modal and paints it at once, before the slow steps of start-up.
    static void Mostrar();
    // Unloads it (nothing happens when it is not loaded).
    static void Descargar();
    // Places a window that is about to show during start-up (the login) apart from the shown
    // splash, so that neither covers the other's text: the two one above the other, centred on
    // the screen, or side by side when the screen is too low for that.
    static void Apartar(QWidget* ventana);
    // Says on the shown splash, painted there and then, that the program is waiting and why
    // (`texto`; "" clears it). Runs no event loop: it is called in the middle of a statement.
    static void AvisarEspera(const QString& texto);

    QFrame* fraMainFrame;
    QLabel* Image;
    QLabel* Image1;
    QLabel* Label;
    QLabel* lblProductName;
    QLabel* lblPlatform;
    QLabel* lblVersion;
    QLabel* lblEspera;  // the wait for another program's lock, while there is one
    QLabel* lblWarning;
    QLabel* lblCompany;
    QLabel* lblCopyright;

private:
    explicit frmSplash(QWidget* parent = nullptr);
    void Form_Load();
};
