// The main of every test program that shows windows: a QApplication with Qt's Spanish texts.

#include "TestProcess.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    const auto scratch = PrepareTestProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QTranslator qtSpanish;
    if (qtSpanish.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) app.installTranslator(&qtSpanish);
    if (const auto hijo = EjecutarHijo(argc, argv)) return *hijo;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
