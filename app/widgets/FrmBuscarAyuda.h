#pragma once
// FrmBuscarAyuda: the help's search by keyword ("Buscar Ayuda acerca de..."). The user types the
// first letters of a word; the list of the help's keywords narrows to those that begin with them
// (letter case and accents aside), the topics of the chosen keyword show below it, and "Mostrar"
// (Enter, or a double click) opens the chosen topic's page and closes the window. Up and Down in
// the box move through the keywords without leaving it.

#include "data/program/IndiceAyuda.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FrmBuscarAyuda : public QDialog {
    Q_OBJECT
public:
    // The window over a keyword index (IndiceAyuda::Leer of the help folder).
    explicit FrmBuscarAyuda(QVector<IndiceAyuda::Entrada> indice, QWidget* parent = nullptr);

    QLabel* LblPalabra;
    QLineEdit* TxtPalabra;
    QLabel* LblPalabras;
    QListWidget* LstPalabras;
    QLabel* LblTemas;
    QListWidget* LstTemas;
    QPushButton* CmdMostrar;
    QPushButton* CmdCancelar;

    // The page of the topic chosen now (its file name in the help folder); empty when none is.
    QString PaginaElegida() const;

    void TxtPalabra_Change();
    void LstPalabras_Click();
    // Opens the chosen topic and closes the window; nothing when no topic is chosen.
    void CmdMostrar_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVector<IndiceAyuda::Entrada> m_indice;
    QVector<IndiceAyuda::Entrada> m_vistas;  // the keywords the list shows, in its order
};
