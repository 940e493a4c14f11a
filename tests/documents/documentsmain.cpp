// main() for the documents' tests: a QGuiApplication for the fonts and the images, no widgets,
// and the watchdog.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "watchdog.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    InstallWatchdog();
    return RUN_ALL_TESTS();
}
