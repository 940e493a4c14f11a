#pragma once

#include <QRegion>
#include <vector>

class QRect;
class QWidget;
class QWindow;

namespace vortena {

class ScreenSet;
class ScreenWindow;
class SurfaceWidget;
class WindowEvents;

// What the surfaces that keep nothing spare (see activation.h): exposures that are not another
// program's window lifted off them, so they erase nothing there.
//  - A message box's place: the box is the program's own, and what lay beneath it stays. Its
//    frame is followed while it is open, and its place stays spared once it has gone, until the
//    program draws again or the user acts, since a manager takes the frame away on its own time.
//  - A screen's own raising. A window manager may restack a window after it has given it the
//    focus, so the exposures of bringing a screen forward can arrive after its activation has
//    drawn. Until the server's own stacking puts the screen above the program's other windows,
//    and one round trip after that, the exposures are those of its raising; the user's input, or
//    another screen's activation, ends that too (a window pinned above it).
// And, the other way round, a surface that keeps nothing under a screen that settles on top of
// it whole has lost what it held.
class Sparing {
  public:
    Sparing(const ScreenSet& screens, WindowEvents& events);
    ~Sparing();
    Sparing(const Sparing&) = delete;
    Sparing& operator=(const Sparing&) = delete;

    void Register(SurfaceWidget& surface);
    // Before a message box opens: every surface shows what it holds.
    void ShowWhatIsHeld();

    // The screen has settled on top of the others.
    void OnTop(const ScreenWindow& screen);
    // Around a screen's activation, which brings it forward.
    void BeforeActivation(ScreenWindow& screen);
    void AfterActivation(ScreenWindow& screen);
    // The user acts on what is on screen now: whatever was being brought forward has arrived,
    // and the place of a box that has gone (none is open) is spared no longer.
    void UserActs(bool boxOpen);
    void Hidden(const ScreenWindow& screen);

    // The box's frame joins the place spared.
    void SpareBox(const QRect& frame);
    void ForgetBox();

  private:
    // Whether the exposures of the window are still those of bringing it forward.
    bool Raising(const QWidget* window);
    // The program's other screens on screen now.
    std::vector<QWindow*> OtherWindows(const ScreenWindow& screen) const;

    const ScreenSet& m_screens;
    WindowEvents& m_events;
    std::vector<SurfaceWidget*> m_surfaces;
    // The screen being brought forward, and whether its raising is known to be on its way out.
    ScreenWindow* m_raising = nullptr;
    bool m_raiseLanding = false;
    unsigned m_raiseSerial = 0;
    // Where the open or just closed message box has been, in global logical pixels.
    QRegion m_boxArea;
};

}  // namespace vortena
