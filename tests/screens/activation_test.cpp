// The order of window events that decides activation, and what a surface that keeps nothing
// erases, with the window system scripted: the test says when a screen's activation is reported
// and when the round trip to the server comes back, as X and a window manager would.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QExposeEvent>
#include <QMessageBox>
#include <QTest>
#include <QWindow>
#include <map>

#include "captionbutton.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "guitest.h"
#include "screendirector.h"
#include "stepscrollbar.h"
#include "surfacewidget.h"

using namespace vortena;

namespace {

class ScriptedWindowSystem : public WindowEvents {
  public:
    bool windowManager = true;
    std::vector<std::function<void()>> roundTrips;

    bool HasWindowManager() const override { return windowManager; }
    void RoundTrip(QWindow*, std::function<void()> then) override {
        roundTrips.push_back(std::move(then));
    }
    void FrameAsMessage(QWindow*) override {}
    void MapAgain(QWindow*) override {}
    void ActivateNow(QWindow* window) override { window->requestActivate(); }
    bool IsAbove(QWindow*, const std::vector<QWindow*>&) const override { return true; }

    // The server's answer to every round trip asked for so far.
    void Answer() {
        std::vector<std::function<void()>> due;
        due.swap(roundTrips);
        for (auto& then : due) {
            then();
        }
    }
};

// Only the test reports activations: the offscreen platform's own reports would race with it.
class NoPlatformActivation : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return event->type() == QEvent::WindowActivate &&
               qobject_cast<ScreenWindow*>(watched) != nullptr;
    }
};

constexpr Color kBlack = 0x000000;

class ActivationOrderTest : public testing::Test {
  protected:
    ActivationOrderTest() : screens(MakeEvents()) {
        qApp->installEventFilter(&filter);
        screens.form3().values.PQ = NumberCell::Number(5);
        screens.form3().values.PM = NumberCell::Number(9);
        screens.form3().values.PP = NumberCell::Number(0);
        screens.form3().values.AA = NumberCell::Number(45);
        screens.form3().values.AB = NumberCell::Number(45);
    }
    ~ActivationOrderTest() override {
        qApp->removeEventFilter(&filter);
        Settle();
    }

    std::unique_ptr<WindowEvents> MakeEvents() {
        auto scripted = std::make_unique<ScriptedWindowSystem>();
        events = scripted.get();
        return scripted;
    }

    // Shows the screen and lets its activation settle: the window manager reports it, the server
    // answers every round trip (the drawing screen's pause box and its raising ask more).
    void ShowAndSettle(ScreenWindow& screen) {
        screens.Show(screen);
        screens.OnWindowActivated(&screen);
        AnswerAll();
        ASSERT_FALSE(screens.Settling());
    }

    void AnswerAll() {
        Settle();
        for (int pass = 0; pass < 10 && !events->roundTrips.empty(); ++pass) {
            events->Answer();
            Settle();
        }
    }

    int Figures() { return screens.form3().values.Miocolor; }

    NoPlatformActivation filter;
    ScriptedWindowSystem* events = nullptr;
    ScreenDirector screens;
    MessageBoxes boxes;
};

TEST_F(ActivationOrderTest, AShownScreenRunsOnceAfterOneRoundTripWhetherItsReportComesOrNot) {
    Form2& form2 = screens.form2();
    form2.values.Incr = 0.9;
    screens.Show(form2);
    Settle();
    // Asked at once: a manager may never report the focus (a window pinned above it).
    EXPECT_EQ(events->roundTrips.size(), 1u);
    EXPECT_EQ(form2.values.Incr, 0.9) << "ran before the events in flight had arrived";
    // A report that the window manager sent before it carried out the Show: not the user's move.
    screens.OnWindowActivated(&screens.form1());
    Settle();
    events->Answer();
    Settle();
    EXPECT_EQ(form2.values.Incr, 0.51);
    EXPECT_FALSE(screens.Settling());
    EXPECT_EQ(screens.RememberedScreen(), &form2);

    // Its own report, late, and the return from another application: nothing.
    form2.values.Incr = 0.9;
    screens.OnWindowActivated(&form2);
    AnswerAll();
    EXPECT_FALSE(screens.Settling());
    EXPECT_EQ(form2.values.Incr, 0.9);
}

TEST_F(ActivationOrderTest, TheUsersMoveToAnotherScreenRunsItAtOnceAfterOneRoundTrip) {
    ShowAndSettle(screens.form2());
    ShowAndSettle(screens.form4());
    ShowAndSettle(screens.form3());
    ASSERT_EQ(Figures(), 1);
    screens.OnWindowActivated(&screens.form4());
    EXPECT_EQ(Figures(), 1);
    events->Answer();
    Settle();
    EXPECT_EQ(Figures(), 2);
    EXPECT_EQ(boxes.Texts(), QStringList({" Figura di base", " Figura di base"}));
    EXPECT_EQ(screens.RememberedScreen(), &screens.form4());
}

TEST_F(ActivationOrderTest, AMoveRightAfterAShowRunsTheShownScreenThenTheOneMovedTo) {
    ShowAndSettle(screens.form2());
    ShowAndSettle(screens.form4());
    ShowAndSettle(screens.form3());
    ASSERT_EQ(Figures(), 1);
    screens.form2().values.Incr = 0.9;
    screens.Show(screens.form2());
    screens.OnWindowActivated(&screens.form2());
    // Form2 had its focus already: a report of Form4 now is the user moving on (a pager).
    screens.OnWindowActivated(&screens.form4());
    events->Answer();
    Settle();
    EXPECT_EQ(screens.form2().values.Incr, 0.51);
    EXPECT_EQ(Figures(), 2);
    EXPECT_EQ(screens.RememberedScreen(), &screens.form4());
}

TEST_F(ActivationOrderTest, WhileABoxIsOpenNoReportRunsAHandler) {
    ShowAndSettle(screens.form2());
    ShowAndSettle(screens.form4());
    ShowAndSettle(screens.form3());
    ASSERT_EQ(Figures(), 1);
    int reportsDuringTheBox = 0;
    boxes.onShown = [&](QMessageBox& box) {
        EXPECT_EQ(screens.OpenMessage(), &box);
        screens.OnWindowActivated(&screens.form4());
        screens.OnWindowActivated(&screens.form2());
        ++reportsDuringTheBox;
    };
    screens.ShowMessage(QStringLiteral("Parametro q non è un numero"));
    EXPECT_EQ(reportsDuringTheBox, 1);
    EXPECT_EQ(screens.OpenMessage(), nullptr);
    EXPECT_EQ(Figures(), 1);
    EXPECT_EQ(screens.form2().values.Incr, 0.51);
    // Dismissed: the screen under it settles and runs nothing; reports of others before its own
    // belong to the time the box was open.
    EXPECT_TRUE(screens.Settling());
    screens.OnWindowActivated(&screens.form4());
    screens.OnWindowActivated(&screens.form3());
    AnswerAll();
    EXPECT_FALSE(screens.Settling());
    EXPECT_EQ(Figures(), 1);
    EXPECT_EQ(screens.RememberedScreen(), &screens.form3());
}

// The calibration figure's horizontal axis: the row of the area with the most black pixels.
int AxisRow(const QImage& image) {
    int best = -1;
    int bestCount = 0;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 0; x < image.width(); ++x) {
            count += (image.pixel(x, y) & 0xFFFFFFu) == kBlack ? 1 : 0;
        }
        if (count > bestCount) {
            best = y;
            bestCount = count;
        }
    }
    return best;
}

int BlackIn(const QImage& image, const QRect& rect) {
    int count = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            count += (image.pixel(x, y) & 0xFFFFFFu) == kBlack ? 1 : 0;
        }
    }
    return count;
}

void Expose(ScreenWindow& screen, const QRect& local) {
    QExposeEvent expose{QRegion(local)};
    QCoreApplication::sendEvent(screen.windowHandle(), &expose);
}

TEST_F(ActivationOrderTest, ABoxLeavesWhatItCoveredAndAnotherWindowsCoverIsLost) {
    Form2& form2 = screens.form2();
    ShowAndSettle(form2);
    ASSERT_TRUE(form2.IsExposed());
    const int axis = AxisRow(form2.surface->raster().areaImage());
    ASSERT_GE(axis, 0);
    // A stretch of the axis under the box, and one well away from it.
    const int width = form2.width();
    QRect boxArea;
    boxes.onShown = [&](QMessageBox& box) {
        boxArea =
            QRect(form2.mapFromGlobal(box.frameGeometry().topLeft()), box.frameGeometry().size());
    };
    screens.ShowMessage(QStringLiteral("Impostare la risoluzione SCHERMO"));
    ASSERT_FALSE(boxArea.isEmpty());
    const QRect underBox(boxArea.left(), axis - 2, boxArea.width(), 5);
    const QRect awayFromIt(0, axis - 2, std::min(40, boxArea.left()), 5);
    ASSERT_FALSE(awayFromIt.isEmpty()) << "the box reaches the left edge of " << width;
    const int underBefore = BlackIn(form2.surface->raster().areaImage(), underBox);
    ASSERT_GT(underBefore, 0);

    // The exposures that the closing box causes, before the screen has settled: what lay under
    // the box stays; an exposure elsewhere (another program's window) is lost.
    Expose(form2, underBox.united(awayFromIt));
    EXPECT_EQ(BlackIn(form2.surface->raster().areaImage(), underBox), underBefore);
    EXPECT_EQ(BlackIn(form2.surface->raster().areaImage(), awayFromIt), 0);

    // Settled: a manager still takes the box's frame away on its own time, so its place is
    // spared until the user acts; then it is like any other.
    screens.OnWindowActivated(&form2);
    AnswerAll();
    ASSERT_FALSE(screens.Settling());
    Expose(form2, underBox);
    EXPECT_EQ(BlackIn(form2.surface->raster().areaImage(), underBox), underBefore);
    QTest::mouseClick(form2.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(width - 5, axis + 40));
    Settle();
    Expose(form2, underBox);
    EXPECT_EQ(BlackIn(form2.surface->raster().areaImage(), underBox), 0);
    EXPECT_EQ(form2.values.Incr, 0.51) << "the box's dismissal ran the activation";
}

}  // namespace

namespace {

TEST_F(ActivationOrderTest, ASurfaceThatKeepsNothingGivesItsImageBackWhileCoveredWhole) {
    Form2& form2 = screens.form2();
    ShowAndSettle(form2);
    const int axis = AxisRow(form2.surface->raster().areaImage());
    ASSERT_GE(axis, 0);
    ASSERT_FALSE(form2.surface->raster().released());
    // The parameter screen, maximised over it, covers all of it.
    ShowAndSettle(screens.form3());
    EXPECT_TRUE(form2.surface->raster().released());
    EXPECT_EQ(BlackIn(form2.surface->raster().areaImage(), QRect(0, axis, form2.width(), 1)), 0);
    // The drawing screen keeps its figures whatever covers it.
    ShowAndSettle(screens.form4());
    ShowAndSettle(screens.form3());
    EXPECT_FALSE(screens.form4().surface->raster().released());
    // Back on the calibration screen, its activation draws on a new image.
    ShowAndSettle(form2);
    EXPECT_FALSE(form2.surface->raster().released());
    EXPECT_GT(BlackIn(form2.surface->raster().areaImage(), QRect(0, axis, form2.width(), 1)),
              form2.width() / 2);
}

}  // namespace

namespace {

// A widget of a screen with a native window of its own takes the exposures of its part away
// from the screen's window, where a surface that keeps nothing learns what was uncovered.
QStringList NativeChildren(QWidget& screen) {
    QStringList named;
    for (QWidget* child : screen.findChildren<QWidget*>()) {
        if (!child->isWindow() && child->internalWinId() != 0) {
            named << child->objectName() + QStringLiteral(":") + child->metaObject()->className();
        }
    }
    return named;
}

TEST_F(ActivationOrderTest, TheScreensWidgetsStayWithinTheirWindowAfterABox) {
    Form2& form2 = screens.form2();
    ShowAndSettle(form2);
    EXPECT_EQ(NativeChildren(form2).join(QStringLiteral(" ")).toStdString(), "");
    screens.ShowMessage(QStringLiteral("Impostare la risoluzione SCHERMO"));
    EXPECT_EQ(NativeChildren(form2).join(QStringLiteral(" ")).toStdString(), "");
}

}  // namespace

namespace {

// A press and its release together, as a touchpad's tap sends them, on a screen's control.
void QuickClick(QWidget& control) {
    QWidget* window = control.window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control.mapTo(window, control.rect().center()));
}

TEST_F(ActivationOrderTest, AQuickClickOnAnInactiveDrawingScreenDrawsItsFigureFirst) {
    ShowAndSettle(screens.form2());
    ShowAndSettle(screens.form4());
    ShowAndSettle(screens.form3());
    ASSERT_EQ(Figures(), 1);
    // "RIPRENDI" of Form4 while Form3 is active: Form4's activation, with its pause, then the
    // click, which goes back to Form3.
    QuickClick(*screens.form4().Command1);
    AnswerAll();
    EXPECT_EQ(Figures(), 2);
    EXPECT_EQ(boxes.Texts(), QStringList({" Figura di base", " Figura di base"}));
    EXPECT_EQ(screens.RememberedScreen(), &screens.form3());
    EXPECT_FALSE(screens.Settling());
}

TEST_F(ActivationOrderTest, AQuickClickOnAnInactiveCalibrationScreenResetsItsFactorFirst) {
    Form2& form2 = screens.form2();
    ShowAndSettle(form2);
    form2.HScroll1->setValue(3);
    ASSERT_GT(form2.values.Incr, 0.52);
    ShowAndSettle(screens.form1());
    // "OK - continua" of Form2 while Form1 is active: the activation resets the factor to 0.51,
    // so the click refuses.
    QuickClick(*form2.Command1);
    AnswerAll();
    EXPECT_EQ(form2.values.Incr, 0.51);
    EXPECT_EQ(boxes.Texts(), QStringList({"Impostare la risoluzione SCHERMO"}));
    EXPECT_EQ(screens.RememberedScreen(), &form2);
    EXPECT_FALSE(screens.form3().isVisible());
}

// Under Xwayland the release of a click may come after the held press was delivered, in an event
// of its own: it still completes the click on the control that took the press.
TEST_F(ActivationOrderTest, AClickWhoseReleaseComesAfterTheActivationStillClicks) {
    Form2& form2 = screens.form2();
    ShowAndSettle(form2);
    form2.HScroll1->setValue(3);
    ShowAndSettle(screens.form1());
    QWidget* window = form2.Command1->window();
    const QPoint at = form2.Command1->mapTo(window, form2.Command1->rect().center());
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    ASSERT_EQ(form2.values.Incr, 0.51) << "the activation runs before the press is delivered";
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    AnswerAll();
    EXPECT_EQ(boxes.Texts(), QStringList({"Impostare la risoluzione SCHERMO"}));
}

// The window manager passes the focus through Form3 while it restores Form4 after its pause box
// (mutter, muffin): Form4's figure goes on, nothing more is drawn.
TEST_F(ActivationOrderTest, AFocusPassedThroughAndTakenBackRunsNothing) {
    ShowAndSettle(screens.form2());
    ShowAndSettle(screens.form3());
    bool reported = false;
    boxes.onShown = [&](QMessageBox&) {
        if (!reported) {
            reported = true;
            screens.OnWindowActivated(&screens.form3());
        }
    };
    screens.Show(screens.form4());
    screens.OnWindowActivated(&screens.form4());
    Settle();
    events->Answer();
    Settle();
    for (ScreenWindow* screen : {static_cast<ScreenWindow*>(&screens.form4()),
                                 static_cast<ScreenWindow*>(&screens.form3()),
                                 static_cast<ScreenWindow*>(&screens.form4())}) {
        screens.OnWindowActivated(screen);
    }
    AnswerAll();
    EXPECT_EQ(Figures(), 1);
    EXPECT_EQ(boxes.Texts(), QStringList({" Figura di base"}));
    EXPECT_EQ(screens.RememberedScreen(), &screens.form4());

    // Form4 minimised: the manager leaves Form3 active, which is activated once.
    screens.OnWindowActivated(&screens.form3());
    AnswerAll();
    screens.OnWindowActivated(&screens.form3());
    AnswerAll();
    EXPECT_EQ(screens.RememberedScreen(), &screens.form3());
    EXPECT_EQ(Figures(), 1);
}

}  // namespace

namespace {

// How often each of the buttons given was clicked (its handler ran), from now on.
class ClickCount {
  public:
    explicit ClickCount(std::vector<QAbstractButton*> buttons) {
        for (QAbstractButton* button : buttons) {
            m_counts[button] = 0;
            QObject::connect(button, &QAbstractButton::clicked, &m_context,
                             [this, button] { ++m_counts[button]; });
        }
    }
    int operator[](QAbstractButton* button) const { return m_counts.at(button); }

  private:
    QObject m_context;
    std::map<QAbstractButton*, int> m_counts;
};

// Clicks at machine speed, 2 ms apart, handed to the window system one after another with no pass
// of the event loop between them, as a burst arrives from the X server: the window system makes
// a double click of a second press as it does of a person's.
void Burst(const std::vector<QWidget*>& controls, int times = 1) {
    for (int time = 0; time < times; ++time) {
        for (QWidget* control : controls) {
            QWindow* window = control->window()->windowHandle();
            const QPointF at = control->mapTo(control->window(), control->rect().center());
            const QPointF global = window->mapToGlobal(at);
            QTest::lastMouseTimestamp += 2;
            qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, Qt::NoModifier,
                                QTest::lastMouseTimestamp);
            QTest::lastMouseTimestamp += 2;
            qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, Qt::NoModifier,
                                QTest::lastMouseTimestamp);
        }
    }
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}

// Clicks held for two screens in one pass of the event loop, as a burst gives them when the
// screen clicked first shows the second one under the pointer: each goes to its own control.
TEST_F(ActivationOrderTest, ClicksHeldForTwoScreensInOnePassEachReachTheirOwnControl) {
    Form1& form1 = screens.form1();
    Form2& form2 = screens.form2();
    ShowAndSettle(form1);
    ShowAndSettle(form2);
    ShowAndSettle(screens.form3());
    ClickCount clicks({form1.Command1, form2.Command1});
    Burst({form1.Command1, form2.Command1});
    AnswerAll();
    EXPECT_EQ(clicks[form1.Command1], 1);
    EXPECT_EQ(clicks[form2.Command1], 1);
    // Form1's "AVANTI" showed Form2, whose activation reset the factor: "OK - continua" refused.
    EXPECT_EQ(boxes.Texts(), QStringList({"Impostare la risoluzione SCHERMO"}));
    EXPECT_EQ(screens.RememberedScreen(), &form2);
}

}  // namespace
