// The main of every test program that shows windows: a QApplication with Qt in Spanish, as the
// program has it.

#include "IdiomaQt.h"
#include "TestProcess.h"

#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    const auto scratch = PrepareTestProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    IdiomaQt::Instalar();
    if (const auto hijo = EjecutarHijo(argc, argv)) return *hijo;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
