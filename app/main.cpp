// Velmora: starts the application object and hands over to the start-up procedure.

#include "IdiomaQt.h"
#include "data/db/DbConnection.h"
#include "data/program/Module1.h"
#include "data/program/SingleInstance.h"
#include "mainwindow/Module1Main.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    // Qt in Spanish, whatever the machine's language: its standard buttons and dialogs, and the kinds
    // of files its file dialogs name.
    IdiomaQt::Instalar();
    if (!Module1::Main()) return 0;
    const int code = app.exec();
    // Closed normally: the next start-up finds the file as it was left and need not read it whole.
    Conexion().Close();
    SingleInstance::ReleaseDatabase();
    SingleInstance::Release();
    return code;
}
