#pragma once

namespace vortena {

// When a screen's Form_Activate runs: the rules alone, free of windows and of Qt, as a state
// machine fed with what the window system and the user do.
//
// The terms the program uses for window events, here once:
// - activation: a screen becoming the program's active screen, which runs its Form_Activate;
// - settling: the time from the program's request (show, raise, activate, a box's close) until
//   every event that the request caused has arrived, known by a round trip to the X server;
//   a screen's activation, if due, runs at the end of its settling;
// - a retained surface (the drawing screen's) keeps what is drawn on it through covering,
//   minimising and restoring; a surface that is not retained (the calibration screen's) loses
//   what another window covers, and is repainted blank where it is uncovered;
// - sparing: the place of a message box, and the exposures of a screen's own raising, which a
//   surface that is not retained does not take for a covering that is lifted, since what lay
//   there was never covered by another program.
//
// A screen's activation runs once each time the program shows it, and each time the user moves
// to it from another of the program's windows; never when the user comes back from another
// application or a message box is dismissed. The window system tells of those moves only by
// focus reports, which a window manager sends on its own time and in its own order: it may pass
// the focus through a window and take it back while restoring another, it may never grant the
// focus at all (a window pinned above, focus following the pointer, no manager). So nothing here
// waits for a report. A decision waits only for what the X server guarantees, the answer to a
// round trip, by which every event it had sent before has arrived, or for the user's own input.
//
// R is the remembered screen: the one whose activation ran or is about to run (never a box).
// S is the screen being settled, F the screen the focus went to since. A round trip's answer
// counts only if it is the one asked last; older answers are ignored. "ask": a new round trip
// is asked; "run X": X's Form_Activate, with the state set first, so that a box the handler
// opens finds everything settled.
//
// clang-format off
// | state \ event  | Show(S)                   | Report(X)                       | Answer                  | Input(X)                     |
// |----------------|---------------------------|---------------------------------|-------------------------|------------------------------|
// | Idle           | R:=S; Settling(S), ask;   | X=R: nothing (back from another | nothing                 | X≠R: R:=X, run X, then the   |
// |                | S's run is due if S≠R     | application or a box);          |                         | input                        |
// |                |                           | X≠R: F:=X, Moving, ask          |                         |                              |
// | Settling(S)    | as in Idle; S's run stays | X=S: S's own report is in (if F | Idle; run S if due;     | run S if due, then as in     |
// |                | due if it had not run     | was set, F:=none, ask);         | then if F≠S: R:=F,      | Idle                         |
// |                |                           | X≠S before S's own report:      | run F                   |                              |
// |                |                           | stale, nothing; after it:       |                         |                              |
// |                |                           | F:=X, ask                       |                         |                              |
// | Moving(F)      | as in Idle                | F:=X, ask                       | Idle; F≠R: R:=F, run F  | F≠R: R:=F, run F; then as in |
// |                |                           |                                 |                         | Idle                         |
// | Box            | -                         | raise the box                   | nothing                 | (Qt blocks it)               |
// | Restoring(P)   | as in Idle                | X=P: Idle; X≠P: nothing         | nothing                 | as in Idle                   |
//
// | state \ event  | BoxOpened | BoxClosed(P)                               | Hidden(X)               |
// |----------------|-----------|--------------------------------------------|-------------------------|
// | any            | Box       | R:=P; Settling(P) that runs nothing, ask   | forgets X as R, S and F |
// clang-format on
//
// Settling(S) starts with S's own report already in when none is expected (no window manager,
// or S had the focus already).
//
// Input(X) in Settling or Moving runs S or F first; if that handler opens a box (the drawing
// screen's pause), the box's dismissal settles its screen, and X does not run: the box stood in
// front of X's input, which is then dropped (heldinput.h).
//
// Restoring(P): a box was dismissed over a screen that had been minimised, and the program
// restores it. Whoever had the focus, the manager picks a window to focus when the box goes, and
// the screen comes back on the manager's own time, after it; both may come after the settling's
// round trip. Until P's own report, other screens' reports are that pick, not the user's moves.
// If the manager never restores P, the screen it left active runs at the user's first click or
// key there, as any screen whose activation is due.
class Activation {
  public:
    using Window = const void*;

    // What the rules ask of the program.
    class Effects {
      public:
        virtual ~Effects() = default;
        // Asks the server for a round trip; its answer comes back as Answered(token).
        virtual void AskRoundTrip(unsigned token) = 0;
        // The settling of the screen is over (its activation, if due, runs next).
        virtual void Settled(Window screen) = 0;
        // Runs the screen's Form_Activate.
        virtual void RunHandler(Window screen) = 0;
        // A report of a window that the open box blocks: the box must be seen.
        virtual void RaiseBox() = 0;
    };

    enum class State { Idle, Settling, Moving, Box, Restoring };

    explicit Activation(Effects& effects) : m_effects(effects) {}

    // The program shows S. `reportExpected`: a window manager will report S's focus.
    void Shown(Window screen, bool reportExpected);
    // The window system reports that X has the focus.
    void Reported(Window screen);
    // The server's answer to the round trip of that token.
    void Answered(unsigned token);
    // Whether the user's input reaching X must wait for an activation to run first.
    bool InputWaits(Window screen) const;
    // The user's input reaches X: whatever activation is due runs first.
    void Input(Window screen);
    void BoxOpened();
    // `restoring`: the parent had been minimised and the program restores it.
    void BoxClosed(Window parent, bool reportExpected, bool restoring = false);
    void Hidden(Window screen);

    State state() const { return m_state; }
    Window Remembered() const { return m_remembered; }
    // The screen settling now (its activation, if any, has not run yet).
    Window SettlingScreen() const { return m_state == State::Settling ? m_settling : nullptr; }

  private:
    void Ask();
    void Settle(Window screen, bool runs, bool reportExpected);
    void Run(Window screen);

    Effects& m_effects;
    State m_state = State::Idle;
    Window m_remembered = nullptr;
    Window m_settling = nullptr;   // S
    bool m_runs = false;           // whether S's activation is due
    bool m_ownReport = false;      // whether S's own report has come (or none is expected)
    bool m_restoring = false;      // S is a screen being restored after a box
    Window m_candidate = nullptr;  // F: where the focus went since
    unsigned m_token = 0;
};

}  // namespace vortena
