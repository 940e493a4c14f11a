#pragma once

#include <QMessageBox>
#include <functional>

class QRect;
class QString;

namespace vortena {

class WindowEvents;

// The program's one kind of message: a modal box captioned "Vortena" with the text on one line,
// no icon and one "OK" button, shown as every window manager frames it.
//  - No parent widget: a window of its own rather than a dialog of its screen, since a window
//    manager minimises a dialog together with its parent, which would leave the program blocked
//    with no box in sight. It is told to the manager as a message (see WindowEvents), which every
//    manager frames with its caption and a close button, and the close button answers "OK".
//    No minimise or maximise button where the manager honours the hints.
//  - Wide enough for the manager to show the caption whole beside its buttons.
class MessageBox {
  public:
    MessageBox(const QString& text, WindowEvents& events);

    // Opens over the drawing screen aside of the figure rather than in the middle of it.
    void AsideOfTheDrawing(const QRect& window);
    // `placed` is given the box's frame, in global logical pixels, each time it is shown,
    // activated, moved or resized.
    void WhenPlaced(std::function<void(const QRect&)> placed);
    // `answered` runs when the user answers the box: its button, or its frame's close button.
    void WhenAnswered(std::function<void()> answered);

    // Shows the box and returns once it is answered.
    void Exec() { m_box.exec(); }
    QMessageBox& Box() { return m_box; }

  private:
    QMessageBox m_box;
};

}  // namespace vortena
