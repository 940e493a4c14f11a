#include "screen.h"

#include <QEvent>
#include <QHideEvent>

#include "screens.h"

Screen::Screen(Screens& screens, const QString& caption, bool maximised)
    : QWidget(nullptr), m_screens(screens), m_maximised(maximised) {
    setWindowTitle(caption);
    setObjectName(caption);
    setAccessibleName(caption);
}

int Screen::TwipsX(int twips) const { return qRound(twips * logicalDpiX() / 1440.0); }

int Screen::TwipsY(int twips) const { return qRound(twips * logicalDpiY() / 1440.0); }

QRect Screen::TwipsRect(int left, int top, int width, int height) const {
    // Convert the edges, not the sizes, so that neighbouring controls meet where they should.
    const int x = TwipsX(left);
    const int y = TwipsY(top);
    return QRect(x, y, TwipsX(left + width) - x, TwipsY(top + height) - y);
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
