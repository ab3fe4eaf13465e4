#pragma once
// BrowseForm: the frame that the browse windows share (journal, periodic entries, accounts,
// concepts, users, budget deviation). It owns the layout (upper band strip, grid area, lower band
// strip, an optional strip below), the minimum size, the panels that show the current row, the
// keys, the grid's events, the sum box, the sort on a header double-click, find and find-next,
// the row moves, the common toolbar commands and the window state.
//
// A window derives from it, describes itself with a Perfil, adds its bands and toolbar buttons,
// and supplies FormatearGrid and LlenarGrid (and, where it has them, the edit commands).

#include "CoolBar.h"
#include "FlexGrid.h"
#include "KeyToolBar.h"
#include "data/Module1.h"
#include "Module1Ventanas.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

class BrowseForm : public QWidget {
    Q_OBJECT
public:
    // What sets one browse window apart. Sizes in twips.
    struct Perfil {
        QString nombre;                 // the window's name, for its procedure names ("FrmApuntes")
        QString titulo;                 // caption, also the prefix of its window-state keys
        int altoMinimo = 4000;
        int anchoMinimo = 7650;
        int anchoDiseno = 9675;         // client area as designed
        int altoDiseno = 8325;
        int contextoAyuda = 0;
        // Entry windows (journal, periodic entries): account panel, sum box, and the Enter, Insert
        // and Delete keys.
        bool ventanaDeApuntes = false;
        bool panelNotas = true;         // the lower strip with the notes panel
        int columnaNotas = -1;          // shown in lblNotas for the current row (-1: nothing)
        int columnaCuenta = -1;         // shown in lblCuenta
        QString tituloBuscar;           // caption of the find dialog
        int cicloOrden = 2;             // header double-clicks cycle the sort codes 1..cicloOrden
        int columnaOrdenNatural = -1;   // a double-click on this header refills in natural order
        bool centrarTrasBuscar = false; // the find scrolls the found row into view
        bool recuperaOrden = false;     // a refused sort code is retried numerically
        bool dobleClicEdita = true;     // a double-click on a data row edits it
    };

    ~BrowseForm() override;

    const Perfil& perfil() const { return m_perfil; }

    // Window members the program reads.
    bool Vacio = false;       // the last fill found no rows; the grid shows one blank row
    qint16 ColOrden = 0;      // column of the last header double-click
    qint16 EstadoOrden = 0;   // sort code last asked of the grid
    int HelpContextID = 0;

    // Controls.
    CoolBar* cbTop;
    KeyToolBar* TBMoveBt;
    QWidget* picGrid;
    FlexGrid* grdDataGrid;
    QLineEdit* txtToolTip;
    CoolBar* CBNotas = nullptr;
    QWidget* PicNotas = nullptr;
    QLabel* lblNotas = nullptr;
    QWidget* PicCuenta = nullptr;
    QLabel* lblCuenta = nullptr;

    // Commands.
    void cmdFirst();
    void cmdLast();
    void cmdNext();
    void cmdPrevious();
    void CmdCerrar();
    void DoColumnSort();
    void SubBuscar();
    void SubBuscarMas();
    virtual void CmdEditar() {}
    virtual void cmdNuevo() {}
    virtual void cmdBorrar() {}
    virtual void FormatearGrid() = 0;
    virtual void LlenarGrid() = 0;

    // Event handlers, reachable for the program's own calls (and for tests).
    void TBMoveBt_ButtonClick(const QString& key);
    bool Form_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void grdDataGrid_RowColChange();
    void grdDataGrid_SelChange();
    void grdDataGrid_DblClick();
    void grdDataGrid_MouseMove(int button, int shift, int x, int y);
    void grdDataGrid_MouseUp(int button, int shift, int x, int y);

    // The search this window made last (find-next repeats it), if any.
    const std::optional<Module1::CriterioBusqueda>& criterioBusqueda() const { return m_criterio; }

protected:
    explicit BrowseForm(const Perfil& perfil, QWidget* parent = nullptr);

    // Runs an event handler's body under "Window.Procedure" (see Guarded).
    template <typename F>
    void Evento(const char* procedimiento, F&& body) {
        const QByteArray name = (m_perfil.nombre + QLatin1Char('.') + QLatin1String(procedimiento)).toUtf8();
        Guarded(name.constData(), std::forward<F>(body));
    }
    QString proc(const char* procedimiento) const { return m_perfil.nombre + QLatin1Char('.') + QLatin1String(procedimiento); }

    // Building the window.
    QAction* AddToolButton(const QString& key, const QString& toolTip, const QIcon& icon, bool checkable = false);
    // A strip fixed to the bottom edge, under the lower band strip (the journal's totals).
    void AddBottomStrip(QWidget* strip);
    static QIcon Icono(const QString& themeName, int standardPixmap);

    // Window-specific parts of the commands.
    virtual bool ButtonClick(const QString& key);   // keys of this window only; true when handled
    virtual void DespuesDeOrdenar() {}               // after the rows were reordered
    virtual void Form_Unload();

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Resize();
    void cbTop_HeightChanged(int newHeight);
    void CBNotas_HeightChanged(int newHeight);
    void picGrid_Resize();
    void PicNotas_Resize();
    void PicCuenta_Resize();
    void ajustarAreaGrid();

    Perfil m_perfil;
    QVBoxLayout* m_layout;
    std::optional<Module1::CriterioBusqueda> m_criterio;
};
