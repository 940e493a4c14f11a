// The program's own start-up, timed to the welcome screen's first paint: main's code, linked the
// same way against the screens library, with a probe that watches for that paint. Then the
// weight of a session, driven through the screens' own handlers: "AVANTI" on the welcome screen,
// one step of the calibration screen's scroll bar and "OK - continua", then seven figures overlaid
// on the maximised drawing screen ("AVANTI" on the parameter screen, the pause box answered,
// "RIPRENDI"), and the peak resident memory after them; with --first-paint it ends at the first
// paint.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <array>
#include <functional>

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "palette.h"
#include "rotationfigure.h"
#include "screendirector.h"
#include "startup.h"
#include "startupprobe.h"
#include "stepscrollbar.h"
#include "surfacewidget.h"

using namespace vortena;

namespace sp = startupprobe;

namespace {

constexpr int kFigures = 7;
constexpr int kReactionMs = 300;

// Lets deferred activations, resizes and repaints run out.
void Settle() {
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Runs the event loop until the condition holds or the time is up; says which.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// As a person does, waits for the window system to make the screen active before clicking on it.
// Offscreen a window may never be reported active; the wait then ends after a while.
void WaitActive(QWidget& screen) {
    WaitUntil([&] { return QApplication::activeWindow() == &screen; }, 2000);
    // The time a hand takes to reach the next button: the window manager's focus changes land.
    WaitUntil([] { return false; }, kReactionMs);
}

void Fail(const char* what) {
    std::fprintf(stderr, "startup_vortena: %s\n", what);
    std::_Exit(2);
}

// Presses OK on every message box, as the teacher does at " Figura di base"; counts the pauses.
class PauseAnswerer : public QObject {
  public:
    PauseAnswerer() {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start();
    }
    int pauses = 0;
    int others = 0;

  private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box->buttons().isEmpty()) {
            return;
        }
        (box->text() == QString::fromUtf8(RotationFigure::kPauseMessage) ? pauses : others)++;
        box->buttons().first()->click();
    }
    QTimer m_timer;
};

// How many pixels of each figure color the drawing screen holds: every figure must show.
bool EveryFigureShows(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::array<long, kFigures + 1> count{};
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const Color c = line[x] & 0xFFFFFFu;
            for (int k = 1; k <= kFigures; ++k) {
                if (c == PaletteColor(k)) {
                    ++count[static_cast<std::size_t>(k)];
                }
            }
        }
    }
    for (int k = 1; k <= kFigures; ++k) {
        if (count[static_cast<std::size_t>(k)] == 0) {
            return false;
        }
    }
    return true;
}

void DrawSevenFigures(ScreenDirector& screens) {
    sp::ArmWatchdog(120);
    PauseAnswerer answerer;
    Form1& form1 = screens.form1();
    Form2& form2 = screens.form2();
    Form3& form3 = screens.form3();
    Form4& form4 = screens.form4();

    // "AVANTI" on the welcome screen; the calibration screen draws its figure at 0.51 on
    // activation, one step of the scroll bar draws it at 0.53, the least that "OK - continua"
    // accepts, which shows the parameter screen.
    WaitActive(form1);
    form1.Command1_Click();
    WaitActive(form2);
    if (!WaitUntil([&] { return form2.values.Incr == 0.51; })) {
        Fail("the calibration screen did not draw on activation");
    }
    form2.HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (!WaitUntil([&] { return form2.values.Incr > 0.52; })) {
        Fail("the scroll bar's step did not reach the calibration screen");
    }
    form2.Command1_Click();
    WaitActive(form3);
    for (int figure = 1; figure <= kFigures; ++figure) {
        form3.Text1->setText(QString::number(4 + figure));  // q from 5 to 11, one per figure
        form3.Text2->setText(QStringLiteral("9"));
        form3.Text3->setText(QStringLiteral("0"));
        form3.Text6->setText(QStringLiteral("45"));
        form3.Text7->setText(QStringLiteral("45"));
        form3.Command2_Click();
        if (!WaitUntil([&] {
                return answerer.pauses >= figure && QApplication::activeModalWidget() == nullptr;
            })) {
            Fail("the drawing screen drew no figure");
        }
        WaitActive(form4);
        if (figure < kFigures) {
            form4.Command1_Click();
            WaitActive(form3);
        }
    }
    Settle();
    sp::Report("peak-rss-kb", static_cast<long long>(sp::PeakResidentKb()));
    sp::ReportResidentParts();

    if (answerer.others != 0) {
        Fail("a message other than the pause was shown");
    }
    if (answerer.pauses != kFigures || form3.values.Miocolor != kFigures) {
        std::fprintf(stderr, "startup_vortena: %d pauses, color counter %d\n", answerer.pauses,
                     form3.values.Miocolor);
        Fail("the drawing screen did not draw exactly one figure per \"AVANTI\"");
    }
    if (!form4.isMaximized()) {
        Fail("the drawing screen is not maximised");
    }
    const QImage image = form4.surface->raster().areaImage();
    if (!EveryFigureShows(image)) {
        Fail("not every one of the seven figures shows on the drawing screen");
    }
    sp::Report("surface-width-px", static_cast<long long>(image.width()));
    sp::Report("surface-height-px", static_cast<long long>(image.height()));
    sp::Report("figures", static_cast<long long>(kFigures));
    screens.End();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ScreenDirector screens;
    const bool firstPaintOnly = sp::FirstPaintOnly(argc, argv);
    sp::FirstPaint probe(QStringLiteral("Form1"), [&](long long paintedNs) {
        sp::ReportFirstPaint(paintedNs);
        if (firstPaintOnly) {
            sp::Report("peak-rss-kb", static_cast<long long>(sp::PeakResidentKb()));
            sp::ReportResidentParts();
            screens.End();
            return;
        }
        DrawSevenFigures(screens);
    });
    StartVortena(screens);
    return QApplication::exec();
}
