// Navigation between the four screens, the activation rule, messages and the end.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "captionbutton.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "guitest.h"
#include "screendirector.h"
#include "surfacewidget.h"

using namespace vortena;

namespace {

// Writes the parameters straight into form3's values, with no typing into its fields. Where a test
// depends on them, the call must come before form4 is shown, because the activation of form4 draws
// at once.
void SetDefaultParameters(Form3Values& v) {
    v.PQ = NumberCell::Number(5);
    v.PM = NumberCell::Number(9);
    v.PP = NumberCell::Number(0);
    v.AA = NumberCell::Number(45);
    v.AB = NumberCell::Number(45);
}

class NavigationTest : public testing::Test {
  protected:
    // gtest calls TearDown before it destroys the fixture's members, so Settle still runs with
    // live screens and boxes.
    void TearDown() override { Settle(); }
    // gtest builds a new fixture for each test, so every test starts with its own director.
    // Members are destroyed in reverse order, so boxes goes before screens.
    ScreenDirector screens;
    MessageBoxes boxes;
};

// One row of the table. The screens are reached through functions that take the director, not
// through stored pointers, because the table is static while each test has a director of its own.
struct Step {
    const char* name;
    std::function<void(ScreenDirector&)> prepare;
    std::function<void(ScreenDirector&)> click;
    std::function<ScreenWindow*(ScreenDirector&)> expectedActive;
    const char* expectedMessage;  // nullptr: none
};

// The parameter is an index into NavigationTable, not the Step itself.
class NavigationTableTest : public NavigationTest, public testing::WithParamInterface<int> {};

// The ways of reaching each screen that a step starts from.
void Calibrated(ScreenDirector& s) {
    s.Show(s.form2());
    Settle();
    // This value decides between the two Form2_OK rows: without it Command1 is expected to refuse
    // with a message and stay on form2, with it to lead to form3.
    s.form2().values.Incr = 0.55;
}

// The parameters go in before Show for the reason given at SetDefaultParameters. There is no
// Settle after Show, so the caller has to settle before it clicks or checks.
void OnForm4(ScreenDirector& s) {
    Calibrated(s);
    SetDefaultParameters(s.form3().values);
    s.Show(s.form4());
}

const std::vector<Step>& NavigationTable() {
    // Built on the first call, so it is ready whenever gtest asks for its size, whatever the order
    // of static initialisation. It lives until the program ends, so references to its rows stay
    // valid.
    static const std::vector<Step> table = {
        {"Form1_AVANTI_shows_Form2", [](ScreenDirector& s) { s.Show(s.form1()); },
         [](ScreenDirector& s) { s.form1().Command1->click(); },
         [](ScreenDirector& s) -> ScreenWindow* { return &s.form2(); }, nullptr},
        {"Form2_OK_uncalibrated_refuses", [](ScreenDirector& s) { s.Show(s.form2()); },
         [](ScreenDirector& s) { s.form2().Command1->click(); },
         [](ScreenDirector& s) -> ScreenWindow* { return &s.form2(); },
         "Impostare la risoluzione SCHERMO"},
        {"Form2_OK_calibrated_shows_Form3", Calibrated,
         [](ScreenDirector& s) { s.form2().Command1->click(); },
         [](ScreenDirector& s) -> ScreenWindow* { return &s.form3(); }, nullptr},
        {"Form3_AVANTI_shows_Form4",
         [](ScreenDirector& s) {
             Calibrated(s);
             // Calibrated leaves form2 in front, so form3 has to be shown before its button is
             // clicked.
             s.Show(s.form3());
         },
         [](ScreenDirector& s) { s.form3().Command2->click(); },
         [](ScreenDirector& s) -> ScreenWindow* { return &s.form4(); }, " Figura di base"},
        {"Form4_RIPRENDI_shows_Form3", OnForm4,
         [](ScreenDirector& s) { s.form4().Command1->click(); },
         [](ScreenDirector& s) -> ScreenWindow* { return &s.form3(); }, " Figura di base"},
        {"Form4_Cancella_shows_Form3", OnForm4,
         [](ScreenDirector& s) { s.form4().Command2->click(); },
         [](ScreenDirector& s) -> ScreenWindow* { return &s.form3(); }, " Figura di base"},
    };
    return table;
}

TEST_P(NavigationTableTest, ButtonLeadsWhereTheTableSays) {
    const Step& step = NavigationTable()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(step.name);
    step.prepare(screens);
    Settle();
    step.click(screens);
    Settle();
    EXPECT_EQ(screens.RememberedScreen(), step.expectedActive(screens));
    // The director's record alone does not prove that the window is on display, so visibility is
    // checked separately.
    EXPECT_TRUE(step.expectedActive(screens)->isVisible());
    // The recorded texts cover the whole test, prepare included. In the two rows that start on
    // form4 the expected text comes from arriving there, not from the click. The match is on the
    // whole string, so its leading space counts.
    if (step.expectedMessage != nullptr) {
        EXPECT_TRUE(boxes.Texts().contains(QString::fromUtf8(step.expectedMessage)))
            << boxes.Texts().join('|').toStdString();
    } else {
        // A row without a message is stricter: no box of any kind may have appeared, not even
        // during prepare.
        EXPECT_TRUE(boxes.seen.empty()) << boxes.Texts().join('|').toStdString();
    }
}

// The upper bound is exclusive: six rows give the indices 0 to 5, and a new row is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(Table, NavigationTableTest,
                         testing::Range(0, static_cast<int>(NavigationTable().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             // The row's name becomes part of the test's name, so names must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(
                                 NavigationTable()[static_cast<std::size_t>(info.param)].name);
                         });

TEST_F(NavigationTest, StartShowsOnlyTheWelcomeWindowNormal) {
    screens.Show(screens.form1());
    Settle();
    int visible = 0;
    // Counting all top-level widgets also catches a window that does not belong to the four
    // screens.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        visible += w->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(screens.form1().isVisible());
    EXPECT_FALSE(screens.form1().isMaximized());
    EXPECT_EQ(screens.form1().windowTitle(), "Form1");
    // First in the tab order, so Return at start does not press "AVANTI".
    EXPECT_EQ(QApplication::focusWidget(), screens.form1().OLE1);
}

TEST_F(NavigationTest, LaterScreensOpenMaximisedWithTheirCaptions) {
    screens.Show(screens.form2());
    screens.Show(screens.form3());
    SetDefaultParameters(screens.form3().values);
    screens.Show(screens.form4());
    Settle();
    // The casts give the list a single element type; three different pointer types would not
    // compile here.
    for (ScreenWindow* s : {static_cast<ScreenWindow*>(&screens.form2()),
                            static_cast<ScreenWindow*>(&screens.form3()),
                            static_cast<ScreenWindow*>(&screens.form4())}) {
        EXPECT_TRUE(s->isMaximized()) << s->windowTitle().toStdString();
    }
    EXPECT_EQ(screens.form2().windowTitle(), "Form2");
    EXPECT_EQ(screens.form3().windowTitle(), "Form3");
    EXPECT_EQ(screens.form4().windowTitle(), "Form4");
}

TEST_F(NavigationTest, ScreensAreCreatedOnceAndReused) {
    Form2* first = &screens.form2();
    screens.Show(screens.form2());
    Settle();
    screens.Show(screens.form1());
    Settle();
    screens.Show(screens.form2());
    Settle();
    // The same address after leaving and returning means that form2 was not built again, so values
    // stored in it are kept.
    EXPECT_EQ(&screens.form2(), first);
}

// Each activation of the drawing screen draws one figure and so advances the color counter:
// the counter counts the activations.
class ActivationTest : public NavigationTest {
  protected:
    void SetUp() override {
        screens.form2().values.Incr = 0.55;
        SetDefaultParameters(screens.form3().values);
        screens.Show(screens.form3());
        Settle();
        screens.Show(screens.form4());
        Settle();
        // Showing form3 adds nothing to the counter, and form4 adds the 1 expected here. A failed
        // ASSERT in SetUp keeps the test body from running, so the tests below can rely on
        // starting from 1.
        ASSERT_EQ(Counter(), 1);
    }
    // The counter is kept in form3's values, although it is the drawing on form4 that advances it.
    int Counter() { return screens.form3().values.Miocolor; }
};

TEST_F(ActivationTest, ShowRunsTheHandlerOnceWithItsPause) {
    // Comparing the whole list also rules out a second box.
    EXPECT_EQ(boxes.Texts(), QStringList{" Figura di base"});
    EXPECT_EQ(screens.RememberedScreen(), &screens.form4());
}

TEST_F(ActivationTest, DismissingAMessageBoxDoesNotRunIt) {
    // The pause box has closed and the window system gave the activation back.
    QApplication::setActiveWindow(&screens.form4());
    Settle();
    EXPECT_EQ(Counter(), 1);
    screens.ShowMessage(QStringLiteral("x"));
    Settle();
    EXPECT_EQ(Counter(), 1);
}

TEST_F(ActivationTest, ShowingTheActiveScreenAgainDoesNotRunIt) {
    screens.Show(screens.form4());
    Settle();
    EXPECT_EQ(Counter(), 1);
}

TEST_F(ActivationTest, BringingAnotherScreenForwardRunsIt) {
    QApplication::setActiveWindow(&screens.form3());
    Settle();
    EXPECT_EQ(screens.RememberedScreen(), &screens.form3());
    QApplication::setActiveWindow(&screens.form4());
    Settle();
    // One from SetUp and one for the return from form3 make 2; the pause box appears with each.
    EXPECT_EQ(Counter(), 2);
    EXPECT_EQ(boxes.Texts().count(" Figura di base"), 2);
}

TEST_F(ActivationTest, ComingBackFromAnotherApplicationDoesNotRunIt) {
    // Another application takes the focus: no window of ours is active, then ours is again.
    QApplication::setActiveWindow(nullptr);
    Settle();
    QApplication::setActiveWindow(&screens.form4());
    Settle();
    EXPECT_EQ(Counter(), 1);
}

TEST_F(NavigationTest, ShowMessageIsAPlainModalBoxCaptionedVortena) {
    screens.Show(screens.form1());
    Settle();
    bool modal = false;
    // Modality is read while the box is still open, from inside the callback.
    boxes.onShown = [&](QMessageBox& box) { modal = box.isModal(); };
    screens.ShowMessage(QStringLiteral("Parametro q non è un numero"));
    // ASSERT stops the test here, since seen[0] is read next.
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Vortena");
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Parametro q non è un numero"));
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.seen[0].buttonCount, 1);
    EXPECT_TRUE(modal);
}

TEST_F(NavigationTest, TheSurfaceShowsWhatWasDrawnWhileTheBoxIsOpen) {
    SetDefaultParameters(screens.form3().values);
    screens.form2().values.Incr = 0.55;
    QImage behind;
    // Must be set before Show, because the box opens during the activation of form4. grab renders
    // only form4 itself, so the box does not cover the figure in the image.
    boxes.onShown = [&](QMessageBox&) { behind = screens.form4().grab().toImage(); };
    screens.Show(screens.form4());
    Settle();
    // The image stays null if no box ever opened.
    ASSERT_FALSE(behind.isNull());
    // The thick first meridian, in the first figure's color (palette 1, blue 0,0,128).
    int blue = 0;
    for (int y = 0; y < behind.height(); ++y) {
        for (int x = 0; x < behind.width(); ++x) {
            // Only exact matches count; blended pixels at the edge of a line do not.
            blue += behind.pixelColor(x, y) == QColor(0, 0, 128) ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 20);
}

struct EndCase {
    const char* name;
    std::function<void(ScreenDirector&)> reach;
    std::function<QPushButton*(ScreenDirector&)> esci;
};

class EndTest : public NavigationTest, public testing::WithParamInterface<int> {};

const std::vector<EndCase>& EndCases() {
    static const std::vector<EndCase> cases = {
        {"Form2", [](ScreenDirector& s) { s.Show(s.form2()); },
         [](ScreenDirector& s) -> QPushButton* { return s.form2().Command3; }},
        {"Form3", [](ScreenDirector& s) { s.Show(s.form3()); },
         [](ScreenDirector& s) -> QPushButton* { return s.form3().Command1; }},
        {"Form4", OnForm4, [](ScreenDirector& s) -> QPushButton* { return s.form4().Command3; }},
    };
    return cases;
}

TEST_P(EndTest, EsciClosesEveryWindowAndEndsTheLoopWithStatusZero) {
    const EndCase& c = EndCases()[static_cast<std::size_t>(GetParam())];
    // With form1 shown first, each case has more than one window to close.
    screens.Show(screens.form1());
    c.reach(screens);
    Settle();
    // The Form4 case has already drawn a figure on arrival, so the final check compares with this
    // count and not with zero.
    const int before = screens.form3().values.Miocolor;
    QPushButton* esci = c.esci(screens);
    // Guards against a row that names the wrong button, as the member differs from screen to
    // screen.
    ASSERT_EQ(esci->text(), "ESCI");
    // The click has to happen inside the loop, since a quit requested before exec would have no
    // effect. The zero timer fires once exec is running. If the click did not end the loop, exec
    // would not return and the test would hang.
    QTimer::singleShot(0, esci, [esci] { esci->click(); });
    const int status = QApplication::exec();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(screens.Ending());
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString();
    }
    // No handler runs after the end: showing the drawing screen draws nothing.
    screens.Show(screens.form4());
    Settle();
    EXPECT_EQ(screens.form3().values.Miocolor, before);
}

INSTANTIATE_TEST_SUITE_P(ScreenDirector, EndTest,
                         testing::Range(0, static_cast<int>(EndCases().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(
                                 EndCases()[static_cast<std::size_t>(info.param)].name);
                         });

}  // namespace
