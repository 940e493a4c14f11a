#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <memory>

class QEvent;

namespace vortena {

class ScreenActivation;
class ScreenSet;
class ScreenWindow;
class Sparing;

// The user's clicks and keys on the screens, seen before any window of the program takes them,
// and kept back while an activation that they must follow is due.
//  - A click or a key that reaches a screen whose activation is still due is kept; the
//    activation runs first, outside the input's delivery (a box it opens would nest in it),
//    then the input is delivered as it came: the screen is set up before its button acts.
//  - Input that comes while some is kept waits behind it, whichever screen it reaches, so a
//    burst is delivered in the order it came: a click to the control that was under it in its
//    own screen, in that control's coordinates, a key to its window's focus.
//  - Kept input is dropped, never given to another window, when by its turn its screen has been
//    closed or minimised, its control is gone or hidden, or a message box has opened since it
//    came: the box stood in front of it, and Qt would have refused it then. A box that its own
//    screen's activation opened (the drawing screen's pause) drops nothing of that same click or
//    key; one that another screen's activation opened on the way, before its own could run
//    (activation.h), drops it.
//  - The rest of a click (the double click that the window system makes of a second press, and
//    the release) goes to the control that took its press, as Qt gives it to the widget that got
//    the press, also when it comes after the kept press was delivered; the rest of a dropped
//    press is dropped with it. A key's release goes to its window's focus.
//  - Input that comes once a box has been answered but before the handler that opened it has gone
//    on waits until that handler has finished (Resume).
class HeldInput : public QObject {
  public:
    HeldInput(const ScreenSet& screens, ScreenActivation& activation, Sparing& sparing);
    ~HeldInput() override;
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    // The box answered last has let its handler go on: what was kept meanwhile may go.
    void Resume();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Held {
        QPointer<ScreenWindow> screen;
        QPointer<QWidget> control;      // the control under a press when it came; none for a key
        std::unique_ptr<QEvent> event;  // as it came, in its window's coordinates
        unsigned boxes = 0;             // the message boxes opened before it came
    };

    // Whether the input reaching that window is kept (and so goes no further now).
    bool Keep(QObject* window, QEvent& event);
    ScreenWindow* ScreenOf(const QObject* window) const;
    void Hold(ScreenWindow& screen, const QEvent& event);
    void Replay();
    void Deliver(Held& held);
    // Whether the screen can take input now: shown, not minimised, no box in front of it.
    bool Takes(const ScreenWindow* screen) const;
    void Send(QObject* receiver, QEvent* event);

    const ScreenSet& m_screens;
    ScreenActivation& m_activation;
    Sparing& m_sparing;
    std::deque<Held> m_held;
    bool m_replayPosted = false;
    bool m_replaying = false;
    // An event that is delivered from here, which passes as it is.
    const QEvent* m_delivering = nullptr;
    // A kept press delivered (or dropped) before its release came: where that release goes.
    QPointer<ScreenWindow> m_pressedFor;
    QPointer<QWidget> m_pressedControl;
};

}  // namespace vortena
