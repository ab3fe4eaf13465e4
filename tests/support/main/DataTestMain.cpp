// The main of the widget-free test programs: a QCoreApplication only, so that these tests show
// that what they test needs no window.

#include "TestProcess.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
    const auto scratch = PrepareTestProcess();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    if (const auto hijo = EjecutarHijo(argc, argv)) return *hijo;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
