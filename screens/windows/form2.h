#pragma once

#include "screenvalues.h"
#include "screenwindow.h"

class QLabel;
class QLineEdit;

namespace vortena {

class CaptionButton;
class StepScrollBar;
class SurfaceWidget;

// The calibration screen: a scroll bar until the traced circle looks round on this screen.
//
// Every activation starts again from the factor 0.51 and draws its figure; each change of the
// scroll bar sets the factor from the bar's value and draws the figure again, over the old ones
// while the factor grows and on a cleared surface when it shrinks. "OK - continua" goes on only
// once the bar has been moved since the activation. The bar keeps its position throughout.
class Form2 : public ScreenWindow {
    Q_OBJECT
  public:
    explicit Form2(Navigator& navigator);

    void Form_Activate() override;
    void HScroll1_Change();
    void Command1_Click();
    void Command3_Click();

    Form2Values values;

    SurfaceWidget* surface = nullptr;
    QLabel* Label1 = nullptr;
    StepScrollBar* HScroll1 = nullptr;
    CaptionButton* Command2 = nullptr;
    QLineEdit* Text1 = nullptr;
    CaptionButton* Command1 = nullptr;
    CaptionButton* Command3 = nullptr;

  private:
    // Text1 shows the current Incr.
    void ShowIncr();
    // The figure for the current Incr, over whatever the surface holds, shown at once, and the
    // surface's description of it; announced when the user has `moved` the bar.
    void Draw(bool moved);
};

}  // namespace vortena
