#include <QApplication>

#include "screendirector.h"
#include "startup.h"

using namespace vortena;

int main(int argc, char** argv) {
    // Raising, activating and exposing windows work as the screens rely on only on X: under a
    // Wayland session the program is a client of its X server (Xwayland), unless the user chose.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    ScreenDirector screens;
    StartVortena(screens);
    return QApplication::exec();
}
