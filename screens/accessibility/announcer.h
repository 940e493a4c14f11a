#pragma once

#include <QString>
#include <QWidget>

namespace vortena {

namespace Spoken {

// Tells a screen reader a text at once, wherever the focus is, and moves nothing: a status bar
// of no size in its window's accessible tree, holding one notification whose showing is
// reported with each new text. Qt 6.4 has no announcement of its own, and its AT-SPI bridge
// reports a changed name or description without the new text, which Orca then refuses to speak.
// Orca speaks a notification with its role's name ("notifica") unless it stands in a status bar.
class Announcer : public QWidget {
    Q_OBJECT
  public:
    explicit Announcer(QWidget* window);
    void Announce(const QString& text);

    // The notification itself, the one child of the bar.
    QWidget* Notification() const { return m_notification; }

  private:
    QWidget* m_notification;
};

// Whether the object is an announcer's notification (a notification for a screen reader).
bool IsAnnouncement(const QObject& object);

}  // namespace Spoken

}  // namespace vortena
