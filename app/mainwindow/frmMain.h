#pragma once
// frmMain: the program's one top-level window. Start-up loads it (Form_Load) before showing it;
// closing it ends the program.

#include <QMainWindow>

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // The one shared instance, loaded (created and Form_Load run) on its first use.
    static frmMain& instance();
    static bool isLoaded();
    // Unloads the window (runs its unload steps) and destroys it.
    static void unload();

    // Panel 1 of the status bar: the program's one status line.
    void SetEstado(const QString& text);
    QString Estado() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit frmMain(QWidget* parent = nullptr);
    void Form_Load();
    void Form_Unload();

    QString m_estado;
};
