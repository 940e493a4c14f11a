#pragma once

#include "drawingsurface.h"
#include "messages.h"
#include "screenvalues.h"

namespace vortena {

// The figure of rotation: a hyperbola in a plane through the z axis, rotated about it, as a cloud
// of dots in an axonometric projection. Runs on the drawing screen's values and surface, reads
// the parameters of the parameter screen and Incr of the calibration screen, and advances the
// parameter screen's color counter.
class RotationFigure {
  public:
    RotationFigure(Form4Values& form4, Form3Values& form3, const Form2Values& form2,
                   DrawingSurface& surface, MessageSink& messages);

    // The drawing screen's activation: set-up (P1, parameter copies, coefficients, scale, centre,
    // the three reference segments) then CALCOLA. When a parameter does not hold a number (the
    // window brought forward after a failed read) nothing is drawn, the counter does not move,
    // and it returns false.
    bool Draw();

    // Advances the color counter and draws the whole cloud, pausing after the first meridian.
    void CALCOLA();
    // Projects (X, Y, Z) into (M, N).
    void TRASFORM();

    static constexpr const char* kPauseMessage = " Figura di base";
    static constexpr float kUserWidth = 200.0f;
    static constexpr float kCentreShift = 10.0f;  // the centre lies this far right of the middle
    static constexpr int kStep = 5;               // degrees, along u and along v
    static constexpr int kReferencePen = 2;
    static constexpr int kFirstMeridianPen = 4;
    static constexpr int kMeridianPen = 2;

  private:
    Form4Values& m_form4;
    Form3Values& m_form3;
    const Form2Values& m_form2;
    DrawingSurface& m_surface;
    MessageSink& m_messages;
};

}  // namespace vortena
