#pragma once

class QWidget;

namespace vortena {

class ScreenWindow;
class WindowEvents;

// A minimised window comes back in the state it had (maximised or normal).
void Restore(QWidget& window);

// The screen under a message box, minimised while the box is open (the box is a window of its
// own, so the screen can be), comes back when the box is answered, so that the handler the box
// paused goes on drawing where it is seen. Each step is for a manager that takes the plain
// request otherwise:
//  - asked while the user's click or key on the box is the newest input: mutter refuses an
//    activation whose time is older than the box's own (the screen would stay minimised), and
//    it then hands the focus from the box straight to the screen rather than to the one below;
//  - asked again once the box is gone: openbox takes a restore asked while the box is open for
//    one of the box, and leaves the screen minimised (a screen restored already is mapped, and
//    the request changes nothing);
//  - then activated with the server's time now: mutter focuses the box once more while it
//    restores the screen, and refuses an activation older than that.
class ScreenRestore {
  public:
    // `screen`: the box's, or none.
    ScreenRestore(ScreenWindow* screen, WindowEvents& events)
        : m_screen(screen), m_events(events) {}

    // The user has answered the box.
    void Answered();

    struct AfterBox {
        bool restoring;  // the screen was minimised and is being restored
        bool hadFocus;   // it had the focus already once the box had gone
    };
    // The box has gone: the screen comes back if it is still minimised and is given the
    // activation back (offscreen and bare X leave no window active after a box).
    AfterBox BoxGone();

  private:
    ScreenWindow* m_screen;
    WindowEvents& m_events;
    bool m_restoring = false;
};

}  // namespace vortena
