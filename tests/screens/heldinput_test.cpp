// The user's clicks and keys that wait for an activation: bursts at machine speed on every
// button of every screen, in the drawing screen's pause and out of it, and what becomes of each
// kind of input kept, with the window system scripted.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "captionbutton.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "guitest.h"
#include "screendirector.h"
#include "scriptedscreens.h"

using namespace vortena;

namespace {

using HeldInputTest = ScriptedScreensTest;

const QString kPause = QStringLiteral(" Figura di base");
const QString kNotCalibrated = QStringLiteral("Impostare la risoluzione SCHERMO");

// The press or release of a click on the control, handed to the window system 2 ms after the
// last event, with no pass of the event loop after it: events that a burst brings from the X
// server in one read. The window system makes a double click of a second press, as it does of
// a person's.
void MouseAt(QWidget& control, QEvent::Type type) {
    QWindow* window = control.window()->windowHandle();
    const QPointF at = control.mapTo(control.window(), control.rect().center());
    QTest::lastMouseTimestamp += 2;
    qt_handleMouseEvent(window, at, window->mapToGlobal(at),
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::LeftButton, type, Qt::NoModifier, QTest::lastMouseTimestamp);
}

// Clicks at machine speed on the controls in turn, `times` rounds.
void Burst(const std::vector<QWidget*>& controls, int times = 1) {
    for (int time = 0; time < times; ++time) {
        for (QWidget* control : controls) {
            MouseAt(*control, QEvent::MouseButtonPress);
            MouseAt(*control, QEvent::MouseButtonRelease);
        }
    }
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}

// Key presses and releases at machine speed, to the window's focus.
void KeyBurst(QWidget& window, Qt::Key key, int times) {
    for (int time = 0; time < times; ++time) {
        qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, key, Qt::NoModifier);
        qt_handleKeyEvent(window.windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier);
    }
}

// How often each of the buttons given was clicked (its handler ran), from now on, and in what
// order.
class ClickCount {
  public:
    explicit ClickCount(const std::vector<QAbstractButton*>& buttons) {
        for (QAbstractButton* button : buttons) {
            m_counts[button] = 0;
            QObject::connect(button, &QAbstractButton::clicked, &m_context, [this, button] {
                ++m_counts[button];
                order.push_back(button);
            });
        }
    }
    int operator[](QAbstractButton* button) const { return m_counts.at(button); }
    std::vector<QAbstractButton*> order;

  private:
    QObject m_context;
    std::map<QAbstractButton*, int> m_counts;
};

void Redden(QLineEdit& field) {
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, QColor(255, 0, 0));
    field.setPalette(palette);
}

// Clicks held for two screens in one pass of the event loop, as a burst gives them when the
// screen clicked first shows the second one under the pointer: each goes to its own control.
TEST_F(HeldInputTest, ClicksHeldForTwoScreensInOnePassEachReachTheirOwnControl) {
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
    EXPECT_EQ(boxes.Texts(), QStringList({kNotCalibrated}));
    EXPECT_EQ(screens.RememberedScreen(), &form2);
}

// A click on the active screen that comes while a click on another one is kept goes after it:
// Form1's "AVANTI" shows Form2 first, then Form3's "AVANTI" shows Form4, which ends on top.
TEST_F(HeldInputTest, InputThatComesWhileSomeIsKeptWaitsBehindIt) {
    Form1& form1 = screens.form1();
    Form3& form3 = screens.form3();
    ShowAndSettle(form1);
    ShowAndSettle(screens.form2());
    ShowAndSettle(form3);
    ClickCount clicks({form1.Command1, form3.Command2});
    Burst({form1.Command1, form3.Command2});
    AnswerAll();
    EXPECT_EQ(clicks.order, std::vector<QAbstractButton*>({form1.Command1, form3.Command2}));
    EXPECT_EQ(screens.RememberedScreen(), &screens.form4());
    EXPECT_EQ(Figures(), 1);
    EXPECT_EQ(boxes.Texts(), QStringList({kPause}));
}

// "OK - continua" clicked at once on Form2, shown again over Form1 after its factor was set: its
// activation, which resets the factor, comes before the click, which then refuses.
TEST_F(HeldInputTest, AClickOnTheScreenJustShownRunsItsActivationFirst) {
    Form2& form2 = screens.form2();
    ShowAndSettle(form2);
    ShowAndSettle(screens.form1());
    form2.values.Incr = 0.9;
    screens.Show(form2);
    Settle();  // on screen; its round trip not answered yet
    Burst({form2.Command1});
    AnswerAll();
    EXPECT_EQ(boxes.Texts(), QStringList({kNotCalibrated}));
    EXPECT_EQ(form2.values.Incr, 0.51);
    EXPECT_FALSE(screens.form3().isVisible());
}

// A double click on "RIPRENDI" of the active Form4: the first click goes back to Form3, so the
// second press finds Form4's activation due again, which draws and pauses; the double click and
// the release that the window system sends after it follow that press to the button.
TEST_F(HeldInputTest, TheRestOfAClickFollowsItsPressThroughItsScreensPause) {
    Form4& form4 = screens.form4();
    ShowAndSettle(screens.form2());
    ShowAndSettle(screens.form3());
    ShowAndSettle(form4);
    ClickCount clicks({form4.Command1});
    Burst({form4.Command1}, 2);
    AnswerAll();
    EXPECT_EQ(clicks[form4.Command1], 2);
    EXPECT_FALSE(form4.Command1->isDown());
    EXPECT_EQ(boxes.Texts(), QStringList({kPause, kPause}));
    EXPECT_EQ(screens.RememberedScreen(), &screens.form3());
}

// Kept input is dropped, never given to another control or window, when by its turn its screen
// has been minimised, its control hidden or gone, or a box has opened in front of it.
struct Dropped {
    const char* name;
    // Done right after the click, before the event loop runs again.
    std::function<void(ScreenDirector&)> meanwhile;
    // Whether the screen's own activation still runs (the user did click on it).
    bool activationRuns;
    QStringList boxes;
};

class DroppedTest : public HeldInputTest, public testing::WithParamInterface<Dropped> {};

TEST_P(DroppedTest, AKeptClickIsDroppedWhenNothingIsThereToTakeIt) {
    Form2& form2 = screens.form2();
    ShowAndSettle(form2);
    ShowAndSettle(screens.form3());
    form2.values.Incr = 0.9;
    ClickCount clicks({form2.Command1});
    Burst({form2.Command1});
    GetParam().meanwhile(screens);
    AnswerAll();
    EXPECT_EQ(clicks[form2.Command1], 0);
    EXPECT_EQ(form2.values.Incr, GetParam().activationRuns ? 0.51 : 0.9);
    EXPECT_EQ(boxes.Texts(), GetParam().boxes);
    EXPECT_FALSE(screens.form4().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DroppedTest,
    testing::Values(
        Dropped{
            "ItsScreenMinimised", [](ScreenDirector& s) { s.form2().showMinimized(); }, false, {}},
        Dropped{
            "ItsControlHidden", [](ScreenDirector& s) { s.form2().Command1->hide(); }, true, {}},
        Dropped{"ItsControlGone", [](ScreenDirector& s) { delete s.form2().Command1; }, true, {}},
        // A box that opens before the kept click's turn: its loop runs the event loop, which
        // takes the click only once the box is gone.
        Dropped{
            "ABoxOpenedInFrontOfIt",
            [](ScreenDirector& s) { s.ShowMessage(QStringLiteral("Parametro q non è un numero")); },
            false,
            {QStringLiteral("Parametro q non è un numero")}}),
    [](const testing::TestParamInfo<Dropped>& info) { return std::string(info.param.name); });

// "AVANTI" of Form3, clicked again while Form4, just shown, still has to draw: Form4's figure and
// its pause come first, and the pause box stood in front of the click, which is dropped.
TEST_F(HeldInputTest, AClickOnAnotherScreenBehindTheShownScreensPauseIsDropped) {
    Form3& form3 = screens.form3();
    ShowAndSettle(screens.form2());
    ShowAndSettle(form3);
    Redden(*form3.Text1);
    ClickCount clicks({form3.Command2});
    screens.Show(screens.form4());
    Settle();  // on screen, maximised; its round trip not answered yet
    Burst({form3.Command2}, 3);
    AnswerAll();
    EXPECT_EQ(clicks[form3.Command2], 0);
    EXPECT_EQ(Figures(), 1);
    EXPECT_EQ(boxes.Texts(), QStringList({kPause}));
    EXPECT_EQ(screens.RememberedScreen(), &screens.form4());
    EXPECT_EQ(Background(form3.Text1), QColor(255, 0, 0)) << "Form3's activation ran";
}

// "RIPRENDI" clicked right after the pause box is answered, while the figure is still being
// finished: it waits for the figure, then goes back to Form3.
TEST_F(HeldInputTest, AClickAfterThePauseIsAnsweredWaitsForTheFigure) {
    Form4& form4 = screens.form4();
    ShowAndSettle(screens.form2());
    ShowAndSettle(screens.form3());
    bool clicked = false;
    boxes.onShown = [&](QMessageBox& box) {
        if (clicked) {
            return;
        }
        clicked = true;
        Burst({box.buttons().first()});
        ASSERT_FALSE(box.isVisible());
        Burst({form4.Command1});
    };
    ClickCount clicks({form4.Command1});
    screens.Show(form4);
    AnswerAll();
    EXPECT_EQ(clicks[form4.Command1], 1);
    EXPECT_EQ(screens.RememberedScreen(), &screens.form3());
    EXPECT_TRUE(form4.FiguresDescription().startsWith(
        QStringLiteral("Superficie di disegno: 1 figura di rotazione.")))
        << form4.FiguresDescription().toStdString();
}

// Space pressed three times at machine speed on Form2's focused "OK - continua" while Form1 is
// active: Form2's activation first, then the first key clicks and refuses; its box drops the rest.
// The keys the program delivers itself pass as they are.
TEST_F(HeldInputTest, KeysOnAnInactiveScreenRunItsActivationThenGoToItsFocus) {
    Form2& form2 = screens.form2();
    ShowAndSettle(form2);
    ShowAndSettle(screens.form1());
    form2.Command1->setFocus();
    form2.values.Incr = 0.9;
    ClickCount clicks({form2.Command1});
    KeyBurst(form2, Qt::Key_Space, 3);
    AnswerAll();
    EXPECT_EQ(clicks[form2.Command1], 1);
    EXPECT_EQ(form2.values.Incr, 0.51);
    EXPECT_EQ(boxes.Texts(), QStringList({kNotCalibrated}));
    EXPECT_EQ(screens.RememberedScreen(), &form2);
    EXPECT_FALSE(form2.Command1->isDown());
}

// Bursts of 20 clicks 2 ms apart on every button of every screen, with the screen active, just
// shown, behind another and under the drawing screen's pause box (the box answered in the middle
// of the burst). Whatever the buttons lead to, each click runs its handler at most once, and
// once the events are in, the program has settled on one active screen with no box open.
struct BurstCase {
    std::string name;
    std::function<std::vector<QAbstractButton*>(ScreenDirector&)> buttons;
    std::function<ScreenWindow&(ScreenDirector&)> screen;
    std::function<ScreenWindow&(ScreenDirector&)> cover;  // a screen shown over it
};

enum class Moment { Active, JustShown, Behind, InThePause };

std::vector<BurstCase> BurstCases() {
    const auto one = [](auto button) {
        return [button](ScreenDirector& s) -> std::vector<QAbstractButton*> { return {button(s)}; };
    };
    const auto f1 = [](ScreenDirector& s) -> ScreenWindow& { return s.form1(); };
    const auto f2 = [](ScreenDirector& s) -> ScreenWindow& { return s.form2(); };
    const auto f3 = [](ScreenDirector& s) -> ScreenWindow& { return s.form3(); };
    const auto f4 = [](ScreenDirector& s) -> ScreenWindow& { return s.form4(); };
    return {
        {"Form1Avanti", one([](ScreenDirector& s) { return s.form1().Command1; }), f1, f2},
        {"Form2Ok", one([](ScreenDirector& s) { return s.form2().Command1; }), f2, f3},
        {"Form2Esci", one([](ScreenDirector& s) { return s.form2().Command3; }), f2, f3},
        {"Form3Avanti", one([](ScreenDirector& s) { return s.form3().Command2; }), f3, f4},
        {"Form3Esci", one([](ScreenDirector& s) { return s.form3().Command1; }), f3, f4},
        {"Form4Riprendi", one([](ScreenDirector& s) { return s.form4().Command1; }), f4, f3},
        {"Form4Cancella", one([](ScreenDirector& s) { return s.form4().Command2; }), f4, f3},
        {"Form4Esci", one([](ScreenDirector& s) { return s.form4().Command3; }), f4, f3},
        // The shape of a burst on Form1's "AVANTI" once Form2 maps under the pointer.
        {"Form1AvantiThenForm2Ok",
         [](ScreenDirector& s) -> std::vector<QAbstractButton*> {
             return {s.form1().Command1, s.form2().Command1};
         },
         f1, f2},
    };
}

using BurstAt = std::tuple<BurstCase, Moment>;

std::string BurstName(const testing::TestParamInfo<BurstAt>& info) {
    static const char* const moments[] = {"Active", "JustShown", "Behind", "InThePause"};
    return std::get<0>(info.param).name + moments[static_cast<int>(std::get<1>(info.param))];
}

class BurstTest : public HeldInputTest, public testing::WithParamInterface<BurstAt> {};

TEST_P(BurstTest, EachClickRunsItsHandlerAtMostOnceAndTheProgramSettles) {
    const auto& [burst, moment] = GetParam();
    constexpr int kClicks = 20;
    screens.form2().values.Incr = 0.9;
    ShowAndSettle(screens.form1());
    ShowAndSettle(screens.form2());
    ShowAndSettle(screens.form3());
    ShowAndSettle(screens.form4());
    ScreenWindow& screen = burst.screen(screens);
    const std::vector<QAbstractButton*> buttons = burst.buttons(screens);
    std::vector<QWidget*> controls(buttons.begin(), buttons.end());
    const auto pausesBefore = boxes.Texts().count(kPause);
    bool paused = false;
    if (moment == Moment::InThePause) {
        // Under the box the screens take nothing; once it is answered, the rest of the burst
        // comes while the figure is being finished.
        boxes.onShown = [&](QMessageBox& box) {
            if (paused) {
                return;
            }
            paused = true;
            Burst(controls, kClicks / 4);
            Burst({box.buttons().first()});
            Burst(controls, kClicks / 4);
        };
    }
    ClickCount clicks(buttons);
    switch (moment) {
        case Moment::Active:
            ShowAndSettle(screen);
            Burst(controls, kClicks);
            break;
        case Moment::JustShown:
            if (&screen != &screens.form1()) {
                ShowAndSettle(screens.form1());
            }
            screens.Show(screen);
            Burst(controls, kClicks);
            break;
        case Moment::Behind:
            ShowAndSettle(screen);
            ShowAndSettle(burst.cover(screens));
            Burst(controls, kClicks);
            break;
        case Moment::InThePause:
            ShowAndSettle(screens.form3());
            screens.Show(screens.form4());
            break;
    }
    AnswerAll();
    if (moment == Moment::InThePause) {
        ASSERT_TRUE(paused);
    }
    const int clicked = [&] {
        int total = 0;
        for (QAbstractButton* button : buttons) {
            EXPECT_LE(clicks[button], kClicks) << button->text().toStdString();
            total += clicks[button];
        }
        return total;
    }();
    // The first click that the screens could take was taken.
    EXPECT_GE(clicked, 1);
    if (screens.Ending()) {
        // "ESCI" ended the event loop, which was not running: the next one to run ends at once
        // (and with it every box) until the application's own loop has run and ended.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QApplication::exec();
        return;
    }
    EXPECT_FALSE(screens.Settling());
    EXPECT_EQ(screens.OpenMessage(), nullptr);
    ASSERT_NE(screens.RememberedScreen(), nullptr);
    EXPECT_TRUE(screens.RememberedScreen()->isVisible());
    // Each figure, which pauses once, is the activation of a click or of the show.
    EXPECT_LE(boxes.Texts().count(kPause) - pausesBefore, clicked + 1);
}

INSTANTIATE_TEST_SUITE_P(EveryButton, BurstTest,
                         testing::Combine(testing::ValuesIn(BurstCases()),
                                          testing::Values(Moment::Active, Moment::JustShown,
                                                          Moment::Behind, Moment::InThePause)),
                         BurstName);

}  // namespace
