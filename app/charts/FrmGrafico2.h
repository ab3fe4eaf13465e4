#pragma once
// FrmGrafico2: the modal window "Gráficos" that shows a chart its caller filled (the grid charts
// and the budget chart). It offers six chart types, the legend and stacking switches, the value of
// a clicked point and printing after a question, and keeps its position and size per user.

#include <QDialog>
#include <functional>

class CtlGrafico;
class KeyToolBar;
class QWidget;

class FrmGrafico2 : public QDialog {
    Q_OBJECT
public:
    explicit FrmGrafico2(QWidget* owner = nullptr);
    ~FrmGrafico2() override;

    KeyToolBar* TBMoveBt;
    QWidget* picGrid;
    CtlGrafico* chGrafico;

    void TBMoveBt_ButtonClick(const QString& key);
    void chGrafico_PointSelected(int serie, int punto);
    void CmdCerrar();

    // Prints a window's client area on the system's default printer; where the system has none,
    // offers to save it as a PDF file. False when nothing was printed or saved. Tests put in
    // their own.
    static std::function<bool(QWidget*)>& ImprimirFormulario();
    // Writes a window's client area to a PDF file; tells the user when the file cannot be written
    // or is one of the program's own (the database, the settings, ...).
    static bool GuardarPdf(QWidget* ventana, const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void Form_Load();
    void Form_Resize();
    void picGrid_Resize();
    void Form_Unload();
    bool m_cargado = false;
};
