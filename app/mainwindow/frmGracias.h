#pragma once
// frmGracias: the acknowledgements: seven paragraphs of thanks above a ticker that scrolls a general
// thank-you, a list of names and a closing phrase. Each opening is a fresh window
// (`frmGracias w; w.exec();`), so the paragraphs and the nineteen items are filled once per window;
// Cerrar hides it, which ends the modal display.

#include <QDialog>

class QLabel;
class QPushButton;
class Ticker;

class frmGracias : public QDialog {
    Q_OBJECT
public:
    explicit frmGracias(QWidget* parent = nullptr);

    QLabel* lblTexto;
    Ticker* TckGracias;
    QPushButton* CmdCerrar;

    void CmdCerrar_Click();

private:
    void Form_Load();
};
