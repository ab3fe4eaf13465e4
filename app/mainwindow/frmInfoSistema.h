#pragma once
// frmInfoSistema: a small window with what support asks about first: the operating system, its
// kernel, the Qt version the program runs on, and the database file in use.

#include <QDialog>

class QLabel;
class QPushButton;

class frmInfoSistema : public QDialog {
    Q_OBJECT
public:
    explicit frmInfoSistema(QWidget* parent = nullptr);

    QLabel* lblSistema;
    QLabel* lblNucleo;
    QLabel* lblQt;
    QLabel* lblBaseDeDatos;
    QPushButton* cmdCerrar;

    // The database file in use: the open connection's, else the user's setting.
    static QString RutaBaseDeDatos();
};
