#include "rotationfigure.h"

#include <cmath>
#include <limits>

#include "numeric.h"
#include "palette.h"
#include "screenrules.h"

namespace vortena {

// Rounding a huge model coordinate to single precision must give an infinity, which the surface
// culls, rather than anything else.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

RotationFigure::RotationFigure(Form4Values& form4, Form3Values& form3, const Form2Values& form2,
                               DrawingSurface& surface, MessageSink& messages)
    : m_form4(form4), m_form3(form3), m_form2(form2), m_surface(surface), m_messages(messages) {}

bool RotationFigure::Draw() {
    Form4Values& f = m_form4;
    f.P1 = ComputeP1();
    f.PQ = m_form3.PQ;
    f.PM = m_form3.PM;
    f.PP = m_form3.PP;
    f.AA = m_form3.AA;
    f.AB = m_form3.AB;
    for (const NumberCell* cell : {&f.PQ, &f.PM, &f.PP, &f.AA, &f.AB}) {
        if (!cell->HoldsNumber()) {
            return false;
        }
    }

    f.CA = std::cos(DoubleAngle(f.AA.Value(), f.P1));
    f.SA = std::sin(DoubleAngle(f.AA.Value(), f.P1));
    f.CB = std::cos(DoubleAngle(f.AB.Value(), f.P1));
    f.SB = std::sin(DoubleAngle(f.AB.Value(), f.P1));

    // The contract's origin is always the top-left corner; the height follows the width as the
    // surface stored it.
    m_surface.SetPenWidth(kReferencePen);
    m_surface.SetScaleWidth(kUserWidth);
    m_surface.SetScaleHeight(
        static_cast<float>(static_cast<double>(m_surface.ScaleWidthUser()) * m_form2.Incr));
    f.CX = m_surface.ScaleWidthUser() / 2.0f + kCentreShift;
    f.CY = m_surface.ScaleHeightUser() / 2.0f;

    const double cx = f.CX;
    const double cy = f.CY;
    // The point X = CX, Y = CY, Z = 0 through the projection's first two terms, without Incr.
    const double M0 = -cx * f.CA + cy * f.CB;
    const double N0 = cx * f.SA + cy * f.SB;
    m_surface.DrawSegment(f.CX, 0.0f, f.CX, f.CY, 0);
    m_surface.DrawSegment(f.CX, f.CY, static_cast<float>(cx + M0), static_cast<float>(cy + N0), 0);
    m_surface.DrawSegment(f.CX, f.CY, static_cast<float>(cx + N0), static_cast<float>(cy + M0), 0);

    CALCOLA();
    return true;
}

void RotationFigure::CALCOLA() {
    Form4Values& f = m_form4;
    m_form3.Miocolor = Increment16(m_form3.Miocolor);
    const Color color = PaletteColor(PaletteIndex(m_form3.Miocolor));
    const double q = f.PQ.Value();
    const double m = f.PM.Value();
    const double p = f.PP.Value();
    const double cx = f.CX;
    const double cy = f.CY;

    m_surface.SetPenWidth(kFirstMeridianPen);
    for (int u = 0; u <= 360; u += kStep) {
        const double cu = std::cos(WholeAngle(u, f.P1));
        const double su = std::sin(WholeAngle(u, f.P1));
        if (u == kStep) {
            // The first meridian is on the surface; let the user look at it alone.
            m_messages.ShowMessage(kPauseMessage);
            m_surface.SetPenWidth(kMeridianPen);
        }
        for (int v = 0; v <= 360; v += kStep) {
            const double cv = std::cos(WholeAngle(v, f.P1));
            const double tv = std::tan(WholeAngle(v, f.P1));
            // 1 / cos v is negative there: that half of the turn is the other branch, never drawn.
            // With P1's rounding cv is never exactly 0, so the division below is always defined.
            if (cv < 0) {
                continue;
            }
            f.X = (q / cv + p) * cu;
            f.Y = (q / cv + p) * su;
            f.Z = m * tv;
            TRASFORM();
            // A NaN passes both tests and reaches the surface, which culls non-finite points.
            if (std::fabs(f.X) > cx) {
                continue;
            }
            if (std::fabs(f.Y) > cy) {
                continue;
            }
            m_surface.PlotPoint(static_cast<float>(cx + f.M), static_cast<float>(cy + f.N), color);
        }
    }
}

void RotationFigure::TRASFORM() {
    Form4Values& f = m_form4;
    f.M = -f.X * f.CA + f.Y * f.CB;
    f.N = (f.X * f.SA + f.Y * f.SB) + f.Z;
    f.N = f.N * m_form2.Incr;
}

}  // namespace vortena
