#pragma once
// DestinoOpciones: what applying the options changes in the running program outside the options
// dialog: the database connection, the main window's background picture and its layout, the
// colours and drawing flags of its menus, the style of its toolbar, and the currency formats. The
// main window provides the real one; a test gives the dialog one that records the calls.

#include <QPixmap>
#include <QString>

class DestinoOpciones {
public:
    virtual ~DestinoOpciones() = default;

    // Reopens the program's connection on the database named by the BaseDeDatos setting.
    virtual void AbrirConexion() = 0;
    // The main window's background picture (a null picture: none).
    virtual void CargarFondo(const QPixmap& picture) = 0;
    // The background layout ("Mosaico", "Centrado", "Ajustado" or any text, which draws nothing);
    // the background is repainted in it.
    virtual void PosicionarFondo(const QString& posicion) = 0;
    // The menus' colours (&HBBGGRR) and drawing flags, in the order the dialog applies them.
    virtual void MenuForeColor(qint32 color) = 0;
    virtual void MenuSelectColor(qint32 color) = 0;
    virtual void MenuFullSelect(bool on) = 0;
    virtual void MenuComplexChecks(bool on) = 0;
    virtual void MenuRightToLeft(bool on) = 0;
    // The main toolbar: appearance (1 three-dimensional, 0 flat; its border follows it) and button
    // style (0 standard, 1 flat).
    virtual void BarraHerramientas(int appearance, int buttonStyle) = 0;
    // Re-reads the currency settings into the program's currency formats.
    virtual void FormatosMonedas() = 0;
};
