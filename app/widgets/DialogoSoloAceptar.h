#pragma once
// DialogoSoloAceptar: a dialog without a cancel. Its title bar has no close button, Escape never
// ends its display, and a close asked by the window manager ends it only after "Aceptar"
// (accept()) did in the same display, unless the dialog gives that close a meaning of its own and
// admits it. Where it opens and how it stands are settled as it is shown by a process-wide event
// filter (Dialogos, utillib/widgets/Dialogos.cpp).

#include <QDialog>

class DialogoSoloAceptar : public QDialog {
    Q_OBJECT
public:
    enum class CierreVentana { SoloTrasAceptar, Admitido };

    void accept() override;

protected:
    explicit DialogoSoloAceptar(CierreVentana cierre, QWidget* parent = nullptr);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CierreVentana m_cierre;
    bool m_aceptado = false;
};
