#pragma once
// FrmPresupuesto: "Presupuesto por Conceptos Contables", where the user enters the twelve monthly
// budget amounts of one income or expense concept at a time, as an annual total spread evenly or
// month by month, and applies them. Each choice of the menu command opens one more, independent
// window; it works on the fiscal year that was active when it opened. Two windows may show the
// same concept and year: each Aplicar writes the concept's twelve months whole, so the last one
// wins and the year keeps twelve rows. The list follows the concepts as they change elsewhere (a
// renamed concept keeps its place and its pending amounts, a deleted concept leaves it, the
// emptied database closes the window), and a concept that has gone gets no budget.

#include "data/budget/FilasPresupuesto.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmPresupuesto : public QWidget {
    Q_OBJECT
public:
    // Builds and loads a new window, not shown yet. The window deletes itself once closed.
    FrmPresupuesto();
    ~FrmPresupuesto() override;

    // True when loading found no concept to budget: the user has been told and the window is not shown.
    bool CancelarCarga = false;

    QGroupBox* Frame4;
    QComboBox* CmbConceptos;
    QLineEdit* TxtTipoCon;
    QLineEdit* TxtDescripcion;
    QGroupBox* Frame3;
    QRadioButton* OptAno;
    QRadioButton* OptMes;
    QGroupBox* FmeDistAno;
    QLabel* LabelAno;
    QGroupBox* FmeDistMes;
    QLabel* LabelMes[13] = {};  // 1..12
    QLineEdit* TxtMes[13];      // 0 the annual total, 1..12 the months
    QPushButton* CmdAplicar;
    QPushButton* CmdCancelar;
    QPushButton* CmdAceptar;

    int Ejercicio() const { return m_ejercicio; }
    bool Nuevo() const { return m_nuevo; }

    // Event handlers, reachable for tests.
    void CmbConceptos_Click();
    void OptAno_Click();
    void OptMes_Click();
    // False when the box's text is no amount: the user is told and the focus stays in the box.
    bool TxtMes_Validate(int index);
    void TxtMes_LostFocus(int index);
    void CmdAplicar_Click();
    void CmdAceptar_Click();
    void CmdCancelar_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What is wrong with a box's text, in the user's words; empty when it holds an amount to keep.
    static QString AvisoCaja(const QLineEdit* caja);
    // Tells the user why the box is refused and gives the focus back to it, its text selected.
    void Rechazar(QLineEdit* caja, const QString& aviso);
    void Form_Load();
    // Fills the list with the concepts, the first one chosen, without loading its months.
    void LlenarLista(const QVector<FilasPresupuesto::Concepto>& conceptos);
    // The concepts changed under the window: the list is read again; the concept shown keeps its
    // boxes when it is still there, under its new name when `renombrado` was renamed `nombre`,
    // otherwise the first one shows; no concept left closes it.
    void ConceptosCambiados(const QString& renombrado = QString(), const QString& nombre = QString());
    // Shows the description and type of the concept at `i` as the one the boxes hold.
    void MostrarConcepto(int i);
    // Applies the boxes to the concept chosen; false when nothing was written.
    bool Aplicado();
    // The description box as wide as the longest description needs, the window fitted to it.
    void AnchoDescripcion();
    // Fills the boxes with the months of the concept chosen, read before it was chosen.
    void RellenarDatos(const FilasPresupuesto::Meses& meses);
    // Writes the boxes' twelve months as the budget of the concept `codigo`; false when the disk
    // refused them (the user has been told).
    bool Aplicar(const QString& codigo);
    void PonerCero();
    // Writes the program's text into box `i`, noting it as the box's own.
    void Poner(int i, const QString& texto);
    // Whether box `i` holds its own text, which is no amount the user may enter (a month stored past
    // the limit by another program, a total past the money type): not the user's input, so leaving
    // it unchanged takes nothing in.
    bool Propio(int i) const;
    bool CajasValidas();
    // Checks and takes in the box the user was in, when its leaving was not checked yet (it
    // still has the focus, or the focus went to another window): false, with the user told and
    // the focus in the box, when it holds no amount to keep.
    bool Asentar();

    int m_ejercicio = 0;
    bool m_nuevo = false;
    int m_anterior = -1;  // the concept whose amounts the boxes hold
    bool m_devolviendo = false;
    int m_caja = -1;        // the box the user is in or left unchecked; -1 when none
    int m_ultimoMes = 1;    // the month box the user typed in last
    QString m_escrito[13];  // what the program last wrote into each box
    QStringList m_descripciones;
    QStringList m_tipos;
};
