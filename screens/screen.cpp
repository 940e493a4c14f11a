#include "screen.h"

#include <QEvent>
#include <QHideEvent>
#include <QWindow>

#include "captionbutton.h"
#include "screens.h"

Screen::Screen(Screens& screens, const QString& caption, bool maximised)
    : QWidget(nullptr), m_screens(screens), m_maximised(maximised) {
    setWindowTitle(caption);
    setObjectName(caption);
    setAccessibleName(caption);
    // The focus cue shows from the start, not only once Tab has been pressed: a keyboard user
    // must see where the focus is as soon as a window opens.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // The native window exists from the start, so that its exposure can be watched: a handler
    // that draws must wait until the window manager has mapped the window at its final size.
    create();
    windowHandle()->installEventFilter(this);
}

bool Screen::IsExposed() const {
    return windowHandle() != nullptr && windowHandle()->isExposed();
}

bool Screen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && IsExposed()) {
        m_screens.OnExposed(this);
    }
    return QWidget::eventFilter(watched, event);
}

int Screen::TwipsX(int twips) const {
    return qRound(twips * logicalDpiX() / 1440.0);
}

int Screen::TwipsY(int twips) const {
    return qRound(twips * logicalDpiY() / 1440.0);
}

QRect Screen::TwipsRect(int left, int top, int width, int height) const {
    // Convert the edges, not the sizes, so that neighbouring controls meet where they should.
    const int x = TwipsX(left);
    const int y = TwipsY(top);
    return QRect(x, y, TwipsX(left + width) - x, TwipsY(top + height) - y);
}

CaptionButton* Screen::AddButton(const char* name, const QString& caption, int left, int top,
                                 int width, int height) {
    auto* button = new CaptionButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(TwipsRect(left, top, width, height));
    return button;
}

bool Screen::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        m_screens.OnWindowActivated(this);
    }
    return QWidget::event(event);
}

void Screen::hideEvent(QHideEvent* event) {
    // Minimising sends a spontaneous hide; only a real hide (closing the window) forgets it.
    if (!event->spontaneous()) {
        m_screens.OnHidden(this);
    }
    QWidget::hideEvent(event);
}
