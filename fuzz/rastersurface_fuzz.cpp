// libFuzzer target: the raster surface, driven call by call and by the two figures.
//
// One input is a surface of a fuzzed size and device pixel ratio and up to kMaxOperations
// operations on it: scale, pen, dots, segments, clearing, resizing, erasing, and at most one
// calibration figure and one figure of rotation drawn through the same checked surface.
// Coordinates come near and on the edges of the area and far off it, huge and not finite.
//
// Every call is checked where it can have changed something, so that a call costs about what
// the surface spends on it: before the call the harness works out, from the surface's own pixel
// rules, the device rectangle the call may paint, and keeps a copy of it with a border of two
// pixels. After it, a pixel of that copy that changed must lie inside both the rectangle and
// the dirty rectangle the surface reports, and be in the call's colour; a dot of pen 1, and each
// end of a segment of pen 1 inside the area, must be painted whole; a clear leaves only the
// background; an erase leaves the background in its rectangle. The rectangles of all calls
// since the last clear are kept in a mask, and at the end every pixel that is not background
// must lie inside it and be in a colour drawn since the last clear. ASan catches any access
// outside the image.
//
// Input layout, little endian; a shorter input reads as if padded with zero bytes:
//   0  u16  width, mapped onto 1..1024 (see below) by a cube so that small surfaces come up often
//   2  u16  height, the same
//   4  u8   device pixel ratio: 0..8 give 1, 1.25, ... 3 exactly; 9..255 spread over 1..3
//   5  operations, each a byte (its value modulo 10 chooses, see Operation) and its arguments
//
// Fuzzing keeps sizes up to 1024 logical pixels a side. Replaying kept inputs with
// VORTENA_FUZZ_LARGE=1 in the environment maps the same bytes onto up to 4000 (a 12000 x 12000
// image at ratio 3): a kept input of that size is replayed every run, but drawing such sizes at
// random would bring the fuzzing down to a few inputs a second.

#include <QImage>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "calibrationfigure.h"
#include "drawingsurface.h"
#include "messages.h"
#include "numeric.h"
#include "palette.h"
#include "rastersurface.h"
#include "rotationfigure.h"
#include "screenvalues.h"

namespace {

constexpr Color kBackground = MakeColor(0xEF, 0xEF, 0xEF);  // a window face, in no palette entry
constexpr int kFuzzedMaxExtent = 1024;
constexpr int kLargestExtent = 4000;
constexpr int kMaxOperations = 32;
// Clearing and resizing touch every pixel, and so does their check: a few per input are enough.
constexpr int kMaxWholeImageOperations = 3;
int g_maxExtent = kFuzzedMaxExtent;

enum Operation : unsigned {
    kScaleWidth,   // scale value
    kScaleHeight,  // scale value
    kPen,          // pen value
    kDot,          // x, y, colour
    kSegment,      // x1, y1, x2, y2, colour
    kClear,        //
    kResize,       // u16 width, u16 height, u8 ratio
    kErase,        // i16 x, y, width, height (logical pixels)
    kCalibration,  // u8 Incr mode, u64 (as in the figures target)
    kRotation,     // u8 Incr mode, u64, i16 counter, five parameter values
    kOperations
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "rastersurface: invariant broken: %s\n", what);
    std::abort();
}

void Require(bool condition, const char* what) {
    if (!condition) {
        Fail(what);
    }
}

class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool AtEnd() const { return m_pos >= m_size; }
    std::uint8_t U8() { return m_pos < m_size ? m_data[m_pos++] : (m_pos++, 0); }
    std::uint16_t U16() {
        const unsigned lo = U8();
        return static_cast<std::uint16_t>(lo | (unsigned{U8()} << 8));
    }
    std::uint32_t U32() {
        const std::uint32_t lo = U16();
        return lo | (std::uint32_t{U16()} << 16);
    }
    std::uint64_t U64() {
        const std::uint64_t lo = U32();
        return lo | (std::uint64_t{U32()} << 32);
    }
    float F32() {
        const std::uint32_t bits = U32();
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double F64() {
        const std::uint64_t bits = U64();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

int Extent(std::uint16_t raw) {
    const double t = raw / 65535.0;
    return 1 + static_cast<int>(t * t * t * (g_maxExtent - 1) + 0.5);
}

double Ratio(std::uint8_t raw) {
    return raw <= 8 ? 1.0 + 0.25 * raw : 1.0 + (raw - 9) * 2.0 / 246;
}

// A user coordinate along an axis whose stored extent is `extent`: mostly from a quarter of
// the extent before the origin to a quarter past the far edge, or one of the values that matter.
float Coordinate(Reader& in, float extent) {
    const std::uint16_t raw = in.U16();
    if (raw < 0xFF00) {
        return static_cast<float>((raw / 65280.0 * 1.5 - 0.25) * extent);
    }
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    switch (raw & 0xFFu) {
        case 0:
            return 0.0f;
        case 1:
            return extent;  // the far edge, which belongs to the last pixel
        case 2:
            return std::nextafter(extent, kInf);
        case 3:
            return -std::numeric_limits<float>::denorm_min();
        case 4:
            return extent / 2.0f;
        case 5:
            return 1e9f;
        case 6:
            return -1e9f;
        case 7:
            return 1e30f;
        case 8:
            return -1e30f;
        case 9:
            return kMax;
        case 10:
            return -kMax;
        case 11:
            return kInf;
        case 12:
            return -kInf;
        case 13:
            return std::numeric_limits<float>::quiet_NaN();
        default:
            return in.F32();
    }
}

float ScaleValue(Reader& in, float logical) {
    const std::uint8_t raw = in.U8();
    switch (raw % 12u) {
        case 0:
            return logical;
        case 1:
            return RotationFigure::kUserWidth;
        case 2:
            return CalibrationFigure::kUserWidth;
        case 3:
            return 0.0f;
        case 4:
            return -logical;
        case 5:
            return std::numeric_limits<float>::quiet_NaN();
        case 6:
            return std::numeric_limits<float>::infinity();
        case 7:
            return std::numeric_limits<float>::denorm_min();
        case 8:
            return 1e-30f;
        case 9:
            return 1e30f;
        case 10:
            return std::numeric_limits<float>::max();
        default:
            return in.F32();
    }
}

int PenValue(Reader& in) {
    const std::uint8_t raw = in.U8();
    if (raw < 240) {
        return raw % 16 - 2;  // -2 .. 13: mostly the widths the figures use
    }
    switch (raw - 240) {
        case 0:
            return 0;
        case 1:
            return std::numeric_limits<int>::max();
        case 2:
            return std::numeric_limits<int>::min();
        case 3:
            return RasterSurface::kMaxDeviceDiameter;
        case 4:
            return RasterSurface::kMaxDeviceDiameter / 3 + 1;  // past the cap at ratio 3
        case 5:
            return 100;
        case 6:
            return 1000;
        default:
            return static_cast<int>(in.U32());
    }
}

Color ColorValue(Reader& in) {
    const std::uint8_t raw = in.U8();
    if (raw < kPaletteSize) {
        return PaletteColor(raw);
    }
    if (raw == kPaletteSize) {
        return kBackground;
    }
    return MakeColor(raw, raw * 3, 255 - raw);
}

double IncrValue(Reader& in) {
    const std::uint8_t mode = in.U8();
    const std::uint64_t bits = in.U64();
    if ((mode & 1u) == 0) {
        return 0.05 + 0.02 * (bits & 0xFFu);  // what a calibration can leave, and more
    }
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ParameterValue(Reader& in) {
    const std::uint8_t raw = in.U8();
    switch (raw) {
        case 250:
            return in.F64();
        case 251:
            return 1e300;
        case 252:
            return -1e300;
        case 253:
            return std::numeric_limits<double>::infinity();
        case 254:
            return std::numeric_limits<double>::quiet_NaN();
        case 255:
            return std::numeric_limits<double>::denorm_min();
        default:
            return raw - 50.0;  // -50 .. 199: q 5, m 9, angles 45 and the like
    }
}

bool SameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A device rectangle [x0, x1) x [y0, y1); empty when x0 >= x1 or y0 >= y1.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    Box Grown(int by) const { return Empty() ? *this : Box{x0 - by, y0 - by, x1 + by, y1 + by}; }
    Box Within(int width, int height) const {
        return {std::max(x0, 0), std::max(y0, 0), std::min(x1, width), std::min(y1, height)};
    }
};

// Device pixels [floor(lo), ceil(hi)) of a range in doubles, bounded before any becomes an int.
Box DeviceBox(double xlo, double ylo, double xhi, double yhi, int width, int height) {
    const auto bound = [](double v, int extent) {
        return static_cast<int>(std::clamp(v, -4.0, extent + 4.0));
    };
    return Box{bound(std::floor(xlo), width), bound(std::floor(ylo), height),
               bound(std::ceil(xhi), width), bound(std::ceil(yhi), height)}
        .Within(width, height);
}

// The surface under test, each call checked as described at the top.
class CheckedSurface : public DrawingSurface {
  public:
    CheckedSurface(QSize logical, double ratio) : m_raster(logical, ratio, kBackground) {
        CheckShape(logical, ratio);
        m_mask.assign(PixelCount(), 0);
        m_raster.TakeDirtyRect();
    }

    void SetScaleWidth(float width) override {
        m_raster.SetScaleWidth(width);
        Require(SameFloat(m_raster.ScaleWidthUser(), width), "the width is stored as given");
    }
    void SetScaleHeight(float height) override {
        m_raster.SetScaleHeight(height);
        Require(SameFloat(m_raster.ScaleHeightUser(), height), "the height is stored as given");
    }
    float ScaleWidthUser() const override { return m_raster.ScaleWidthUser(); }
    float ScaleHeightUser() const override { return m_raster.ScaleHeightUser(); }
    void SetPenWidth(int width) override {
        m_raster.SetPenWidth(width);
        Require(m_raster.PenWidth() == std::max(1, width), "pen widths below 1 are taken as 1");
    }
    int PenWidth() const override { return m_raster.PenWidth(); }

    void PlotPoint(float x, float y, Color color) override {
        double lx = 0;
        double ly = 0;
        Box may;
        Box whole;  // painted completely
        Box centre;
        if (Map(x, y, lx, ly)) {
            if (m_raster.PenWidth() == 1) {
                whole = LogicalPixel(lx, ly);
                may = whole;
            } else {
                may = StampBox(lx * Ratio(), ly * Ratio(), lx * Ratio(), ly * Ratio());
                centre = CentrePixel(lx * Ratio(), ly * Ratio());
            }
        }
        Checked(may, color, [&] { m_raster.PlotPoint(x, y, color); });
        RequirePainted(whole, color, "a dot of pen 1 paints its whole logical pixel");
        RequirePainted(centre, color, "a round dot paints the pixel of its centre");
    }

    void DrawSegment(float x1, float y1, float x2, float y2, Color color) override {
        double lx1 = 0, ly1 = 0, lx2 = 0, ly2 = 0;
        Box may;
        Box ends[2];
        if (Map(x1, y1, lx1, ly1) && Map(x2, y2, lx2, ly2)) {
            if (m_raster.PenWidth() == 1) {
                // The part inside the closed area lies within the ends' box cut to the area.
                const double w = Logical().width();
                const double h = Logical().height();
                const Box a = LogicalPixel(std::clamp(lx1, 0.0, w), std::clamp(ly1, 0.0, h));
                const Box b = LogicalPixel(std::clamp(lx2, 0.0, w), std::clamp(ly2, 0.0, h));
                may = Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                          std::max(a.y1, b.y1)};
                if (Inside(lx1, ly1)) {
                    ends[0] = a;
                }
                if (Inside(lx2, ly2)) {
                    ends[1] = b;
                }
            } else {
                const double r = Ratio();
                may = StampBox(std::min(lx1, lx2) * r, std::min(ly1, ly2) * r,
                               std::max(lx1, lx2) * r, std::max(ly1, ly2) * r);
                ends[0] = CentrePixel(lx1 * r, ly1 * r);
                ends[1] = CentrePixel(lx2 * r, ly2 * r);
            }
        }
        Checked(may, color, [&] { m_raster.DrawSegment(x1, y1, x2, y2, color); });
        for (const Box& end : ends) {
            RequirePainted(end, color, "a segment paints the pixels of its ends");
        }
    }

    void ClearSurface() override {
        m_raster.ClearSurface();
        TakeDirty();
        Require(OnlyBackground(Box{0, 0, Width(), Height()}),
                "clearing leaves only the background");
        std::memset(m_mask.data(), 0, m_mask.size());
        m_colors.clear();
    }

    void Resize(QSize logical, double ratio) {
        const QSize before = Logical();
        m_raster.Resize(logical, ratio);
        CheckShape(logical, ratio);
        TakeDirty();
        // What was drawn stays at its logical place: only there may the new image hold more than
        // the background, give or take a device pixel of the scaling.
        const Box kept = DeviceBox(0, 0, before.width() * ratio + 1, before.height() * ratio + 1,
                                   Width(), Height());
        m_mask.assign(PixelCount(), 0);
        Mark(kept);
        CheckFinal("a resize keeps what was drawn, in its colours and at its place");
    }

    void Erase(const QRect& logicalRect) {
        const QRect area = logicalRect.intersected(QRect(QPoint(0, 0), Logical()));
        Box box;
        if (!area.isEmpty()) {
            box = DeviceBox(std::round(area.left() * Ratio()), std::round(area.top() * Ratio()),
                            std::round((area.right() + 1) * Ratio()),
                            std::round((area.bottom() + 1) * Ratio()), Width(), Height());
        }
        Checked(box, kBackground, [&] { m_raster.EraseRegion(logicalRect); });
        Require(OnlyBackground(box), "an erased rectangle holds only the background");
    }

    // Every pixel that is not background lies where some call since the last clear may have
    // painted, in a colour one of them used.
    __attribute__((no_sanitize("coverage", "address", "undefined"))) void CheckFinal(
        const char* what) const {
        const QImage& image = m_raster.image();
        const std::uint32_t background = Pixel(kBackground);
        const int width = image.width();
        const int height = image.height();
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            const std::uint8_t* mask = m_mask.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = line[x];
                if (pixel == background) {
                    continue;
                }
                if (mask[x] == 0 || !Drawn(pixel)) {
                    std::fprintf(stderr, "pixel (%d, %d) = %08x, mask %d\n", x, y, pixel, mask[x]);
                    Fail(what);
                }
            }
        }
    }

  private:
    static std::uint32_t Pixel(Color color) { return 0xFF000000u | color; }

    QSize Logical() const { return m_raster.logicalSize(); }
    double Ratio() const { return m_raster.devicePixelRatio(); }
    int Width() const { return m_raster.image().width(); }
    int Height() const { return m_raster.image().height(); }
    std::size_t PixelCount() const {
        return static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height());
    }

    void CheckShape(QSize logical, double ratio) const {
        const QImage& image = m_raster.image();
        const QSize device(static_cast<int>(std::round(logical.width() * ratio)),
                           static_cast<int>(std::round(logical.height() * ratio)));
        Require(image.size() == device, "the image has the area's size times the ratio");
        Require(image.format() == QImage::Format_RGB32, "the image keeps its format");
        Require(image.devicePixelRatio() == ratio, "the image carries the ratio");
        Require(Logical() == logical, "the area has its size");
    }

    // A user point to logical coordinates, as the contract maps it; false when it draws nothing.
    bool Map(float x, float y, double& lx, double& ly) const {
        const double w = m_raster.ScaleWidthUser();
        const double h = m_raster.ScaleHeightUser();
        if (!(std::isfinite(w) && w > 0 && std::isfinite(h) && h > 0)) {
            return false;
        }
        lx = double{x} * Logical().width() / w;
        ly = double{y} * Logical().height() / h;
        return std::isfinite(lx) && std::isfinite(ly);
    }

    bool Inside(double lx, double ly) const {
        return lx >= 0 && lx <= Logical().width() && ly >= 0 && ly <= Logical().height();
    }

    // The device pixels of the logical pixel of a point in the closed area (the far edge counts
    // as the last pixel); empty outside it.
    Box LogicalPixel(double lx, double ly) const {
        if (!Inside(lx, ly)) {
            return Box{};
        }
        const int col = std::min(static_cast<int>(std::floor(lx)), Logical().width() - 1);
        const int row = std::min(static_cast<int>(std::floor(ly)), Logical().height() - 1);
        const auto edge = [this](int l) { return static_cast<int>(std::round(l * Ratio())); };
        return Box{edge(col), edge(row), edge(col + 1), edge(row + 1)}.Within(Width(), Height());
    }

    int DeviceDiameter() const {
        const double d = std::round(m_raster.PenWidth() * Ratio());
        return static_cast<int>(std::clamp(d, 1.0, double{RasterSurface::kMaxDeviceDiameter}));
    }

    // Where a round pen of the current width swept over the device box may paint: the box
    // grown by half the diameter, and a pixel for the snapping to the grid.
    Box StampBox(double x0, double y0, double x1, double y1) const {
        const double half = DeviceDiameter() / 2.0 + 1.0;
        return DeviceBox(x0 - half, y0 - half, x1 + half, y1 + half, Width(), Height());
    }

    // The device pixel under a round pen's centre, when the pen is wide enough that the snapping
    // to the grid cannot leave it out; empty otherwise or outside the image.
    Box CentrePixel(double dx, double dy) const {
        if (DeviceDiameter() < 4 || !(dx >= 0 && dx < Width() && dy >= 0 && dy < Height())) {
            return Box{};
        }
        const int x = static_cast<int>(dx);
        const int y = static_cast<int>(dy);
        return Box{x, y, x + 1, y + 1};
    }

    QRect TakeDirty() {
        const QRect dirty = m_raster.TakeDirtyRect();
        Require(dirty.isEmpty() || QRect(QPoint(0, 0), Logical()).contains(dirty),
                "the dirty rectangle lies inside the area");
        return dirty;
    }

    // The device pixels a logical dirty rectangle covers, rounded as the surface rounds.
    Box DeviceOf(const QRect& logical) const {
        if (logical.isEmpty()) {
            return Box{};
        }
        const auto edge = [this](int l) { return static_cast<int>(std::round(l * Ratio())); };
        return Box{edge(logical.left()), edge(logical.top()), edge(logical.right() + 1),
                   edge(logical.bottom() + 1)};
    }

    // Runs one drawing call that may paint only inside `may`, in `color`, and checks it.
    template <typename Call>
    void Checked(const Box& may, Color color, Call&& call) {
        const Box watched = may.Grown(2).Within(Width(), Height());
        Snapshot(watched);
        call();
        const QRect dirty = TakeDirty();
        if (may.Empty()) {
            Require(dirty.isEmpty(), "a call that can paint nothing reports nothing dirty");
        }
        Compare(watched, may, DeviceOf(dirty), Pixel(color));
        Mark(may);
        if (!may.Empty() && !Drawn(Pixel(color))) {
            m_colors.push_back(Pixel(color));
        }
    }

    __attribute__((no_sanitize("coverage", "address", "undefined"))) void Snapshot(const Box& box) {
        if (box.Empty()) {
            return;
        }
        const auto width = static_cast<std::size_t>(box.x1 - box.x0);
        m_before.resize(width * static_cast<std::size_t>(box.y1 - box.y0));
        const QImage& image = m_raster.image();
        std::uint32_t* to = m_before.data();
        for (int y = box.y0; y < box.y1; ++y, to += width) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            std::memcpy(to, line + box.x0, width * sizeof *to);
        }
    }

    __attribute__((no_sanitize("coverage", "address", "undefined"))) void Compare(
        const Box& watched, const Box& may, const Box& dirty, std::uint32_t pixel) const {
        if (watched.Empty()) {
            return;
        }
        const QImage& image = m_raster.image();
        const std::uint32_t* before = m_before.data();
        for (int y = watched.y0; y < watched.y1; ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (int x = watched.x0; x < watched.x1; ++x, ++before) {
                const std::uint32_t now = line[x];
                if (now == *before) {
                    continue;
                }
                const char* what = nullptr;
                if (!may.Contains(x, y)) {
                    what = "a call paints only where its pixel rules allow";
                } else if (!dirty.Contains(x, y)) {
                    what = "a painted pixel lies inside the dirty rectangle";
                } else if (now != pixel) {
                    what = "a call paints only in its colour";
                }
                if (what != nullptr) {
                    std::fprintf(stderr,
                                 "pixel (%d, %d) %08x -> %08x, colour %08x, may [%d,%d)x[%d,%d), "
                                 "dirty [%d,%d)x[%d,%d)\n",
                                 x, y, *before, now, pixel, may.x0, may.x1, may.y0, may.y1,
                                 dirty.x0, dirty.x1, dirty.y0, dirty.y1);
                    Fail(what);
                }
            }
        }
    }

    __attribute__((no_sanitize("coverage", "address", "undefined"))) bool OnlyBackground(
        const Box& box) const {
        const QImage& image = m_raster.image();
        const std::uint32_t background = Pixel(kBackground);
        for (int y = box.y0; y < box.y1; ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (int x = box.x0; x < box.x1; ++x) {
                if (line[x] != background) {
                    return false;
                }
            }
        }
        return true;
    }

    void RequirePainted(const Box& box, Color color, const char* what) const {
        if (!box.Empty() && !OnlyColor(box, Pixel(color))) {
            std::fprintf(stderr, "box [%d,%d)x[%d,%d)\n", box.x0, box.x1, box.y0, box.y1);
            Fail(what);
        }
    }

    __attribute__((no_sanitize("coverage", "address", "undefined"))) bool OnlyColor(
        const Box& box, std::uint32_t pixel) const {
        const QImage& image = m_raster.image();
        for (int y = box.y0; y < box.y1; ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (int x = box.x0; x < box.x1; ++x) {
                if (line[x] != pixel) {
                    return false;
                }
            }
        }
        return true;
    }

    __attribute__((no_sanitize("coverage", "address", "undefined"))) void Mark(const Box& box) {
        if (box.Empty()) {
            return;
        }
        const auto width = static_cast<std::size_t>(Width());
        for (int y = box.y0; y < box.y1; ++y) {
            std::uint8_t* row = m_mask.data() + static_cast<std::size_t>(y) * width;
            std::memset(row + box.x0, 1, static_cast<std::size_t>(box.x1 - box.x0));
        }
    }

    bool Drawn(std::uint32_t pixel) const {
        return std::find(m_colors.begin(), m_colors.end(), pixel) != m_colors.end();
    }

    // The buffers outlive the input, so that a new input does not map and fault in fresh pages.
    static std::vector<std::uint8_t>& MaskBuffer() {
        static std::vector<std::uint8_t> buffer;
        return buffer;
    }
    static std::vector<std::uint32_t>& BeforeBuffer() {
        static std::vector<std::uint32_t> buffer;
        return buffer;
    }

    RasterSurface m_raster;
    std::vector<std::uint8_t>& m_mask = MaskBuffer();  // 1 where a call since the last clear may
                                                       // have painted
    std::vector<std::uint32_t> m_colors;               // the colours of those calls
    std::vector<std::uint32_t>& m_before = BeforeBuffer();  // the watched pixels before a call
};

class AnsweredPause : public MessageSink {
  public:
    void ShowMessage(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* large = std::getenv("VORTENA_FUZZ_LARGE");
    if (large != nullptr && std::strcmp(large, "1") == 0) {
        g_maxExtent = kLargestExtent;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const QSize logical(Extent(in.U16()), Extent(in.U16()));
    const double ratio = Ratio(in.U8());
    CheckedSurface surface(logical, ratio);
    bool calibrated = false;
    bool rotated = false;
    int clears = 0;
    int resizes = 0;
    for (int op = 0; op < kMaxOperations && !in.AtEnd(); ++op) {
        switch (in.U8() % kOperations) {
            case kScaleWidth:
                surface.SetScaleWidth(ScaleValue(in, static_cast<float>(logical.width())));
                break;
            case kScaleHeight:
                surface.SetScaleHeight(ScaleValue(in, static_cast<float>(logical.height())));
                break;
            case kPen:
                surface.SetPenWidth(PenValue(in));
                break;
            case kDot: {
                const float x = Coordinate(in, surface.ScaleWidthUser());
                const float y = Coordinate(in, surface.ScaleHeightUser());
                surface.PlotPoint(x, y, ColorValue(in));
                break;
            }
            case kSegment: {
                const float x1 = Coordinate(in, surface.ScaleWidthUser());
                const float y1 = Coordinate(in, surface.ScaleHeightUser());
                const float x2 = Coordinate(in, surface.ScaleWidthUser());
                const float y2 = Coordinate(in, surface.ScaleHeightUser());
                surface.DrawSegment(x1, y1, x2, y2, ColorValue(in));
                break;
            }
            case kClear:
                if (++clears <= kMaxWholeImageOperations) {
                    surface.ClearSurface();
                }
                break;
            case kResize: {
                const QSize to(Extent(in.U16()), Extent(in.U16()));
                const double toRatio = Ratio(in.U8());
                if (++resizes <= kMaxWholeImageOperations) {
                    surface.Resize(to, toRatio);
                }
                break;
            }
            case kErase: {
                const auto value = [&in] { return static_cast<std::int16_t>(in.U16()); };
                const int x = value();
                const int y = value();
                const int w = value();
                const int h = value();
                surface.Erase(QRect(x, y, w, h));
                break;
            }
            case kCalibration: {
                Form2Values form2;
                form2.P1 = ComputeP1();
                form2.Incr = IncrValue(in);
                // One figure of each kind per input keeps an input within milliseconds.
                if (!calibrated) {
                    CalibrationFigure(form2, surface).COORDINATE();
                    calibrated = true;
                }
                break;
            }
            case kRotation: {
                Form2Values form2;
                form2.Incr = IncrValue(in);
                Form3Values form3;
                form3.Miocolor = static_cast<std::int16_t>(in.U16());
                for (NumberCell* slot : {&form3.PQ, &form3.PM, &form3.PP, &form3.AA, &form3.AB}) {
                    *slot = NumberCell::Number(ParameterValue(in));
                }
                if (!rotated) {
                    Form4Values form4;
                    AnsweredPause pause;
                    RotationFigure(form4, form3, form2, surface, pause).Draw();
                    rotated = true;
                }
                break;
            }
            default:
                break;
        }
    }
    surface.CheckFinal("every pixel that is not background was painted by a call, in its colour");
    return 0;
}
