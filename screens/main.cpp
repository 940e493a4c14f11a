/*
 * Shows the first screen, then runs events; app must outlive screens' widgets.
 */
#include <QApplication>

#include "screens.h"
#include "startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Screens screens;
    StartVortena(screens);
    return QApplication::exec();
}
