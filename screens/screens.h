#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "messages.h"

class Screen;
class Form1;
class Form2;
class Form3;
class Form4;
class SurfaceWidget;

// The program's four screens, navigation between them, activation and messages.
//
// Activation rule: a screen's Form_Activate runs when it becomes the program's active screen and
// not otherwise. The window system also reports activation when the user comes back from another
// application and when a message box closes; both return to the screen that was active last, so
// remembering that screen (never a message box) and ignoring activations of it tells the cases
// apart on a window manager, on bare X and offscreen alike. Show() applies the same rule itself,
// because offscreen and bare X do not always deliver the activation event.
//
// A window manager reports focus changes late: right after Show(Form4), or after a quickly
// dismissed message box, a focus report for the window that had the focus before may still
// arrive, and taken at its word it would run that screen's handler and then Form4's again (one
// click, several figures). So once the program itself asks for a screen, activations of other
// screens are ignored until that screen's own activation arrives, or a short grace period ends
// (a window manager that never grants the focus must not freeze activation for good).
class Screens : public MessageSink {
public:
    Screens();
    ~Screens() override;
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    // Each screen is created the first time it is asked for.
    Form1& form1();
    Form2& form2();
    Form3& form3();
    Form4& form4();

    // Makes the screen visible if it is not, brings it to the front and makes it active. Modeless:
    // returns at once; its Form_Activate runs from the event loop once the window is on screen
    // (a window manager maximises a new window asynchronously, and the figures are drawn for the
    // window's final size), and outside Qt's own activation handling (a modal box inside it would
    // nest there).
    void Show(Screen& screen);

    // A modal box captioned "Vortena" with the text, no icon and one OK button. Whatever the
    // surfaces hold is shown behind it.
    void ShowMessage(const std::string& text) override;
    void ShowMessage(const QString& text);

    // "ESCI": every window closes, no handler runs after this, the event loop ends with status 0.
    void End();
    bool Ending() const { return m_ending; }

    // Surfaces register so that a message box shows what they hold.
    void RegisterSurface(SurfaceWidget* surface);

    // Called by Screen.
    void OnWindowActivated(Screen* screen);
    void OnHidden(Screen* screen);
    void OnExposed(Screen* screen);

    Screen* RememberedScreen() const { return m_remembered; }

private:
    void Activate(Screen* screen);
    void Expect(Screen* screen);
    void Run(Screen* screen);
    template <typename Form>
    Form& Create(std::unique_ptr<Form>& slot);

    std::unique_ptr<Form1> m_form1;
    std::unique_ptr<Form2> m_form2;
    std::unique_ptr<Form3> m_form3;
    std::unique_ptr<Form4> m_form4;
    Screen* m_remembered = nullptr;
    Screen* m_expected = nullptr;
    Screen* m_awaitingExposure = nullptr;
    QElapsedTimer m_expectedSince;
    bool m_ending = false;
    std::vector<SurfaceWidget*> m_surfaces;
};
