#pragma once

#include <optional>
#include <vector>
#include "screenwindow.h"

#include "figuredescription.h"
#include "screenvalues.h"
#include "spoken.h"

namespace vortena {

class CaptionButton;
class SurfaceWidget;

// The drawing screen: every activation draws one more figure of rotation, in the next color,
// over the figures already on its retained surface.
class Form4 : public ScreenWindow {
    Q_OBJECT
  public:
    // Reads the calibration screen's factor and the parameter screen's values, and advances its
    // color counter.
    Form4(Navigator& navigator, const Form2Values& calibration, Form3Values& parameters);

    void Form_Activate() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    Form4Values values;

    // What a screen reader hears of the drawing, in Italian: every figure since the last clearing,
    // the newest first ("where am I"), and as the focus comes back, how many and the newest.
    QString FiguresDescription() const;
    QString FiguresHeard() const;

    SurfaceWidget* surface = nullptr;
    CaptionButton* Command1 = nullptr;
    CaptionButton* Command2 = nullptr;
    CaptionButton* Command3 = nullptr;
    // Holds the three buttons; a screen reader hears the drawing as its name.
    Spoken::CommandBar* commands = nullptr;

  private:
    struct DrawnFigure {
        double q, m, p, alfa, beta;
        int color;
    };
    void DescribeSurface();
    // At the pause inside a figure: the figure so far is on the drawing too. Returns what the
    // pause box tells a screen reader about the window it covers.
    QString DescribePause();
    // At the pause, the figure so far: "Superficie di disegno: ... il primo meridiano ...".
    QString PartialHeard() const;
    std::vector<FigureSummary> m_figures;
    std::optional<DrawnFigure> m_partial;
    // The figure's pauses go through here to the screens' message box.
    Spoken::BeforeMessage m_pause;
    const Form2Values& m_calibration;
    Form3Values& m_parameters;
    // A click that reaches the buttons while the pause box closes must wait for the figure.
    bool m_drawing = false;
};

}  // namespace vortena
