// main() for the window tests: one QApplication on the offscreen platform unless another was
// chosen, prepared as the program prepares its own, and the watchdog.

#include <gtest/gtest.h>

#include <QApplication>
#include "startup.h"
#include "watchdog.h"

using namespace vortena;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    PrepareApplication();
    testing::InitGoogleTest(&argc, argv);
    InstallWatchdog();
    return RUN_ALL_TESTS();
}
