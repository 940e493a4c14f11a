#pragma once

#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "activation.h"
#include "navigator.h"
#include "windowsystemorder.h"

class QEvent;
class QMessageBox;
class QWindow;

namespace vortena {

class ScreenWindow;
class Form1;
class Form2;
class Form3;
class Form4;
class SurfaceWidget;

// The program's four screens, navigation between them, activation and messages.
//
// When a Form_Activate runs is decided by Activation (activation.h), fed here with the window
// system's events: shows, focus reports, round trips, the user's input and message boxes.
//  - Show(screen) asks for the window to be shown, raised and activated; its activation runs
//    once one round trip to the X server has come back, by which every event that the requests
//    caused so far has arrived. It never waits for the window manager: one that never grants
//    the focus (a window pinned above, focus following the pointer) still lets it run.
//  - A click or a key that reaches a screen whose activation is still due runs that activation
//    first, then is delivered: the screen is set up before its button acts. Input that comes
//    while some is held waits behind it; each is delivered in its turn to the control it was on,
//    or dropped if that control or its screen is gone or a box opened in front of it since.
//  - While a message box is open no handler runs (Qt hands the focus of a blocked window to the
//    box, which is raised); once it is dismissed the screen under it settles and runs nothing.
//    Until then the exposures that the closing box causes do not erase a surface that keeps
//    nothing, so what lay beneath the box stays as it was.
//  - A window manager may restack a window after it has given it the focus, so the exposures of
//    bringing a screen forward can arrive after its activation has drawn. Until the server's own
//    stacking puts the screen above the program's other windows, and one round trip after that,
//    a surface that keeps nothing takes its exposures for that raising and erases nothing; the
//    user's input, or another screen's activation, ends that too (a window pinned above it).
// Offscreen, the round trip is one pass of the event loop, and a window that is not yet on screen
// is waited for, since offscreen reports activation before the window has its final size.
class ScreenDirector : public Navigator {
  public:
    // `events`: the window system's order of events; by default the real one.
    explicit ScreenDirector(std::unique_ptr<WindowEvents> events = nullptr);
    ~ScreenDirector() override;
    ScreenDirector(const ScreenDirector&) = delete;
    ScreenDirector& operator=(const ScreenDirector&) = delete;

    // Each screen is created the first time it is asked for.
    Form1& form1();
    Form2& form2();
    Form3& form3();
    Form4& form4();

    // Makes the screen visible if it is not, brings it to the front and makes it active. Modeless:
    // returns at once; its Form_Activate runs from the event loop once the screen has settled.
    void Show(ScreenWindow& screen);
    void Show(ScreenName screen) override;

    // A modal box captioned "Vortena" with the text on one line, no icon and one "OK" button.
    // Whatever the surfaces hold is shown behind it.
    void ShowMessage(const std::string& text) override;
    void ShowMessage(const QString& text) override;

    // "ESCI": every window closes, no handler runs after this, the event loop ends with status 0.
    void End() override;
    bool Ending() const override { return m_ending; }

    // Surfaces register so that a message box shows what they hold and spares what it covers.
    void RegisterSurface(SurfaceWidget* surface) override;

    // A screen's window events.
    void OnWindowActivated(ScreenWindow* screen) override;
    void OnHidden(ScreenWindow* screen) override;
    void OnExposed(ScreenWindow* screen) override;

    // The screen activated last: the one whose Form_Activate ran or is about to run.
    ScreenWindow* RememberedScreen() const;
    // Whether a screen is still settling (its Form_Activate, if any, has not run yet).
    bool Settling() const;
    // The message box open now, if any.
    QMessageBox* OpenMessage() const { return m_openBox; }

  private:
    class Rules;
    class InputGate;
    // What the activation rules ask, carried out on the screens.
    void AskRoundTrip(unsigned token);
    void RunHandler(ScreenWindow* screen);
    void RunNow(ScreenWindow* screen);
    // Whether the window has the size it opens at, as far as the window manager gives it.
    bool AtItsSize(const ScreenWindow& screen) const;
    void Settled(ScreenWindow* screen);
    ScreenWindow* ScreenOf(Activation::Window window) const;
    // Whether the user's input reaching this window must wait for its screen's activation; if
    // so the input is kept and delivered once the activation has run.
    bool HoldInput(QObject* receiver, QEvent* event);
    // Whether the exposures of the window are still those of bringing it forward.
    bool Raising(const QWidget* window);
    void EndRaising() { m_raising = nullptr; }
    // The program's other screens on screen now.
    std::vector<QWindow*> OtherWindows(const ScreenWindow* screen) const;
    // The box's frame joins the place the surfaces spare; forgotten once its screen has settled.
    void SpareBoxArea(const QRect& boxFrame);
    void ForgetBoxArea();
    template <typename Form>
    Form& Create(std::unique_ptr<Form>& slot);

    std::unique_ptr<Form1> m_form1;
    std::unique_ptr<Form2> m_form2;
    std::unique_ptr<Form3> m_form3;
    std::unique_ptr<Form4> m_form4;
    std::unique_ptr<WindowEvents> m_order;
    std::unique_ptr<Rules> m_effects;
    std::unique_ptr<Activation> m_rules;
    std::unique_ptr<InputGate> m_gate;
    // An activation that waits until its window is on screen at its final size (offscreen).
    ScreenWindow* m_awaitingExposure = nullptr;
    // The screen being brought forward, and whether its raising is known to be on its way out.
    ScreenWindow* m_raising = nullptr;
    bool m_raiseLanding = false;
    unsigned m_raiseSerial = 0;
    // The user's input kept until the activation it waits for has run, in the order it came,
    // whatever screen it went to.
    struct Held {
        QPointer<ScreenWindow> screen;
        QPointer<QWidget> control;      // the control under a press when it came; none for a key
        std::unique_ptr<QEvent> event;  // as it came, in its window's coordinates
        unsigned boxes = 0;             // the message boxes opened before it came
    };
    void Hold(ScreenWindow& screen, const QEvent& event);
    void PostReplay();
    void Replay();
    void Deliver(Held& held);
    void Send(QObject* receiver, QEvent* event);
    // Whether the user's input on the screen must wait for an activation; running it.
    bool ActivationDue(ScreenWindow& screen) const;
    void RunDueActivation(ScreenWindow& screen);
    // A press or a key: whatever was being brought forward or spared has been seen.
    void UserActs();
    std::deque<Held> m_held;
    bool m_replayPosted = false;
    bool m_replaying = false;
    // An event that the program delivers itself, which passes the gate as it is.
    const QEvent* m_delivering = nullptr;
    // A held press delivered (or dropped) before its release came: where that release goes.
    QPointer<ScreenWindow> m_pressedFor;
    QPointer<QWidget> m_pressedControl;
    unsigned m_boxesOpened = 0;
    QMessageBox* m_openBox = nullptr;
    // Where the open or just closed message box has been, in global logical pixels.
    QRegion m_boxArea;
    bool m_ending = false;
    std::vector<SurfaceWidget*> m_surfaces;
};

}  // namespace vortena
