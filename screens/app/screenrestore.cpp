/*
 * Restores a minimised screen in two steps around a message box: Answered, then BoxGone, with
 * m_restoring telling the second what the first found.
 */
#include "screenrestore.h"

#include <QGuiApplication>
#include <QWindow>

#include "screenwindow.h"
#include "windowsystemorder.h"

namespace vortena {

void Restore(QWidget& window) {
    // Only the minimised flag is cleared, so maximised plus minimised becomes maximised plus
    // active.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
}

void ScreenRestore::Answered() {
    if (m_screen != nullptr && m_screen->isMinimized()) {
        m_restoring = true;
        Restore(*m_screen);
    }
}

ScreenRestore::AfterBox ScreenRestore::BoxGone() {
    if (m_screen == nullptr) {
        return {false, false};
    }
    if (m_screen->isMinimized()) {
        m_restoring = true;
        Restore(*m_screen);
    } else if (m_restoring) {
        m_events.MapAgain(m_screen->windowHandle());
    }
    // Read before the activation below, which could change it; a window already focused reports no
    // new activation.
    const bool focused = QGuiApplication::focusWindow() == m_screen->windowHandle();
    if (m_restoring) {
        m_events.ActivateNow(m_screen->windowHandle());
    } else {
        m_screen->activateWindow();
    }
    return {m_restoring, focused};
}

}  // namespace vortena
