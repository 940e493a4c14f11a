#pragma once

#include <QScrollBar>

namespace vortena {

// A horizontal scroll bar in which every step is one unit: an arrow, a click in the track, the
// arrow keys and the page keys each move the value by exactly 1, and the keys go the way they
// point (Right, Down and Page Down increase). Qt's own key handling of a scroll bar runs Left and
// Right backwards and moves a page by the page step.
//
// Tracking is off: dragging the thumb changes the value once, when it is released, so that each
// change is one redraw of whatever listens to valueChanged.
class StepScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    StepScrollBar(int minimum, int maximum, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vortena
