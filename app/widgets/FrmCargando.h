#pragma once
// FrmCargando: the small "please wait" window shown while long database work runs (schema
// upgrades, compaction, import). It has no code of its own: callers set the label and the bar and
// repaint it, since nothing else is painted while the work runs. The user cannot close it.

#include <QWidget>

class QLabel;
class QProgressBar;

class FrmCargando : public QWidget {
    Q_OBJECT
public:
    explicit FrmCargando(QWidget* parent = nullptr);

    // The one shared instance (compaction), created on first use and kept to the end.
    static FrmCargando& instance();

    // Paints the window now: while the database work runs nothing else would paint it.
    void Refrescar();

    QLabel* LblEstado = nullptr;
    QProgressBar* ProgressBar = nullptr;  // hidden until a caller makes it visible

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_placed = false;
};
