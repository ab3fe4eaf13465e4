// Velmora: starts the application object and hands over to the start-up procedure.

#include "data/db/DbConnection.h"
#include "data/program/Module1.h"
#include "data/program/SingleInstance.h"
#include "mainwindow/Module1Main.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    // Standard buttons and dialogs in Spanish, whatever the machine's language.
    QTranslator qtSpanish;
    if (qtSpanish.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) app.installTranslator(&qtSpanish);
    if (!Module1::Main()) return 0;
    const int code = app.exec();
    // Closed normally: the next start-up finds the file as it was left and need not read it whole.
    Conexion().Close();
    SingleInstance::ReleaseDatabase();
    SingleInstance::Release();
    return code;
}
