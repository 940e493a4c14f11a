#include "screendirector.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "screenwindow.h"
#include "surfacewidget.h"

namespace vortena {

namespace {

// Follows a window's place on screen while it is open.
class PlaceWatcher : public QObject {
  public:
    PlaceWatcher(QWidget* window, std::function<void()> moved)
        : QObject(window), m_moved(std::move(moved)) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::WindowActivate:
                ShowFocusCue(static_cast<QWidget*>(parent()));
                m_moved();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                m_moved();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_moved;
};

// Calls back at the first event of one type that reaches the window, before the window handles
// it: its native window created (before it is shown), its closing through the manager.
class FirstEventWatcher : public QObject {
  public:
    FirstEventWatcher(QWidget* window, QEvent::Type type, std::function<void()> then)
        : QObject(window), m_type(type), m_then(std::move(then)) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == m_type && m_then) {
            auto then = std::move(m_then);
            m_then = nullptr;
            then();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QEvent::Type m_type;
    std::function<void()> m_then;
};

// A minimised window comes back in the state it had (maximised or normal).
void Restore(QWidget& window) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
}

// Where a box over the drawing screen opens, from the window's inside: in its lower left, below
// the buttons. The drawing keeps right of the middle (its centre at 0.55 of the width, the
// preset figure's first meridian and reference segments right of a third of it), so the box
// leaves both in sight instead of standing in the middle of them as a centred box would.
QPoint AsideOfTheDrawing(const QRect& window) {
    return {window.left() + window.width() / 20, window.top() + window.height() * 3 / 5};
}

}  // namespace

// The rules' effects, carried out by the screens.
class ScreenDirector::Rules : public Activation::Effects {
  public:
    explicit Rules(ScreenDirector& screens) : m_screens(screens) {}
    void AskRoundTrip(unsigned token) override { m_screens.AskRoundTrip(token); }
    void Settled(Activation::Window screen) override {
        m_screens.Settled(m_screens.ScreenOf(screen));
    }
    void RunHandler(Activation::Window screen) override {
        m_screens.RunHandler(m_screens.ScreenOf(screen));
    }
    void RaiseBox() override {
        if (m_screens.m_openBox != nullptr) {
            m_screens.m_openBox->raise();
            m_screens.m_openBox->activateWindow();
        }
    }

  private:
    ScreenDirector& m_screens;
};

// Sees the user's clicks and keys before any window of the program does.
class ScreenDirector::InputGate : public QObject {
  public:
    explicit InputGate(ScreenDirector& screens) : m_screens(screens) {
        qApp->installEventFilter(this);
    }
    ~InputGate() override { qApp->removeEventFilter(this); }
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return m_screens.HoldInput(watched, event) || QObject::eventFilter(watched, event);
    }

  private:
    ScreenDirector& m_screens;
};

namespace {

bool IsUserInput(const QEvent* event) {
    switch (event->type()) {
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
bool StartsInput(const QEvent* event) {
    return event->type() == QEvent::MouseButtonPress ||
           event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::KeyPress;
}

// The click as the control takes it: in its own coordinates. The control lies in the window.
std::unique_ptr<QMouseEvent> ForControl(const QMouseEvent& click, QWidget& window,
                                        QWidget& control) {
    const QPointF local = &control == &window ? click.position()
                                              : QPointF(control.mapFrom(&window, click.position()));
    auto mapped = std::make_unique<QMouseEvent>(
        click.type(), local, click.scenePosition(), click.globalPosition(), click.button(),
        click.buttons(), click.modifiers(), click.pointingDevice());
    mapped->setTimestamp(click.timestamp());
    return mapped;
}

// Whether the control can still take a click: it is the window or lies in it, and is shown.
bool StillThere(QWidget* control, QWidget& window) {
    return control != nullptr && (control == &window || window.isAncestorOf(control)) &&
           control->isVisible();
}

}  // namespace

ScreenDirector::ScreenDirector(std::unique_ptr<WindowEvents> events)
    : m_order(events ? std::move(events) : std::make_unique<WindowSystemOrder>()),
      m_effects(std::make_unique<Rules>(*this)),
      m_rules(std::make_unique<Activation>(*m_effects)),
      m_gate(std::make_unique<InputGate>(*this)) {}

ScreenDirector::~ScreenDirector() {
    // Drawing surfaces belong to the screens; forget them before the screens go.
    m_surfaces.clear();
}

// Each screen is created the first time it is asked for, and the ones whose values it reads
// before it: the drawing screen is handed the calibration factor and the parameters.
template <typename Form>
Form& ScreenDirector::Create(std::unique_ptr<Form>& slot) {
    if (!slot) {
        slot = std::make_unique<Form>(*this);
    }
    return *slot;
}

Form1& ScreenDirector::form1() {
    return Create(m_form1);
}

Form2& ScreenDirector::form2() {
    return Create(m_form2);
}

Form3& ScreenDirector::form3() {
    return Create(m_form3);
}

Form4& ScreenDirector::form4() {
    if (!m_form4) {
        const Form2Values& calibration = form2().values;
        Form3Values& parameters = form3().values;
        m_form4 = std::make_unique<Form4>(*this, calibration, parameters);
    }
    return *m_form4;
}

void ScreenDirector::Show(ScreenName screen) {
    switch (screen) {
        case ScreenName::Form1:
            Show(form1());
            return;
        case ScreenName::Form2:
            Show(form2());
            return;
        case ScreenName::Form3:
            Show(form3());
            return;
        case ScreenName::Form4:
            Show(form4());
            return;
    }
}

void ScreenDirector::Show(ScreenWindow& screen) {
    if (m_ending) {
        return;
    }
    // A window that has the focus already reports no activation when it is activated again.
    const bool focused = QGuiApplication::focusWindow() == screen.windowHandle();
    if (!screen.isVisible()) {
        // showMaximized, not show() then a state change: that paints and activates at the old
        // size first.
        if (screen.OpensMaximised()) {
            screen.showMaximized();
        } else {
            screen.show();
        }
    } else if (screen.isMinimized()) {
        Restore(screen);
    }
    screen.raise();
    screen.activateWindow();
    m_rules->Shown(&screen, m_order->HasWindowManager() && !focused);
}

ScreenWindow* ScreenDirector::RememberedScreen() const {
    return ScreenOf(m_rules->Remembered());
}

bool ScreenDirector::Settling() const {
    return m_rules->state() == Activation::State::Settling ||
           m_rules->state() == Activation::State::Moving || m_awaitingExposure != nullptr;
}

ScreenWindow* ScreenDirector::ScreenOf(Activation::Window window) const {
    for (ScreenWindow* screen :
         {static_cast<ScreenWindow*>(m_form1.get()), static_cast<ScreenWindow*>(m_form2.get()),
          static_cast<ScreenWindow*>(m_form3.get()), static_cast<ScreenWindow*>(m_form4.get())}) {
        if (screen != nullptr && screen == window) {
            return screen;
        }
    }
    return nullptr;
}

void ScreenDirector::AskRoundTrip(unsigned token) {
    // Any window of the program carries the marker.
    ScreenWindow* through = ScreenOf(m_rules->SettlingScreen());
    if (through == nullptr) {
        through = RememberedScreen();
    }
    if (through == nullptr) {
        through = &form1();
    }
    m_order->RoundTrip(through->windowHandle(), [this, token] {
        if (!m_ending) {
            m_rules->Answered(token);
        }
    });
}

void ScreenDirector::OnWindowActivated(ScreenWindow* screen) {
    if (m_ending) {
        return;
    }
    m_rules->Reported(screen);
}

void ScreenDirector::Settled(ScreenWindow* screen) {
    // The screen just settled lies on top: a surface that keeps nothing under it is lost.
    if (!m_ending && screen != nullptr && screen->isVisible() && !screen->isMinimized()) {
        for (SurfaceWidget* surface : m_surfaces) {
            if (surface->window() != screen) {
                surface->ReleaseIfCoveredBy(screen->frameGeometry());
            }
        }
    }
}

void ScreenDirector::RunHandler(ScreenWindow* screen) {
    if (screen == nullptr || m_ending) {
        return;
    }
    Settled(screen);
    // Only a handler needs the window on screen at its final size: mapped, and maximised where
    // it opens so under a manager that maximises (one may map a window first and maximise it
    // after). The user's input on it does not wait for that.
    if (!screen->IsExposed() || !AtItsSize(*screen)) {
        m_awaitingExposure = screen;
        return;
    }
    RunNow(screen);
}

bool ScreenDirector::AtItsSize(const ScreenWindow& screen) const {
    if (!screen.OpensMaximised() || !screen.isMaximized() || !m_order->HasWindowManager() ||
        screen.screen() == nullptr) {
        return true;
    }
    return screen.frameGeometry().width() >= screen.screen()->availableGeometry().width();
}

void ScreenDirector::RunNow(ScreenWindow* screen) {
    m_awaitingExposure = nullptr;
    // The manager takes the closed box's frame away on its own time: its place is spared until
    // the program draws again or the user acts.
    if (!m_boxArea.isEmpty()) {
        ForgetBoxArea();
    }
    // Any other window's raising is over: the user moved on.
    m_raising = screen;
    m_raiseLanding = false;
    screen->Form_Activate();
    if (m_raising == screen) {
        Raising(screen);  // whether it stands above the others by now
    }
}

bool ScreenDirector::Raising(const QWidget* window) {
    if (window == nullptr || window != m_raising) {
        return false;
    }
    if (!m_raiseLanding && m_order->IsAbove(m_raising->windowHandle(), OtherWindows(m_raising))) {
        // Above the others: the exposures of getting there were sent before the answer to a
        // round trip asked now.
        m_raiseLanding = true;
        const unsigned serial = ++m_raiseSerial;
        m_order->RoundTrip(m_raising->windowHandle(), [this, serial] {
            if (serial == m_raiseSerial) {
                EndRaising();
            }
        });
    }
    return true;
}

bool ScreenDirector::HoldInput(QObject* receiver, QEvent* event) {
    if (m_ending || event == m_delivering || !IsUserInput(event) || !receiver->isWindowType()) {
        return false;
    }
    ScreenWindow* screen = nullptr;
    for (ScreenWindow* candidate :
         {static_cast<ScreenWindow*>(m_form1.get()), static_cast<ScreenWindow*>(m_form2.get()),
          static_cast<ScreenWindow*>(m_form3.get()), static_cast<ScreenWindow*>(m_form4.get())}) {
        if (candidate != nullptr && candidate->windowHandle() == receiver) {
            screen = candidate;
        }
    }
    if (screen == nullptr) {
        return false;
    }
    // Whatever is kept already, this comes after it. A box that has just been answered still
    // has the handler that opened it to finish: what comes now waits for that.
    if (!m_held.empty() || (m_openBox != nullptr && !m_openBox->isVisible())) {
        Hold(*screen, *event);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_pressedFor == screen) {
        // The release of a click whose press was held and has been delivered since: to the
        // control that took the press, as Qt gives a release to the widget that got its press.
        QPointer<QWidget> target = m_pressedControl;
        m_pressedFor = nullptr;
        m_pressedControl = nullptr;
        if (StillThere(target, *screen)) {
            Send(target,
                 ForControl(*static_cast<const QMouseEvent*>(event), *screen, *target).get());
            return true;
        }
        return false;
    }
    if (!StartsInput(event)) {
        return false;
    }
    if (!ActivationDue(*screen)) {
        m_pressedFor = nullptr;  // a new click: an earlier release that never came is not awaited
        m_pressedControl = nullptr;
        UserActs();
        return false;
    }
    // The screen's activation runs first, outside the event's delivery (a box it opens would
    // nest in it), then the input is delivered as it came.
    Hold(*screen, *event);
    return true;
}

bool ScreenDirector::ActivationDue(ScreenWindow& screen) const {
    return m_rules->InputWaits(&screen) || m_awaitingExposure == &screen;
}

void ScreenDirector::RunDueActivation(ScreenWindow& screen) {
    m_rules->Input(&screen);
    if (m_awaitingExposure == &screen) {
        RunNow(&screen);
    }
}

void ScreenDirector::UserActs() {
    // The user acts on what is on screen now: whatever was being brought forward has arrived.
    EndRaising();
    if (!m_boxArea.isEmpty() && m_openBox == nullptr) {
        ForgetBoxArea();
    }
}

void ScreenDirector::Hold(ScreenWindow& screen, const QEvent& event) {
    Held held;
    held.screen = &screen;
    held.boxes = m_boxesOpened;
    held.event.reset(event.clone());
    if (StartsInput(&event) && event.type() != QEvent::KeyPress) {
        const auto& press = static_cast<const QMouseEvent&>(event);
        held.control = screen.childAt(press.position().toPoint());
        if (held.control == nullptr) {
            held.control = &screen;
        }
    }
    m_held.push_back(std::move(held));
    PostReplay();
}

void ScreenDirector::PostReplay() {
    if (!m_replayPosted && !m_held.empty()) {
        m_replayPosted = true;
        QTimer::singleShot(0, m_gate.get(), [this] { Replay(); });
    }
}

void ScreenDirector::Replay() {
    m_replayPosted = false;
    // A box runs a loop of its own inside the handler that opened it: what is kept waits until
    // that handler has gone on (ShowMessage asks again), and input that comes meanwhile joins the
    // queue that a pass under it is taking.
    if (m_replaying || m_openBox != nullptr) {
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

void ScreenDirector::Deliver(Held& held) {
    ScreenWindow* screen = held.screen;
    const auto there = [this, screen] {
        return !m_ending && screen != nullptr && screen->isVisible() && !screen->isMinimized() &&
               screen->windowHandle() != nullptr && m_openBox == nullptr;
    };
    const auto* mouse = dynamic_cast<const QMouseEvent*>(held.event.get());
    if (!StartsInput(held.event.get())) {
        if (!there()) {
            return;
        }
        if (mouse == nullptr) {
            Send(screen->windowHandle(), held.event.get());  // to the window's focus
            return;
        }
        if (m_pressedFor != screen) {
            // Its press went to the window as it came: the window routes it as it did the press.
            Send(screen->windowHandle(), held.event.get());
            return;
        }
        QPointer<QWidget> target = m_pressedControl;
        m_pressedFor = nullptr;
        m_pressedControl = nullptr;
        if (StillThere(target, *screen)) {
            Send(target, ForControl(*mouse, *screen, *target).get());
        }
        return;
    }
    // Its release, when it comes, goes where this goes, or nowhere if this is dropped.
    m_pressedFor = mouse != nullptr ? screen : nullptr;
    m_pressedControl = nullptr;
    // A box that opened since the input came stood in front of it: Qt would have refused it.
    if (!there() || held.boxes != m_boxesOpened) {
        return;
    }
    UserActs();
    if (ActivationDue(*screen)) {
        const unsigned before = m_boxesOpened;
        RunDueActivation(*screen);
        // The rest of this click or key is still delivered, whatever box the activation
        // opened; anything else held before that box stood behind it.
        for (Held& later : m_held) {
            if (later.screen == screen && later.boxes == before) {
                later.boxes = m_boxesOpened;
                if (later.event->type() == QEvent::MouseButtonRelease ||
                    later.event->type() == QEvent::KeyRelease) {
                    break;
                }
            }
        }
        if (!there()) {
            return;
        }
    }
    if (mouse == nullptr) {
        Send(screen->windowHandle(), held.event.get());
        return;
    }
    if (!StillThere(held.control, *screen)) {
        return;
    }
    m_pressedControl = held.control;
    Send(held.control, ForControl(*mouse, *screen, *held.control).get());
}

void ScreenDirector::Send(QObject* receiver, QEvent* event) {
    const QEvent* outer = m_delivering;
    m_delivering = event;
    QCoreApplication::sendEvent(receiver, event);
    m_delivering = outer;
}

std::vector<QWindow*> ScreenDirector::OtherWindows(const ScreenWindow* screen) const {
    std::vector<QWindow*> others;
    for (const ScreenWindow* other : {static_cast<const ScreenWindow*>(m_form1.get()),
                                      static_cast<const ScreenWindow*>(m_form2.get()),
                                      static_cast<const ScreenWindow*>(m_form3.get()),
                                      static_cast<const ScreenWindow*>(m_form4.get())}) {
        if (other != nullptr && other != screen && other->isVisible() && !other->isMinimized()) {
            others.push_back(other->windowHandle());
        }
    }
    return others;
}

void ScreenDirector::OnExposed(ScreenWindow* screen) {
    if (screen != m_awaitingExposure || !screen->IsExposed() || !AtItsSize(*screen)) {
        return;
    }
    // Outside the expose's own delivery, so that a box the handler opens does not nest in it.
    QTimer::singleShot(0, screen, [this, screen] {
        if (m_awaitingExposure == screen) {
            RunNow(screen);
        }
    });
}

void ScreenDirector::OnHidden(ScreenWindow* screen) {
    if (m_awaitingExposure == screen) {
        m_awaitingExposure = nullptr;
    }
    if (m_raising == screen) {
        EndRaising();
    }
    m_rules->Hidden(screen);
}

void ScreenDirector::RegisterSurface(SurfaceWidget* surface) {
    m_surfaces.push_back(surface);
    surface->SetRaisingCheck([this, surface] { return Raising(surface->window()); });
}

void ScreenDirector::SpareBoxArea(const QRect& boxFrame) {
    m_boxArea |= boxFrame;
    for (SurfaceWidget* surface : m_surfaces) {
        surface->Spare(m_boxArea);
    }
}

void ScreenDirector::ForgetBoxArea() {
    m_boxArea = QRegion();
    for (SurfaceWidget* surface : m_surfaces) {
        surface->Spare(m_boxArea);
    }
}

void ScreenDirector::ShowMessage(const std::string& text) {
    ShowMessage(QString::fromStdString(text));
}

void ScreenDirector::ShowMessage(const QString& text) {
    if (m_ending) {
        return;
    }
    for (SurfaceWidget* surface : m_surfaces) {
        surface->Flush();
    }
    ScreenWindow* parent = RememberedScreen();
    // No parent widget: a window of its own rather than a dialog of its screen, since a window
    // manager minimises a dialog together with its parent, which would leave the program blocked
    // with no box in sight. No minimise or maximise button where the manager honours the hints;
    // the close button answers "OK".
    QMessageBox box;
    box.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    box.setWindowTitle(QStringLiteral("Vortena"));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    // A button of the box's own, not the standard one, which the style gives an icon.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // Wide enough for the window manager to show the caption whole beside its buttons; the text
    // itself sizes the box beyond that.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int captionRoom = box.fontMetrics().horizontalAdvance(box.windowTitle()) * 2 + 120;
        grid->addItem(new QSpacerItem(captionRoom, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    new PlaceWatcher(&box, [this, &box] { SpareBoxArea(box.frameGeometry()); });
    // The window's kind is told once Qt has created it, before it is mapped. Not through winId():
    // a widget asked for its id becomes native, and Qt then gives every other widget of its
    // parent a native window of its own, which takes the exposures of its part away from the
    // screen's window (what a surface that keeps nothing learns the uncovered part from).
    new FirstEventWatcher(&box, QEvent::WinIdChange,
                          [this, &box] { m_order->FrameAsMessage(box.windowHandle()); });
    if (parent != nullptr && parent == m_form4.get()) {
        box.move(AsideOfTheDrawing(parent->geometry()));
    }
    // A screen minimised while the box was open comes back, so that the handler the box paused
    // goes on drawing where it is seen. It is asked for while the user's click or key on the box
    // is the newest input: mutter refuses an activation whose time is older than the box's own
    // (the screen would stay minimised), and it then hands the focus from the box straight to
    // the screen rather than to the one below.
    bool restoring = false;
    const auto bringParentBack = [parent, &restoring] {
        if (parent != nullptr && parent->isMinimized()) {
            restoring = true;
            Restore(*parent);
        }
    };
    QObject::connect(&box, &QMessageBox::buttonClicked, &box, bringParentBack);
    new FirstEventWatcher(&box, QEvent::Close, bringParentBack);
    m_openBox = &box;
    m_rules->BoxOpened();
    ++m_boxesOpened;
    box.exec();
    m_openBox = nullptr;
    PostReplay();
    SpareBoxArea(box.frameGeometry());
    if (parent == nullptr || m_ending) {
        ForgetBoxArea();
        m_rules->BoxClosed(nullptr, false);
        return;
    }
    if (parent->isMinimized()) {
        restoring = true;
        Restore(*parent);
    } else if (restoring) {
        // openbox takes a restore asked while the box is open for one of the box, and leaves the
        // screen minimised; asked again once the box is gone, it restores it. A screen already
        // restored is mapped, and the request changes nothing.
        m_order->MapAgain(parent->windowHandle());
    }
    // Offscreen and bare X leave no window active after the box; give the activation back. The
    // parent is the remembered screen, so this runs no handler.
    const bool focused = QGuiApplication::focusWindow() == parent->windowHandle();
    if (restoring) {
        // Asked now, after the box is gone, and stamped now: mutter focuses the box once more
        // while it restores the screen, and refuses an activation older than that.
        m_order->ActivateNow(parent->windowHandle());
    } else {
        parent->activateWindow();
    }
    m_rules->BoxClosed(parent, m_order->HasWindowManager() && !focused, restoring);
}

void ScreenDirector::End() {
    if (m_ending) {
        return;
    }
    m_ending = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
    }
    QCoreApplication::exit(0);
}

}  // namespace vortena
