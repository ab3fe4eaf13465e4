#pragma once
// frmTraspasos: the dialog "Traspasos Entre Cuentas" in which the user describes one transfer of
// money between two of the household's accounts: the date and account it leaves, the date and
// account it reaches, the amount, a description and notes. It only collects and checks; the
// caller (Module1::Traspasar) writes the two entries. Enter does not accept: only the button does.
//
// The periodic transfer dialog is this dialog with a number of payments and a cadence added: it
// derives from it, adds its rows to the origin frame and its check of the count.

#include "Currency.h"

#include <QDialog>
#include <QList>

class DatePicker;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class frmTraspasos : public QDialog {
    Q_OBJECT
public:
    explicit frmTraspasos(QWidget* parent = nullptr);

    // Fills both account lists and limits both dates to the active fiscal year; with fewer than two
    // accounts it tells the user and sets CancelarCarga instead.
    virtual void Form_Load();

    bool Ok() const { return m_ok; }
    bool CancelarCarga() const { return m_cancelarCarga; }

    // The amount typed, as a positive amount (the sign typed does not count). Valid once Ok is set.
    Currency Importe() const;

    // Event procedures.
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void cmdHoy_Click(int Index);
    void cmdCuenta_Click(int Index);
    void cmdCalculadora_Click();

    // Controls. The two today buttons and the two account buttons: index 0 origin, 1 destination.
    QGroupBox* FraDatosEnvio;
    QGroupBox* FraDestino;
    QList<QLabel*> lblLabels;  // origin: Fecha, Descripción, Importe, Cuenta, Notas; destination: Fecha, Cuenta
    DatePicker* dtOrigen;
    QToolButton* cmdHoy[2];
    QLineEdit* txtDescripcion;
    QLineEdit* txtImporte;
    QToolButton* cmdCalculadora;
    QComboBox* cmbCuentaOrigen;
    QToolButton* cmdCuenta[2];
    QPlainTextEdit* txtNotas;
    DatePicker* dtDestino;
    QComboBox* cmbCuentaDestino;
    QPushButton* CmdCancelar;
    QPushButton* CmdAceptar;

    int HelpContextID = 6;

    void reject() override;  // Esc and the close box: as Cancelar

protected:
    // For a derived dialog: its own name (for its procedure names) and caption.
    frmTraspasos(const QString& nombre, const QString& titulo, QWidget* parent);
    QByteArray proc(const char* procedimiento) const;
    // A derived dialog's own check, run right after the amount's; false when it told the user.
    virtual bool ValidarPagos() { return true; }
    // Fixes the dialog at the size its contents need.
    void Ajustar();
    // The rows of the origin frame (label, field, button).
    QGridLayout* m_origen;

private:
    bool Validar();

    bool m_ok = false;
    bool m_cancelarCarga = false;
};
