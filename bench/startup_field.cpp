// The first paint of a field holding one text: the program's own application set-up
// (PrepareApplication: its faces, the fallback for characters they lack, its translations),
// then a window of the welcome screen's size holding one QLineEdit at the place and size of the
// parameter screen's first field (10320, 1320, 735 x 495 twips), with the text given, shown;
// timed to the window's first paint, children included, as the other probes are. Run with "5"
// and with an Arabic-Indic digit, the comparison shows what the fallback's face costs the frame
// that first needs it.
//
// Usage: startup_field TEXT (UTF-8)

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include "startup.h"
#include "startupprobe.h"

using namespace vortena;

namespace sp = startupprobe;

namespace {

int Twips(int twips, int dpi) {
    return qRound(twips * dpi / 1440.0);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString text = argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("5");
    sp::FirstPaint probe(QStringLiteral("field"), [](long long paintedNs) {
        sp::ReportFirstPaint(paintedNs);
        sp::EndAtFirstPaint();
    });
    PrepareApplication();
    QWidget window;
    window.setObjectName(QStringLiteral("field"));
    window.setWindowTitle(QStringLiteral("Form3"));
    const int dpiX = window.logicalDpiX();
    const int dpiY = window.logicalDpiY();
    window.resize(Twips(11670, dpiX), Twips(8565, dpiY));
    auto* field = new QLineEdit(text, &window);
    field->setGeometry(Twips(10320, dpiX), Twips(1320, dpiY), Twips(735, dpiX), Twips(495, dpiY));
    window.show();
    return QApplication::exec();
}
