// main() for the window tests: one QApplication on the offscreen platform unless another was
// chosen, with the program's name and default font, and the watchdog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include "watchdog.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vortena"));
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    testing::InitGoogleTest(&argc, argv);
    InstallWatchdog();
    return RUN_ALL_TESTS();
}
