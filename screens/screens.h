#pragma once

#include <QRegion>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "navigator.h"
#include "windowsystemorder.h"

class QMessageBox;
class QWindow;
class Screen;
class Form1;
class Form2;
class Form3;
class Form4;
class SurfaceWidget;

// The program's four screens, navigation between them, activation and messages.
//
// Activation, in one place. A screen's Form_Activate runs when it becomes the program's active
// screen, and not when the user comes back from another application or a message box closes:
// both return to the screen that was active last, so the screen last activated is remembered
// (never a message box) and a report of its activation runs nothing.
//
// Everything the window system does on the program's behalf reaches the program as events, in
// the order the X server sent them; a "settling" waits for them by that order, never by a time:
//  1. Show(screen) asks for the window to be shown, raised and activated, then waits for that
//     screen's own activation report, which under a window manager comes once the manager has
//     carried out the request (with no window manager, none is expected), then for one round trip
//     to the X server, by which every exposure and focus change caused so far has arrived; under
//     a window manager also until its published stacking order puts the screen above the
//     program's other windows (a manager may restack after it gives the focus). Only
//     then does Form_Activate run, once, so that nothing the window system still had on its way
//     erases what the handler draws. Activation reports of other screens that arrive while a
//     Show settles belong to earlier changes and run nothing.
//  2. The user moving to another screen of the program (task bar, window manager, a click) is
//     an activation report of a screen that is not the remembered one when nothing settles: it
//     runs that screen's Form_Activate at once, after one round trip.
//  3. ShowMessage: while the box is open no handler runs (Qt hands the focus of a blocked window
//     to the box). Once it is dismissed the screen under it is activated again and settles like a
//     Show, but runs nothing; until then the exposures that the closing box causes do not erase
//     a surface that keeps nothing, so what lay beneath the box stays as it was.
// Offscreen, the round trip is one pass of the event loop, and a window that is not yet on screen
// is waited for, since offscreen reports activation before the window has its final size.
class Screens : public Navigator {
  public:
    // `events`: the window system's order of events; by default the real one.
    explicit Screens(std::unique_ptr<WindowEvents> events = nullptr);
    ~Screens() override;
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // Each screen is created the first time it is asked for.
    Form1& form1();
    Form2& form2();
    Form3& form3();
    Form4& form4();

    // Makes the screen visible if it is not, brings it to the front and makes it active. Modeless:
    // returns at once; its Form_Activate runs from the event loop once the screen has settled.
    void Show(Screen& screen);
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
    void OnWindowActivated(Screen* screen) override;
    void OnHidden(Screen* screen) override;
    void OnExposed(Screen* screen) override;

    // The screen activated last: the one whose Form_Activate ran or is about to run.
    Screen* RememberedScreen() const { return m_remembered; }
    // Whether a screen is still settling (its Form_Activate, if any, has not run yet).
    bool Settling() const { return m_settling.screen != nullptr; }
    // The message box open now, if any.
    QMessageBox* OpenMessage() const { return m_openBox; }

  private:
    // What a settling waits for next.
    enum class Wait { Activation, RoundTrip, Stacking, Exposure };
    struct SettleState {
        Screen* screen = nullptr;
        Wait wait = Wait::RoundTrip;
        bool runsHandler = false;
        unsigned serial = 0;
    };

    void StartSettling(Screen* screen, bool runsHandler, bool expectActivation);
    // The settling screen waits for one round trip to the X server.
    void AskRoundTrip();
    // The program's other screens on screen now.
    std::vector<QWindow*> OtherWindows(const Screen* screen) const;
    void Advance(unsigned serial);
    void Finish();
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
    Screen* m_remembered = nullptr;
    SettleState m_settling;
    unsigned m_nextSerial = 0;
    QMessageBox* m_openBox = nullptr;
    // Where the open or just closed message box has been, in global logical pixels.
    QRegion m_boxArea;
    bool m_ending = false;
    std::vector<SurfaceWidget*> m_surfaces;
};
