#include "screens.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "surfacewidget.h"

Screens::Screens() = default;

Screens::~Screens() {
    // Drawing surfaces belong to the screens; forget them before the screens go.
    m_surfaces.clear();
}

template <typename Form>
Form& Screens::Create(std::unique_ptr<Form>& slot) {
    if (!slot) {
        slot = std::make_unique<Form>(*this);
    }
    return *slot;
}

Form1& Screens::form1() { return Create(m_form1); }
Form2& Screens::form2() { return Create(m_form2); }
Form3& Screens::form3() { return Create(m_form3); }
Form4& Screens::form4() { return Create(m_form4); }

void Screens::Show(Screen& screen) {
    if (m_ending) {
        return;
    }
    if (!screen.isVisible()) {
        // showMaximized, not show() then a state change: that paints and activates at the old
        // size first.
        if (screen.OpensMaximised()) {
            screen.showMaximized();
        } else {
            screen.show();
        }
    } else if (screen.isMinimized()) {
        screen.setWindowState((screen.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    }
    screen.raise();
    screen.activateWindow();
    Expect(&screen);
    Activate(&screen);
}

void Screens::Expect(Screen* screen) {
    // Even when Qt already counts the screen as active, reports of focus changes that happened
    // before may still be on their way (a click on "RIPRENDI" then at once on "AVANTI"); then no
    // report for this screen ends the wait and only the grace period does.
    m_expected = screen;
    m_expectedSince.start();
}

void Screens::OnWindowActivated(Screen* screen) {
    constexpr qint64 kGraceMs = 1500;
    if (m_expected != nullptr) {
        if (screen == m_expected) {
            m_expected = nullptr;
        } else if (m_expectedSince.elapsed() < kGraceMs) {
            return;  // a late report of an earlier focus
        } else {
            m_expected = nullptr;
        }
    }
    Activate(screen);
}

void Screens::OnHidden(Screen* screen) {
    if (m_remembered == screen) {
        m_remembered = nullptr;
    }
    if (m_expected == screen) {
        m_expected = nullptr;
    }
    if (m_awaitingExposure == screen) {
        m_awaitingExposure = nullptr;
    }
}

void Screens::Activate(Screen* screen) {
    if (m_ending || screen == m_remembered) {
        return;
    }
    m_remembered = screen;
    if (!screen->IsExposed()) {
        m_awaitingExposure = screen;
        return;
    }
    Run(screen);
}

void Screens::OnExposed(Screen* screen) {
    if (screen != m_awaitingExposure) {
        return;
    }
    m_awaitingExposure = nullptr;
    if (screen == m_remembered) {
        Run(screen);
    }
}

void Screens::Run(Screen* screen) {
    QTimer::singleShot(0, screen, [this, screen] {
        if (!m_ending && screen == m_remembered) {
            screen->Form_Activate();
        }
    });
}

void Screens::RegisterSurface(SurfaceWidget* surface) { m_surfaces.push_back(surface); }

void Screens::ShowMessage(const std::string& text) { ShowMessage(QString::fromStdString(text)); }

void Screens::ShowMessage(const QString& text) {
    if (m_ending) {
        return;
    }
    for (SurfaceWidget* surface : m_surfaces) {
        surface->Flush();
    }
    Screen* parent = m_remembered;
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Vortena"));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    // Wide enough for the window manager to show the caption: a box sized to " Figura di base"
    // alone shows its title as an ellipsis.
    box.setStyleSheet(QStringLiteral("QLabel { min-width: 12em; }"));
    box.exec();
    // Offscreen and bare X leave no window active after the box; give the activation back. The
    // parent is the remembered screen, so this does not run its handler again.
    if (parent != nullptr && !m_ending) {
        Expect(parent);
        parent->activateWindow();
    }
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
