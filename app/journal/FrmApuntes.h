#pragma once
// FrmApuntes: the journal window "Apuntes Contables". One window, reused while it is open: the
// entries of the active fiscal year, opening balances first, with running balance, totals in the
// main and the alternative currency, filters by dates, account and concept, probable duplicates,
// sort and find; and the commands that add, edit, delete and transfer entries.

#include "widgets/BrowseApuntes.h"

class FrmApuntes : public BrowseApuntes {
    Q_OBJECT
public:
    // The one journal window, loaded (its opening run) on first use.
    static FrmApuntes& instance();
    static bool isLoaded();
    // Closes the window (saving its state) and destroys it.
    static void unload();
    // The "Ver Apuntes" command of the main menu, after its status text: opens the journal, or
    // brings the open one to the front unchanged. A refused opening (no account or no concept;
    // the user has been told) is discarded, so the next request opens afresh. Returns whether the
    // window is shown.
    static bool VerApuntes();

    // True after an opening that found no account or no concept.
    bool CancelarCarga() const;

    void CrearRegistros();
    void LlenarGrid() override;

    // The filter conditions, empty while that filter is off, and all of them joined: the journal's
    // own, which its rows in memory are listed by.
    Extracto::Condicion FiltroFechas, FiltroCuentas, FiltroConceptos;
    Extracto::Condicion FiltroTotal() const;

    // The commands that change entries. New and edit take one entry in the entry dialog, delete
    // asks first; opening-balance rows are neither edited nor deleted. Each rebuilds the list and
    // keeps the user's place: the new or edited entry, or the neighbour of a deleted one.
    void cmdNuevo() override;
    void CmdEditar() override;
    void cmdBorrar() override;
    // A transfer between two accounts; the list is rebuilt once one has been posted.
    void subTraspasar();

protected:
    bool ButtonClick(const QString& key) override;
    int CicloOrden() const override;
    void DespuesDeBuscar() override;
    void Form_Unload() override;
    void SeguirEjercicio() override;

private:
    explicit FrmApuntes(QWidget* parent = nullptr);
    ~FrmApuntes() override;
    void Form_Load();
    // The condition of filter `f` from its input controls now.
    Extracto::Condicion CondicionDe(Filtro f) const;
    void PonerCondicion(Filtro f, bool activo) override;
    bool duplicados() const;

    bool esSaldoInicial(qint64 codigo);
    void Refrescar();
    // An entry removed from another window meanwhile: the user is told and the list refilled.
    void apunteDesaparecido(int fila);

    bool m_cancelarCarga = false;
    // The active year's rows as last read (see Extracto::Diario): the list, its filters and its
    // duplicates mode are served from them.
    Extracto::Diario m_diario;
};
