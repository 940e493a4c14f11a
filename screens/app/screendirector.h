#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "navigator.h"
#include "screenset.h"
#include "windowsystemorder.h"

class QMessageBox;
class QWindow;

namespace vortena {

class Form1;
class Form2;
class Form3;
class Form4;
class HeldInput;
class ScreenActivation;
class ScreenWindow;
class Sparing;
class SurfaceWidget;

// The program's four screens: each made the first time it is asked for and kept until the end,
// shown, raised and activated on request, and all closed at the end; the program's messages.
// The rest of the screens' life is told to the parts that own it:
//  - when a Form_Activate runs: ScreenActivation (screenactivation.h), after the rules of
//    activation.h, in the window system's order of events (windowsystemorder.h);
//  - the user's input that must wait for an activation: HeldInput (heldinput.h);
//  - what the surfaces that keep nothing spare: Sparing (sparing.h);
//  - the message box itself: MessageBox (messagebox.h), and the restore of a screen minimised
//    while its box is open: ScreenRestore (screenrestore.h).
class ScreenDirector : public Navigator, public ScreenSet {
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
    std::vector<ScreenWindow*> Made() const override;

    // Makes the screen visible if it is not, brings it to the front and makes it active. Modeless:
    // returns at once; its Form_Activate runs from the event loop once the screen has settled.
    void Show(ScreenWindow& screen);
    void Show(ScreenName screen) override;

    // A modal box captioned "Vortena" with the text on one line, no icon and one "OK" button.
    // Whatever the surfaces hold is shown behind it, and what it covers is spared.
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
    QMessageBox* OpenMessage() const;

  private:
    void BringBoxBack(QWindow* pressed);

    template <typename Form, typename... Values>
    Form& Create(std::unique_ptr<Form>& slot, Values&... values);

    // Destroyed last: the parts below act on them.
    std::unique_ptr<Form1> m_form1;
    std::unique_ptr<Form2> m_form2;
    std::unique_ptr<Form3> m_form3;
    std::unique_ptr<Form4> m_form4;
    std::unique_ptr<WindowEvents> m_order;
    std::unique_ptr<Sparing> m_sparing;
    std::unique_ptr<ScreenActivation> m_activation;
    std::unique_ptr<HeldInput> m_held;
    bool m_ending = false;
};

}  // namespace vortena
