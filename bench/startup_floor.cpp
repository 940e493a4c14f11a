// The floor with a button: the least a Qt 6 widget program does to put a window with a text on
// screen, built with the program's own flags. One QWidget (titled "floor", at the size Qt gives
// it) holding one QPushButton "OK" at (20, 20), with Qt's default set-up. It reports the same
// things as the program's start-up benchmark: its first paint, then its peak memory once the
// window has also been shown maximised, as the drawing window is; with --first-paint it ends at
// the first paint.

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "startupprobe.h"

using namespace vortena;

namespace sp = startupprobe;

namespace {

// Reports the peak once the window has been painted at its maximised size.
class MaximisedPaint : public QObject {
  public:
    explicit MaximisedPaint(QWidget& window) : m_window(window) { window.installEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_window.isMaximized() && !m_done) {
            m_done = true;
            QTimer::singleShot(0, this, [] {
                sp::Report("peak-rss-kb", static_cast<long long>(sp::PeakResidentKb()));
                sp::ReportResidentParts();
                QCoreApplication::quit();
            });
        }
        return false;
    }

  private:
    QWidget& m_window;
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::unique_ptr<MaximisedPaint> maximised;
    QWidget window;
    const bool firstPaintOnly = sp::FirstPaintOnly(argc, argv);
    sp::FirstPaint probe(QStringLiteral("floor"), [&](long long paintedNs) {
        sp::ReportFirstPaint(paintedNs);
        if (firstPaintOnly) {
            sp::EndAtFirstPaint();
            return;
        }
        sp::ArmWatchdog(60);
        maximised = std::make_unique<MaximisedPaint>(window);
        window.showMaximized();
    });

    window.setObjectName(QStringLiteral("floor"));
    window.setWindowTitle(QStringLiteral("floor"));
    QPushButton button(QStringLiteral("OK"), &window);
    button.move(20, 20);
    window.show();
    return QApplication::exec();
}
