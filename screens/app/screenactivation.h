#pragma once

#include <map>

#include "activation.h"

class QMessageBox;

namespace vortena {

class ScreenSet;
class ScreenWindow;
class Sparing;
class WindowEvents;

// The activation rules (activation.h) fed with the window system's events on the screens, and
// what they ask carried out on them: round trips to the X server, and Form_Activate.
//  - Shown: the window has been asked to be shown, raised and activated; its activation runs
//    once one round trip to the X server has come back, by which every event that the requests
//    caused so far has arrived. It never waits for the window manager: one that never grants
//    the focus (a window pinned above, focus following the pointer) still lets it run.
//  - A handler needs its window on screen at its final size: mapped, and maximised where it
//    opens so under a manager that maximises (one may map a window first and maximise it after).
//    Where nothing maximises it (no manager, one without a maximised state, one that tiles and
//    floats it), the screen fills the work area itself on its first showing: its frame, once
//    known, is fitted into it, and the wait ends with the window system's answer, the size
//    asked for or any other the manager gives. A screen shown again waits for no size.
//    Until then its activation waits, or until the user's first click or key on it. Offscreen,
//    the round trip is one pass of the event loop, and a window that is not yet on screen is
//    waited for, since offscreen reports activation before the window has its final size.
//  - While a message box is open no handler runs (Qt hands the focus of a blocked window to the
//    box, and a report of another window raises the box); once it is dismissed the screen under
//    it settles and runs nothing.
class ScreenActivation : private Activation::Effects {
  public:
    ScreenActivation(const ScreenSet& screens, WindowEvents& events, Sparing& sparing);

    // `reportExpected`: a window manager will report the screen's focus.
    void Shown(ScreenWindow& screen, bool reportExpected);
    // The window system reports that the screen has the focus.
    void Reported(ScreenWindow& screen);
    // The screen's window is on screen, or has a new size there.
    void Exposed(ScreenWindow& screen);
    void Hidden(ScreenWindow& screen);
    // Before a screen that opens maximised is first shown: where nothing will maximise it, it
    // asks for the work area itself, and fits its frame into it once the frame is known.
    void FillWorkArea(ScreenWindow& screen);

    // The screen activated last: the one whose Form_Activate ran or is about to run.
    ScreenWindow* Remembered() const;
    // Whether a screen is still settling (its Form_Activate, if any, has not run yet).
    bool Settling() const;

    // Whether the user's click or key on the screen must wait for an activation to run first;
    // running it now.
    bool InputWaits(const ScreenWindow& screen) const;
    void RunForInput(ScreenWindow& screen);

    // A message box's life: opened, answered (its loop ends, the handler that opened it goes
    // on), closed over the screen it was shown over, or over none.
    void BoxOpened(QMessageBox& box);
    void BoxAnswered();
    // `restoring`: the screen had been minimised and the program restores it.
    void BoxClosed(ScreenWindow* screen, bool reportExpected, bool restoring);
    // The box open now, if any (answered: none), and how many have opened so far.
    QMessageBox* OpenBox() const { return m_openBox; }
    unsigned BoxesOpened() const { return m_boxesOpened; }

  private:
    void AskRoundTrip(unsigned token) override;
    void Settled(Activation::Window screen) override;
    void RunHandler(Activation::Window screen) override;
    void RaiseBox() override;

    void RunNow(ScreenWindow& screen);
    // Whether the window has the size it opens at, as far as the window manager gives it.
    bool AtItsSize(const ScreenWindow& screen) const;
    // Fits the frame of a screen that FillWorkArea sized into the work area, once it is known.
    void Fit(ScreenWindow& screen);
    ScreenWindow* ScreenOf(Activation::Window window) const;

    const ScreenSet& m_screens;
    WindowEvents& m_events;
    Sparing& m_sparing;
    Activation m_rules;
    // An activation that waits until its window is on screen at its final size.
    ScreenWindow* m_awaitingExposure = nullptr;
    // Screens that fill the work area themselves: the fit asked of the window system, and
    // whether its answer (the size asked for, or another the manager gives) is still to come.
    struct Fitting {
        bool asked = false;
        bool pending = true;
    };
    std::map<const ScreenWindow*, Fitting> m_fits;
    QMessageBox* m_openBox = nullptr;
    unsigned m_boxesOpened = 0;
};

}  // namespace vortena
