#pragma once
// frmInfo: explains the conversion factor of the alternative currency. One shared window: Cerrar
// only hides it, so a later opening shows the same window again.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

class frmInfo : public QDialog {
    Q_OBJECT
public:
    static frmInfo& instance();

    QLabel* Label1;
    QLabel* Label2;
    QGroupBox* Frame1;
    QLabel* Label3;
    QLabel* Label5;
    QLabel* Label4;
    QPushButton* cmdClose;

    void cmdClose_Click();

private:
    explicit frmInfo(QWidget* parent = nullptr);
};
