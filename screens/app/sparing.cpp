#include "sparing.h"

#include <QRect>
#include <QWindow>

#include "screenset.h"
#include "screenwindow.h"
#include "surfacewidget.h"
#include "windowsystemorder.h"

namespace vortena {

Sparing::Sparing(const ScreenSet& screens, WindowEvents& events)
    : m_screens(screens), m_events(events) {}

Sparing::~Sparing() {
    // The surfaces belong to the screens, which may outlive this.
    for (SurfaceWidget* surface : m_surfaces) {
        surface->SetRaisingCheck(nullptr);
    }
}

void Sparing::Register(SurfaceWidget& surface) {
    m_surfaces.push_back(&surface);
    surface.SetRaisingCheck([this, &surface] { return Raising(surface.window()); });
}

void Sparing::ShowWhatIsHeld() {
    for (SurfaceWidget* surface : m_surfaces) {
        surface->Flush();
    }
}

void Sparing::OnTop(const ScreenWindow& screen) {
    if (!screen.isVisible() || screen.isMinimized()) {
        return;
    }
    for (SurfaceWidget* surface : m_surfaces) {
        if (surface->window() != &screen) {
            surface->ReleaseIfCoveredBy(screen.frameGeometry());
        }
    }
}

void Sparing::BeforeActivation(ScreenWindow& screen) {
    // The program draws again: the closed box's place is its own again.
    if (!m_boxArea.isEmpty()) {
        ForgetBox();
    }
    // Any other window's raising is over: the user moved on.
    m_raising = &screen;
    m_raiseLanding = false;
}

void Sparing::AfterActivation(ScreenWindow& screen) {
    if (m_raising == &screen) {
        Raising(&screen);  // whether it stands above the others by now
    }
}

void Sparing::UserActs(bool boxOpen) {
    m_raising = nullptr;
    if (!m_boxArea.isEmpty() && !boxOpen) {
        ForgetBox();
    }
}

void Sparing::Hidden(const ScreenWindow& screen) {
    if (m_raising == &screen) {
        m_raising = nullptr;
    }
}

bool Sparing::Raising(const QWidget* window) {
    if (window == nullptr || window != m_raising) {
        return false;
    }
    if (!m_raiseLanding && m_events.IsAbove(m_raising->windowHandle(), OtherWindows(*m_raising))) {
        // Above the others: the exposures of getting there were sent before the answer to a
        // round trip asked now.
        m_raiseLanding = true;
        const unsigned serial = ++m_raiseSerial;
        m_events.RoundTrip(m_raising->windowHandle(), [this, serial] {
            if (serial == m_raiseSerial) {
                m_raising = nullptr;
            }
        });
    }
    return true;
}

std::vector<QWindow*> Sparing::OtherWindows(const ScreenWindow& screen) const {
    std::vector<QWindow*> others;
    for (const ScreenWindow* other : m_screens.Made()) {
        if (other != &screen && other->isVisible() && !other->isMinimized()) {
            others.push_back(other->windowHandle());
        }
    }
    return others;
}

void Sparing::SpareBox(const QRect& frame) {
    m_boxArea |= frame;
    for (SurfaceWidget* surface : m_surfaces) {
        surface->Spare(m_boxArea);
    }
}

void Sparing::ForgetBox() {
    m_boxArea = QRegion();
    for (SurfaceWidget* surface : m_surfaces) {
        surface->Spare(m_boxArea);
    }
}

}  // namespace vortena
