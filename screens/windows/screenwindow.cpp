#include "screenwindow.h"

#include <QEvent>
#include <QHideEvent>
#include <QWindow>

#include "captionbutton.h"
#include "navigator.h"
#include "spoken.h"
#include "twips.h"

namespace vortena {

ScreenWindow::ScreenWindow(Navigator& navigator, const QString& caption, bool maximised)
    : QWidget(nullptr), m_navigator(navigator), m_maximised(maximised) {
    // Before the title: the window is a frame to a screen reader (see WindowAccessible).
    Spoken::InstallInterfaces();
    setWindowTitle(caption);
    setObjectName(caption);
    setAccessibleName(caption);
    // The native window exists from the start, so that its exposure can be watched: a handler
    // that draws must wait until the window manager has mapped the window at its final size.
    create();
    windowHandle()->installEventFilter(this);
}

bool ScreenWindow::IsExposed() const {
    return windowHandle() != nullptr && windowHandle()->isExposed();
}

bool ScreenWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && IsExposed()) {
        m_navigator.OnExposed(this);
    }
    return QWidget::eventFilter(watched, event);
}

int ScreenWindow::TwipsX(int twips) const {
    return qRound(TwipsToPixels(twips, logicalDpiX()));
}

int ScreenWindow::TwipsY(int twips) const {
    return qRound(TwipsToPixels(twips, logicalDpiY()));
}

QRect ScreenWindow::TwipsRect(int left, int top, int width, int height) const {
    // Convert the edges, not the sizes, so that neighbouring controls meet where they should.
    const int x = TwipsX(left);
    const int y = TwipsY(top);
    return QRect(x, y, TwipsX(left + width) - x, TwipsY(top + height) - y);
}

CaptionButton* ScreenWindow::AddButton(const char* name, const QString& caption, int left, int top,
                                       int width, int height) {
    auto* button = new CaptionButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(TwipsRect(left, top, width, height));
    return button;
}

bool ScreenWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        m_navigator.OnWindowActivated(this);
    }
    if (event->type() == QEvent::Resize && IsExposed()) {
        m_navigator.OnExposed(this);  // the size a manager gives after mapping counts as well
    }
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
        ShowFocusCue(this);
    }
    return handled;
}

void ShowFocusCue(QWidget* window) {
    // The styles draw the focus only once the keyboard has moved it, and Qt forgets that when a
    // window is shown or activated; a keyboard user must see where the focus is at once.
    if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        if (QWidget* focused = window->focusWidget()) {
            focused->update();
        }
    }
}

void ScreenWindow::hideEvent(QHideEvent* event) {
    // Minimising sends a spontaneous hide; only a real hide (closing the window) forgets it.
    if (!event->spontaneous()) {
        m_navigator.OnHidden(this);
    }
    QWidget::hideEvent(event);
}

}  // namespace vortena
