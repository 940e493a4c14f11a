#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

#include "drawingsurface.h"

class QColor;

namespace vortena {

// A surface's color as Qt's opaque 32-bit value, and a Qt color as a surface's.
QRgb ToQRgb(Color color);
Color FromQColor(const QColor& color);

// The contract on an off-screen image. The image covers at least the area's logical size times the
// device pixel ratio, and carries that ratio, so it is shown sharp on a scaled screen: pen widths
// are logical pixels, a figure looks the same at ratio 1 and 2, only finer.
//
// The image is 8-bit indexed: the figures draw in a handful of colors (the 16 of the palette and
// the background), so a byte a pixel holds them in a quarter of the memory of 32-bit pixels, and
// clearing it is a quarter of the memory traffic. Up to 256 distinct colors are kept exactly; a
// further color is drawn as the nearest one already in use.
//
// The image never shrinks: when the area becomes smaller, what lies beyond it is kept, and shows
// again where it was when the area grows back (a window un-maximised and maximised again). Only
// the area is drawn on; clearing clears all of it. A capacity, typically the screen's size, lets
// the image be allocated once.
//
// Every coordinate is culled and clipped in floating point before anything becomes an integer
// pixel index, so NaN, infinities and 1e30 never reach an int conversion.
//
// Pixel rules, so that dots, segment ends and the edges of the area agree:
// - A user point maps to the logical point (x * areaWidth / W, y * areaHeight / H), in double.
//   A user scale that is zero, negative or not finite draws nothing.
// - Pen width 1: the logical pixel floor(point), the far edge (point == area size) counting as
//   the last pixel, so (W, H) lands on the bottom-right pixel. It covers the device pixels
//   [round(L * ratio), round((L + 1) * ratio)) on each axis. Segments of pen width 1 are a
//   connected run of such logical pixels between the pixels of their two ends.
// - Pen width p > 1: a round stamp of d = round(p * ratio) device pixels across, laid on the
//   device grid so that it is symmetric about its centre; segments are the same disc swept along
//   the segment (round ends), so a segment's ends are exactly the dots of its end points.
class RasterSurface : public DrawingSurface {
  public:
    // logicalSize: the drawing area in logical pixels; background: what clearing paints;
    // capacity: the largest area expected, in logical pixels, allocated at once.
    RasterSurface(QSize logicalSize, qreal devicePixelRatio, Color background,
                  QSize capacity = QSize());

    void SetScaleWidth(float width) override;
    void SetScaleHeight(float height) override;
    float ScaleWidthUser() const override { return m_scaleWidth; }
    float ScaleHeightUser() const override { return m_scaleHeight; }
    void SetPenWidth(int width) override;
    int PenWidth() const override { return m_penWidth; }
    void PlotPoint(float x, float y, Color color) override;
    void DrawSegment(float x1, float y1, float x2, float y2, Color color) override;
    void ClearSurface() override;

    // The area changed size (or moved to a screen of another ratio): what is drawn stays where it
    // is, in logical pixels, also beyond the new area, and later drawing maps to the new area.
    void Resize(QSize logicalSize, qreal devicePixelRatio);
    // Paints the given region (logical pixels) in the background, as when the window system
    // exposes a part of a surface that keeps nothing.
    void EraseRegion(const QRect& logicalRect);

    // Gives the image's memory back, as when the window is wholly covered and so shows nothing
    // that was drawn: the surface is then blank, and drawing on it takes an image again.
    void Release();
    bool released() const { return m_released; }

    // Accessors are named as Qt names its own (image(), areaImage(), released()); what changes the
    // surface is named as the contract names its calls.

    // The whole image, which may extend beyond the area (right and below it): paint the area's
    // part of it. Its pixel(x, y) gives the color.
    const QImage& image() const { return m_image; }
    // The area's part of the image, in 32-bit color: what the window shows.
    QImage areaImage() const;
    // The device pixels of the area.
    QSize deviceAreaSize() const { return QSize(m_deviceWidth, m_deviceHeight); }
    QSize logicalSize() const { return m_logicalSize; }
    qreal devicePixelRatio() const { return m_ratio; }
    Color background() const { return m_background; }

    // The logical rectangle (a union, so possibly larger than what changed) touched since the last
    // call; lets a window repaint only that.
    QRect TakeDirtyRect();

    // Pen widths beyond this many device pixels draw as this wide: larger would only cost memory.
    static constexpr int kMaxDeviceDiameter = 1 << 14;

  private:
    // One row of a round stamp: device columns [begin, end) relative to the stamp's left edge.
    struct StampRow {
        int begin;
        int end;
    };

    using Pixel = std::uint8_t;

    bool MapToLogical(float x, float y, double& lx, double& ly) const;
    // The color's index in the image's table, added when it is new.
    Pixel ToPixel(Color color);
    void Allocate(int deviceWidth, int deviceHeight, const QImage* previous, double previousRatio);
    // The image for the area and the capacity at the current ratio; false when there is none.
    bool EnsureImage();
    int CapacityExtent(int logical, int areaDevice) const;
    int DeviceDiameter() const;
    const std::vector<StampRow>& Stamp(int diameter);
    // Cuts [x0, x1) x [y0, y1) to the area; false when nothing is left.
    bool ClipToArea(int& x0, int& y0, int& x1, int& y1) const;
    void FillDeviceRect(int x0, int y0, int x1, int y1, Pixel pixel);
    void FillLogicalPixel(int lx, int ly, Pixel pixel);
    void StampAt(int left, int top, int diameter, Pixel pixel);
    void ThinSegment(double x1, double y1, double x2, double y2, Pixel pixel);
    void ThickSegment(double x1, double y1, double x2, double y2, int diameter, Pixel pixel);
    void MarkDirty(int x0, int y0, int x1, int y1);

    QImage m_image;
    bool m_released = false;
    QSize m_logicalSize;
    QSize m_capacity;
    // The area's extent in device pixels: where drawing stops, inside the image.
    int m_deviceWidth = 0;
    int m_deviceHeight = 0;
    // The colors of the image's table, in table order; entry 0 is the background.
    std::vector<Color> m_colors;
    Color m_lastColor = 0;
    Pixel m_lastPixel = 0;
    qreal m_ratio = 1.0;
    Color m_background = 0;
    float m_scaleWidth = 0.0f;
    float m_scaleHeight = 0.0f;
    int m_penWidth = 1;

    // Device pixel bounds of the start of each logical column and row: entry L is
    // round(L * ratio), entry size() the image's extent. Spares a rounding per pixel.
    std::vector<int> m_columnStart;
    std::vector<int> m_rowStart;

    // The stamp of the last diameter used; a figure keeps one pen width for thousands of dots.
    std::vector<StampRow> m_stamp;
    int m_stampDiameter = 0;

    // Device pixels touched since TakeDirtyRect, [x0, x1) x [y0, y1); empty when x0 >= x1.
    int m_dirtyX0 = 0;
    int m_dirtyY0 = 0;
    int m_dirtyX1 = 0;
    int m_dirtyY1 = 0;
};

}  // namespace vortena
