#pragma once

#include <QPushButton>

namespace vortena {

// A push button whose caption wraps at blanks when it does not fit on one line, centred, as a
// wrapping caption would; QPushButton itself only ever draws one line and cuts the rest.
// Return and Enter press it when it has the focus, like Space; it is never a default button.
class CaptionButton : public QPushButton {
    Q_OBJECT
  public:
    CaptionButton(const QString& caption, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect CaptionRect() const;
};

}  // namespace vortena
