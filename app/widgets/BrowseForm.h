#pragma once
// BrowseForm: the frame that the browse windows share (journal, periodic entries, accounts,
// concepts, users, budget deviation). It owns the layout (upper band strip, grid area, lower band
// strip, an optional strip below), the minimum size, the panels that show the current row, the
// keys, the grid's events, the sum box (txtToolTip), the sort on a header double-click, find and find-next,
// the row moves, the common toolbar commands and the window state.
//
// A window derives from it, gives its name, caption and sizes in a Perfil, adds its bands and
// toolbar buttons, supplies FormatearGrid and LlenarGrid (and, where it has them, the edit
// commands), and overrides the behaviours below where it differs from the master-data browsers,
// which the frame's defaults are.
//
// The window restores its own saved place, but more acts on it than this class: a process-wide
// event filter (Dialogos, utillib/widgets/Dialogos.cpp) centres over it the dialogs it opens and
// brings it back when it is minimised while shown modal, and moves, widens and restores the
// program's dialogs as they are shown; see ARCHITECTURE.md, "What runs without being called".

#include "CoolBar.h"
#include "FlexGrid.h"
#include "KeyToolBar.h"
#include "Module1Ventanas.h"
#include "data/program/Module1.h"

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <optional>

class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QVBoxLayout;

class BrowseForm : public QWidget {
    Q_OBJECT
public:
    // The lower strip under the grid: none, the notes panel, or the notes and the account panels.
    enum class Paneles { Ninguno, Notas, NotasYCuenta };

    // What a browse window is called, how big it is and what it builds: no behaviour. Sizes in twips.
    struct Perfil {
        QString nombre;  // the window's name, for its procedure names ("FrmApuntes")
        QString titulo;  // caption, also the prefix of its window-state keys
        int altoMinimo = 4000;
        int anchoMinimo = 7650;
        int anchoDiseno = 9675;  // client area as designed
        int altoDiseno = 8325;
        int contextoAyuda = 0;
        QString tituloBuscar;  // caption of the find dialog
        Paneles paneles = Paneles::Notas;
        // The key table works wherever the focus is in the window (key preview): a control keeps
        // only the keys it edits or chooses with (a date field or a text box its arrows, a list
        // Alt+Up and Alt+Down, which open it). A move made from a list goes on to the list too,
        // which then chooses its next entry, as the master-data and budget windows never consume
        // a key; the entry windows keep the move from the list.
        bool listaSigueMovimientos = true;
    };

    ~BrowseForm() override;

    const Perfil& perfil() const { return m_perfil; }

    // Window members the program reads.
    bool Vacio = false;      // the last fill found no rows; the grid shows one blank row
    qint16 ColOrden = 0;     // column of the last header double-click
    qint16 EstadoOrden = 0;  // sort code last asked of the grid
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
    // The user dragged a selection: by default it is kept to one row.
    virtual void grdDataGrid_SelChange();
    void grdDataGrid_DblClick();
    // The mouse over the grid: by default nothing happens.
    virtual void grdDataGrid_MouseMove(int button, int shift, int x, int y);
    virtual void grdDataGrid_MouseUp(int button, int shift, int x, int y);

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
    // One button of a toolbar table; an entry without a key stands for a separator.
    struct BotonBarra {
        const char* key;
        const char* toolTip;
        const char* tema;  // the icon theme's name
        int alternativo;   // the style's icon where the theme has none
    };
    // The toolbar's buttons in the table's order, in a band as wide as they need.
    void AddToolButtons(std::initializer_list<BotonBarra> botones);
    // The yellow band "Nº de Registros:": the number of rows shown and whether they are filtered.
    void AddCountBand(QWidget*& banda, QLabel*& numero, QLabel*& filtrado);
    // The count band after a fill of `n` rows: bold, and the number on yellow, while filtered.
    static void PintarCuenta(QLabel* numero, QLabel* filtrado, int n, bool conFiltro);
    // The band "Tipo:" that filters the rows by type: the type list and the buttons that apply and
    // cancel the filter (with these tool tips; a separator before them when asked).
    void AddTypeFilterBand(QWidget*& banda, QComboBox*& tipos, KeyToolBar*& botones, const QString& ayudaAplicar,
                           const QString& ayudaAnular, bool separador);
    // The type filter's list and buttons while a filter is in force, or not.
    void PintarFiltroTipo(QComboBox* tipos, KeyToolBar* botones, bool conFiltro);

    // ---- Where a window differs: each with the frame's default --------------------------------
    // Keys of this window's toolbar only; true when handled.
    virtual bool ButtonClick(const QString& key);
    // Enter, Insert or Delete pressed on the grid; true when the window used it. By default they
    // keep their ordinary meaning; the entry windows edit, add and delete with them (TeclasDeApuntes).
    virtual bool TeclaEnGrid(int keyCode);
    // The grid columns whose text the notes and the account panels show for the current row
    // (-1: none).
    virtual int ColumnaNotas() const { return -1; }
    virtual int ColumnaCuenta() const { return -1; }
    // The widest text column (the description, or the name), which takes the width the other
    // columns leave, so that no blank strip stands beside the grid when columns are hidden (-1:
    // none).
    virtual int ColumnaRelleno() const { return -1; }
    // Header double-clicks cycle the sort codes 1..CicloOrden().
    virtual int CicloOrden() const { return 2; }
    // A double-click on a header, before any sort; true when the window handled it (the journal
    // refills in its natural order from the date header).
    virtual bool OrdenarPorCabecera(int columna);
    // The grid refused the sort code EstadoOrden; true when the window recovered (the rows are then
    // sorted as well as they can be), false to let the refusal through.
    virtual bool OrdenRechazado();
    // After the rows were reordered.
    virtual void DespuesDeOrdenar() {}
    // After a find (not a find-next) made the found cell current.
    virtual void DespuesDeBuscar() {}
    virtual void Form_Unload();

    // Shows the window application-modal (`mostrar` shows it) and returns once it is closed or
    // destroyed; a window open modeless becomes modal, and one still there is modeless again.
    void EjecutarModal(const std::function<void()>& mostrar);

    // The entry windows' keys: Enter edits, Insert adds, Delete deletes; true for those three.
    bool TeclasDeApuntes(int keyCode);
    // True when the control `w` (or the control it belongs to) keeps the key of the key table
    // `keyCode` for itself, under key preview: a date field or a text box the keys it edits with, a
    // list the keys that open and close it, a button Enter.
    bool ControlUsaTecla(const QWidget* w, int keyCode, Qt::KeyboardModifiers mods) const;

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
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
    // Before a command on the current row: a highlight over several rows shrinks to that row.
    void SoloFilaActual();

    Perfil m_perfil;
    QVBoxLayout* m_layout;
    std::optional<Module1::CriterioBusqueda> m_criterio;
    QEventLoop* m_bucleModal = nullptr;  // while EjecutarModal waits
};
