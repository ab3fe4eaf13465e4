#pragma once
// FrmMsgImportar: "Comprobar Relación", the dialog in which the user relates one movement of a
// bank statement to an accounting concept before it is posted: date, concept (with its type),
// description, amount and notes, and for a transfer the account it goes to. Aceptar posts it,
// "No Importar" (also Esc and the close box) skips it, Detener ends the import. A date moved to a
// year the household does not keep is posted only when the user agrees to create that year.
//
// One dialog serves a whole import: it is hidden, never closed, between movements, so what the
// movement does not set (the account list and its choice) carries over. It is the decider of
// cFicheroBancario::Importar: each movement prepares it afresh, shows it, and reads the answer.
// The concept list of each direction is read once per import, and again after the user has been
// in the concepts window.

#include "data/statements/cFicheroBancario.h"

#include <QDialog>
#include <QHash>
#include <QList>

class DatePicker;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class FrmMsgImportar : public QDialog, public cFicheroBancario::Decisor {
    Q_OBJECT
public:
    explicit FrmMsgImportar(QWidget* parent = nullptr);

    // Public flags and values.
    const QString& CuentaImp() const { return m_cuentaImp; }
    void setCuentaImp(const QString& cuenta) { m_cuentaImp = cuenta; }
    bool Importar() const { return m_importar; }
    const QString& TipoConceptos() const { return m_tipoConceptos; }
    void setTipoConceptos(const QString& tipo) { m_tipoConceptos = tipo; }
    bool Parar() const { return m_parar; }

    // Fills the concept list for TipoConceptos, chooses the first concept and shows the direction
    // in the type box; the first time also fills the account list.
    void Preparar();

    // Shows one movement and returns what the user made of it.
    cFicheroBancario::Decision Decidir(const Mov& mov, const QString& tipoConceptos) override;
    // Shows the movement again as the user left it, after the disk refused its entry.
    cFicheroBancario::Decision OtraVez() override;

    // Event procedures.
    void cmbConceptos_Click();
    void CmbCuentas_Click();
    void CmdAceptar_Click();
    void CmdNoImportar_Click();
    void CmdParar_Click();
    void cmdConceptos_Click();
    void cmdCuentas_Click();
    void cmdCalculadora_Click();

    // Esc and the close box: as "No Importar".
    void reject() override;

    // Controls.
    QGroupBox* FraDatos;
    QList<QLabel*> lblLabels;  // by index: Concepto, Descripción, Fecha, Importe, Notas, Cuenta
    DatePicker* dtFecha;
    QComboBox* cmbConceptos;
    QToolButton* cmdConceptos;
    QLineEdit* TxtTipoCon;
    QLineEdit* txtDescripcion;
    QLineEdit* txtImporte;
    QToolButton* cmdCalculadora;
    QComboBox* CmbCuentas;
    QToolButton* cmdCuentas;
    QPlainTextEdit* txtNotas;
    QPushButton* CmdParar;
    QPushButton* CmdNoImportar;
    QPushButton* CmdAceptar;

    int HelpContextID = 10;

private:
    // The concepts of the current direction, read once per import.
    const QVector<cFicheroBancario::Concepto>& Conceptos();
    // Refills the concept list and chooses its first entry.
    void LlenarConceptos();
    // Shows or hides the account row; the notes take its place when it is hidden.
    void MostrarCuenta(bool visible);
    bool Validar();
    // Shows the dialog as it stands and reads the user's answer.
    cFicheroBancario::Decision Respuesta();
    void Cerrar(bool importar, bool parar);

    bool m_importar = false;
    QString m_tipoConceptos;
    QString m_cuentaImp;
    bool m_parar = false;
    bool m_cargado = false;
    bool m_llenando = false;  // the concept list is being refilled: no concept change yet
    QHash<QString, QVector<cFicheroBancario::Concepto>> m_conceptos;
};
