#pragma once

#include "drawingsurface.h"
#include "screenvalues.h"

namespace vortena {

// The calibration screen's figure: two axes and a circle of fixed radius in a user scale whose
// height is Incr times its width. Reads and writes the calibration screen's values.
class CalibrationFigure {
  public:
    CalibrationFigure(Form2Values& form2, DrawingSurface& surface);

    // Scale, CX and CY from the current Incr, the two black axes, then TRACCIA.
    void COORDINATE();
    // The 3,600 red dots of the circle around (CX, CY). Needs P1, CX and CY.
    void TRACCIA();

    static constexpr float kUserWidth = 146367.36f;
    static constexpr float kCentreShift = 20000.0f;
    static constexpr double kRadius = 36367.36328125;
    static constexpr int kCircleColor = 4;

  private:
    Form2Values& m_form2;
    DrawingSurface& m_surface;
};

}  // namespace vortena
