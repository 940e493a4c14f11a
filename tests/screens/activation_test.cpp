// The order of window events that decides activation, and what a surface that keeps nothing
// erases, with the window system scripted: the test says when a screen's activation is reported
// and when the round trip to the server comes back, as X and a window manager would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QExposeEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "captionbutton.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "guitest.h"
#include "screendirector.h"
#include "scriptedscreens.h"
#include "stepscrollbar.h"
#include "surfacewidget.h"

using namespace vortena;

namespace {

constexpr Color kBlack = 0x000000;

using ActivationOrderTest = ScriptedScreensTest;

void Redden(QLineEdit& field) {
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, QColor(255, 0, 0));
    field.setPalette(palette);
}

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

// Keeps the window system's resizes of a window from its widget while holding: the frame keeps
// the size it had before the manager maximised it.
class HeldFrame : public QObject {
  public:
    explicit HeldFrame(ScreenWindow& screen) : m_screen(screen) {
        screen.windowHandle()->installEventFilter(this);
    }
    // The manager's maximise reaches the widget now.
    void Release() {
        m_holding = false;
        QResizeEvent resize(m_screen.windowHandle()->size(), m_screen.size());
        QCoreApplication::sendEvent(m_screen.windowHandle(), &resize);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return m_holding && event->type() == QEvent::Resize;
    }

  private:
    ScreenWindow& m_screen;
    bool m_holding = true;
};

// Under a manager, a screen that opens maximised runs once the manager has maximised it (one may
// map a window first and maximise it after), or at the user's first click on it; once the manager
// has gone, nothing maximises, and it runs at the round trip whatever its size.
struct MaximisedFrame {
    const char* name;
    bool managerGone;
    bool userClicks;  // before the maximise
};

class MaximisedFrameTest : public ScriptedScreensTest,
                           public testing::WithParamInterface<MaximisedFrame> {};

TEST_P(MaximisedFrameTest, AScreenThatOpensMaximisedRunsAtItsFinalSize) {
    Form2& form2 = screens.form2();
    form2.values.Incr = 0.9;
    events->windowManager = !GetParam().managerGone;
    HeldFrame frame(form2);
    screens.Show(form2);
    screens.OnWindowActivated(&form2);
    AnswerAll();
    ASSERT_TRUE(form2.IsExposed());
    ASSERT_LT(form2.frameGeometry().width(), form2.screen()->availableGeometry().width());
    if (GetParam().managerGone) {
        EXPECT_EQ(form2.values.Incr, 0.51) << "waited for a maximise that no manager makes";
        EXPECT_FALSE(screens.Settling());
        return;
    }
    EXPECT_EQ(form2.values.Incr, 0.9) << "ran at the size it had before the maximise";
    EXPECT_TRUE(screens.Settling());
    if (GetParam().userClicks) {
        // "OK - continua": the activation first, so the click refuses.
        QTest::mouseClick(form2.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          form2.Command1->geometry().center());
        AnswerAll();
        EXPECT_EQ(boxes.Texts(), QStringList({"Impostare la risoluzione SCHERMO"}));
    } else {
        frame.Release();
        Settle();
        EXPECT_TRUE(boxes.seen.empty());
    }
    EXPECT_EQ(form2.values.Incr, 0.51);
    EXPECT_FALSE(screens.Settling());
}

INSTANTIATE_TEST_SUITE_P(Managers, MaximisedFrameTest,
                         testing::Values(MaximisedFrame{"MaximisedLater", false, false},
                                         MaximisedFrame{"TheUserClicksFirst", false, true},
                                         MaximisedFrame{"ManagerGone", true, false}),
                         [](const testing::TestParamInfo<MaximisedFrame>& info) {
                             return std::string(info.param.name);
                         });

// With no manager, nothing reports the shown screen's focus, so a report of another screen that
// comes before the round trip is the user's move, not an earlier change.
TEST_F(ActivationOrderTest, WithTheManagerGoneAnotherScreensReportIsTheUsersMove) {
    ShowAndSettle(screens.form1());
    events->windowManager = false;
    screens.Show(screens.form2());
    screens.OnWindowActivated(&screens.form1());
    AnswerAll();
    EXPECT_EQ(screens.form2().values.Incr, 0.51);
    EXPECT_EQ(screens.RememberedScreen(), &screens.form1());
}

// The drawing screen minimised while its pause box is open, and the box answered: the screen is
// asked back while the answer is the newest input, before the box goes (mutter refuses it later),
// mapped again once the box is gone (openbox took the first request for one of the box's), and
// activated with the server's time (mutter focuses the box once more meanwhile). The focus that
// the manager gives Form3 as the box goes, even after the settling's round trip, is its pick, not
// the user's move; Form4's own report ends that.
struct PauseAnswer {
    const char* name;
    bool minimised;
    std::function<void(QMessageBox&)> answer;
};

class PauseRestoreTest : public ScriptedScreensTest,
                         public testing::WithParamInterface<PauseAnswer> {};

// Whether the screen was minimised when the box was hidden. As the box goes, the manager
// focuses the screen below it (mutter, fluxbox, openbox), once the program's own requests so far
// have been carried out: offscreen the restore itself gives the focus at once.
class AtTheBoxsHide : public QObject {
  public:
    AtTheBoxsHide(QMessageBox& box, const QWidget& screen, QWindow& below)
        : m_screen(screen), m_below(below) {
        box.installEventFilter(this);
    }
    bool minimised = false;
    bool seen = false;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !seen) {
            seen = true;
            minimised = m_screen.isMinimized();
            QCoreApplication::processEvents();
            m_below.requestActivate();
            QCoreApplication::processEvents();
        }
        return false;
    }

  private:
    const QWidget& m_screen;
    QWindow& m_below;
};

TEST_P(PauseRestoreTest, TheScreenUnderThePauseComesBackAndTheManagersPickRunsNothing) {
    Form3& form3 = screens.form3();
    Form4& form4 = screens.form4();
    ShowAndSettle(screens.form2());
    ShowAndSettle(form3);
    std::unique_ptr<AtTheBoxsHide> hide;
    boxes.onShown = [&](QMessageBox& box) {
        hide = std::make_unique<AtTheBoxsHide>(box, form4, *form3.windowHandle());
        if (GetParam().minimised) {
            form4.showMinimized();
            ASSERT_TRUE(form4.isMinimized());
        }
        GetParam().answer(box);
    };
    events->asked.clear();
    screens.Show(form4);
    screens.OnWindowActivated(&form4);
    Settle();
    events->Answer();  // Form4 draws and pauses; the box is answered
    ASSERT_EQ(boxes.Texts(), QStringList({" Figura di base"}));
    ASSERT_TRUE(hide != nullptr && hide->seen);
    EXPECT_FALSE(form4.isMinimized());
    Redden(*form3.Text1);
    if (!GetParam().minimised) {
        EXPECT_TRUE(events->asked.isEmpty()) << events->asked.join(", ").toStdString();
        // The box goes, the manager focuses Form3: the user's move.
        AnswerAll();
        screens.OnWindowActivated(&form3);
        AnswerAll();
        EXPECT_EQ(screens.RememberedScreen(), &form3);
        return;
    }
    EXPECT_FALSE(hide->minimised) << "not asked back before the box went";
    EXPECT_EQ(events->asked, QStringList({"map Form4", "activate Form4"}));
    AnswerAll();
    screens.OnWindowActivated(&form3);
    AnswerAll();
    EXPECT_EQ(screens.RememberedScreen(), &form4);
    EXPECT_EQ(Background(form3.Text1), QColor(255, 0, 0)) << "the manager's pick ran Form3";
    screens.OnWindowActivated(&form4);
    AnswerAll();
    // Restored: the user's own move counts again.
    screens.OnWindowActivated(&form3);
    AnswerAll();
    EXPECT_EQ(screens.RememberedScreen(), &form3);
    EXPECT_EQ(Background(form3.Text1), QColor(255, 255, 255));
    EXPECT_EQ(boxes.Texts(), QStringList({" Figura di base"}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PauseRestoreTest,
    testing::Values(PauseAnswer{"ByItsButton", true,
                                [](QMessageBox& box) { box.buttons().first()->click(); }},
                    PauseAnswer{"ThroughItsFrame", true, [](QMessageBox& box) { box.close(); }},
                    PauseAnswer{"NotMinimised", false, [](QMessageBox& box) { box.close(); }}),
    [](const testing::TestParamInfo<PauseAnswer>& info) { return std::string(info.param.name); });

}  // namespace
