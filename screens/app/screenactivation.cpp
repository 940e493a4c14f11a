#include "screenactivation.h"

#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "screenset.h"
#include "screenwindow.h"
#include "sparing.h"
#include "windowsystemorder.h"

namespace vortena {

ScreenActivation::ScreenActivation(const ScreenSet& screens, WindowEvents& events, Sparing& sparing)
    : m_screens(screens), m_events(events), m_sparing(sparing), m_rules(*this) {}

void ScreenActivation::Shown(ScreenWindow& screen, bool reportExpected) {
    m_rules.Shown(&screen, reportExpected);
}

void ScreenActivation::Reported(ScreenWindow& screen) {
    if (!m_screens.Ending()) {
        m_rules.Reported(&screen);
    }
}

void ScreenActivation::Exposed(ScreenWindow& screen) {
    if (!screen.IsExposed()) {
        return;
    }
    // Whether or not its activation waits yet: the exposure may come before the round trip.
    Fit(screen);
    if (&screen != m_awaitingExposure || !AtItsSize(screen)) {
        return;
    }
    // Outside the expose's own delivery, so that a box the handler opens does not nest in it.
    QTimer::singleShot(0, &screen, [this, &screen] {
        if (m_awaitingExposure == &screen) {
            RunNow(screen);
        }
    });
}

void ScreenActivation::FillWorkArea(ScreenWindow& screen) {
    if (m_events.Maximises() || !screen.OpensMaximised() || screen.screen() == nullptr ||
        m_fits.count(&screen) > 0) {
        return;
    }
    // Once: a screen shown again keeps the place and size it had, or that the user gave it.
    screen.setGeometry(screen.screen()->availableGeometry());
    m_fits[&screen] = Fitting{};
}

void ScreenActivation::Hidden(ScreenWindow& screen) {
    if (m_awaitingExposure == &screen) {
        m_awaitingExposure = nullptr;
    }
    m_rules.Hidden(&screen);
}

ScreenWindow* ScreenActivation::Remembered() const {
    return ScreenOf(m_rules.Remembered());
}

bool ScreenActivation::Settling() const {
    return m_rules.state() == Activation::State::Settling ||
           m_rules.state() == Activation::State::Moving || m_awaitingExposure != nullptr;
}

bool ScreenActivation::InputWaits(const ScreenWindow& screen) const {
    return m_rules.InputWaits(&screen) || m_awaitingExposure == &screen;
}

void ScreenActivation::RunForInput(ScreenWindow& screen) {
    m_rules.Input(&screen);
    // The user's input on it does not wait for the window's final size.
    if (auto fit = m_fits.find(&screen); fit != m_fits.end()) {
        fit->second.pending = false;
    }
    if (m_awaitingExposure == &screen) {
        RunNow(screen);
    }
}

void ScreenActivation::BoxOpened(QMessageBox& box) {
    m_openBox = &box;
    ++m_boxesOpened;
    m_rules.BoxOpened();
}

void ScreenActivation::BoxAnswered() {
    m_openBox = nullptr;
}

void ScreenActivation::BoxClosed(ScreenWindow* screen, bool reportExpected, bool restoring) {
    m_rules.BoxClosed(screen, reportExpected, restoring);
}

ScreenWindow* ScreenActivation::ScreenOf(Activation::Window window) const {
    for (ScreenWindow* screen : m_screens.Made()) {
        if (screen == window) {
            return screen;
        }
    }
    return nullptr;
}

void ScreenActivation::AskRoundTrip(unsigned token) {
    // Any window of the program carries the marker.
    ScreenWindow* through = ScreenOf(m_rules.SettlingScreen());
    if (through == nullptr) {
        through = Remembered();
    }
    if (through == nullptr && !m_screens.Made().empty()) {
        through = m_screens.Made().front();
    }
    m_events.RoundTrip(through != nullptr ? through->windowHandle() : nullptr, [this, token] {
        if (!m_screens.Ending()) {
            m_rules.Answered(token);
        }
    });
}

void ScreenActivation::Settled(Activation::Window window) {
    ScreenWindow* screen = ScreenOf(window);
    // The screen just settled lies on top: a surface that keeps nothing under it is lost.
    if (screen != nullptr && !m_screens.Ending()) {
        m_sparing.OnTop(*screen);
    }
}

void ScreenActivation::RunHandler(Activation::Window window) {
    ScreenWindow* screen = ScreenOf(window);
    if (screen == nullptr || m_screens.Ending()) {
        return;
    }
    Settled(window);
    if (!screen->IsExposed() || !AtItsSize(*screen)) {
        m_awaitingExposure = screen;
        return;
    }
    RunNow(*screen);
}

void ScreenActivation::RaiseBox() {
    if (m_openBox != nullptr) {
        m_openBox->raise();
        m_openBox->activateWindow();
    }
}

bool ScreenActivation::AtItsSize(const ScreenWindow& screen) const {
    if (!screen.OpensMaximised() || !screen.isMaximized() || screen.screen() == nullptr) {
        return true;
    }
    if (!m_events.Maximises()) {
        // Only a fit that the window system has not answered yet is waited for.
        const auto fit = m_fits.find(&screen);
        return fit == m_fits.end() || !fit->second.pending;
    }
    return !m_events.HasWindowManager() ||
           screen.frameGeometry().width() >= screen.screen()->availableGeometry().width();
}

void ScreenActivation::Fit(ScreenWindow& screen) {
    const auto fit = m_fits.find(&screen);
    if (fit == m_fits.end() || !fit->second.pending || screen.windowHandle() == nullptr ||
        screen.screen() == nullptr) {
        return;
    }
    // The frame is known once the manager has put the window in it, at the latest when the
    // window is exposed: the window asked for the whole work area, which the frame then
    // exceeds. Through the native window: the widget's own idea of its frame may still be none.
    QWindow& window = *screen.windowHandle();
    const QRect inside = screen.screen()->availableGeometry() - window.frameMargins();
    if (window.geometry() == inside && screen.size() == inside.size()) {
        fit->second.pending = false;  // it has the size asked for
        return;
    }
    if (!fit->second.asked) {
        fit->second.asked = true;
        window.setGeometry(inside);
        return;
    }
    // The manager answered with a place or size of its own (one that tiles, keeps windows inside
    // limits of its own, or refuses): that is the size the screen has, nothing more is waited for.
    if (window.geometry() != inside && screen.size() == window.geometry().size()) {
        fit->second.pending = false;
    }
}

void ScreenActivation::RunNow(ScreenWindow& screen) {
    m_awaitingExposure = nullptr;
    m_sparing.BeforeActivation(screen);
    screen.Form_Activate();
    m_sparing.AfterActivation(screen);
}

}  // namespace vortena
