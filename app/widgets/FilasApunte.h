#pragma once
// FilasApunte: the field rows of the dialogs that describe one entry (the entry dialog, the
// periodic entry dialog and the statement import's "Comprobar Relación"): a frame with the date,
// the concept and its type, the description, the amount, the account and the notes, each row a
// label, its field and the picture button beside it, in one grid whose fields take the width the
// labels and buttons leave.
//
// What the dialogs do not share is the builder's parameter (Forma): the frame's caption, the order
// of the rows and a row left free for the dialog's own fields, the date's caption, whether the
// date has its "Ir a hoy" button, how the lists measure their width, how the type box keeps the
// focus away, and the order of the labels (their index and object name). A dialog keeps the
// controls under its own names, adds its own tool tips, and walks the tab order the rows give
// (OrdenTab): top to bottom, each field and then its button; the type box takes no focus.

#include <QList>
#include <QString>

class DatePicker;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

struct FilasApunte {
    enum class Fila { Fecha, Concepto, Descripcion, Importe, Cuenta, Notas, Propia };
    // The lists of concepts and accounts: as wide as their longest name, whatever is loaded later
    // (ControlesDialogo::ListaNombres); or as the style makes them, the concepts' at least 2000
    // twips wide.
    enum class Listas { AlContenido, Fijas };
    // The concept's type, which the user never types: a disabled box, or a read-only one that
    // takes no focus.
    enum class Tipo { Apagado, SoloLectura };

    // The rows in their usual order, top to bottom: the date, the concept, the description, the
    // amount, the account, the notes. (Made out of line: the same list written in each form's
    // default, inlined into a caller, leads the optimiser to warn of its constant as unset.)
    static QList<Fila> OrdenHabitual();

    struct Forma {
        QString marco;  // the frame's caption
        QString etiquetaFecha = QStringLiteral("Fecha:");
        // Top to bottom; Propia leaves a row empty for the dialog (filaPropia).
        QList<Fila> filas = OrdenHabitual();
        // The labels in the order of their index ("lblLabels_0" ...), which a dialog's own code
        // and its readers know them by.
        QList<Fila> etiquetas = OrdenHabitual();
        bool botonHoy = true;
        Listas listas = Listas::AlContenido;
        Tipo tipo = Tipo::Apagado;
    };

    // Builds the frame in `dialogo` with its controls and their grid. The controls are made in
    // the same order whatever the rows' order: the labels, then the fields from the date to the
    // notes.
    static FilasApunte Crear(QWidget* dialogo, const Forma& forma);

    // The label of a row's field.
    QLabel* Etiqueta(Fila f) const;
    // The fields and buttons in the order of the rows, `propios` in the free row.
    QList<QWidget*> OrdenTab(const QList<QWidget*>& propios = {}) const;

    // Hands the controls to the members a dialog names them by (the entry dialogs share their
    // names); a dialog without an "Ir a hoy" member takes none.
    template <typename Dialogo>
    void Repartir(Dialogo& d) const {
        d.FraDatos = marco;
        d.lblLabels = etiquetas;
        d.dtFecha = fecha;
        if constexpr (requires { d.cmdHoy; }) d.cmdHoy = hoy;
        d.cmbConceptos = conceptos;
        d.cmdConceptos = botonConceptos;
        d.TxtTipoCon = tipo;
        d.txtDescripcion = descripcion;
        d.txtImporte = importe;
        d.cmdCalculadora = calculadora;
        d.CmbCuentas = cuentas;
        d.cmdCuentas = botonCuentas;
        d.txtNotas = notas;
    }

    QGroupBox* marco = nullptr;
    QList<QLabel*> etiquetas;  // in the order Forma::etiquetas gives
    DatePicker* fecha = nullptr;
    QToolButton* hoy = nullptr;  // none without Forma::botonHoy
    QComboBox* conceptos = nullptr;
    QToolButton* botonConceptos = nullptr;
    QLineEdit* tipo = nullptr;
    QLineEdit* descripcion = nullptr;
    QLineEdit* importe = nullptr;
    QToolButton* calculadora = nullptr;
    QComboBox* cuentas = nullptr;
    QToolButton* botonCuentas = nullptr;
    QPlainTextEdit* notas = nullptr;
    QGridLayout* rejilla = nullptr;
    int filaPropia = -1;  // the grid row left to the dialog; -1 for none

private:
    QList<Fila> m_filas;
    QList<Fila> m_etiquetas;
};
