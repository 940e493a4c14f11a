#pragma once

#include <QString>

#include "messages.h"

namespace vortena {

class ScreenWindow;
class SurfaceWidget;

// The four screens by name, for asking the navigator to show one without knowing it.
enum class ScreenName { Form1, Form2, Form3, Form4 };

// What a screen asks of the program around it: another screen, the end, a message, and where
// its window events go. The screens know only this; the one object that owns them implements it
// (ScreenDirector), so that no screen includes another and no two units include each other.
class Navigator : public MessageSink {
  public:
    // Shows that screen (see ScreenDirector::Show).
    virtual void Show(ScreenName screen) = 0;
    // "ESCI": the program ends; nothing runs after it.
    virtual void End() = 0;
    virtual bool Ending() const = 0;

    using MessageSink::ShowMessage;
    virtual void ShowMessage(const QString& text) = 0;

    // A surface registers so that a message box shows what it holds and spares what it covers.
    virtual void RegisterSurface(SurfaceWidget* surface) = 0;

    // A screen's window events, for the activation rule.
    virtual void OnWindowActivated(ScreenWindow* screen) = 0;
    virtual void OnHidden(ScreenWindow* screen) = 0;
    virtual void OnExposed(ScreenWindow* screen) = 0;

  protected:
    ~Navigator() override = default;
};

}  // namespace vortena
