#pragma once
// Ayuda: the program's help. The help is a folder of HTML pages shipped beside the program ("ayuda"):
// "index.html" (the contents) and one page "tema<N>.html" for each help context number N that a
// window uses. A page opens in the desktop's browser through the Launcher. Each page names its
// keywords in its head; the search by keyword (FrmBuscarAyuda) is built from them.
//
// Every window that has help states its number in its "HelpContextID" property when it loads; F1
// anywhere in the window opens that page (one application-wide key filter, installed at start-up,
// so a window needs nothing but its property). A page that is not there gives the message that a
// program without help gives; a browser that cannot be started is told in a message too, and the
// program goes on.

#include <QString>

class QWidget;

namespace Ayuda {

// Topics of work that no window of its own carries: the message boxes of those commands open them.
enum TemaSinVentana {
    TemaCopias = 30,     // backup and restore
    TemaVaciado = 31,    // emptying the database
    TemaCompactar = 32,  // compacting the database
    TemaListados = 33,   // the listings of the Informes menu
};

// The help folder; by default "ayuda" beside the program. Tests may point it elsewhere ("" puts
// the default back).
QString Carpeta();
void SetCarpeta(const QString& carpeta);

// The page of a help context: the contents page for 0.
QString Pagina(int tema);

// Opens the contents page (the main menu's "Contenido").
void Contenido();
// The search by keyword (the main menu's "Buscar Ayuda acerca de..."), modal over `propietario`;
// without the help, the same message as the contents.
void Buscar(QWidget* propietario = nullptr);
// Opens a page of the help folder by its file name ("tema12.html").
void AbrirPagina(const QString& fichero);
// Opens the page of a help context (F1); 0 opens the contents.
void Tema(int tema);

// The help context in force for a widget: its own "HelpContextID" when that is above 0, else that
// of the nearest enclosing widget that has one; 0 when none has.
int TemaDe(const QWidget* widget);

// Makes F1 open the help page of the active window (or of the control with the focus, when it has
// a number of its own; the contents when neither has). Installed once on the application.
void InstalarTeclaF1();

}  // namespace Ayuda
