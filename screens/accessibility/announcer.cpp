/*
 * Keeps a widget of no size inside a window and reports its child as shown for each text to be
 * spoken; the name is set before the report, so that a reader finds the new text there.
 */
#include "announcer.h"

#include <QAccessible>

namespace vortena {

namespace Spoken {

namespace {

QWidget* Invisible(QWidget* widget) {
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setGeometry(0, 0, 0, 0);
    return widget;
}

}  // namespace

Announcer::Announcer(QWidget* window) : QWidget(window), m_notification(new QWidget(this)) {
    setObjectName(QStringLiteral("announcer"));
    setAccessibleName(QStringLiteral("Annunci"));
    m_notification->setObjectName(QStringLiteral("announcement"));
    Invisible(this);
    Invisible(m_notification);
    // A child created after its window is already visible stays hidden until shown.
    show();
}

void Announcer::Announce(const QString& text) {
    m_notification->setAccessibleName(text);
    // Orca speaks a notification when it is reported showing; nothing is shown or hidden.
    QAccessibleEvent shown(m_notification, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

// Holds only while the constructor gives the child this same object name.
bool IsAnnouncement(const QObject& object) {
    return qobject_cast<const Announcer*>(object.parent()) != nullptr &&
           object.objectName() == QLatin1String("announcement");
}

}  // namespace Spoken

}  // namespace vortena
