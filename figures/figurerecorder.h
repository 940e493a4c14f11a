#pragma once

#include <cstddef>
#include <vector>

#include "drawingsurface.h"
#include "screenvalues.h"

namespace vortena {

// One dot of a figure of rotation: the model point it stands for and where it was plotted.
struct PlottedDot {
    double X = 0, Y = 0, Z = 0;  // model point: X, Y square to the axis of rotation, Z along it
    float x = 0, y = 0;          // user coordinates handed to the surface (y grows downward)
    Color color = 0;
};

// The numbers one figure was drawn from.
struct FigureNumbers {
    double q = 0, m = 0, p = 0;
    double alfa = 0, beta = 0;              // degrees
    double CA = 1, SA = 0, CB = 1, SB = 0;  // the projection's coefficients
    double Incr = 0;                        // the aspect factor the projection used
    float width = 0, height = 0;            // the user scale, as the surface stored it
    float CX = 0, CY = 0;                   // the figure's centre, user units
    int colorIndex = 0;                     // the palette entry it was drawn in
};

// ... and every dot it plotted, in order.
struct FigureRecord : FigureNumbers {
    std::vector<PlottedDot> dots;
};

// Passes every call through to the drawing screen's surface and keeps each dot plotted, with the
// model point that the screen's values hold as the dot arrives: the figure projects its current
// point (X, Y, Z) and plots it at once, so a dot and the point it stands for are read together,
// without any hook in the figure's own loop. Segments, pen widths and clearing pass unrecorded.
class FigureRecorder : public DrawingSurface {
  public:
    FigureRecorder(DrawingSurface& next, const Form4Values& values);

    void SetScaleWidth(float width) override { m_next.SetScaleWidth(width); }
    void SetScaleHeight(float height) override { m_next.SetScaleHeight(height); }
    float ScaleWidthUser() const override { return m_next.ScaleWidthUser(); }
    float ScaleHeightUser() const override { return m_next.ScaleHeightUser(); }
    void SetPenWidth(int width) override { m_next.SetPenWidth(width); }
    int PenWidth() const override { return m_next.PenWidth(); }
    void PlotPoint(float x, float y, Color color) override;
    void DrawSegment(float x1, float y1, float x2, float y2, Color color) override {
        m_next.DrawSegment(x1, y1, x2, y2, color);
    }
    void ClearSurface() override { m_next.ClearSurface(); }

    std::size_t DotCount() const { return m_dots.size(); }
    // The figure as the screen's values and the surface's scale hold it now (after the drawing),
    // with the dots so far. Incr and the color are the calibration's and the counter's.
    FigureRecord Record(double incr, int colorIndex) const;

  private:
    DrawingSurface& m_next;
    const Form4Values& m_values;
    std::vector<PlottedDot> m_dots;
};

}  // namespace vortena
