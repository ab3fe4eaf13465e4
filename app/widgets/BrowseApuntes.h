#pragma once
// BrowseApuntes: what the two entries browsers share on top of the browse frame, the journal
// ("Apuntes Contables") and the periodic entries ("Apuntes Periódicos"): the row count band, the
// command toolbar, the three filters (dates, account, concept) with their toolbars and looks,
// the twelve grid columns and their filling with running balance, colours and totals, the sum box
// over the grid, and the Enter, Insert and Delete keys. Each window keeps its filters' conditions,
// of its own table's type (FiltroFechas, FiltroCuentas, FiltroConceptos and FiltroTotal), runs its
// own query and carries its own commands.

#include "BrowseForm.h"
#include "data/db/CompactRows.h"
#include "data/ledger/Extracto.h"

#include <QHash>
#include <QIcon>
#include <functional>

class DatePicker;
class QComboBox;
class QGroupBox;
class QLabel;

class BrowseApuntes : public BrowseForm {
    Q_OBJECT
public:
    // Grid columns.
    enum Columna {
        ColFija = 0,
        ColCodigo,
        ColFecha,
        ColConcepto,
        ColDescripcion,
        ColImporte,
        ColSaldo,
        ColImporteAlt,
        ColSaldoAlt,
        ColEjercicio,
        ColNotas,
        ColCuenta,
        NumColumnas
    };

    void FormatearGrid() override;

    void tbFltFechas_ButtonClick(const QString& key);
    void tbFltCuentas_ButtonClick(const QString& key);
    void tbFltConceptos_ButtonClick(const QString& key);
    void DTDesde_Change();
    void DTHasta_Change();
    void CmbCuentas_Click();
    void cmbConceptos_Click();

    // Controls.
    QWidget* PicElementos;
    QLabel* lblNumElem;
    QLabel* lblFiltrado;
    QWidget* PicCuentas;
    QComboBox* CmbCuentas;
    KeyToolBar* tbFltCuentas;
    QWidget* PicConceptos;
    QComboBox* cmbConceptos;
    KeyToolBar* tbFltConceptos;
    QWidget* PicFechas;
    DatePicker* DTDesde;
    DatePicker* DTHasta;
    KeyToolBar* tbFltFechas;
    QWidget* PicTotales;
    QGroupBox* FraIngresos;
    QGroupBox* FraGastos;
    QGroupBox* FraSaldos;
    QLabel* lblIngresos;
    QLabel* lblGastos;
    QLabel* lblSaldos;
    QLabel* lblIngresosMonAlt;
    QLabel* lblGastosMonAlt;
    QLabel* lblSaldosMonAlt;
    QHash<QString, QIcon> ImgCoolBar;

    void grdDataGrid_SelChange() override;
    void grdDataGrid_MouseMove(int button, int shift, int x, int y) override;
    void grdDataGrid_MouseUp(int button, int shift, int x, int y) override;

protected:
    // `duplicados`: the toolbar carries the journal's two-state "duplicados" button.
    BrowseApuntes(const Perfil& perfil, bool duplicados, QWidget* parent = nullptr);

    // The profile of an entries browser. The two windows share the size they were designed at,
    // their least height, the find dialog's caption, the notes and account panels and the moves
    // kept from the filter lists; they differ in their name, caption, least width and help page.
    static Perfil PerfilApuntes(const QString& nombre, const QString& titulo, int anchoMinimo, int contextoAyuda);
    // The opening both windows make: the account and concept lists (LlenarListas, `acceder`), the
    // grid's columns, the window's saved place and column widths, the currency columns, the rows
    // (`leerFilas`), the first entry of each list and the date pickers over the active fiscal
    // year (PrepararFechas). Returns false when a list was empty: the user has been told, and the
    // window is not to be shown.
    bool Abrir(const QString& acceder, const std::function<void()>& leerFilas);

    enum class Filtro { Fechas, Cuentas, Conceptos };
    // Sets the condition of filter `f` from its input controls now (`activo`), or empties it.
    virtual void PonerCondicion(Filtro f, bool activo) = 0;
    bool filtroActivo(Filtro f) const;

    // Fills the grid with the rows listed, their running balances and totals as the data layer
    // computed them: count and filter state, colours and totals; an empty list leaves one blank
    // row and sets Vacio. Row 1 ends current. The window keeps the list: the grid's text columns
    // are drawn from it.
    void MostrarFilas(Extracto::Listado listado, bool filtrado);

    // The currency columns as the currency options and the account filter say: the main amount
    // always shown, the alternative amount while that currency is on, the balances only under
    // the account filter (the alternative one also only while that currency is on). A column
    // shown keeps its width. The opening runs it after the saved widths are restored.
    void ColumnasDeMoneda();
    // After the currency options changed: the captions, the currency columns, the figures and the
    // totals in the new formats and factor, at once.
    void MostrarMonedas();
    // After another fiscal year was made the active one: the date filter, which held the old
    // year's dates, goes off, the date pickers start again as on opening in the new year, and the
    // window reads its rows again (SeguirEjercicio).
    void CambioDeEjercicio();
    // Reads the rows again for the new year, once the date pickers have been prepared for it.
    virtual void SeguirEjercicio();

    // The code of a data row (the hidden code column's value); 0 for none.
    qint64 codigoDeFila(int fila) const;
    // After a refill: makes current the row of entry `codigo` (and, when given, of `cuenta`) with
    // the whole row selected, in view; when it is not listed, row `filaSiFalta` or the last one,
    // or with 0 the first row as the fill left it.
    void VolverA(qint64 codigo, const QString& cuenta = QString(), int filaSiFalta = 0);

    bool TeclaEnGrid(int keyCode) override;
    int ColumnaNotas() const override;
    int ColumnaCuenta() const override;
    int ColumnaRelleno() const override;
    // The date header refills the list in its natural order.
    bool OrdenarPorCabecera(int columna) override;
    bool OrdenRechazado() override;

private:
    // Fills the account and the concept lists (names in Spanish order); a table without rows is
    // told to the user, ending "para poder acceder a " + `acceder`. Returns false when one was
    // empty.
    bool LlenarListas(const QString& acceder);
    // Selects the first entry of each list, where it has one.
    void ElegirPrimeros();
    // The date pickers of an opening: both reach from `desde` to `hasta`, the from-date shows
    // 1 January of the active fiscal year and the to-date today (or, when today lies outside the
    // range, 31 December of the active fiscal year); the from-date never passes the to-date.
    void PrepararFechas(const QDate& desde, const QDate& hasta);

    void construirBandas(bool duplicados);
    void construirTotales();
    void colocarTotales();
    // The captions of the four amount and balance columns, with the currency symbols.
    void CabecerasDeMoneda();
    // The totals of the last fill in the current formats, with their colours; the alternative
    // ones shown only while that currency is on.
    void EscribirTotales();
    KeyToolBar* barraDe(Filtro f) const;
    void aplicarFiltro(Filtro f);
    void anularFiltro(Filtro f);
    void aspectoFiltro(Filtro f, bool activo);
    void filtroClick(Filtro f, const QString& key);
    void reaplicar(Filtro f);

    // The list of the last fill.
    Extracto::Listado m_listado;
};
