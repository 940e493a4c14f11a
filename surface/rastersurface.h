#pragma once

#include <QImage>
#include <QSize>

#include "drawingsurface.h"

// The contract on an off-screen image. The image has the area's logical size times the device
// pixel ratio, and carries that ratio, so it is shown sharp on a scaled screen: pen widths are
// logical pixels, a figure looks the same at ratio 1 and 2, only finer.
//
// Every coordinate is culled and clipped in floating point before anything becomes an integer
// pixel index, so NaN, infinities and 1e30 never reach an int conversion.
class RasterSurface : public DrawingSurface {
public:
    // logicalSize: the drawing area in logical pixels; background: what clearing paints.
    RasterSurface(QSize logicalSize, qreal devicePixelRatio, Color background);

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
    // is, in logical pixels, and later drawing maps to the new area.
    void Resize(QSize logicalSize, qreal devicePixelRatio);
    // Paints the given region (logical pixels) in the background, as when the window system
    // exposes a part of a surface that keeps nothing.
    void EraseRegion(const QRect& logicalRect);

    const QImage& image() const { return m_image; }
    QSize logicalSize() const { return m_logicalSize; }
    qreal devicePixelRatio() const { return m_ratio; }
    Color background() const { return m_background; }

    // Logical and device rectangles touched since the last call; lets a window repaint only that.
    QRect TakeDirtyRect();

private:
    // ... implementation state
    QImage m_image;
    QSize m_logicalSize;
    qreal m_ratio = 1.0;
    Color m_background = 0;
    float m_scaleWidth = 0.0f;
    float m_scaleHeight = 0.0f;
    int m_penWidth = 1;
    QRect m_dirty;
};
