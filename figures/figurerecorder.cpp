/*
 * Forwards drawing to another surface while pairing each plotted point with the model coordinates
 * current at that moment, and gathers dots and parameters into one record.
 */
#include "figurerecorder.h"

namespace vortena {

// Both references must outlive the recorder. The 37 points are v = 0 to 85 and 270 to 360 by 5 (18
// + 19), where cos v is not negative.
FigureRecorder::FigureRecorder(DrawingSurface& next, const Form4Values& values)
    : m_next(next), m_values(values) {
    // A whole figure plots at most 73 meridians of 37 points.
    m_dots.reserve(73 * 37);
}

void FigureRecorder::PlotPoint(float x, float y, Color color) {
    m_dots.push_back({m_values.X, m_values.Y, m_values.Z, x, y, color});
    m_next.PlotPoint(x, y, color);
}

FigureRecord FigureRecorder::Record(double incr, int colorIndex) const {
    const Form4Values& f = m_values;
    FigureRecord record;
    record.q = f.PQ.Value();
    record.m = f.PM.Value();
    record.p = f.PP.Value();
    record.alfa = f.AA.Value();
    record.beta = f.AB.Value();
    record.CA = f.CA;
    record.SA = f.SA;
    record.CB = f.CB;
    record.SB = f.SB;
    record.Incr = incr;
    record.width = m_next.ScaleWidthUser();
    record.height = m_next.ScaleHeightUser();
    record.CX = f.CX;
    record.CY = f.CY;
    record.colorIndex = colorIndex;
    // Copied, so the record stays valid after the recorder is gone.
    record.dots = m_dots;
    return record;
}

}  // namespace vortena
