// The activation rules alone, as a table: each case is what a window manager and the user do,
// event by event, and the activations that must run, in order. The sequences are those seen
// under the managers named.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "activation.h"

using namespace vortena;

namespace {

// ScreenDirector stand for themselves by their names' addresses.
const char kForm1[] = "Form1";
const char kForm2[] = "Form2";
const char kForm3[] = "Form3";
const char kForm4[] = "Form4";

Activation::Window Named(const std::string& name) {
    static const std::map<std::string, Activation::Window> screens = {
        {"Form1", kForm1}, {"Form2", kForm2}, {"Form3", kForm3}, {"Form4", kForm4}};
    return screens.at(name);
}

std::string NameOf(Activation::Window window) {
    return window == nullptr ? "-" : static_cast<const char*>(window);
}

class Recorder : public Activation::Effects {
  public:
    std::vector<unsigned> asked;
    std::vector<std::string> runs;
    int boxRaised = 0;
    // A box opened by the handler of that screen, as the drawing screen's pause does.
    Activation* rules = nullptr;
    std::string boxFrom;

    void AskRoundTrip(unsigned token) override { asked.push_back(token); }
    void Settled(Activation::Window) override {}
    void RunHandler(Activation::Window screen) override {
        runs.push_back(NameOf(screen));
        if (rules != nullptr && NameOf(screen) == boxFrom) {
            rules->BoxOpened();
            rules->BoxClosed(screen, true);
        }
    }
    void RaiseBox() override { ++boxRaised; }
};

struct Case {
    const char* name;
    // Events, one a word: "show:S" the program shows S (a report is expected), "shown:S" the
    // program shows S, which has the focus already; "report:S" the window system reports S's
    // focus; "answer" the server answers the round trip asked last, "stale" one asked earlier;
    // "input:S" a click or key reaches S; "box" a box opens, "closed:S" it is dismissed over S,
    // "restoring:S" over S that was minimised and that the program restores, "closed" over no
    // screen; "hidden:S" S is closed.
    const char* events;
    // The activations that run, in order.
    const char* runs;
    // The screens whose handler opens a box, closed over it before the handler returns (the
    // drawing screen's pause).
    const char* boxFrom = "";
    // The screens whose input waits for an activation once the events are in; not checked if
    // null.
    const char* waiting = nullptr;
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

class ActivationRulesTest : public testing::TestWithParam<Case> {};

TEST_P(ActivationRulesTest, RunsWhatTheUserCausedAndNothingElse) {
    Recorder effects;
    Activation rules(effects);
    effects.rules = &rules;
    effects.boxFrom = GetParam().boxFrom;
    for (const std::string& event : Words(GetParam().events)) {
        const std::string verb = event.substr(0, event.find(':'));
        const std::string screen =
            event.find(':') == std::string::npos ? "" : event.substr(event.find(':') + 1);
        if (verb == "show") {
            rules.Shown(Named(screen), true);
        } else if (verb == "shown") {
            rules.Shown(Named(screen), false);
        } else if (verb == "report") {
            rules.Reported(Named(screen));
        } else if (verb == "answer") {
            ASSERT_FALSE(effects.asked.empty()) << "no round trip asked before " << event;
            rules.Answered(effects.asked.back());
        } else if (verb == "stale") {
            ASSERT_GE(effects.asked.size(), 2u) << "no earlier round trip before " << event;
            rules.Answered(effects.asked[effects.asked.size() - 2]);
        } else if (verb == "input") {
            rules.Input(Named(screen));
        } else if (verb == "box") {
            rules.BoxOpened();
        } else if (verb == "closed") {
            rules.BoxClosed(screen.empty() ? nullptr : Named(screen), true);
        } else if (verb == "restoring") {
            rules.BoxClosed(Named(screen), true, true);
        } else if (verb == "hidden") {
            rules.Hidden(Named(screen));
        } else {
            FAIL() << "unknown event " << event;
        }
    }
    std::string runs;
    for (const std::string& run : effects.runs) {
        runs += (runs.empty() ? "" : " ") + run;
    }
    EXPECT_EQ(runs, GetParam().runs) << GetParam().events;
    if (GetParam().waiting != nullptr) {
        std::string waiting;
        for (const char* screen : {kForm1, kForm2, kForm3, kForm4}) {
            if (rules.InputWaits(screen)) {
                waiting += (waiting.empty() ? "" : " ") + NameOf(screen);
            }
        }
        EXPECT_EQ(waiting, GetParam().waiting) << "input waiting after " << GetParam().events;
    }
    // Whatever happened, nothing is left waiting once the last round trip is answered.
    if (!effects.asked.empty() && rules.state() != Activation::State::Box) {
        rules.Answered(effects.asked.back());
        EXPECT_NE(rules.state(), Activation::State::Settling);
        EXPECT_NE(rules.state(), Activation::State::Moving);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Managers, ActivationRulesTest,
    testing::Values(
        // Show: once the round trip comes back, with or without the manager's report.
        Case{"OpenboxShowReportsThenAnswers", "show:Form1 report:Form1 answer", "Form1"},
        Case{"ShowBeforeItsReportStillRunsOnce", "show:Form2 answer report:Form2", "Form2"},
        Case{"FluxboxOrPinnedAboveNoReportAtAll", "show:Form2 answer", "Form2"},
        Case{"NoWindowManager", "shown:Form2 answer", "Form2"},
        Case{"AnOlderAnswerDecidesNothing",
             "show:Form3 report:Form3 answer report:Form4 stale report:Form3 answer", "Form3"},
        Case{"ShownAgainWhileActiveRunsNothing", "show:Form2 report:Form2 answer show:Form2 answer",
             "Form2"},
        Case{"ShownAgainBeforeItsRunIsStillDue", "show:Form2 show:Form2 answer", "Form2"},
        // Reports of other windows before the shown one's own are earlier changes.
        Case{"AStaleReportBeforeTheShownScreensOwn",
             "show:Form1 report:Form1 answer show:Form2 report:Form1 answer report:Form2",
             "Form1 Form2"},
        // The user moving through the task bar, a pager, xdotool windowactivate.
        Case{"TheUsersMoveRunsAfterOneRoundTrip",
             "show:Form3 report:Form3 answer report:Form4 answer", "Form3 Form4"},
        Case{"BackFromAnotherApplication", "show:Form3 report:Form3 answer report:Form3", "Form3"},
        Case{"AMoveRightAfterAShowRunsBoth", "show:Form3 report:Form3 report:Form4 answer",
             "Form3 Form4"},
        // mutter and muffin restoring a minimised Form4 pass the focus through Form3.
        Case{"MutterRestoringPassesThroughAnotherScreen",
             "show:Form3 report:Form3 answer show:Form4 report:Form4 answer "
             "report:Form3 report:Form4 answer",
             "Form3 Form4"},
        Case{"MutterRestoringAfterTheBox",
             "show:Form4 report:Form4 answer box report:Form3 closed:Form4 report:Form4 "
             "report:Form3 report:Form4 answer",
             "Form4"},
        // The pause box dismissed while Form4 is minimised: the manager focuses the screen below
        // when the box goes, before or after the settling's round trip, and then the restored
        // Form4 (mutter, fluxbox, openbox).
        Case{"RestoredAfterTheBoxThePickBeforeTheAnswer",
             "show:Form4 report:Form4 answer box restoring:Form4 report:Form3 answer report:Form4",
             "Form4"},
        Case{"RestoredAfterTheBoxThePickAfterTheAnswer",
             "show:Form4 report:Form4 answer box restoring:Form4 answer report:Form3 answer "
             "report:Form4 answer",
             "Form4"},
        // Once the restored screen has the focus, the user's moves count again.
        Case{"RestoredThenTheUserMoves",
             "show:Form4 report:Form4 answer box restoring:Form4 answer report:Form4 "
             "report:Form3 answer",
             "Form4 Form3"},
        // A manager that never restores it: the screen it left active runs at the first click.
        Case{"NeverRestoredTheScreenLeftActiveWaitsForTheUser",
             "show:Form4 report:Form4 answer box restoring:Form4 answer report:Form3 answer",
             "Form4"},
        Case{"NeverRestoredTheScreenLeftActiveRunsAtTheFirstClick",
             "show:Form4 report:Form4 answer box restoring:Form4 answer report:Form3 answer "
             "input:Form3",
             "Form4 Form3"},
        // The manager leaves Form3 active once Form4 is minimised: Form3 runs, once.
        Case{"TheWindowLeftActiveRunsOnce",
             "show:Form3 report:Form3 answer show:Form4 report:Form4 answer report:Form3 answer "
             "report:Form3",
             "Form3 Form4 Form3"},
        // twm: the focus follows the pointer across the screens on its way.
        Case{"FocusFollowingThePointerSettlesWhereItStays",
             "show:Form2 report:Form2 answer report:Form1 report:Form2 answer report:Form1 answer",
             "Form2 Form1"},
        // A box blocks everything; it raises itself; its dismissal runs nothing.
        Case{"WhileABoxIsOpen",
             "show:Form2 report:Form2 answer box report:Form1 report:Form2 closed:Form2 "
             "report:Form2 answer",
             "Form2"},
        // The user's click or key on a screen whose activation is due runs it first.
        Case{"AQuickClickOnAnInactiveScreen", "show:Form3 report:Form3 answer input:Form4",
             "Form3 Form4"},
        Case{"AQuickClickBeforeTheShownScreenSettled", "show:Form4 input:Form4 answer", "Form4"},
        Case{"AClickOnAnotherScreenWhileOneSettles", "show:Form2 input:Form1 answer",
             "Form2 Form1"},
        Case{"AClickAfterItsReportBeforeTheAnswer",
             "show:Form3 report:Form3 answer report:Form4 input:Form4 answer report:Form4",
             "Form3 Form4"},
        // Under Xwayland a click does not move the compositor's focus: the user moved to Form1
        // and, before the round trip came back, clicked Form2 again.
        Case{"AClickBackOnTheScreenLeftBeforeTheAnswer",
             "show:Form2 report:Form2 answer report:Form1 input:Form2 answer", "Form2 Form1 Form2"},
        Case{"AClickOnTheActiveScreen", "show:Form3 report:Form3 answer input:Form3", "Form3"},
        // A screen closed while it settles runs nothing.
        Case{"HiddenWhileSettling", "show:Form2 hidden:Form2 answer", ""},

        // Every way into and out of each state. Idle: a repeated answer decides nothing; a
        // screen closed and shown again, or brought back by the user, runs again; another one
        // closed changes nothing.
        Case{"IdleARepeatedAnswerRunsNothing", "show:Form2 report:Form2 answer answer", "Form2", "",
             "Form1 Form3 Form4"},
        Case{"IdleTheRememberedScreenClosedRunsWhenShownAgain",
             "show:Form2 report:Form2 answer hidden:Form2 show:Form2 answer", "Form2 Form2"},
        Case{"IdleTheRememberedScreenClosedRunsWhenTheUserComesBack",
             "show:Form2 report:Form2 answer hidden:Form2 report:Form2 answer", "Form2 Form2"},
        Case{"IdleAnotherScreenClosedChangesNothing",
             "show:Form2 report:Form2 answer hidden:Form3 report:Form2 answer", "Form2", "",
             "Form1 Form3 Form4"},
        // Settling: every click or key waits while the shown screen's activation is due, none on
        // it once a box's dismissal settles it; a second show overtakes the first; a manager that
        // passes the focus through another screen before the answer runs nothing more; a screen
        // closed while the focus was on its way to it is not run.
        Case{"SettlingEveryInputWaitsWhileTheRunIsDue", "show:Form2", "", "",
             "Form1 Form2 Form3 Form4"},
        Case{"SettlingAfterABoxItsInputWaitsForNothing",
             "show:Form2 report:Form2 answer box closed:Form2", "Form2", "", "Form1 Form3 Form4"},
        Case{"SettlingOvertakenByAnotherShowRunsOnlyThatOne", "show:Form2 show:Form3 answer",
             "Form3", "", "Form1 Form2 Form4"},
        Case{"SettlingAPassThroughBeforeTheAnswerRunsOnlyTheShown",
             "show:Form4 report:Form4 report:Form3 report:Form4 answer", "Form4"},
        Case{"SettlingTheFocusOnItsWayToAScreenThatCloses",
             "show:Form3 report:Form3 report:Form4 hidden:Form4 answer", "Form3", "",
             "Form1 Form2 Form4"},
        // A click on another screen while the shown one settles, and the shown one's handler
        // opens a box: the box's dismissal settles that screen again, and the click runs no more.
        Case{"SettlingInputWhoseFirstRunOpensABox", "show:Form4 input:Form3 answer", "Form4",
             "Form4", "Form1 Form2 Form3"},
        // Moving: every input waits while the focus stands on another screen, none on the
        // remembered one once the focus is back; a show overtakes the move; the focus on its way
        // to a screen that closes runs nothing; a click back on the screen left runs the one
        // moved to, and only that if its handler opens a box.
        Case{"MovingEveryInputWaits", "show:Form3 report:Form3 answer report:Form4", "Form3", "",
             "Form1 Form2 Form3 Form4"},
        Case{"MovingTheFocusBackBeforeTheAnswer",
             "show:Form3 report:Form3 answer report:Form4 report:Form3", "Form3", "",
             "Form1 Form2 Form4"},
        Case{"MovingOvertakenByAShow",
             "show:Form3 report:Form3 answer report:Form4 show:Form2 answer", "Form3 Form2"},
        Case{"MovingToAScreenThatCloses",
             "show:Form3 report:Form3 answer report:Form4 hidden:Form4 answer", "Form3", "",
             "Form1 Form2 Form4"},
        Case{"MovingInputWhoseRunOpensABox",
             "show:Form3 report:Form3 answer report:Form4 input:Form3 answer", "Form3 Form4",
             "Form4", "Form1 Form2 Form3"},
        // Box: nothing is kept while it is open (Qt refuses the input); closed over no screen,
        // the next move counts.
        Case{"BoxNothingIsKeptWhileItIsOpen", "show:Form2 report:Form2 answer box", "Form2", "",
             ""},
        Case{"BoxClosedOverNoScreen",
             "show:Form2 report:Form2 answer box closed report:Form3 answer", "Form2 Form3"},
        // Restoring: entered only if the restored screen's own report has not come by the
        // settling's answer; every input but on it waits; ended by its report, the user's first
        // click or key, a show, or its closing, after which other screens' reports count again.
        Case{"RestoringTheOwnReportBeforeTheAnswer",
             "show:Form4 report:Form4 answer box restoring:Form4 report:Form4 answer report:Form3 "
             "answer",
             "Form4 Form3"},
        Case{"RestoringOnlyTheOthersInputWaits",
             "show:Form4 report:Form4 answer box restoring:Form4 answer", "Form4", "",
             "Form1 Form2 Form3"},
        Case{"RestoringEndedByTheFirstClick",
             "show:Form4 report:Form4 answer box restoring:Form4 answer input:Form3 report:Form2 "
             "answer",
             "Form4 Form3 Form2"},
        Case{"RestoringEndedByAShow",
             "show:Form4 report:Form4 answer box restoring:Form4 answer show:Form3 answer "
             "report:Form2 answer",
             "Form4 Form3 Form2"},
        Case{"RestoringEndedByItsClosing",
             "show:Form4 report:Form4 answer box restoring:Form4 answer hidden:Form4 report:Form3 "
             "answer",
             "Form4 Form3"},
        // Without a manager no report of the shown screen is expected: another screen's report is
        // the user's move.
        Case{"NoWindowManagerAnotherScreensReportIsAMove", "shown:Form2 report:Form1 answer",
             "Form2 Form1"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The drawing screen's handler opens its pause box; focus reports while it is open raise it.
TEST(ActivationRulesBoxTest, AReportWhileTheHandlersBoxIsOpenRaisesTheBox) {
    Recorder effects;
    Activation rules(effects);
    rules.Shown(kForm4, true);
    rules.Answered(effects.asked.back());
    rules.BoxOpened();
    rules.Reported(kForm3);
    rules.Reported(kForm4);
    EXPECT_EQ(effects.boxRaised, 2);
    EXPECT_FALSE(rules.InputWaits(kForm3)) << "input is blocked by the box, not kept";
    rules.BoxClosed(kForm4, true);
    rules.Reported(kForm4);
    rules.Answered(effects.asked.back());
    EXPECT_EQ(effects.runs, std::vector<std::string>({"Form4"}));
    EXPECT_EQ(rules.Remembered(), kForm4);
}

}  // namespace
