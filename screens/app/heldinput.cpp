#include "heldinput.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include "screenactivation.h"
#include "screenset.h"
#include "screenwindow.h"
#include "sparing.h"

namespace vortena {

namespace {

bool IsUserInput(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
    }
}

// The input that starts a click or a key: what an activation that is due runs before.
bool StartsInput(const QEvent& event) {
    return event.type() == QEvent::MouseButtonPress || event.type() == QEvent::KeyPress;
}

// The rest of a click, which goes where its press went: the double click that the window system
// makes of a second press, and the release.
bool FollowsPress(const QEvent& event) {
    return event.type() == QEvent::MouseButtonDblClick ||
           event.type() == QEvent::MouseButtonRelease;
}

// Whether the control can still take a click: it is the window or lies in it, and is shown.
bool StillThere(const QWidget* control, const QWidget& window) {
    return control != nullptr && (control == &window || window.isAncestorOf(control)) &&
           control->isVisible();
}

// The click as the control takes it: in its own coordinates. The control lies in the window.
std::unique_ptr<QMouseEvent> ForControl(const QMouseEvent& click, const QWidget& window,
                                        const QWidget& control) {
    const QPointF local =
        &control == &window ? click.position() : control.mapFrom(&window, click.position());
    auto mapped = std::make_unique<QMouseEvent>(
        click.type(), local, click.scenePosition(), click.globalPosition(), click.button(),
        click.buttons(), click.modifiers(), click.pointingDevice());
    mapped->setTimestamp(click.timestamp());
    return mapped;
}

}  // namespace

HeldInput::HeldInput(const ScreenSet& screens, ScreenActivation& activation, Sparing& sparing)
    : m_screens(screens), m_activation(activation), m_sparing(sparing) {
    qApp->installEventFilter(this);
}

HeldInput::~HeldInput() {
    qApp->removeEventFilter(this);
}

void HeldInput::Resume() {
    if (!m_replayPosted && !m_held.empty()) {
        m_replayPosted = true;
        QTimer::singleShot(0, this, [this] { Replay(); });
    }
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event) {
    return Keep(watched, *event) || QObject::eventFilter(watched, event);
}

ScreenWindow* HeldInput::ScreenOf(const QObject* window) const {
    for (ScreenWindow* screen : m_screens.Made()) {
        if (screen->windowHandle() == window) {
            return screen;
        }
    }
    return nullptr;
}

bool HeldInput::Keep(QObject* window, QEvent& event) {
    if (m_screens.Ending() || &event == m_delivering || !IsUserInput(event) ||
        !window->isWindowType()) {
        return false;
    }
    ScreenWindow* screen = ScreenOf(window);
    if (screen == nullptr) {
        return false;
    }
    // Whatever is kept already, this comes after it. A box that has just been answered still
    // has the handler that opened it to finish: what comes now waits for that.
    const QMessageBox* box = m_activation.OpenBox();
    if (!m_held.empty() || (box != nullptr && !box->isVisible())) {
        Hold(*screen, event);
        return true;
    }
    if (FollowsPress(event) && m_pressedFor == screen) {
        const QPointer<QWidget> target = m_pressedControl;
        if (event.type() == QEvent::MouseButtonRelease) {
            m_pressedFor = nullptr;
            m_pressedControl = nullptr;
        }
        if (!StillThere(target, *screen)) {
            return false;
        }
        Send(target, ForControl(static_cast<const QMouseEvent&>(event), *screen, *target).get());
        return true;
    }
    if (!StartsInput(event)) {
        return false;
    }
    if (!m_activation.InputWaits(*screen)) {
        m_pressedFor = nullptr;  // a new click: an earlier release that never came is not awaited
        m_pressedControl = nullptr;
        m_sparing.UserActs(box != nullptr);
        return false;
    }
    Hold(*screen, event);
    return true;
}

void HeldInput::Hold(ScreenWindow& screen, const QEvent& event) {
    Held held;
    held.screen = &screen;
    held.boxes = m_activation.BoxesOpened();
    held.event.reset(event.clone());
    if (event.type() == QEvent::MouseButtonPress) {
        held.control = screen.childAt(static_cast<const QMouseEvent&>(event).position().toPoint());
        if (held.control == nullptr) {
            held.control = &screen;
        }
    }
    m_held.push_back(std::move(held));
    Resume();
}

void HeldInput::Replay() {
    m_replayPosted = false;
    // A box runs a loop of its own inside the handler that opened it: what is kept waits until
    // that handler has gone on (Resume), and input that comes meanwhile joins the queue that a
    // pass under it is taking.
    if (m_replaying || m_activation.OpenBox() != nullptr) {
        return;
    }
    m_replaying = true;
    while (!m_held.empty()) {
        Held held = std::move(m_held.front());
        m_held.pop_front();
        Deliver(held);
    }
    m_replaying = false;
}

bool HeldInput::Takes(const ScreenWindow* screen) const {
    return !m_screens.Ending() && screen != nullptr && screen->isVisible() &&
           !screen->isMinimized() && screen->windowHandle() != nullptr &&
           m_activation.OpenBox() == nullptr;
}

void HeldInput::Deliver(Held& held) {
    ScreenWindow* screen = held.screen;
    const auto* mouse = dynamic_cast<const QMouseEvent*>(held.event.get());
    if (held.event->type() == QEvent::KeyRelease) {
        if (Takes(screen)) {
            Send(screen->windowHandle(), held.event.get());  // to the window's focus
        }
        return;
    }
    if (FollowsPress(*held.event)) {
        if (!Takes(screen)) {
            return;
        }
        if (m_pressedFor != screen) {
            // Its press went to the window as it came: the window routes it as it did the press.
            Send(screen->windowHandle(), held.event.get());
            return;
        }
        const QPointer<QWidget> target = m_pressedControl;
        if (held.event->type() == QEvent::MouseButtonRelease) {
            m_pressedFor = nullptr;
            m_pressedControl = nullptr;
        }
        if (StillThere(target, *screen)) {
            Send(target, ForControl(*mouse, *screen, *target).get());
        }
        return;
    }
    // The rest of the click, when it comes, goes where this goes, or nowhere if this is dropped.
    m_pressedFor = mouse != nullptr ? screen : nullptr;
    m_pressedControl = nullptr;
    if (!Takes(screen) || held.boxes != m_activation.BoxesOpened()) {
        return;
    }
    m_sparing.UserActs(false);
    if (m_activation.InputWaits(*screen)) {
        const unsigned before = m_activation.BoxesOpened();
        m_activation.RunForInput(*screen);
        // A box that its own screen's activation opened (the pause) leaves it taken; one that
        // another screen's activation opened on the way stood in front of it before its own
        // could run.
        if (!Takes(screen) ||
            (m_activation.BoxesOpened() != before && m_activation.InputWaits(*screen))) {
            return;
        }
    }
    if (mouse == nullptr) {
        Send(screen->windowHandle(), held.event.get());  // to the window's focus
        return;
    }
    if (!StillThere(held.control, *screen)) {
        return;
    }
    m_pressedControl = held.control;
    Send(held.control, ForControl(*mouse, *screen, *held.control).get());
}

void HeldInput::Send(QObject* receiver, QEvent* event) {
    const QEvent* outer = m_delivering;
    m_delivering = event;
    QCoreApplication::sendEvent(receiver, event);
    m_delivering = outer;
}

}  // namespace vortena
