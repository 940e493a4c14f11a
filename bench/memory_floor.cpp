// The memory floor of a session: the least a Qt 6 widget program holds for what the program
// puts on screen by the end of seven figures. One normal 778 x 571 window and three maximised
// ones, each with one push button, shown in that order, each painted before the next is shown;
// the last keeps a 32-bit image of the screen's size times its device pixel ratio, filled once
// and painted from, as the drawing screen keeps its figures. Built with the program's flags; it
// reports its peak resident memory once the last window has been painted.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

#include "startupprobe.h"

using namespace vortena;

namespace sp = startupprobe;

namespace {

class FloorWindow : public QWidget {
  public:
    explicit FloorWindow(const QString& name) {
        setObjectName(name);
        setWindowTitle(name);
        auto* button = new QPushButton(QStringLiteral("OK"), this);
        button->move(20, 20);
    }

    // From now on every paint copies the image, at the device pixel ratio it carries.
    void KeepImage(QImage image) { m_image = std::move(image); }

    // A paint has reached this window while it was exposed and, if asked for, maximised.
    bool PaintedAsShown() const { return m_paintedExposed && (!m_wantMaximised || isMaximized()); }
    void ExpectMaximised() { m_wantMaximised = true; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_image.isNull()) {
            QPainter painter(this);
            painter.drawImage(QPointF(0, 0), m_image);
        }
        if (windowHandle() != nullptr && windowHandle()->isExposed() &&
            (!m_wantMaximised || isMaximized())) {
            m_paintedExposed = true;
        }
    }

  private:
    QImage m_image;
    bool m_wantMaximised = false;
    bool m_paintedExposed = false;
};

// Runs the event loop until the window has been painted as shown.
void WaitPainted(const FloorWindow& window) {
    while (!window.PaintedAsShown()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The paint's flush to the window system, and whatever it posted, run too.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sp::ArmWatchdog(60);
    std::vector<std::unique_ptr<FloorWindow>> windows;
    for (int i = 1; i <= 4; ++i) {
        windows.push_back(std::make_unique<FloorWindow>(QStringLiteral("floor%1").arg(i)));
    }

    FloorWindow& normal = *windows[0];
    normal.resize(778, 571);
    normal.show();
    WaitPainted(normal);
    sp::Report("first-paint-ns", sp::MonotonicNs());
    sp::Report("first-paint-rss-kb", static_cast<long long>(sp::PeakResidentKb()));

    for (std::size_t i = 1; i < windows.size(); ++i) {
        FloorWindow& window = *windows[i];
        if (i + 1 == windows.size()) {
            const QScreen* screen = window.screen();
            const qreal ratio = screen->devicePixelRatio();
            QImage image(screen->size() * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(QColor(0xEF, 0xEF, 0xEF));
            window.KeepImage(std::move(image));
        }
        window.ExpectMaximised();
        window.showMaximized();
        WaitPainted(window);
    }

    sp::Report("peak-rss-kb", static_cast<long long>(sp::PeakResidentKb()));
    sp::ReportResidentParts();
    sp::Report("windows", static_cast<long long>(windows.size()));
    return 0;
}
