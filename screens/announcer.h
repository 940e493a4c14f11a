#pragma once

#include <QString>
#include <QWidget>

namespace Spoken {

// Tells a screen reader a text at once, wherever the focus is, and moves nothing: an object of
// the notification role and no size in its window's accessible tree, whose showing is reported
// with each new text. Qt 6.4 has no announcement of its own, and its AT-SPI bridge reports a
// changed name or description without the new text, which Orca then refuses to speak.
class Announcer : public QWidget {
    Q_OBJECT
  public:
    explicit Announcer(QWidget* window);
    void Announce(const QString& text);
};

}  // namespace Spoken
