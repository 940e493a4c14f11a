#include "calibrationfigure.h"

#include <cmath>

#include "numeric.h"
#include "palette.h"

namespace vortena {

CalibrationFigure::CalibrationFigure(Form2Values& form2, DrawingSurface& surface)
    : m_form2(form2), m_surface(surface) {}

void CalibrationFigure::COORDINATE() {
    // The contract's origin is always the top-left corner, so only the pen needs setting here.
    m_surface.SetPenWidth(1);
    m_surface.SetScaleWidth(kUserWidth);
    // The height comes from the extent as the surface stored it, not from the constant.
    m_surface.SetScaleHeight(
        static_cast<float>(static_cast<double>(m_surface.ScaleWidthUser()) * m_form2.Incr));

    // Single precision throughout, as the centre is a single-precision value.
    m_form2.CX = m_surface.ScaleWidthUser() / 2.0f + kCentreShift;
    m_form2.CY = m_surface.ScaleHeightUser() / 2.0f;

    const float width = m_surface.ScaleWidthUser();
    const float height = m_surface.ScaleHeightUser();
    m_surface.DrawSegment(m_form2.CX, 0.0f, m_form2.CX, height, 0);
    m_surface.DrawSegment(0.0f, m_form2.CY, width, m_form2.CY, 0);

    TRACCIA();
}

void CalibrationFigure::TRACCIA() {
    const Color color = PaletteColor(kCircleColor);
    // Nothing inside the loop changes the pen, so setting it once keeps every dot at 1 pixel.
    m_surface.SetPenWidth(1);
    CountedLoop(0, 360, 0.1, [&](double I) {
        const double angle = DoubleAngle(I, m_form2.P1);
        m_form2.XR = std::cos(angle) * kRadius;
        m_form2.YR = std::sin(angle) * kRadius;
        m_surface.PlotPoint(static_cast<float>(static_cast<double>(m_form2.CX) + m_form2.XR),
                            static_cast<float>(static_cast<double>(m_form2.CY) + m_form2.YR),
                            color);
    });
}

}  // namespace vortena
