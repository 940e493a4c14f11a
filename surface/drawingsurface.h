#pragma once

#include <cstdint>

namespace vortena {

// A 24-bit color, 0xRRGGBB. The value 0 is black.
using Color = std::uint32_t;

constexpr Color MakeColor(int r, int g, int b) {
    return (Color(r & 0xFF) << 16) | (Color(g & 0xFF) << 8) | Color(b & 0xFF);
}

// What a drawing window offers to the figures.
//
// Units: user coordinates, single precision, origin at the top-left corner of the drawing area,
// x growing to the right and y growing DOWNWARD. User x from 0 to W spans the area's width and
// user y from 0 to H its height; each axis is scaled on its own. A user point (x, y) maps to the
// logical pixel (x * areaWidth / W, y * areaHeight / H). Pen widths are in logical pixels.
//
// Anything that falls outside the area, including non-finite coordinates, is silently not drawn.
class DrawingSurface {
  public:
    virtual ~DrawingSurface() = default;

    // Each setting keeps the other extent; the origin stays at the top-left corner.
    virtual void SetScaleWidth(float width) = 0;
    virtual void SetScaleHeight(float height) = 0;
    void SetUserScale(float width, float height) {
        SetScaleWidth(width);
        SetScaleHeight(height);
    }
    // The extents as stored.
    virtual float ScaleWidthUser() const = 0;
    virtual float ScaleHeightUser() const = 0;

    // Whole pixels; values below 1 are taken as 1. Stays in force until changed.
    virtual void SetPenWidth(int width) = 0;
    virtual int PenWidth() const = 0;

    // One pixel at pen width 1, otherwise a filled round dot of the pen width's diameter,
    // centred on the user point.
    virtual void PlotPoint(float x, float y, Color color) = 0;
    // A solid straight segment of the pen width.
    virtual void DrawSegment(float x1, float y1, float x2, float y2, Color color) = 0;
    // Paints the whole area in the background color; scale and pen width are unchanged.
    virtual void ClearSurface() = 0;
};

}  // namespace vortena
