#include "announcer.h"

#include <QAccessible>

namespace Spoken {

Announcer::Announcer(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    show();
}

void Announcer::Announce(const QString& text) {
    setAccessibleName(text);
    // Orca speaks a notification when it is reported showing; nothing is shown or hidden.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace Spoken
