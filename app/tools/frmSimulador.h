#pragma once
// frmSimulador: the loan simulator window. The user types a credit, a range of durations and a
// range of annual rates with a step; the grid then shows the level monthly payment of every rate
// and duration, or the amortisation schedule of one of those payments. A selected block of the
// grid can be copied to the clipboard with its headers as tab-separated text. The arithmetic is
// Prestamo's; this window only reads the boxes, shows the results and copies them.
//
// One window at a time: the main menu shows the shared instance modeless, and closing it destroys
// it, so that the next use starts afresh with the defaults. It stores nothing.

#include "ImageList.h"
#include "data/loans/Prestamo.h"

#include <QMainWindow>
#include <QPixmap>
#include <array>
#include <functional>

class FlexGrid;
class KeyToolBar;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;

class frmSimulador : public QMainWindow {
    Q_OBJECT
public:
    // The shared instance, loaded (created and Form_Load run) when it is not loaded.
    static frmSimulador& instance();
    static bool isLoaded();
    // Shows the shared instance modeless and brings it to the front (the main menu's command).
    static void Mostrar();

    KeyToolBar* tbTop = nullptr;
    FlexGrid* Cuadricula = nullptr;  // objectName "Cuadrícula"
    QLabel* Label1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    std::array<QLineEdit*, 5> Caja{};  // objectNames "Caja_0" .. "Caja_4"
    QComboBox* Inc = nullptr;
    QLabel* imagen = nullptr;  // hidden holder of the corner picture
    ImageList imgTb;
    QMenu* MenuOpciones = nullptr;     // objectName "MenúOpciones"
    QAction* OpcionCopiar = nullptr;   // "OpciónCopiar"
    QAction* OpcionInstruc = nullptr;  // "OpciónInstruc"
    QAction* Separador = nullptr;
    QAction* mnuCerrar = nullptr;

    // The loan's inputs and results.
    Prestamo Calculo;
    bool MostrandoAmort = false;

    // Procedures of the window.
    void Form_Load();
    void TamanoCeldas(FlexGrid* Rejilla, int NumFilas, int NumColumnas);
    void CuadriculaLimpiar();
    void MostrarPagos();
    void MostrarAmort();
    void CalculoPagos();
    void CalculoAmort();
    void Cuadricula_Click();
    void Cuadricula_DblClick();
    void tbTop_ButtonClick(const QString& key);
    void MenuOpciones_Click();
    void OpcionCopiar_Click();
    void OpcionInstruc_Click();
    void mnuCerrar_Click();
    void Inc_Click();
    // Runs when the focus leaves box `Index`; false keeps the focus there.
    bool Caja_Validate(int Index);

    // The text the copy puts on the clipboard for the current selection.
    QString TextoCopia() const;
    // The instructions message.
    static QString TextoInstrucciones();

signals:
    // The window has closed (it goes, and the next use starts afresh).
    void Cerrado();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit frmSimulador(QWidget* parent = nullptr);
    bool SeleccionVarias() const;
    void ConCursorEspera(const std::function<void()>& trabajo);
    // Validates the box the focus has just left, if any.
    void ValidarPendiente();

    bool m_validando = false;
    int m_cajaPendiente = -1;
};
