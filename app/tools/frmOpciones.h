#pragma once
// frmOpciones: the options dialog. Three pages behind a tab strip hold the per-user options: where
// the database lies, logins, the fiscal-year question, the update reminder, the background picture
// and its layout (Entorno); the toolbar style and the menus' colours and flags (Menu); and the
// alternative currency (Moneda). Loading reads the settings into the controls; the first change
// enables "Aplicar", which writes every option key and applies them at once to the running
// program through a DestinoOpciones; "Aceptar" applies when there is something to apply and
// closes; "Cancelar", Esc and the close box close without writing.
//
// A new database path is saved only when the file exists and opens as a Velmora database, and the
// connection is reopened only when the path changed; a picture that cannot be read is not saved
// and the old one stays. Both give a message and leave the rest of the options to be applied.

#include <QDialog>
#include <QString>
#include <array>

class DestinoOpciones;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QWidget;

class frmOpciones : public QDialog {
    Q_OBJECT
public:
    explicit frmOpciones(DestinoOpciones& destino, QWidget* owner = nullptr);

    QTabBar* tbsOptions = nullptr;
    std::array<QWidget*, 3> picOptions{};  // objectNames "picOptions_0" .. "picOptions_2"

    // Entorno
    QCheckBox* chkRecordatorio = nullptr;
    QGroupBox* fraBaseDeDatos = nullptr;
    QLineEdit* txtBaseDeDatos = nullptr;
    QPushButton* cmdExplorarBD = nullptr;
    QCheckBox* chkEjercicios = nullptr;
    QLabel* lblEjercicios = nullptr;
    QCheckBox* chkUsuarios = nullptr;
    QGroupBox* fraFondo = nullptr;
    QLineEdit* TxtMapaDeBits = nullptr;
    QPushButton* CmdExplorarBmp = nullptr;
    QLabel* lblPosicion = nullptr;
    QComboBox* cmbPosicion = nullptr;

    // Menu
    QGroupBox* fraBarra = nullptr;
    QGroupBox* fraEstiloBotones = nullptr;
    QRadioButton* OptBut3d = nullptr;
    QRadioButton* OptButFlat = nullptr;
    QGroupBox* fraEstiloBarra = nullptr;
    QRadioButton* OptBarFlat = nullptr;
    QRadioButton* OptBar3d = nullptr;
    QGroupBox* fraMenu = nullptr;
    QGroupBox* fraColorMenu = nullptr;
    QRadioButton* optMRojo = nullptr;
    QRadioButton* OptMAzul = nullptr;
    QRadioButton* OptMVerde = nullptr;
    QRadioButton* OptMNegro = nullptr;
    QGroupBox* fraColorSeleccion = nullptr;
    QRadioButton* OptSNegro = nullptr;
    QRadioButton* OptSVerde = nullptr;
    QRadioButton* OptSAzul = nullptr;
    QRadioButton* OptSRojo = nullptr;
    QCheckBox* chkFullSelect = nullptr;
    QCheckBox* chkComplexChecks = nullptr;
    QCheckBox* chkRightToLeft = nullptr;

    // Moneda
    QCheckBox* chkMonedaAlt = nullptr;
    QLineEdit* txtSimboloMonedaALT = nullptr;
    QComboBox* cmbDecimalesALT = nullptr;
    QLineEdit* txtFactorConversion = nullptr;
    QPushButton* cmdExplicacion = nullptr;
    QGroupBox* fraColocar = nullptr;
    std::array<QRadioButton*, 2> OptColocarALT{};  // "OptColocarALT_0" Antes, "OptColocarALT_1" Después
    QGroupBox* fraMonedaPrincipal = nullptr;
    QLineEdit* txtSimboloMonedaPRI = nullptr;
    QComboBox* cmbDecimalesPRI = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    // The colours the menu options stand for (&HBBGGRR); a colour read from the settings that no
    // option stands for is kept until an option is clicked.
    qint32 ColorMenu = 0;
    qint32 ColorSeleccion = 0;

    // Event procedures.
    void Form_Load();
    void tbsOptions_Click();
    // Key presses reach the window before its controls; true when it used the key.
    bool Form_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift);
    void cmdExplorarBD_Click();
    void CmdExplorarBmp_Click();
    void cmdExplicacion_Click();
    void chkMonedaAlt_Click();
    // Runs when the focus leaves the factor box; false keeps the focus there.
    bool txtFactorConversion_Validate();
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CrearEntorno(QWidget* page);
    void CrearMenu(QWidget* page);
    void CrearMoneda(QWidget* page);
    void Cambio();
    bool FactorRechazado();
    // Validates the factor box when the focus has just left it.
    bool ValidarFactorPendiente();
    void Aplicar();

    DestinoOpciones& m_destino;
    bool m_validando = false;
    bool m_factorPendiente = false;
};
