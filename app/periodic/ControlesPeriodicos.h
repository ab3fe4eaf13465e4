#pragma once
// The controls the two periodic dialogs add to the entry and transfer dialogs: the number of
// payments with its label, the cadence list with its label, and the check of the number typed.

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace ControlesPeriodicos {

struct Controles {
    QLabel* Label1;  // "Nº de Pagos:"
    QLineEdit* TxtPagos;
    QLabel* Label2;  // "Periodicidad:"
    QComboBox* CmbCadencia;
};

// Creates the four controls in `padre`, the cadence list filled later (Cargar).
Controles Crear(QWidget* padre);
// Puts "Nº de Pagos:" in row `fila` of the dialog's grid, the number and the cadence beside it.
void Fila(QGridLayout* grid, int fila, const Controles& c);
// Fills the cadence list, "Diaria" to "Anual", and chooses "Mensual".
void Cargar(QComboBox* CmbCadencia);

// The number of payments typed, once it passes the checks: a number, and a whole number from 1 to
// the most a series of that cadence from that first date holds. The first check that fails tells
// the user (OK button, no icon) and gives no value.
std::optional<int> ValidarPagos(QLineEdit* TxtPagos, int periodicidad, const QDate& primera);

}  // namespace ControlesPeriodicos
