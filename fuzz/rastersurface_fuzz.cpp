// libFuzzer target: the raster surface, driven call by call and by the two figures.
//
// One input is a surface of a fuzzed size, device pixel ratio and capacity and up to
// kMaxOperations operations on it: scale, pen, dots, segments, clearing, resizing, erasing,
// releasing the image, and at most one calibration figure and one figure of rotation drawn
// through the same checked surface. Coordinates come near and on the edges of the area and far
// off it, huge and not finite.
//
// The harness keeps a model of the image: per device pixel, the color the checked calls left
// there (read through the image's color table). Every call is checked where it can have changed
// something, so that a call costs about what the surface spends on it: before the call the
// harness works out, from the surface's own pixel rules, the device rectangle within the area
// the call may paint; after it, every pixel of that rectangle and a border of two pixels around
// it (beyond the area too, as far as the image reaches) that differs from the model must lie
// inside both the rectangle and the dirty rectangle the surface reports, and be in the call's
// color; the model then takes it. A dot of pen 1, and each end of a segment of pen 1 inside the
// area, must be painted whole; an erase leaves the background in its rectangle. A clear must
// leave the whole image blank, also beyond the area. A resize at the same ratio must keep every
// pixel, the image never shrinking, so that what lay beyond a smaller area shows again when it
// grows back; at another ratio each new pixel must be one of the old pixels near its centre.
// After a release the surface has no image and shows the background; the next drawing call
// takes a new image, which must be blank but for that call's painting. The image stays 8-bit
// indexed and holds the area and the capacity. At the end the whole image must equal the model
// (so no call changed a pixel it could not paint, nor one beyond the area), and the area's
// 32-bit image must show it. ASan catches any access outside the image.
//
// Input layout, little endian; a shorter input reads as if padded with zero bytes:
//   0  u16  width, mapped onto 1..1024 (see below) by a cube so that small surfaces come up often
//   2  u16  height, the same
//   4  u8   device pixel ratio: 0..8 give 1, 1.25, ... 3 exactly; 9..255 spread over 1..3
//   5  u8   capacity: even for none; odd for a u16 width and a u16 height, mapped as the size
//   6  (or 10) operations, each a byte (its value modulo 11 chooses, see Operation) and its
//      arguments
//
// Fuzzing keeps sizes up to 1024 logical pixels a side. Replaying kept inputs with
// VORTENA_FUZZ_LARGE=1 in the environment maps the same bytes onto up to 4000 (a 12000 x 12000
// image at ratio 3): a kept input of that size is replayed every run, but drawing such sizes at
// random would bring the fuzzing down to a few inputs a second.

#include <QImage>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <array>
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
#include "fuzzinput.h"
#include "messages.h"
#include "numeric.h"
#include "palette.h"
#include "rastersurface.h"
#include "rotationfigure.h"
#include "screenvalues.h"

using namespace vortena;

const char kFuzzTarget[] = "rastersurface";

namespace {

constexpr Color kBackground = MakeColor(0xEF, 0xEF, 0xEF);  // a window face, in no palette entry
constexpr int kFuzzedMaxExtent = 1024;
constexpr int kLargestExtent = 4000;
constexpr int kMaxOperations = 32;
// Clearing, resizing and releasing (whose next drawing takes a new image) touch every pixel, and
// so does their check: a few of each per input are enough.
constexpr int kMaxWholeImageOperations = 3;
int g_maxExtent = kFuzzedMaxExtent;

enum Operation : unsigned {
    kScaleWidth,   // scale value
    kScaleHeight,  // scale value
    kPen,          // pen value
    kDot,          // x, y, color
    kSegment,      // x1, y1, x2, y2, color
    kClear,        //
    kResize,       // u16 width, u16 height, u8 ratio
    kErase,        // i16 x, y, width, height (logical pixels)
    kCalibration,  // u8 Incr mode, u64 (as in the figures target)
    kRotation,     // u8 Incr mode, u64, i16 counter, five parameter values
    kRelease,      //
    kOperations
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
    CheckedSurface(QSize logical, double ratio, QSize capacity)
        : m_raster(logical, ratio, kBackground, capacity), m_capacity(capacity) {
        m_colors.push_back(Pixel(kBackground));
        CheckShape(logical, ratio);
        Require(!m_raster.released() && !m_raster.image().isNull(), "a new surface has its image");
        BlankModel();
        RequireWhole("a new image is blank");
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
        Checked(may, color, true, [&] { m_raster.PlotPoint(x, y, color); });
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
        Checked(may, color, true, [&] { m_raster.DrawSegment(x1, y1, x2, y2, color); });
        for (const Box& end : ends) {
            RequirePainted(end, color, "a segment paints the pixels of its ends");
        }
    }

    void ClearSurface() override {
        const bool released = m_raster.released();
        m_raster.ClearSurface();
        Require(TakeDirty() == AreaRect(), "clearing marks the whole area dirty");
        if (released) {
            RequireReleased("clearing a released surface takes no image");
            return;
        }
        // All of the image, also beyond the area.
        BlankModel();
        RequireWhole("clearing leaves only the background, also beyond the area");
    }

    void Resize(QSize logical, double ratio) {
        // The model stands for the old image: a pixel some call changed where it could not paint
        // shows as changed by the resize, or at the end.
        const bool released = m_raster.released();
        const double oldRatio = Ratio();
        const int oldWidth = m_modelWidth;
        const int oldHeight = m_modelHeight;
        m_raster.Resize(logical, ratio);
        CheckShape(logical, ratio);
        Require(TakeDirty() == AreaRect(), "a resize marks the whole new area dirty");
        if (released) {
            RequireReleased("resizing a released surface takes no image");
            return;
        }
        Require(!m_raster.image().isNull(), "a resize keeps an image");
        if (ratio == oldRatio) {
            Require(Width() >= oldWidth && Height() >= oldHeight,
                    "the image never shrinks at the same ratio");
            KeptAtSameRatio(oldWidth, oldHeight);
        } else {
            SampledAtNewRatio(oldWidth, oldHeight, oldRatio);
        }
    }

    void Erase(const QRect& logicalRect) {
        const QRect area = logicalRect.intersected(AreaRect());
        Box box;
        if (!area.isEmpty()) {
            box = DeviceBox(std::round(area.left() * Ratio()), std::round(area.top() * Ratio()),
                            std::round((area.right() + 1) * Ratio()),
                            std::round((area.bottom() + 1) * Ratio()), AreaWidth(), AreaHeight());
        }
        const bool released = m_raster.released();
        const QRect dirty =
            Checked(box, kBackground, false, [&] { m_raster.EraseRegion(logicalRect); });
        Require(dirty.contains(area) || area.isEmpty(), "an erased region is marked dirty");
        if (released) {
            RequireReleased("erasing a released surface takes no image");
            return;
        }
        Require(OnlyId(box, 0), "an erased rectangle holds only the background");
    }

    void Release() {
        m_raster.Release();
        TakeDirty();
        RequireReleased("a released surface has no image");
        m_modelWidth = m_modelHeight = 0;
        CheckAreaImage("a released surface shows only the background");
    }

    // The image holds exactly what the calls painted (so nothing changed outside the pixels a
    // call could paint, nor beyond the area), and the area's image shows it.
    void CheckFinal() {
        if (m_raster.released()) {
            RequireReleased("a released surface stays without an image until drawn on");
        } else {
            RequireWhole("every pixel holds what the calls painted there, in their colors");
        }
        CheckAreaImage("the area's image shows the area's part of the image");
    }

  private:
    static constexpr std::uint8_t kNoId = 0xFF;  // an index past the color table

    static std::uint32_t Pixel(Color color) { return 0xFF000000u | color; }

    QSize Logical() const { return m_raster.logicalSize(); }
    QRect AreaRect() const { return QRect(QPoint(0, 0), Logical()); }
    double Ratio() const { return m_raster.devicePixelRatio(); }
    int Width() const { return m_raster.image().width(); }
    int Height() const { return m_raster.image().height(); }
    int AreaWidth() const { return m_raster.deviceAreaSize().width(); }
    int AreaHeight() const { return m_raster.deviceAreaSize().height(); }

    static int DeviceExtent(int logical, double ratio) {
        return static_cast<int>(std::round(logical * ratio));
    }

    void CheckShape(QSize logical, double ratio) const {
        Require(Logical() == logical, "the area has its size");
        Require(m_raster.devicePixelRatio() == ratio, "the surface has the ratio");
        Require(m_raster.deviceAreaSize() == QSize(DeviceExtent(logical.width(), ratio),
                                                   DeviceExtent(logical.height(), ratio)),
                "the area's device size is its logical size times the ratio");
        const QImage& image = m_raster.image();
        if (image.isNull()) {
            Require(m_raster.released(), "only a released surface is without an image");
            return;
        }
        Require(!m_raster.released(), "a surface with an image is not released");
        Require(image.format() == QImage::Format_Indexed8, "the image keeps its format");
        Require(image.devicePixelRatio() == ratio, "the image carries the ratio");
        Require(image.width() >= AreaWidth() && image.height() >= AreaHeight(),
                "the image holds the area");
        if (m_capacity.isValid()) {
            Require(image.width() >= DeviceExtent(m_capacity.width(), ratio) &&
                        image.height() >= DeviceExtent(m_capacity.height(), ratio),
                    "the image holds the capacity");
        }
    }

    void RequireReleased(const char* what) const {
        Require(m_raster.released() && m_raster.image().isNull(), what);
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
        const auto edge = [this](int l) { return DeviceExtent(l, Ratio()); };
        return Box{edge(col), edge(row), edge(col + 1), edge(row + 1)}.Within(AreaWidth(),
                                                                              AreaHeight());
    }

    int DeviceDiameter() const {
        const double d = std::round(m_raster.PenWidth() * Ratio());
        return static_cast<int>(std::clamp(d, 1.0, double{RasterSurface::kMaxDeviceDiameter}));
    }

    // Where a round pen of the current width swept over the device box may paint: the box
    // grown by half the diameter, and a pixel for the snapping to the grid, cut to the area.
    Box StampBox(double x0, double y0, double x1, double y1) const {
        const double half = DeviceDiameter() / 2.0 + 1.0;
        return DeviceBox(x0 - half, y0 - half, x1 + half, y1 + half, AreaWidth(), AreaHeight());
    }

    // The device pixel under a round pen's centre, when the pen is wide enough that the snapping
    // to the grid cannot leave it out; empty otherwise or outside the area.
    Box CentrePixel(double dx, double dy) const {
        if (DeviceDiameter() < 4 ||
            !(dx >= 0 && dx < AreaWidth() && dy >= 0 && dy < AreaHeight())) {
            return Box{};
        }
        const int x = static_cast<int>(dx);
        const int y = static_cast<int>(dy);
        return Box{x, y, x + 1, y + 1};
    }

    QRect TakeDirty() {
        const QRect dirty = m_raster.TakeDirtyRect();
        Require(dirty.isEmpty() || AreaRect().contains(dirty),
                "the dirty rectangle lies inside the area");
        return dirty;
    }

    // The device pixels a logical dirty rectangle covers, rounded as the surface rounds.
    Box DeviceOf(const QRect& logical) const {
        if (logical.isEmpty()) {
            return Box{};
        }
        const auto edge = [this](int l) { return DeviceExtent(l, Ratio()); };
        return Box{edge(logical.left()), edge(logical.top()), edge(logical.right() + 1),
                   edge(logical.bottom() + 1)};
    }

    // The harness's number for a color: its place in m_colors, which only grows.
    std::uint8_t IdOf(std::uint32_t pixel) {
        const auto found = std::find(m_colors.begin(), m_colors.end(), pixel);
        if (found != m_colors.end()) {
            return static_cast<std::uint8_t>(found - m_colors.begin());
        }
        Require(m_colors.size() < kNoId, "an input uses fewer colors than the harness counts");
        m_colors.push_back(pixel);
        return static_cast<std::uint8_t>(m_colors.size() - 1);
    }

    // Reads the image's color table into m_idOfIndex; `fresh` rereads every entry, otherwise
    // only entries added since the last read are (a drawing call adds, never changes, entries;
    // a whole check rereads them all, so that a changed entry shows as changed pixels).
    void ReadColorTable(bool fresh) {
        const QImage& image = m_raster.image();
        const int count = std::min(image.colorCount(), 256);
        if (!fresh && count == m_tableRead) {
            return;
        }
        const int from = fresh ? 0 : std::min(m_tableRead, count);
        for (int i = from; i < count; ++i) {
            m_idOfIndex[static_cast<std::size_t>(i)] = IdOf(0xFF000000u | image.color(i));
        }
        for (int i = count; i < 256; ++i) {
            m_idOfIndex[static_cast<std::size_t>(i)] = kNoId;
        }
        m_tableRead = count;
    }

    void BlankModel() {
        m_modelWidth = Width();
        m_modelHeight = Height();
        m_model.assign(
            static_cast<std::size_t>(m_modelWidth) * static_cast<std::size_t>(m_modelHeight), 0);
    }

    // Runs one call that may paint only inside `may` (within the area), in `color`, and checks
    // the pixels around it; a drawing call on a released surface takes a new image, which must
    // be blank but for what the call painted.
    template <typename Call>
    QRect Checked(const Box& may, Color color, bool drawing, Call&& call) {
        const bool released = m_raster.released();
        call();
        const QRect dirty = TakeDirty();
        if (may.Empty()) {
            Require(dirty.isEmpty(), "a call that can paint nothing reports nothing dirty");
        }
        const std::uint8_t id = IdOf(Pixel(color));
        Box watched = may.Grown(2).Within(Width(), Height());
        if (released) {
            if (!drawing || m_raster.image().isNull()) {
                Require(!drawing || may.Empty(), "drawing on a released surface takes an image");
                return dirty;
            }
            CheckShape(Logical(), Ratio());
            BlankModel();
            m_tableRead = 0;
            watched = Box{0, 0, Width(), Height()};
        }
        Require(Width() == m_modelWidth && Height() == m_modelHeight,
                "a call keeps the image's size");
        ReadColorTable(false);
        Compare(watched, may, DeviceOf(dirty), id);
        return dirty;
    }

    // Every pixel of `watched` that differs from the model must be one the call may paint, in
    // its color, inside the dirty rectangle; the model then takes it.
    __attribute__((no_sanitize("coverage", "address", "undefined"))) void Compare(
        const Box& watched, const Box& may, const Box& dirty, std::uint8_t id) {
        // Plain pointers in the loops: a helper built with the sanitizers is not inlined here.
        const QImage& image = m_raster.image();
        const std::uint8_t* ids = m_idOfIndex.data();
        const auto stride = static_cast<std::size_t>(m_modelWidth);
        for (int y = watched.y0; y < watched.y1; ++y) {
            const uchar* line = image.constScanLine(y);
            std::uint8_t* model = m_model.data() + static_cast<std::size_t>(y) * stride;
            for (int x = watched.x0; x < watched.x1; ++x) {
                const std::uint8_t now = ids[line[x]];
                if (now == model[x]) {
                    continue;
                }
                const char* what = nullptr;
                // Box::Contains and AreaWidth() spelt out: they are not inlined here.
                if (!(x >= may.x0 && x < may.x1 && y >= may.y0 && y < may.y1)) {
                    what = x >= AreaWidth() || y >= AreaHeight()
                               ? "a call paints nothing beyond the area"
                               : "a call paints only where its pixel rules allow";
                } else if (!(x >= dirty.x0 && x < dirty.x1 && y >= dirty.y0 && y < dirty.y1)) {
                    what = "a painted pixel lies inside the dirty rectangle";
                } else if (now != id) {
                    what = "a call paints only in its color";
                }
                if (what != nullptr) {
                    std::fprintf(stderr,
                                 "pixel (%d, %d) %08x -> %08x, color %08x, may [%d,%d)x[%d,%d), "
                                 "dirty [%d,%d)x[%d,%d), area %dx%d, image %dx%d\n",
                                 x, y, ColorOfId(model[x]), ColorOfId(now), ColorOfId(id), may.x0,
                                 may.x1, may.y0, may.y1, dirty.x0, dirty.x1, dirty.y0, dirty.y1,
                                 AreaWidth(), AreaHeight(), Width(), Height());
                    Fail(what);
                }
                model[x] = now;
            }
        }
    }

    std::uint32_t ColorOfId(std::uint8_t id) const {
        return id < m_colors.size() ? m_colors[id] : 0u;
    }

    // The whole image against the model.
    __attribute__((no_sanitize("coverage", "address", "undefined"))) void RequireWhole(
        const char* what) {
        const QImage& image = m_raster.image();
        Require(image.width() == m_modelWidth && image.height() == m_modelHeight,
                "the image keeps its size between resizes");
        ReadColorTable(true);
        const std::uint8_t* ids = m_idOfIndex.data();
        const int width = m_modelWidth;
        const int height = m_modelHeight;
        const std::uint8_t* model = m_model.data();
        for (int y = 0; y < height; ++y, model += width) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                if (ids[line[x]] != model[x]) {
                    std::fprintf(stderr, "pixel (%d, %d) = %08x, expected %08x, area %dx%d\n", x, y,
                                 ColorOfId(m_idOfIndex[line[x]]), ColorOfId(model[x]), AreaWidth(),
                                 AreaHeight());
                    Fail(what);
                }
            }
        }
    }

    // At the same ratio every pixel stays where it was, device pixel for device pixel, also
    // beyond the new area; a grown image is background where it grew.
    __attribute__((no_sanitize("coverage", "address", "undefined"))) void KeptAtSameRatio(
        int oldWidth, int oldHeight) {
        const int width = Width();
        const int height = Height();
        if (width != oldWidth || height != oldHeight) {
            std::vector<std::uint8_t>& grown = ScratchBuffer();
            grown.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
            for (int y = 0; y < oldHeight; ++y) {
                std::memcpy(grown.data() + static_cast<std::size_t>(y) * width,
                            m_model.data() + static_cast<std::size_t>(y) * oldWidth,
                            static_cast<std::size_t>(oldWidth));
            }
            m_model.swap(grown);
            m_modelWidth = width;
            m_modelHeight = height;
        }
        RequireWhole("at the same ratio a resize keeps every pixel where it was");
    }

    // At another ratio each new pixel takes the old pixel under its centre: the harness allows
    // either old pixel within half a pixel of it, and the background past the old image.
    __attribute__((no_sanitize("coverage", "address", "undefined"))) void SampledAtNewRatio(
        int oldWidth, int oldHeight, double oldRatio) {
        const double scale = oldRatio / Ratio();
        struct Span {
            int lo, hi;  // old pixels [lo, hi], cut to the old image
            bool past;   // the centre may lie past the old image
        };
        const auto spans = [scale](int count, int oldCount) {
            std::vector<Span> result(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                const double centre = (i + 0.5) * scale;
                const int lo = static_cast<int>(std::floor(centre - 0.5));
                const int hi = static_cast<int>(std::floor(centre + 0.5));
                result[static_cast<std::size_t>(i)] =
                    Span{std::max(lo, 0), std::min(hi, oldCount - 1), hi >= oldCount};
            }
            return result;
        };
        const int width = Width();
        const int height = Height();
        const std::vector<Span> columnSpans = spans(width, oldWidth);
        const std::vector<Span> rowSpans = spans(height, oldHeight);
        std::vector<std::uint8_t>& sampled = ScratchBuffer();
        sampled.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        ReadColorTable(true);
        const QImage& image = m_raster.image();
        const std::uint8_t* ids = m_idOfIndex.data();
        const std::uint8_t* old = m_model.data();
        const Span* columns = columnSpans.data();
        for (int y = 0; y < height; ++y) {
            const Span& row = rowSpans.data()[y];
            const uchar* line = image.constScanLine(y);
            std::uint8_t* to = sampled.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                const Span& column = columns[x];
                const std::uint8_t now = ids[line[x]];
                bool allowed = now == 0 && (row.past || column.past);
                for (int oy = row.lo; !allowed && oy <= row.hi; ++oy) {
                    const std::uint8_t* oldLine = old + static_cast<std::size_t>(oy) * oldWidth;
                    for (int ox = column.lo; !allowed && ox <= column.hi; ++ox) {
                        allowed = oldLine[ox] == now;
                    }
                }
                if (!allowed) {
                    std::fprintf(stderr,
                                 "pixel (%d, %d) = %08x, old columns [%d, %d], rows [%d, %d], "
                                 "ratio %g -> %g\n",
                                 x, y, ColorOfId(now), column.lo, column.hi, row.lo, row.hi,
                                 oldRatio, Ratio());
                    Fail("at another ratio a resize keeps the old pixels at their logical place");
                }
                to[x] = now;
            }
        }
        m_model.swap(sampled);
        m_modelWidth = width;
        m_modelHeight = height;
    }

    // The area's 32-bit image: the colors of the model's area part, or the background.
    __attribute__((no_sanitize("coverage", "address", "undefined"))) void CheckAreaImage(
        const char* what) const {
        const QImage area = m_raster.areaImage();
        Require(area.size() == m_raster.deviceAreaSize() && area.depth() == 32 &&
                    area.devicePixelRatio() == Ratio(),
                "the area's image is 32-bit, of the area's device size, at the ratio");
        const bool blank = m_raster.image().isNull();
        const int width = area.width();
        const int height = area.height();
        const std::uint32_t* colors = m_colors.data();
        for (int y = 0; y < height; ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(area.constScanLine(y));
            const std::uint8_t* model =
                blank ? nullptr : m_model.data() + static_cast<std::size_t>(y) * m_modelWidth;
            for (int x = 0; x < width; ++x) {
                const std::uint32_t expected = blank ? 0xFF000000u | kBackground : colors[model[x]];
                if ((line[x] | 0xFF000000u) != expected) {
                    std::fprintf(stderr, "area pixel (%d, %d) = %08x, expected %08x\n", x, y,
                                 line[x], expected);
                    Fail(what);
                }
            }
        }
    }

    void RequirePainted(const Box& box, Color color, const char* what) {
        if (!box.Empty() && !OnlyId(box, IdOf(Pixel(color)))) {
            std::fprintf(stderr, "box [%d,%d)x[%d,%d)\n", box.x0, box.x1, box.y0, box.y1);
            Fail(what);
        }
    }

    // Whether the model (which a checked call left equal to the image) holds only `id` there.
    __attribute__((no_sanitize("coverage", "address", "undefined"))) bool OnlyId(
        const Box& box, std::uint8_t id) const {
        const auto stride = static_cast<std::size_t>(m_modelWidth);
        for (int y = box.y0; y < box.y1; ++y) {
            const std::uint8_t* model = m_model.data() + static_cast<std::size_t>(y) * stride;
            for (int x = box.x0; x < box.x1; ++x) {
                if (model[x] != id) {
                    return false;
                }
            }
        }
        return true;
    }

    // The buffers outlive the input, so that a new input does not map and fault in fresh pages.
    static std::vector<std::uint8_t>& ModelBuffer() {
        static std::vector<std::uint8_t> buffer;
        return buffer;
    }
    static std::vector<std::uint8_t>& ScratchBuffer() {
        static std::vector<std::uint8_t> buffer;
        return buffer;
    }

    RasterSurface m_raster;
    QSize m_capacity;
    // What the image must hold: per device pixel, the harness's number of its color, as the
    // checked calls left it; empty while the surface is released.
    std::vector<std::uint8_t>& m_model = ModelBuffer();
    int m_modelWidth = 0;
    int m_modelHeight = 0;
    std::vector<std::uint32_t> m_colors;  // the harness's color numbers; 0 is the background
    std::array<std::uint8_t, 256> m_idOfIndex{};  // the image's color indices to those numbers
    int m_tableRead = 0;                          // color table entries read into m_idOfIndex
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
    QSize capacity;  // none
    if ((in.U8() & 1u) != 0) {
        const int width = Extent(in.U16());
        capacity = QSize(width, Extent(in.U16()));
    }
    CheckedSurface surface(logical, ratio, capacity);
    bool calibrated = false;
    bool rotated = false;
    int clears = 0;
    int resizes = 0;
    int releases = 0;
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
                const int width = Extent(in.U16());
                const QSize to(width, Extent(in.U16()));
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
            case kRelease:
                // The next drawing call takes a new image: a whole image to check again.
                if (++releases <= kMaxWholeImageOperations) {
                    surface.Release();
                }
                break;
            default:
                break;
        }
    }
    surface.CheckFinal();
    return 0;
}
