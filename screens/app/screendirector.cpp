#include "screendirector.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "heldinput.h"
#include "messagebox.h"
#include "screenactivation.h"
#include "screenrestore.h"
#include "sparing.h"
#include "surfacewidget.h"
#include "windowsystemorder.h"

namespace vortena {

ScreenDirector::ScreenDirector(std::unique_ptr<WindowEvents> events)
    : m_order(events ? std::move(events) : std::make_unique<WindowSystemOrder>()),
      m_sparing(std::make_unique<Sparing>(*this, *m_order)),
      m_activation(std::make_unique<ScreenActivation>(*this, *m_order, *m_sparing)),
      m_held(std::make_unique<HeldInput>(*this, *m_activation, *m_sparing)) {
    m_order->WatchPresses([this](QWindow* window) { BringBoxBack(window); });
}

// A press on a screen that the open box blocks brings the box back in front: the box may have
// been minimised on its own (the managers that offer it the button), and the program would
// otherwise look frozen, its screen taking no click and no box in sight.
void ScreenDirector::BringBoxBack(QWindow* pressed) {
    QMessageBox* box = m_activation->OpenBox();
    if (box == nullptr || m_ending || pressed == box->windowHandle()) {
        return;
    }
    // After the toolkit has dropped the press, outside the window system's delivery.
    QTimer::singleShot(0, box, [this, box] {
        if (m_activation->OpenBox() != box) {
            return;
        }
        if (box->isMinimized()) {
            Restore(*box);
        }
        m_order->MapAgain(box->windowHandle());
        box->raise();
        m_order->ActivateNow(box->windowHandle());
    });
}

ScreenDirector::~ScreenDirector() = default;

template <typename Form, typename... Values>
Form& ScreenDirector::Create(std::unique_ptr<Form>& slot, Values&... values) {
    if (!slot) {
        slot = std::make_unique<Form>(*this, values...);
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

// The drawing screen is handed the calibration factor and the parameters: the screens that hold
// them are made before it if they are not yet.
Form4& ScreenDirector::form4() {
    if (!m_form4) {
        const Form2Values& calibration = form2().values;
        Form3Values& parameters = form3().values;
        Create(m_form4, calibration, parameters);
    }
    return *m_form4;
}

std::vector<ScreenWindow*> ScreenDirector::Made() const {
    std::vector<ScreenWindow*> made;
    for (ScreenWindow* screen :
         {static_cast<ScreenWindow*>(m_form1.get()), static_cast<ScreenWindow*>(m_form2.get()),
          static_cast<ScreenWindow*>(m_form3.get()), static_cast<ScreenWindow*>(m_form4.get())}) {
        if (screen != nullptr) {
            made.push_back(screen);
        }
    }
    return made;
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
        m_order->FloatIfTiled(screen.windowHandle());
        // showMaximized, not show() then a state change: that paints and activates at the old
        // size first. Where nothing will maximise it, it asks for the work area itself, and
        // fits its frame into it once the frame is known (ScreenActivation).
        if (screen.OpensMaximised()) {
            m_activation->FillWorkArea(screen);
            screen.showMaximized();
        } else {
            screen.show();
        }
    } else if (screen.isMinimized()) {
        Restore(screen);
    }
    screen.raise();
    screen.activateWindow();
    m_activation->Shown(screen, m_order->HasWindowManager() && !focused);
}

void ScreenDirector::ShowMessage(const std::string& text) {
    ShowMessage(QString::fromStdString(text));
}

void ScreenDirector::ShowMessage(const QString& text) {
    if (m_ending) {
        return;
    }
    m_sparing->ShowWhatIsHeld();
    ScreenWindow* parent = RememberedScreen();
    MessageBox box(text, *m_order);
    box.WhenPlaced([this](const QRect& frame) { m_sparing->SpareBox(frame); });
    if (parent != nullptr && parent == m_form4.get()) {
        box.AsideOfTheDrawing(parent->geometry());
    }
    ScreenRestore restore(parent, *m_order);
    box.WhenAnswered([&restore] { restore.Answered(); });
    m_activation->BoxOpened(box.Box());
    box.Exec();
    m_activation->BoxAnswered();
    m_held->Resume();
    m_sparing->SpareBox(box.Box().frameGeometry());
    if (parent == nullptr || m_ending) {
        m_sparing->ForgetBox();
        m_activation->BoxClosed(nullptr, false, false);
        return;
    }
    const ScreenRestore::AfterBox after = restore.BoxGone();
    // The parent is the remembered screen: it settles and runs no handler.
    m_activation->BoxClosed(parent, m_order->HasWindowManager() && !after.hadFocus,
                            after.restoring);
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

void ScreenDirector::RegisterSurface(SurfaceWidget* surface) {
    m_sparing->Register(*surface);
}

void ScreenDirector::OnWindowActivated(ScreenWindow* screen) {
    m_activation->Reported(*screen);
}

void ScreenDirector::OnHidden(ScreenWindow* screen) {
    m_sparing->Hidden(*screen);
    m_activation->Hidden(*screen);
}

void ScreenDirector::OnExposed(ScreenWindow* screen) {
    m_activation->Exposed(*screen);
}

ScreenWindow* ScreenDirector::RememberedScreen() const {
    return m_activation->Remembered();
}

bool ScreenDirector::Settling() const {
    return m_activation->Settling();
}

QMessageBox* ScreenDirector::OpenMessage() const {
    return m_activation->OpenBox();
}

}  // namespace vortena
