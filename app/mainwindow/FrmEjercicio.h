#pragma once
// FrmEjercicio: the user picks the active fiscal year from the stored years, or creates a new one
// (a row of EJERCICIOS and, for every concept, twelve monthly budget rows of amount 0). The caller
// fills `CmbEjercicio` before showing it and reads `Ok` and the chosen text afterwards.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class FrmEjercicio : public QDialog {
    Q_OBJECT
public:
    explicit FrmEjercicio(QWidget* parent = nullptr);

    // True after Aceptar; False when the window was closed otherwise.
    bool Ok = false;

    QComboBox* CmbEjercicio;
    QLabel* Label1;
    QPushButton* CmdNuevo;
    QPushButton* CmdAceptar;

    // Asks for the year of a new fiscal year and creates it. Also called by the caller before the
    // dialog is shown, when no year exists yet.
    void cmdNuevo_Click();
    void CmdAceptar_Click();

    // From now on the years created are only noted, in the list and in EjerciciosNuevos(), and the
    // stored years count for nothing: the caller writes the new years itself, with the rest of its
    // work (emptying the database does so in one transaction).
    void SoloAnotar();
    const QList<int>& EjerciciosNuevos() const { return m_nuevos; }
    // The last question for a new year was answered with Cancelar (or left empty).
    bool PreguntaCancelada() const { return m_cancelada; }

private:
    void Form_Load();
    void nuevoEjercicio();
    // Adds `year` to the list in its place by year.
    void AnadirALista(int year);

    bool m_soloAnotar = false;
    QList<int> m_nuevos;
    bool m_cancelada = false;
};
