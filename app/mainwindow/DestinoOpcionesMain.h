#pragma once
// The options dialog's changes reach the running program here: the connection is reopened by the
// database module, the background, menus and toolbar are the main window's, and the currency
// formats are the program's.

#include "tools/DestinoOpciones.h"

// The main menu's "Opciones...": a fresh options dialog, modal, owned by the main window, applying
// what the user accepts to the running program.
void AbrirOpciones();

class DestinoOpcionesMain : public DestinoOpciones {
public:
    void AbrirConexion() override;
    void CargarFondo(const QPixmap& picture) override;
    void PosicionarFondo(const QString& posicion) override;
    void MenuForeColor(qint32 color) override;
    void MenuSelectColor(qint32 color) override;
    void MenuFullSelect(bool on) override;
    void MenuComplexChecks(bool on) override;
    void MenuRightToLeft(bool on) override;
    void BarraHerramientas(int appearance, int buttonStyle) override;
    void FormatosMonedas() override;

    // True once the connection was reopened, perhaps on another file.
    bool ConexionReabierta() const { return m_reabierta; }

private:
    bool m_reabierta = false;
};
