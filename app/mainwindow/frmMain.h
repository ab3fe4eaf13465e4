#pragma once
// frmMain: the program's one top-level window: the menu bar from which every function is reached
// (drawn by the owner-drawn menu hook, with images and help texts), the toolbar of sixteen
// commands, the status bar whose first panel is the program's one status line, and a background
// picture over an otherwise empty client area. Start-up loads it (Form_Load) before showing it;
// closing it closes every other window and ends the program.

#include "ComandosBaseDatos.h"
#include "ImageList.h"
#include "cMenuIco.h"

#include <QDate>
#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <memory>

class CommandToolbar;
class HelpCallBack;
class QLabel;
class QStatusBar;
class QTimer;

// One command of the main menu: what the status line says before and after it and what it does.
struct ComandoMenu {
    QString item;                  // the menu item
    QString proc;                  // its name on the error stack; "" when it pushes none
    QString antes;                 // status text before the command ("" leaves the line as it is)
    QString despues;               // status text after it
    std::function<void()> accion;  // empty: the command is not available (item and button greyed)
};

// Runs a command's action, then `alTerminar` with whether the command was done: false when it was
// given up at another program's lock or its write was refused by the disk (the error then goes on
// to the caller). Any other error ends the command without it.
void ComandoTerminado(const std::function<void()>& accion, const std::function<void(bool hecho)>& alTerminar);

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // The one shared instance, loaded (created and Form_Load run) on its first use.
    static frmMain& instance();
    static bool isLoaded();
    // Unloads the window (runs its unload steps) and destroys it.
    static void unload();

    // The full address of a page of the maker's web site (the build setting VELMORA_WEB_URL), which
    // the Web menu opens in the browser.
    static QString PaginaWeb(const QString& pagina);

    // Panel 1 of the status bar: the program's one status line.
    void SetEstado(const QString& text);
    QString Estado() const;
    // A text that says a command is at work ("Introducción de Apuntes"): once the command ends
    // without a text of its own after it, a line still showing it goes back to "En Espera".
    void SetEstadoEnCurso(const QString& text);
    // What the running command came to, when its text after would say otherwise ("Fichero
    // Bancario Importado" after an import given up at a lock): it takes that text's place once
    // the command ends.
    void SetResultado(const QString& text);

    // The menu hook of this window; the options dialog applies changed menu options through it.
    std::unique_ptr<cMenuIco> QrzMenu;
    // Hidden holder of the background picture ("Picture" setting); the background painters of
    // Module1 paint it onto the client area.
    QLabel* PicFondo = nullptr;
    CommandToolbar* TBMain = nullptr;
    QStatusBar* sbStatusBar = nullptr;
    ImageList ImageListMnu;

    // The client area as the background painters see it, in twips: below the menu bar, toolbar
    // and status bar included; the toolbar covers its top ToolbarTop() twips.
    double ScaleWidth() const;
    double ScaleHeight() const;
    double ToolbarTop() const;
    // The window's own picture, drawn under its controls: emptied, and painted piece by piece
    // (position and size in twips; a picture without size raises error 5).
    void ClearPicture();
    void PaintPicture(const QPixmap& picture, double left, double top, double width, double height);
    const QPixmap& Picture() const { return m_picture; }

    // Runs the command of a menu item, as choosing it (or its toolbar button) does: the one way
    // every command runs. Nothing for an item without a command or with a greyed one.
    void Click(const QString& item);
    // The command table; a later window is wired by giving its command an action.
    const ComandoMenu* Comando(const QString& item) const;
    void SetAccion(const QString& item, std::function<void()> accion);

    // Event procedures.
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void HelpObj_MenuHelp(const QString& MenuText, const QString& MenuHelp, bool Enabled);
    void Toolbar1_ButtonClick(const QString& key);

    // "Introducir Apuntes": entries one after another in fresh entry dialogs, each posted once
    // accepted, until one ends without "Aceptar y Otro".
    void IntroducirApuntes();
    // "Simulador de Préstamos": the simulator, modeless; once it closes the status line says the
    // program waits again, as after every other command.
    void SimuladorDePrestamos();
    // What the entry accepted last in this run leaves for the next dialog (a null date: none yet).
    QDate UltimaFechaApunte;
    QString UltimaCuentaApunte;
    QString UltimoConceptoApunte;

    // Another database took the place of the open one (another file, imported data): the other
    // windows, which hold the old rows, close, and the active fiscal year is fixed again.
    void DatosSustituidos();
    // Closes every other window still open (each saves what it keeps), newest first.
    void CerrarOtrasVentanas();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    explicit frmMain(QWidget* parent = nullptr);
    void CrearMenus();
    void CrearToolbar();
    void CrearStatusBar();
    QList<ComandoMenu> ComandosIniciales();
    // The commands of this window itself, run from the command table.
    void mnuFileExit_Click();
    void mnuViewToolbar_Click();
    void mnuViewStatusBar_Click();
    void SimuladorCerrado();
    // The data of the first generation's file replace the database's; the windows and the active
    // fiscal year then follow the new data.
    void mnuImportarDatosVMDB_Click();
    // A fresh import dialog, modal; the status line says whether it was given up at a lock.
    void ImportarFicheroBancario();
    void ActualizarComandos();
    void ActualizarReloj();
    int ClientTop() const;

    HelpCallBack* HelpObj = nullptr;
    QLabel* m_estado = nullptr;
    QLabel* m_fecha = nullptr;
    QLabel* m_hora = nullptr;
    QTimer* m_reloj = nullptr;
    QWidget* m_cliente = nullptr;
    QPixmap m_picture;
    QList<ComandoMenu> m_comandos;
    // Emptying, backup and restore of the database, run from the command table.
    ComandosBaseDatos m_comandosDatos{*this};
    // The text that the command running now wrote to say it is at work; empty when none.
    QString m_enCurso;
    QString m_resultado;
    bool m_cargado = false;
    bool m_descargado = false;
};
