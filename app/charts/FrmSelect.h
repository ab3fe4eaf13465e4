#pragma once
// FrmSelect: the modal "Selección de Datos" dialog of the concept charts: the codes of the concepts
// of one type, of which the user picks several (Ctrl+click). "Continuar..." hides it and the chart
// reads the selection from it while the chart is open; its close box or Esc cancels the chart.

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class FrmSelect : public QDialog {
    Q_OBJECT
public:
    explicit FrmSelect(QWidget* owner = nullptr);

    // The concept type whose codes the list shows; set before the dialog is shown.
    QString TipoCON;

    QLabel* Label1;
    QListWidget* List1;
    QPushButton* cmdSelTodos;
    QPushButton* cmdContinuar;

    // True when the dialog was left by "Continuar...".
    bool Continuar() const { return m_continuar; }
    // The selected codes, first to last.
    QStringList Seleccionados() const;

    void cmdSelTodos_Click();
    void cmdContinuar_Click();

    // Reads the concepts into the list now, before the dialog shows: an opening given up at another
    // program's lock raises its error and no dialog shows. Otherwise showing it reads them.
    void Cargar();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    bool m_cargado = false;
    bool m_continuar = false;
};
