/*
 * Prepares the window system, starts the screens, then runs Qt's event loop for the exit code.
 */
#include <QApplication>
#include <cstdio>

#include "screendirector.h"
#include "startup.h"

using namespace vortena;

int main(int argc, char** argv) {
    if (!PrepareWindowSystem(argc, argv)) {
        std::fputs(kNoDisplayMessage, stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // Declared after app, so destroyed first, while QApplication still exists.
    ScreenDirector screens;
    StartVortena(screens);
    return QApplication::exec();
}
