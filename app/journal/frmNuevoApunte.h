#pragma once
// frmNuevoApunte: the dialog "Introducción de Apuntes" in which the user describes one journal
// entry: date, accounting concept, description, amount, account and notes. It only collects and
// checks; it writes nothing. The caller creates a fresh one, loads it (Form_Load), reads
// CancelarCarga, presets what it wants, shows it modal, and once Ok is set reads the fields and
// writes the entry itself.
//
// The periodic-entry dialog is this dialog with a cadence and a number of payments added: it
// derives from it, gives its own order of the field rows with a free row for its own fields, and
// overrides the load and the checks of an acceptance where they differ.

#include "Currency.h"
#include "widgets/FilasApunte.h"

#include <QDialog>
#include <QList>

class DatePicker;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class frmNuevoApunte : public QDialog {
    Q_OBJECT
public:
    explicit frmNuevoApunte(QWidget* parent = nullptr);

    // Fills the lists and limits the date to the active fiscal year; with no concept or no account
    // it tells the user and sets CancelarCarga instead.
    virtual void Form_Load();

    // The dialog's flags, False until set.
    bool Ok() const { return m_ok; }
    bool OTRO() const { return m_otro; }
    bool CancelarCarga() const { return m_cancelarCarga; }

    // Chooses the list entry of a concept code or an account name (as a caller setting the list's
    // text); choosing a concept fills the description and the type. A name the list does not hold
    // leaves the choice as it was and returns false, unless `anadirSiFalta`: then the name is added
    // and chosen, so that an entry whose account or concept has gone keeps showing it. A concept
    // whose reading fails is not chosen, and the error reaches the caller.
    bool ElegirConcepto(const QString& codigo, bool anadirSiFalta = false);
    bool ElegirCuenta(const QString& nombre, bool anadirSiFalta = false);

    // The bottom row of a dialog that takes exactly one entry: "Cancelar" and "Aceptar" only
    // ("Aceptar y Otro" hidden, "Aceptar y Salir" captioned "Aceptar" and made the Enter button).
    void SoloAceptar();

    // Shows a stored entry for editing: its date (the picker's range widens to reach it), concept,
    // description, amount without its sign, notes and account. A concept or account no longer in
    // the lists is shown as stored; the type of a concept that has gone is taken from the amount's
    // own sign, so accepting keeps it.
    void Rellenar(const QDate& fecha, const QString& concepto, const QString& descripcion, Currency importe, const QString& notas,
                  const QString& cuenta);

    // Posts the accepted entry through BDreg as typed: the amount signed by the concept's type
    // (the special type asks). For the callers that write a new entry once Ok is set.
    void Contabilizar() const;

    // Presets a date picker; a date outside its range is left out and the picker keeps its date.
    static void PonerFecha(DatePicker* picker, const QDate& fecha);

    // The amount as the dialog accepts it: Spanish text ("1.234,56", "-12,5", "3 €"); nothing else.
    static std::optional<Currency> LeerImporte(const QString& texto);
    // What refuses an amount that is not a number: a decimal point ("12.5") is the usual slip, so
    // the second line shows the comma.
    static QString AvisoImporteNoNumerico();
    // The first line of the message when the disk refused to store the entry (see Guardar).
    static QString AvisoNoGuardado() { return QStringLiteral("No se ha podido guardar el apunte."); }
    // An amount as the amount box shows it for editing: without sign, grouping or symbol ("12,5").
    static QString TextoImporte(Currency importe);
    // The stored amount for a concept type: "GASTO" minus, "ESPECIAL" asks whether it is an
    // expense (Yes minus, No plus; `gastoPorDefecto` picks the button Enter answers with), any
    // other type plus.
    static Currency ImporteConSigno(const QString& tipo, Currency importe, bool gastoPorDefecto);

    // Event procedures.
    void CmbConceptos_Click();
    void CmdAceptar_Click();
    void CmdSalir_Click();
    void cmdCancelar_Click();
    void cmdHoy_Click();
    virtual void cmdCalculadora_Click();
    void cmdConceptos_Click();
    void cmdCuentas_Click();

    // Controls.
    QGroupBox* FraDatos;
    QList<QLabel*> lblLabels;  // Fecha, Concepto, Descripción, Importe, Cuenta, Notas
    DatePicker* dtFecha;
    QToolButton* cmdHoy;
    QComboBox* cmbConceptos;
    QToolButton* cmdConceptos;
    QLineEdit* TxtTipoCon;
    QLineEdit* txtDescripcion;
    QLineEdit* txtImporte;
    QToolButton* cmdCalculadora;
    QComboBox* CmbCuentas;
    QToolButton* cmdCuentas;
    QPlainTextEdit* txtNotas;
    QPushButton* CmdCancelar;
    QPushButton* CmdSalir;
    QPushButton* CmdAceptar;

    int HelpContextID = 5;

    void reject() override;  // Esc and the close box: as Cancelar

protected:
    // For a derived dialog: its own name (for its procedure names), caption and field rows.
    frmNuevoApunte(const QString& nombre, const QString& titulo, const FilasApunte::Forma& forma, QWidget* parent);

    // "Window.Procedure" for this dialog's name.
    QByteArray proc(const char* procedimiento) const;

    // The steps of loading, for a derived dialog's own Form_Load. Each returns false when it set
    // CancelarCarga (the user has been told).
    bool CargarConceptos(bool blancoTrasDescripcion);
    // Fills a list with the values; with none it tells the user and sets CancelarCarga.
    bool Llenar(QComboBox* lista, const QStringList& valores, const QString& siVacia);
    bool CargarCuentas();
    void LimitarFecha();

    // The checks of an acceptance, in order; the first that fails tells the user and returns false.
    virtual bool Validar();
    // Sets the flags and hides the dialog once Validar passes.
    void Aceptar(bool otro);
    // Tells the user about a refused input (OK button, no icon).
    static void Aviso(const QString& texto);

    // The frame's field rows (label, field, button) and the bottom row of buttons, for a derived
    // dialog to add to.
    FilasApunte m_filas;
    QHBoxLayout* m_botones;
    // Fixes the dialog at the size its contents need, at least the size it was designed for.
    void Ajustar(int anchoTwips, int altoTwips);

    bool m_ok = false;
    bool m_otro = false;
    bool m_cancelarCarga = false;
    bool m_cargado = false;      // loading done: from now on a change of concept fills its fields
    QString m_conceptoMostrado;  // the concept whose description and type the dialog holds
    // A chosen concept's description is followed by one blank.
    bool m_blancoTrasDescripcion = true;

private:
    void construir(const FilasApunte::Forma& forma);
    // Fills the description and type of the concept chosen, read from the database.
    void MostrarConcepto();
};
