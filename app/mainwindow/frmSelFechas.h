#pragma once
// frmSelFechas: the small modal dialog in which the user chooses the first and the last day of a
// listing, both inside the active fiscal year. Creating it runs its load step (the pickers' range
// is the active year; the range proposed is 1 January to today, or to 31 December when today lies
// outside the year); the caller may then write the pickers, shows it, and reads `FDesde` and
// `FHasta` afterwards. There is no cancel: only "Aceptar" ends the display, and it takes the dates
// as they are: a start later than the end gives an empty listing.

#include "widgets/DialogoSoloAceptar.h"

class DatePicker;
class QLabel;
class QPushButton;

class frmSelFechas : public DialogoSoloAceptar {
    Q_OBJECT
public:
    explicit frmSelFechas(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    DatePicker* FDesde;
    DatePicker* FHasta;
    QPushButton* cmdHoy[2];
    QPushButton* CmdAceptar;

    // "Ir a hoy": index 0 sets FDesde, index 1 FHasta, to today; outside the active year the box
    // keeps its date and the user is told.
    void cmdHoy_Click(int index);
    void CmdAceptar_Click();

private:
    void Form_Load();
};
