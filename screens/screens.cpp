#include "screens.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "screen.h"
#include "surfacewidget.h"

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

Screens::Screens(std::unique_ptr<WindowEvents> events)
    : m_order(events ? std::move(events) : std::make_unique<WindowSystemOrder>()) {
    m_order->OnStackingChange([this] {
        if (m_settling.screen != nullptr && m_settling.wait == Wait::Stacking) {
            AskRoundTrip();
        }
    });
}

Screens::~Screens() {
    // Drawing surfaces belong to the screens; forget them before the screens go.
    m_surfaces.clear();
}

// Each screen is created the first time it is asked for, and the ones whose values it reads
// before it: the drawing screen is handed the calibration factor and the parameters.
template <typename Form>
Form& Screens::Create(std::unique_ptr<Form>& slot) {
    if (!slot) {
        slot = std::make_unique<Form>(*this);
    }
    return *slot;
}

Form1& Screens::form1() {
    return Create(m_form1);
}

Form2& Screens::form2() {
    return Create(m_form2);
}

Form3& Screens::form3() {
    return Create(m_form3);
}

Form4& Screens::form4() {
    if (!m_form4) {
        const Form2Values& calibration = form2().values;
        Form3Values& parameters = form3().values;
        m_form4 = std::make_unique<Form4>(*this, calibration, parameters);
    }
    return *m_form4;
}

void Screens::Show(ScreenName screen) {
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

void Screens::Show(Screen& screen) {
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
    // The screen active already does not become active: its handler does not run again, unless
    // its activation is still settling.
    const bool becomesActive =
        &screen != m_remembered || (m_settling.screen == &screen && m_settling.runsHandler);
    m_remembered = &screen;
    StartSettling(&screen, becomesActive, m_order->HasWindowManager() && !focused);
}

void Screens::StartSettling(Screen* screen, bool runsHandler, bool expectActivation) {
    m_settling = SettleState{screen, Wait::Activation, runsHandler, ++m_nextSerial};
    if (!expectActivation) {
        AskRoundTrip();
    }
}

void Screens::AskRoundTrip() {
    m_settling.wait = Wait::RoundTrip;
    const unsigned serial = m_settling.serial;
    m_order->RoundTrip(m_settling.screen->windowHandle(), [this, serial] { Advance(serial); });
}

void Screens::OnWindowActivated(Screen* screen) {
    if (m_ending) {
        return;
    }
    if (m_openBox) {
        // Qt hands the focus of a window that the box blocks to the box; it must also be seen.
        m_openBox->raise();
        m_openBox->activateWindow();
        return;
    }
    if (m_settling.screen != nullptr) {
        if (m_settling.wait == Wait::Activation) {
            if (screen == m_settling.screen) {
                AskRoundTrip();
            }
            // Any other report was sent before the screen being settled got the focus.
            return;
        }
        if (screen == m_settling.screen) {
            return;
        }
        // The screen being settled had the focus already, so this is a later change: the user
        // moved on before its handler ran, and the screen now chosen is the one that runs.
        m_settling = SettleState{};
    }
    if (screen == m_remembered) {
        return;  // back from another application or from a message box
    }
    m_remembered = screen;
    StartSettling(screen, true, false);
}

void Screens::Advance(unsigned serial) {
    if (serial != m_settling.serial || m_settling.screen == nullptr ||
        m_settling.wait != Wait::RoundTrip) {
        return;  // replaced by a later settling
    }
    // A window manager may restack after it has given the focus: the exposures of bringing the
    // window forward are known to have arrived only once it stands above the program's other
    // windows (only a handler draws, so only it needs to wait).
    if (m_settling.runsHandler && m_order->HasWindowManager() &&
        !m_order->IsAbove(m_settling.screen->windowHandle(), OtherWindows(m_settling.screen))) {
        m_settling.wait = Wait::Stacking;
        return;
    }
    // Only a handler needs the window on screen at its final size.
    if (m_settling.runsHandler && !m_settling.screen->IsExposed()) {
        m_settling.wait = Wait::Exposure;
        return;
    }
    Finish();
}

std::vector<QWindow*> Screens::OtherWindows(const Screen* screen) const {
    std::vector<QWindow*> others;
    for (const Screen* other :
         {static_cast<const Screen*>(m_form1.get()), static_cast<const Screen*>(m_form2.get()),
          static_cast<const Screen*>(m_form3.get()), static_cast<const Screen*>(m_form4.get())}) {
        if (other != nullptr && other != screen && other->isVisible() && !other->isMinimized()) {
            others.push_back(other->windowHandle());
        }
    }
    return others;
}

void Screens::OnExposed(Screen* screen) {
    if (screen != m_settling.screen || m_settling.wait != Wait::Exposure) {
        return;
    }
    // Outside the expose's own delivery, so that a box the handler opens does not nest in it.
    m_settling.wait = Wait::RoundTrip;
    const unsigned serial = m_settling.serial;
    QTimer::singleShot(0, screen, [this, serial] { Advance(serial); });
}

void Screens::Finish() {
    const SettleState done = m_settling;
    m_settling = SettleState{};
    if (!m_boxArea.isEmpty()) {
        ForgetBoxArea();
    }
    // The screen just settled lies on top: a surface that keeps nothing under it is lost.
    if (!m_ending && done.screen->isVisible() && !done.screen->isMinimized()) {
        for (SurfaceWidget* surface : m_surfaces) {
            if (surface->window() != done.screen) {
                surface->ReleaseIfCoveredBy(done.screen->frameGeometry());
            }
        }
    }
    if (done.runsHandler && !m_ending && done.screen == m_remembered) {
        done.screen->Form_Activate();
    }
}

void Screens::OnHidden(Screen* screen) {
    if (m_remembered == screen) {
        m_remembered = nullptr;
    }
    if (m_settling.screen == screen) {
        m_settling = SettleState{};
    }
}

void Screens::RegisterSurface(SurfaceWidget* surface) {
    m_surfaces.push_back(surface);
}

void Screens::SpareBoxArea(const QRect& boxFrame) {
    m_boxArea |= boxFrame;
    for (SurfaceWidget* surface : m_surfaces) {
        surface->Spare(m_boxArea);
    }
}

void Screens::ForgetBoxArea() {
    m_boxArea = QRegion();
    for (SurfaceWidget* surface : m_surfaces) {
        surface->Spare(m_boxArea);
    }
}

void Screens::ShowMessage(const std::string& text) {
    ShowMessage(QString::fromStdString(text));
}

void Screens::ShowMessage(const QString& text) {
    if (m_ending) {
        return;
    }
    for (SurfaceWidget* surface : m_surfaces) {
        surface->Flush();
    }
    Screen* parent = m_remembered;
    QMessageBox box(parent);
    // A window of its own rather than a dialog of its parent: a window manager minimises a dialog
    // together with its parent, which would leave the program blocked with no box in sight. No
    // minimise or maximise button; the close button answers "OK".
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
    box.winId();
    m_order->OfferNoMinimise(box.windowHandle());
    if (parent != nullptr && parent == m_form4.get()) {
        box.move(AsideOfTheDrawing(parent->geometry()));
    }
    m_openBox = &box;
    box.exec();
    m_openBox = nullptr;
    SpareBoxArea(box.frameGeometry());
    if (parent == nullptr || m_ending) {
        ForgetBoxArea();
        return;
    }
    // Offscreen and bare X leave no window active after the box; give the activation back. The
    // parent is the remembered screen, so this runs no handler.
    // A screen minimised while the box was open comes back: the handler that the box paused
    // goes on drawing in it.
    if (parent->isMinimized()) {
        Restore(*parent);
    }
    const bool focused = QGuiApplication::focusWindow() == parent->windowHandle();
    parent->activateWindow();
    StartSettling(parent, false, m_order->HasWindowManager() && !focused);
}

void Screens::End() {
    if (m_ending) {
        return;
    }
    m_ending = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
    }
    QCoreApplication::exit(0);
}
