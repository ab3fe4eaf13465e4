#pragma once
// FrmApuPer2: the periodic entries window "Apuntes Periódicos". Every scheduled payment of
// APUPER, of any year, in one grid by date and code with running balance and totals in the main
// and the alternative currency; filters by dates, account and concept, sort and find; and the
// commands that write a series of payments, a series of transfers, and edit or delete one
// payment. Each request from the main menu opens a new window of its own.

#include "data/periodic/ApuntesPeriodicos.h"
#include "widgets/BrowseApuntes.h"

#include <functional>

class frmNuevoApuPer;
class frmTraspasosPer;

class FrmApuPer2 : public BrowseApuntes {
    Q_OBJECT
public:
    // Builds and loads the window. When the household has no account or no concept the user has
    // been told and CancelarCarga is set: the window is then not to be shown.
    explicit FrmApuPer2(QWidget* parent = nullptr);

    bool CancelarCarga = false;

    void LlenarGrid() override;

    // The filter conditions, empty while that filter is off, and all of them joined: SQL on APUPER.
    ApuntesPeriodicos::Condicion FiltroFechas, FiltroCuentas, FiltroConceptos;
    ApuntesPeriodicos::Condicion FiltroTotal() const;

    // A series of periodic entries, written whole once the dialog is accepted; a special concept
    // asks its sign once for the series.
    void cmdNuevo() override;
    // A series of periodic transfers: two rows per payment, out of one account and into the other.
    void subTraspasar();
    // Edits or deletes the payment of the current row only; the grid keeps the user's place.
    void CmdEditar() override;
    void cmdBorrar() override;

protected:
    bool ButtonClick(const QString& key) override;
    void SeguirEjercicio() override;

private:
    void Form_Load();
    // The condition of filter `f` from its input controls now.
    ApuntesPeriodicos::Condicion CondicionDe(Filtro f) const;
    void PonerCondicion(Filtro f, bool activo) override;
    // The date filter reaches every payment's date as well as the active fiscal year.
    void AmpliarFechas();
    // Writes the rows of a series; a refusal of the database is told to the user and writes none,
    // as does Cancelar at another program's lock (told by its question): false then.
    bool GrabarSerie(const std::function<QVector<ApuntesPeriodicos::Pago>()>& filas);
    // The rows of the series the dialog describes, made when they are written.
    static std::function<QVector<ApuntesPeriodicos::Pago>()> SerieDelDialogo(const frmNuevoApuPer& dialogo);
    static std::function<QVector<ApuntesPeriodicos::Pago>()> SerieDelDialogo(const frmTraspasosPer& dialogo);
    // A payment removed from another window meanwhile: the user is told and the list refilled.
    void pagoDesaparecido(int fila);
};
