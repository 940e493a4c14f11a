// The floor without text: the least a Qt 6 widget program does to put a window of the welcome
// screen's size on screen, built with the program's flags. One QWidget, 11670 x 8565 twips at the
// screen's logical DPI as Form1 is (778 x 571 pixels at 96 DPI), with a title, shown with Qt's
// default set-up: no font, style, palette or accessibility of its own, and no child. Nothing in
// it draws a text, so no face is ever loaded; the window manager draws the title. It reports its
// first paint as the other probes do and ends there: it is a floor for the start-up alone.

#include <QApplication>
#include <QWidget>

#include "startupprobe.h"

using namespace vortena;

namespace sp = startupprobe;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    sp::FirstPaint probe(QStringLiteral("Form1"), [](long long paintedNs) {
        sp::ReportFirstPaint(paintedNs);
        sp::EndAtFirstPaint();
    });
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Form1"));
    window.resize(qRound(11670 * window.logicalDpiX() / 1440.0),
                  qRound(8565 * window.logicalDpiY() / 1440.0));
    window.show();
    return QApplication::exec();
}
