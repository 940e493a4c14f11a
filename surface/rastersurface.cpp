#include "rastersurface.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vortena {

namespace {

// QImage and the raster engine are not meant for images wider or taller than this.
constexpr double kMaxDeviceExtent = 1 << 16;

constexpr double kInf = std::numeric_limits<double>::infinity();

int Distance(Color a, Color b) {
    const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

bool Near(double x, double y, double xmin, double ymin, double xmax, double ymax, double margin) {
    return x >= xmin - margin && x <= xmax + margin && y >= ymin - margin && y <= ymax + margin;
}

// Clips the segment to the closed rectangle; false when nothing of it is inside or a coordinate is
// not finite. Liang-Barsky alone would compute the clipped point of a segment from (500, 500) to
// 1e33 from the far end and lose everything to rounding, so far ends are first pulled in along the
// segment, measured from a point near the rectangle.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin,
                 double xmax, double ymax) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
        return false;
    }
    const double margin = (xmax - xmin) + (ymax - ymin) + 1.0;
    const bool near0 = Near(x0, y0, xmin, ymin, xmax, ymax, margin);
    const bool near1 = Near(x1, y1, xmin, ymin, xmax, ymax, margin);
    if (!near0 || !near1) {
        double ax = x0;
        double ay = y0;
        if (!near0 && near1) {
            ax = x1;
            ay = y1;
        } else if (!near0 && !near1) {
            // Both ends far: the point of the segment closest to the rectangle's centre, taken
            // from the midpoint so that a symmetric segment through the area stays exact.
            const double dx = x1 - x0;
            const double dy = y1 - y0;
            const double length2 = dx * dx + dy * dy;
            if (!(length2 > 0.0) || !std::isfinite(length2)) {
                return false;
            }
            const double mx = 0.5 * x0 + 0.5 * x1;
            const double my = 0.5 * y0 + 0.5 * y1;
            const double cx = 0.5 * (xmin + xmax);
            const double cy = 0.5 * (ymin + ymax);
            double s = ((cx - mx) * dx + (cy - my) * dy) / length2;
            s = std::clamp(s, -0.5, 0.5);
            ax = mx + s * dx;
            ay = my + s * dy;
            // The closest approach is farther than the rectangle's extent: it misses it.
            if (!Near(ax, ay, xmin, ymin, xmax, ymax, margin)) {
                return false;
            }
        }
        // Everything of the segment inside the rectangle lies within this distance of the
        // anchor, which is itself near the rectangle.
        const double reach = 8.0 * margin;
        auto pullIn = [&](double& x, double& y) {
            const double vx = x - ax;
            const double vy = y - ay;
            const double length = std::hypot(vx, vy);
            if (length > reach) {
                x = ax + vx * (reach / length);
                y = ay + vy * (reach / length);
            }
        };
        pullIn(x0, y0);
        pullIn(x1, y1);
    }

    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
    double t0 = 0.0;
    double t1 = 1.0;
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0) {
                return false;
            }
        } else {
            const double t = q[k] / p[k];
            if (p[k] < 0.0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
        }
    }
    if (t0 > t1) {
        return false;
    }
    // Unclipped ends stay bit for bit, so an end exactly on the far edge stays on it.
    const double nx0 = t0 > 0.0 ? x0 + t0 * dx : x0;
    const double ny0 = t0 > 0.0 ? y0 + t0 * dy : y0;
    const double nx1 = t1 < 1.0 ? x0 + t1 * dx : x1;
    const double ny1 = t1 < 1.0 ? y0 + t1 * dy : y1;
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
    return true;
}

// The logical pixel of a coordinate already known to lie in [0, extent]: the far edge belongs to
// the last pixel.
int LogicalIndex(double v, int extent) {
    const int index = static_cast<int>(std::floor(v));
    return std::clamp(index, 0, extent - 1);
}

// The range of x for which lo <= k * x + b <= hi; false when there is none.
bool Slab(double k, double b, double lo, double hi, double& from, double& to) {
    if (k == 0.0) {
        from = -kInf;
        to = kInf;
        return b >= lo && b <= hi;
    }
    const double a = (lo - b) / k;
    const double c = (hi - b) / k;
    from = std::min(a, c);
    to = std::max(a, c);
    return true;
}

// Where a round stamp of this device diameter, laid with its left or top edge at an integer
// index, must start so that its centre falls on the device coordinate c: the nearest grid
// position, which keeps the stamp symmetric.
double StampStart(double c, int diameter) {
    return std::floor(c - diameter / 2.0 + 0.5);
}

}  // namespace

QRgb ToQRgb(Color color) {
    return 0xFF000000u | (color & 0xFFFFFFu);
}

Color FromQColor(const QColor& color) {
    return MakeColor(color.red(), color.green(), color.blue());
}

RasterSurface::RasterSurface(QSize logicalSize, qreal devicePixelRatio, Color background,
                             QSize capacity)
    : m_capacity(capacity), m_background(background & 0xFFFFFFu) {
    m_colors.push_back(m_background);
    m_lastColor = m_background;
    Resize(logicalSize, devicePixelRatio);
    m_scaleWidth = static_cast<float>(m_logicalSize.width());
    m_scaleHeight = static_cast<float>(m_logicalSize.height());
    m_dirtyX0 = m_dirtyY0 = m_dirtyX1 = m_dirtyY1 = 0;
}

void RasterSurface::SetScaleWidth(float width) {
    m_scaleWidth = width;
}

void RasterSurface::SetScaleHeight(float height) {
    m_scaleHeight = height;
}

void RasterSurface::SetPenWidth(int width) {
    m_penWidth = std::max(1, width);
}

RasterSurface::Pixel RasterSurface::ToPixel(Color color) {
    color &= 0xFFFFFFu;
    if (color == m_lastColor) {
        return m_lastPixel;
    }
    std::size_t index = 0;
    while (index < m_colors.size() && m_colors[index] != color) {
        ++index;
    }
    if (index == m_colors.size()) {
        if (m_colors.size() < 256) {
            m_colors.push_back(color);
            if (!m_image.isNull()) {
                m_image.setColorCount(static_cast<int>(m_colors.size()));
                m_image.setColor(static_cast<int>(index), ToQRgb(color));
            }
        } else {
            index = 0;
            for (std::size_t i = 1; i < m_colors.size(); ++i) {
                if (Distance(m_colors[i], color) < Distance(m_colors[index], color)) {
                    index = i;
                }
            }
        }
    }
    m_lastColor = color;
    m_lastPixel = static_cast<Pixel>(index);
    return m_lastPixel;
}

void RasterSurface::Resize(QSize logicalSize, qreal devicePixelRatio) {
    const double ratio =
        std::isfinite(devicePixelRatio) && devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    const int width = std::max(0, logicalSize.width());
    const int height = std::max(0, logicalSize.height());
    const double deviceWidth = std::round(width * ratio);
    const double deviceHeight = std::round(height * ratio);
    const double previousRatio = m_ratio;
    m_logicalSize = QSize(width, height);
    m_ratio = ratio;
    m_columnStart.clear();
    m_rowStart.clear();
    m_deviceWidth = 0;
    m_deviceHeight = 0;
    if (!(deviceWidth >= 1.0 && deviceHeight >= 1.0 && deviceWidth <= kMaxDeviceExtent &&
          deviceHeight <= kMaxDeviceExtent)) {
        // Nothing can be drawn on an empty or absurd area; what was drawn is kept for later.
        return;
    }

    // The image holds the area, the capacity and whatever it held before, at this ratio; a
    // released surface takes one only when it is drawn on.
    if (!m_released) {
        const bool sameRatio = !m_image.isNull() && previousRatio == ratio;
        int needWidth = CapacityExtent(m_capacity.width(), static_cast<int>(deviceWidth));
        int needHeight = CapacityExtent(m_capacity.height(), static_cast<int>(deviceHeight));
        if (sameRatio) {
            needWidth = std::max(needWidth, m_image.width());
            needHeight = std::max(needHeight, m_image.height());
        }
        if (!sameRatio || needWidth != m_image.width() || needHeight != m_image.height()) {
            const QImage previous = std::move(m_image);
            Allocate(needWidth, needHeight, previous.isNull() ? nullptr : &previous, previousRatio);
            if (m_image.isNull()) {
                return;
            }
        }
    }

    m_deviceWidth = static_cast<int>(deviceWidth);
    m_deviceHeight = static_cast<int>(deviceHeight);
    m_columnStart.resize(static_cast<std::size_t>(width) + 1);
    m_rowStart.resize(static_cast<std::size_t>(height) + 1);
    for (int l = 0; l <= width; ++l) {
        m_columnStart[static_cast<std::size_t>(l)] = static_cast<int>(std::round(l * ratio));
    }
    for (int l = 0; l <= height; ++l) {
        m_rowStart[static_cast<std::size_t>(l)] = static_cast<int>(std::round(l * ratio));
    }
    MarkDirty(0, 0, m_deviceWidth, m_deviceHeight);
}

int RasterSurface::CapacityExtent(int logical, int areaDevice) const {
    if (!m_capacity.isValid()) {
        return areaDevice;
    }
    const double extent = std::round(std::max(0, logical) * m_ratio);
    return extent <= kMaxDeviceExtent ? std::max(areaDevice, static_cast<int>(extent)) : areaDevice;
}

void RasterSurface::Release() {
    m_image = QImage();
    m_released = true;
}

bool RasterSurface::EnsureImage() {
    if (!m_image.isNull()) {
        return true;
    }
    if (m_deviceWidth == 0 || m_deviceHeight == 0) {
        return false;
    }
    Allocate(CapacityExtent(m_capacity.width(), m_deviceWidth),
             CapacityExtent(m_capacity.height(), m_deviceHeight), nullptr, m_ratio);
    m_released = false;
    return !m_image.isNull();
}

void RasterSurface::Allocate(int deviceWidth, int deviceHeight, const QImage* previous,
                             double previousRatio) {
    m_image = QImage(deviceWidth, deviceHeight, QImage::Format_Indexed8);
    if (m_image.isNull()) {
        return;
    }
    m_image.setDevicePixelRatio(m_ratio);
    QList<QRgb> table;
    for (Color c : m_colors) {
        table.push_back(ToQRgb(c));
    }
    m_image.setColorTable(table);
    m_image.fill(0);
    if (previous == nullptr) {
        return;
    }
    // The old drawing at its logical place: device pixel for device pixel at the same ratio,
    // otherwise each new pixel takes the old pixel under its centre.
    const qsizetype stride = m_image.bytesPerLine();
    const qsizetype oldStride = previous->bytesPerLine();
    if (previousRatio == m_ratio) {
        const int rows = std::min(deviceHeight, previous->height());
        const int columns = std::min(deviceWidth, previous->width());
        for (int y = 0; y < rows; ++y) {
            std::copy_n(previous->constBits() + y * oldStride, columns,
                        m_image.bits() + y * stride);
        }
        return;
    }
    const double scale = previousRatio / m_ratio;
    for (int y = 0; y < deviceHeight; ++y) {
        const auto oy = static_cast<int>(std::floor((y + 0.5) * scale));
        if (oy >= previous->height()) {
            break;
        }
        const uchar* from = previous->constBits() + oy * oldStride;
        uchar* to = m_image.bits() + y * stride;
        for (int x = 0; x < deviceWidth; ++x) {
            const auto ox = static_cast<int>(std::floor((x + 0.5) * scale));
            if (ox >= previous->width()) {
                break;
            }
            to[x] = from[ox];
        }
    }
}

QImage RasterSurface::areaImage() const {
    if (m_deviceWidth == 0 || m_deviceHeight == 0) {
        return QImage();
    }
    if (m_image.isNull()) {
        QImage blank(m_deviceWidth, m_deviceHeight, QImage::Format_RGB32);
        blank.fill(ToQRgb(m_background));
        blank.setDevicePixelRatio(m_ratio);
        return blank;
    }
    QImage area =
        m_image.copy(0, 0, m_deviceWidth, m_deviceHeight).convertToFormat(QImage::Format_RGB32);
    area.setDevicePixelRatio(m_ratio);
    return area;
}

bool RasterSurface::MapToLogical(float x, float y, double& lx, double& ly) const {
    const double w = m_scaleWidth;
    const double h = m_scaleHeight;
    if (m_deviceWidth == 0 || !(std::isfinite(w) && w > 0.0 && std::isfinite(h) && h > 0.0)) {
        return false;
    }
    lx = static_cast<double>(x) * m_logicalSize.width() / w;
    ly = static_cast<double>(y) * m_logicalSize.height() / h;
    return std::isfinite(lx) && std::isfinite(ly);
}

int RasterSurface::DeviceDiameter() const {
    const double d = std::round(static_cast<double>(m_penWidth) * m_ratio);
    return static_cast<int>(std::clamp(d, 1.0, static_cast<double>(kMaxDeviceDiameter)));
}

const std::vector<RasterSurface::StampRow>& RasterSurface::Stamp(int diameter) {
    if (diameter == m_stampDiameter) {
        return m_stamp;
    }
    // Pixel (i, j) is in when its centre lies in the disc: (i + 0.5 - d/2)^2 + (j + 0.5 - d/2)^2
    // <= (d/2)^2; doubled, in integers: (2i + 1 - d)^2 + (2j + 1 - d)^2 <= d^2.
    const std::int64_t d = diameter;
    m_stamp.assign(static_cast<std::size_t>(diameter), StampRow{0, 0});
    for (std::int64_t j = 0; j < d; ++j) {
        const std::int64_t b = 2 * j + 1 - d;
        const std::int64_t room = d * d - b * b;
        auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(room)));
        while (s * s > room) {
            --s;
        }
        while ((s + 1) * (s + 1) <= room) {
            ++s;
        }
        // 2i + 1 - d has the parity of d + 1.
        if ((s - (d + 1)) % 2 != 0) {
            --s;
        }
        m_stamp[static_cast<std::size_t>(j)] =
            StampRow{static_cast<int>((d - 1 - s) / 2), static_cast<int>((d - 1 + s) / 2 + 1)};
    }
    m_stampDiameter = diameter;
    return m_stamp;
}

bool RasterSurface::ClipToArea(int& x0, int& y0, int& x1, int& y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_deviceWidth);
    y1 = std::min(y1, m_deviceHeight);
    return x0 < x1 && y0 < y1;
}

void RasterSurface::FillDeviceRect(int x0, int y0, int x1, int y1, Pixel pixel) {
    if (!ClipToArea(x0, y0, x1, y1)) {
        return;
    }
    uchar* bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    for (int y = y0; y < y1; ++y) {
        std::fill(bits + y * stride + x0, bits + y * stride + x1, pixel);
    }
}

void RasterSurface::FillLogicalPixel(int lx, int ly, Pixel pixel) {
    const auto x = static_cast<std::size_t>(lx);
    const auto y = static_cast<std::size_t>(ly);
    FillDeviceRect(m_columnStart[x], m_rowStart[y], m_columnStart[x + 1], m_rowStart[y + 1], pixel);
}

void RasterSurface::StampAt(int left, int top, int diameter, Pixel pixel) {
    const std::vector<StampRow>& rows = Stamp(diameter);
    const int width = m_deviceWidth;
    const int j0 = std::max(0, -top);
    const int j1 = std::min(diameter, m_deviceHeight - top);
    uchar* bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    for (int j = j0; j < j1; ++j) {
        const StampRow& row = rows[static_cast<std::size_t>(j)];
        const int x0 = std::max(0, left + row.begin);
        const int x1 = std::min(width, left + row.end);
        if (x0 < x1) {
            uchar* line = bits + (top + j) * stride;
            std::fill(line + x0, line + x1, pixel);
        }
    }
    MarkDirty(left, top + j0, left + diameter, top + j1);
}

void RasterSurface::PlotPoint(float x, float y, Color color) {
    double lx = 0.0;
    double ly = 0.0;
    if (!MapToLogical(x, y, lx, ly) || !EnsureImage()) {
        return;
    }
    const Pixel pixel = ToPixel(color);
    const int areaWidth = m_logicalSize.width();
    const int areaHeight = m_logicalSize.height();
    if (m_penWidth == 1) {
        if (!(lx >= 0.0 && lx <= areaWidth && ly >= 0.0 && ly <= areaHeight)) {
            return;
        }
        const int col = LogicalIndex(lx, areaWidth);
        const int row = LogicalIndex(ly, areaHeight);
        FillLogicalPixel(col, row, pixel);
        MarkDirty(m_columnStart[static_cast<std::size_t>(col)],
                  m_rowStart[static_cast<std::size_t>(row)],
                  m_columnStart[static_cast<std::size_t>(col) + 1],
                  m_rowStart[static_cast<std::size_t>(row) + 1]);
        return;
    }
    const int d = DeviceDiameter();
    const double left = StampStart(lx * m_ratio, d);
    const double top = StampStart(ly * m_ratio, d);
    if (!(left > -d && left < m_deviceWidth && top > -d && top < m_deviceHeight)) {
        return;
    }
    StampAt(static_cast<int>(left), static_cast<int>(top), d, pixel);
}

void RasterSurface::DrawSegment(float x1, float y1, float x2, float y2, Color color) {
    double lx1 = 0.0;
    double ly1 = 0.0;
    double lx2 = 0.0;
    double ly2 = 0.0;
    if (!MapToLogical(x1, y1, lx1, ly1) || !MapToLogical(x2, y2, lx2, ly2) || !EnsureImage()) {
        return;
    }
    const Pixel pixel = ToPixel(color);
    if (m_penWidth == 1) {
        ThinSegment(lx1, ly1, lx2, ly2, pixel);
    } else {
        ThickSegment(lx1 * m_ratio, ly1 * m_ratio, lx2 * m_ratio, ly2 * m_ratio, DeviceDiameter(),
                     pixel);
    }
}

void RasterSurface::ThinSegment(double x1, double y1, double x2, double y2, Pixel pixel) {
    const int areaWidth = m_logicalSize.width();
    const int areaHeight = m_logicalSize.height();
    if (!ClipSegment(x1, y1, x2, y2, 0.0, 0.0, areaWidth, areaHeight)) {
        return;
    }
    // Both ends now lie in the closed area; from here on everything is whole logical pixels.
    int x = LogicalIndex(x1, areaWidth);
    int y = LogicalIndex(y1, areaHeight);
    const int xEnd = LogicalIndex(x2, areaWidth);
    const int yEnd = LogicalIndex(y2, areaHeight);
    const int dx = std::abs(xEnd - x);
    const int dy = -std::abs(yEnd - y);
    const int stepX = x < xEnd ? 1 : -1;
    const int stepY = y < yEnd ? 1 : -1;
    MarkDirty(m_columnStart[static_cast<std::size_t>(std::min(x, xEnd))],
              m_rowStart[static_cast<std::size_t>(std::min(y, yEnd))],
              m_columnStart[static_cast<std::size_t>(std::max(x, xEnd)) + 1],
              m_rowStart[static_cast<std::size_t>(std::max(y, yEnd)) + 1]);
    int error = dx + dy;
    for (;;) {
        FillLogicalPixel(x, y, pixel);
        if (x == xEnd && y == yEnd) {
            break;
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void RasterSurface::ThickSegment(double x1, double y1, double x2, double y2, int diameter,
                                 Pixel pixel) {
    const double width = m_deviceWidth;
    const double height = m_deviceHeight;
    // Grown by the pen, so that an end cut off by the clip lies wholly outside the image.
    if (!ClipSegment(x1, y1, x2, y2, -diameter, -diameter, width + diameter, height + diameter)) {
        return;
    }
    // The ends on the same grid as the dot stamps: a segment's ends are its end points' dots,
    // and a level segment is exactly the diameter thick.
    const double half = diameter / 2.0;
    const double sx1 = StampStart(x1, diameter) + half;
    const double sy1 = StampStart(y1, diameter) + half;
    const double sx2 = StampStart(x2, diameter) + half;
    const double sy2 = StampStart(y2, diameter) + half;
    const double r2 = half * half;
    const double length = std::hypot(sx2 - sx1, sy2 - sy1);
    const double ux = length > 0.0 ? (sx2 - sx1) / length : 0.0;
    const double uy = length > 0.0 ? (sy2 - sy1) / length : 0.0;

    const double top = std::min(sy1, sy2) - half;
    const double bottom = std::max(sy1, sy2) + half;
    const int j0 = static_cast<int>(std::max(0.0, std::ceil(top - 0.5)));
    const int j1 = static_cast<int>(std::min(height - 1.0, std::floor(bottom - 0.5)));
    uchar* bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    int dirtyX0 = m_deviceWidth;
    int dirtyX1 = 0;
    for (int j = j0; j <= j1; ++j) {
        const double yc = j + 0.5;
        double lo = kInf;
        double hi = -kInf;
        auto disc = [&](double cx, double cy) {
            const double dy = yc - cy;
            const double room = r2 - dy * dy;
            if (room >= 0.0) {
                const double h = std::sqrt(room);
                lo = std::min(lo, cx - h);
                hi = std::max(hi, cx + h);
            }
        };
        disc(sx1, sy1);
        disc(sx2, sy2);
        if (length > 0.0) {
            // Along the segment within [0, length], across it within the pen's half width.
            double a0 = 0.0;
            double a1 = 0.0;
            double c0 = 0.0;
            double c1 = 0.0;
            if (Slab(ux, (yc - sy1) * uy - sx1 * ux, 0.0, length, a0, a1) &&
                Slab(uy, -(yc - sy1) * ux - sx1 * uy, -half, half, c0, c1)) {
                const double from = std::max(a0, c0);
                const double to = std::min(a1, c1);
                if (from <= to) {
                    lo = std::min(lo, from);
                    hi = std::max(hi, to);
                }
            }
        }
        if (!(lo <= hi)) {
            continue;
        }
        // Pixels whose centre lies in [lo, hi], bounded before any becomes an int.
        lo = std::max(lo, -1.0);
        hi = std::min(hi, width + 1.0);
        const int i0 = std::max(0, static_cast<int>(std::ceil(lo - 0.5)));
        const int i1 = std::min(m_deviceWidth - 1, static_cast<int>(std::floor(hi - 0.5)));
        if (i0 <= i1) {
            uchar* line = bits + j * stride;
            std::fill(line + i0, line + i1 + 1, pixel);
            dirtyX0 = std::min(dirtyX0, i0);
            dirtyX1 = std::max(dirtyX1, i1 + 1);
        }
    }
    if (dirtyX0 < dirtyX1) {
        MarkDirty(dirtyX0, j0, dirtyX1, j1 + 1);
    }
}

void RasterSurface::ClearSurface() {
    if (m_image.isNull()) {
        MarkDirty(0, 0, m_deviceWidth, m_deviceHeight);  // blank already
        return;
    }
    // All of the image, also beyond the area: a cleared drawing stays empty when the area grows.
    m_image.fill(0);
    MarkDirty(0, 0, m_deviceWidth, m_deviceHeight);
}

void RasterSurface::EraseRegion(const QRect& logicalRect) {
    const QRect area = logicalRect.intersected(QRect(QPoint(0, 0), m_logicalSize));
    if (area.isEmpty() || m_deviceWidth == 0) {
        return;
    }
    if (m_image.isNull()) {
        // Blank already; the window still repaints the part.
        MarkDirty(m_columnStart[static_cast<std::size_t>(area.left())],
                  m_rowStart[static_cast<std::size_t>(area.top())],
                  m_columnStart[static_cast<std::size_t>(area.left() + area.width())],
                  m_rowStart[static_cast<std::size_t>(area.top() + area.height())]);
        return;
    }
    const auto x0 = static_cast<std::size_t>(area.left());
    const auto y0 = static_cast<std::size_t>(area.top());
    const auto x1 = x0 + static_cast<std::size_t>(area.width());
    const auto y1 = y0 + static_cast<std::size_t>(area.height());
    FillDeviceRect(m_columnStart[x0], m_rowStart[y0], m_columnStart[x1], m_rowStart[y1], 0);
    MarkDirty(m_columnStart[x0], m_rowStart[y0], m_columnStart[x1], m_rowStart[y1]);
}

void RasterSurface::MarkDirty(int x0, int y0, int x1, int y1) {
    if (!ClipToArea(x0, y0, x1, y1)) {
        return;
    }
    if (m_dirtyX0 >= m_dirtyX1) {
        m_dirtyX0 = x0;
        m_dirtyY0 = y0;
        m_dirtyX1 = x1;
        m_dirtyY1 = y1;
        return;
    }
    m_dirtyX0 = std::min(m_dirtyX0, x0);
    m_dirtyY0 = std::min(m_dirtyY0, y0);
    m_dirtyX1 = std::max(m_dirtyX1, x1);
    m_dirtyY1 = std::max(m_dirtyY1, y1);
}

QRect RasterSurface::TakeDirtyRect() {
    if (m_dirtyX0 >= m_dirtyX1 || m_dirtyY0 >= m_dirtyY1) {
        return QRect();
    }
    // Whole logical pixels that cover the touched device pixels.
    const int x0 = static_cast<int>(std::floor(m_dirtyX0 / m_ratio));
    const int y0 = static_cast<int>(std::floor(m_dirtyY0 / m_ratio));
    const int x1 = static_cast<int>(std::ceil(m_dirtyX1 / m_ratio));
    const int y1 = static_cast<int>(std::ceil(m_dirtyY1 / m_ratio));
    m_dirtyX0 = m_dirtyY0 = m_dirtyX1 = m_dirtyY1 = 0;
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1))
        .intersected(QRect(QPoint(0, 0), m_logicalSize));
}

}  // namespace vortena
