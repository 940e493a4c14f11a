/*
 * Draws dots and segments on a raster surface, clears, erases and resizes it, and reads the result
 * back pixel by pixel. Three systems of coordinates meet here: user units, of which the set
 * extents W and H span the area; logical pixels; and device pixels, which are logical pixels times
 * the ratio. InkOf reduces an image to the count and bounds of what differs from the background,
 * and many tests compare just those. TakeDirtyRect empties the record it returns, so a test that
 * watches one change calls it beforehand to drop what set-up left there.
 */
#include "rastersurface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using namespace vortena;

namespace {

// Ink is recognized only by its difference from the background, so no test may draw in this color
// and expect to find it again. The two inks differ from each other so that a later dot can be told
// from an earlier one.
constexpr Color kBackground = MakeColor(0xF0, 0xF0, 0xF0);
constexpr Color kInk = MakeColor(0x80, 0x00, 0x00);
constexpr Color kOtherInk = MakeColor(0x00, 0x00, 0x80);
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Color At(const RasterSurface& s, int x, int y) {
    // QImage::pixel puts the alpha in the top byte, while a Color has none: 0xFF800000 has to
    // become 0x800000 before the two can be compared.
    return s.image().pixel(x, y) & 0xFFFFFFu;
}

// Within the area: the image may extend beyond it.
bool Inked(const RasterSurface& s, int x, int y) {
    // The bounds are tested before the pixel is read, so callers may ask about neighbors at -1 or
    // one past the edge and get false. After shrinking, leftovers of the old drawing beyond the
    // area do not count as ink either.
    return x >= 0 && y >= 0 && x < s.deviceAreaSize().width() && y < s.deviceAreaSize().height() &&
           At(s, x, y) != s.background();
}

// The device pixels that are not background, with their bounds (inclusive).
struct Ink {
    int count = 0;
    // The bounds start inside out, so the first inked pixel sets all four of them through min and
    // max.
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    // Without the test for zero an empty Ink would compute INT_MIN - INT_MAX, which overflows. An
    // image without ink is 0 wide and 0 high.
    int Width() const { return count == 0 ? 0 : right - left + 1; }
    int Height() const { return count == 0 ? 0 : bottom - top + 1; }
};

// Walks the device area, not the whole image, which can be larger once a surface has a capacity or
// has been shrunk.
Ink InkOf(const RasterSurface& s) {
    Ink ink;
    for (int y = 0; y < s.deviceAreaSize().height(); ++y) {
        for (int x = 0; x < s.deviceAreaSize().width(); ++x) {
            if (Inked(s, x, y)) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

// The logical rectangle the window would repaint must hold every device pixel that changed.
void ExpectDirtyCoversInk(RasterSurface& s) {
    // This empties the surface's record, so a second call for the same drawing would find no
    // rectangle and fail at the first inked pixel.
    const QRect dirty = s.TakeDirtyRect();
    const double r = s.devicePixelRatio();
    for (int y = 0; y < s.image().height(); ++y) {
        for (int x = 0; x < s.image().width(); ++x) {
            if (Inked(s, x, y)) {
                // A device pixel belongs to the logical pixel that holds its center. At ratio
                // 1.25, column 4 has its center at 4.5 / 1.25 = 3.6 and so counts as logical
                // column 3.
                const QPoint logical(static_cast<int>((x + 0.5) / r),
                                     static_cast<int>((y + 0.5) / r));
                // A failed ASSERT leaves this helper only; the calling test goes on.
                ASSERT_TRUE(dirty.contains(logical))
                    << "device " << x << "," << y << " outside the dirty rect " << dirty.x() << ","
                    << dirty.y() << " " << dirty.width() << "x" << dirty.height();
            }
        }
    }
}

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    // t is the place of the nearest point along the line, 0 at a and 1 at b. A segment of no
    // length would divide by zero, so it takes t = 0 and the result is the distance to a.
    double t = length2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
    // Held to the segment itself, so a pixel beyond an end is measured to that end and not to the
    // endless line.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

std::string RatioName(double ratio) {
    std::string name = std::to_string(ratio);
    name.erase(name.find_last_not_of('0') + 1);
    if (name.back() == '.') {
        name.pop_back();
    }
    for (char& c : name) {
        if (c == '.') {
            c = '_';
        }
    }
    return "ratio_" + name;
}

// ---------------------------------------------------------------------------------------------
// Construction and settings

struct SetupCase {
    const char* name;
    QSize logical;
    double ratio;
    QSize device;
};

// The device size is rounded to the nearest pixel: 641 * 1.25 = 801.25 gives 801. A ratio of zero
// or NaN cannot size an image, and the expected 30 by 20 shows that 1 is used in its place.
const SetupCase kSetups[] = {
    {"ratio_1", {640, 480}, 1.0, {640, 480}},
    {"ratio_2", {640, 480}, 2.0, {1280, 960}},
    {"ratio_1_25", {641, 480}, 1.25, {801, 600}},
    {"ratio_not_finite_taken_as_1", {30, 20}, std::nan(""), {30, 20}},
    {"ratio_zero_taken_as_1", {30, 20}, 0.0, {30, 20}},
};

class RasterSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(RasterSetup, ImageIsTheAreaTimesTheRatioInBackgroundWithTheAreaAsScale) {
    const SetupCase& c = GetParam();
    RasterSurface s(c.logical, c.ratio, kBackground);
    EXPECT_EQ(s.image().size(), c.device);
    // Compared with the ratio the surface took, not with the one passed in, because NaN and 0 are
    // replaced.
    EXPECT_EQ(s.image().devicePixelRatio(), s.devicePixelRatio());
    EXPECT_EQ(s.logicalSize(), c.logical);
    EXPECT_EQ(InkOf(s).count, 0);
    EXPECT_EQ(At(s, 0, 0), kBackground);
    // Until a scale is set, one user unit is one logical pixel. Several tests below draw without
    // calling SetUserScale and rely on this.
    EXPECT_EQ(s.ScaleWidthUser(), static_cast<float>(c.logical.width()));
    EXPECT_EQ(s.ScaleHeightUser(), static_cast<float>(c.logical.height()));
    EXPECT_EQ(s.PenWidth(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RasterSetup, ::testing::ValuesIn(kSetups),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RasterSettings, EachExtentKeepsTheOtherAndIsStoredInSinglePrecision) {
    RasterSurface s({100, 100}, 1.0, kBackground);
    s.SetScaleWidth(146367.36f);
    // Floats between 131072 and 262144 lie 1/64 apart, and the one nearest to 146367.36 is
    // 146367.359375. Both literals are exact in a float, so equality can be asked for.
    EXPECT_EQ(s.ScaleWidthUser(), 146367.359375f);
    EXPECT_EQ(s.ScaleHeightUser(), 100.0f);
    s.SetScaleHeight(200.0f * 0.83f);
    EXPECT_EQ(s.ScaleWidthUser(), 146367.359375f);
    EXPECT_EQ(s.ScaleHeightUser(), 200.0f * 0.83f);
    s.SetUserScale(200.0f, 120.0f);
    EXPECT_EQ(s.ScaleWidthUser(), 200.0f);
    EXPECT_EQ(s.ScaleHeightUser(), 120.0f);
}

TEST(RasterSettings, PenWidthBelowOneIsOne) {
    RasterSurface s({10, 10}, 1.0, kBackground);
    for (const int width : {0, -1, INT_MIN}) {
        SCOPED_TRACE(width);
        // Set to 4 before each attempt, so that a call that was merely ignored would leave 4
        // behind and fail.
        s.SetPenWidth(4);
        s.SetPenWidth(width);
        EXPECT_EQ(s.PenWidth(), 1);
    }
    s.SetPenWidth(4);
    EXPECT_EQ(s.PenWidth(), 4);
}

// ---------------------------------------------------------------------------------------------
// Corners: (0, 0) is the top-left pixel, (W, H) the bottom-right one, at any ratio and pen.

class RasterCorners : public ::testing::TestWithParam<std::tuple<double, int>> {};

TEST_P(RasterCorners, OriginAndFarCornerLandOnTheCornerPixels) {
    const auto [ratio, pen] = GetParam();
    // A pen-1 dot is one logical pixel, which at 1.25 may be two device pixels.
    const int reach =
        pen == 1 ? static_cast<int>(std::ceil(ratio)) : static_cast<int>(std::lround(pen * ratio));
    for (const bool farCorner : {false, true}) {
        SCOPED_TRACE(farCorner ? "(W, H)" : "(0, 0)");
        RasterSurface s({40, 30}, ratio, kBackground);
        s.SetUserScale(200.0f, 100.0f);
        s.SetPenWidth(pen);
        const int w = s.image().width();
        const int h = s.image().height();
        if (farCorner) {
            // (W, H) maps to one past the last pixel: at ratio 1.25 the image is 50 wide and 200
            // of 200 units gives column 50. The far edge counts as part of the area, so the dot
            // has to land on column 49.
            s.PlotPoint(200.0f, 100.0f, kInk);
            EXPECT_EQ(At(s, w - 1, h - 1), kInk);
        } else {
            s.PlotPoint(0.0f, 0.0f, kInk);
            EXPECT_EQ(At(s, 0, 0), kInk);
        }
        const Ink ink = InkOf(s);
        if (farCorner) {
            // Part of a wide dot centered on a corner falls off the image; what remains may not
            // spread further inwards than the dot's full width. With pen 4 at ratio 2 that is 8
            // device pixels.
            EXPECT_GE(ink.left, w - reach);
            EXPECT_GE(ink.top, h - reach);
        } else {
            EXPECT_LT(ink.right, reach);
            EXPECT_LT(ink.bottom, reach);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RatiosAndPens, RasterCorners,
                         ::testing::Combine(::testing::Values(1.0, 2.0, 1.25),
                                            ::testing::Values(1, 2, 4)),
                         [](const auto& info) {
                             return RatioName(std::get<0>(info.param)) + "_pen_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------------------------------------
// Mapping: W = 200, H = 100 on 1000 x 500 is 5 pixels per unit both ways.

struct MappingCase {
    const char* name;
    float x;
    float y;
    int px;
    int py;
};

const MappingCase kMappings[] = {
    {"origin", 0.0f, 0.0f, 0, 0},           {"one_unit", 1.0f, 1.0f, 5, 5},
    {"ten_twenty", 10.0f, 20.0f, 50, 100},  {"inside_a_pixel", 10.19f, 20.19f, 50, 100},
    {"centre", 100.0f, 50.0f, 500, 250},    {"just_short_of_the_far_edge", 199.9f, 99.9f, 999, 499},
    {"far_edge", 200.0f, 100.0f, 999, 499},
};

class RasterMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(RasterMapping, FivePixelsPerUnit) {
    const MappingCase& c = GetParam();
    RasterSurface s({1000, 500}, 1.0, kBackground);
    s.SetUserScale(200.0f, 100.0f);
    s.PlotPoint(c.x, c.y, kInk);
    const Ink ink = InkOf(s);
    // The pen is left at its initial width of 1 and the ratio is 1, so a dot is a single pixel and
    // its bounds are its position.
    EXPECT_EQ(ink.count, 1);
    EXPECT_EQ(ink.left, c.px);
    EXPECT_EQ(ink.top, c.py);
}

INSTANTIATE_TEST_SUITE_P(Points, RasterMapping, ::testing::ValuesIn(kMappings),
                         [](const auto& info) { return std::string(info.param.name); });

struct CircleCase {
    const char* name;
    float userHeight;
    double expectedHeight;
};

// A circle of user radius 10 plotted as many dots: 100 px across either way with H = 100, and
// squashed to 10 * 500 / 120 * 2 = 83.3 px down with H = 120.
const CircleCase kCircles[] = {
    {"height_100_is_round", 100.0f, 100.0},
    {"height_120_is_squashed", 120.0f, 83.3},
};

class RasterCircle : public ::testing::TestWithParam<CircleCase> {};

TEST_P(RasterCircle, MeasuresTheExpectedPixels) {
    const CircleCase& c = GetParam();
    RasterSurface s({1000, 500}, 1.0, kBackground);
    s.SetUserScale(200.0f, c.userHeight);
    const float cx = 100.0f;
    const float cy = c.userHeight / 2.0f;
    // Enough dots to leave no gap: the ring is about 2 * pi * 50 = 314 pixels round, so
    // neighboring dots lie less than a tenth of a pixel apart and the outermost points are hit on
    // all four sides.
    constexpr int kDots = 3600;
    for (int i = 0; i < kDots; ++i) {
        const double t = 2.0 * M_PI * i / kDots;
        s.PlotPoint(cx + static_cast<float>(10.0 * std::cos(t)),
                    cy + static_cast<float>(10.0 * std::sin(t)), kInk);
    }
    const Ink ink = InkOf(s);
    // The distance between the outermost pixels.
    EXPECT_EQ(ink.right - ink.left, 100);
    // The height may be off by a pixel because 83.3 is not a whole number and both outermost rows
    // are cut down to whole pixels.
    EXPECT_NEAR(ink.bottom - ink.top, c.expectedHeight, 1.0);
    // A ring, not a disc.
    EXPECT_FALSE(Inked(s, (ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2));
}

INSTANTIATE_TEST_SUITE_P(Heights, RasterCircle, ::testing::ValuesIn(kCircles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Dots wider than one pixel

struct DotCase {
    const char* name;
    int pen;
    double ratio;
    int diameter;  // device pixels
};

// The diameter is pen times ratio, rounded to whole device pixels: 4 * 1.25 is 5, and 9 * 1.5 =
// 13.5 gives 14.
const DotCase kDots[] = {
    {"pen_2", 2, 1.0, 2},
    {"pen_3", 3, 1.0, 3},
    {"pen_4", 4, 1.0, 4},
    {"pen_6", 6, 1.0, 6},
    {"pen_2_ratio_2", 2, 2.0, 4},
    {"pen_4_ratio_2", 4, 2.0, 8},
    {"pen_4_ratio_1_25", 4, 1.25, 5},
    {"pen_9_ratio_1_5", 9, 1.5, 14},
};

class RasterDot : public ::testing::TestWithParam<DotCase> {};

TEST_P(RasterDot, IsRoundSymmetricAndCentredOnThePoint) {
    const DotCase& c = GetParam();
    // A centre on a pixel corner and one inside a pixel.
    for (const float at : {25.0f, 25.3f}) {
        SCOPED_TRACE(at);
        RasterSurface s({50, 50}, c.ratio, kBackground);
        s.SetPenWidth(c.pen);
        s.PlotPoint(at, at, kInk);
        const Ink ink = InkOf(s);
        ASSERT_EQ(ink.Width(), c.diameter);
        ASSERT_EQ(ink.Height(), c.diameter);
        // No scale is set, so the point is in logical pixels and the ratio alone takes it to the
        // device.
        const double centre = at * c.ratio;
        // right + 1 is the outer edge of the last column, which makes the mean the true middle of
        // the dot. A dot of whole pixels cannot sit everywhere: one 3 wide at 25.0 has its middle
        // at 24.5 or 25.5, hence the half pixel allowed.
        EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, centre, 0.5);
        EXPECT_NEAR((ink.top + ink.bottom + 1) / 2.0, centre, 0.5);
        for (int y = ink.top; y <= ink.bottom; ++y) {
            for (int x = ink.left; x <= ink.right; ++x) {
                const bool in = Inked(s, x, y);
                // Each pixel is compared with its mirror image left to right, then top to bottom,
                // then across the diagonal. The three together make all eight octants of the dot
                // alike.
                ASSERT_EQ(in, Inked(s, ink.left + ink.right - x, y)) << x << "," << y;
                ASSERT_EQ(in, Inked(s, x, ink.top + ink.bottom - y)) << x << "," << y;
                ASSERT_EQ(in, Inked(s, ink.left + (y - ink.top), ink.top + (x - ink.left)))
                    << x << "," << y;
            }
        }
        // Full width through the middle.
        for (int x = ink.left; x <= ink.right; ++x) {
            EXPECT_TRUE(Inked(s, x, ink.top + c.diameter / 2));
        }
        // Dots of 2 or 3 pixels are too small for their corners to tell a disc from a square. From
        // 4 on both checks are needed: a full square of 4 has 16 pixels against a disc's 12.6,
        // which the tolerance of 4 would accept, but its inked corners would not pass.
        if (c.diameter >= 4) {
            EXPECT_FALSE(Inked(s, ink.left, ink.top));
            EXPECT_FALSE(Inked(s, ink.right, ink.bottom));
            const double disc = M_PI * c.diameter * c.diameter / 4.0;
            EXPECT_NEAR(ink.count, disc, c.diameter);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pens, RasterDot, ::testing::ValuesIn(kDots),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RasterDotPen, ThinningThePenChangesOnlyLaterDots) {
    RasterSurface s({60, 60}, 1.0, kBackground);
    s.SetPenWidth(4);
    s.PlotPoint(10.0f, 10.0f, kInk);
    // A deep copy of the pixels as they are now, so the later dot cannot show up in it.
    const QImage first = s.image().copy();
    EXPECT_EQ(InkOf(s).Width(), 4);

    s.SetPenWidth(2);
    EXPECT_EQ(s.PenWidth(), 2);
    s.PlotPoint(40.0f, 40.0f, kOtherInk);
    // The first dot lies wholly in the upper left quarter and the second in the lower right one,
    // so this quarter has to stay bit for bit the same.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(s.image().pixel(x, y), first.pixel(x, y)) << x << "," << y;
        }
    }
    int later = 0;
    for (int y = 30; y < 60; ++y) {
        for (int x = 30; x < 60; ++x) {
            if (At(s, x, y) == kOtherInk) {
                ++later;
                // A dot 2 wide centered on the corner between pixels 39 and 40 covers one on each
                // side, which with the rows makes the four pixels counted below.
                EXPECT_TRUE(x == 39 || x == 40) << x;
                EXPECT_TRUE(y == 39 || y == 40) << y;
            }
        }
    }
    EXPECT_EQ(later, 4);
}

// ---------------------------------------------------------------------------------------------
// Pen width 1 at a device pixel ratio: the device pixels of one logical pixel.

TEST(RasterThinDot, AtRatio2CoversExactlyTwoByTwoDevicePixels) {
    struct Case {
        float x;
        float y;
        int logicalX;
        int logicalY;
    };
    const Case cases[] = {{10.3f, 20.7f, 10, 20}, {0.0f, 0.0f, 0, 0}, {49.99f, 5.5f, 49, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        RasterSurface s({50, 40}, 2.0, kBackground);
        s.PlotPoint(c.x, c.y, kInk);
        const Ink ink = InkOf(s);
        EXPECT_EQ(ink.count, 4);
        EXPECT_EQ(ink.Width(), 2);
        EXPECT_EQ(ink.Height(), 2);
        // The block starts at the logical pixel's own edge, wherever in that pixel the point lies.
        // For y = 20.7 the point itself falls in device row 41, yet the dot covers rows 40 and 41.
        EXPECT_EQ(ink.left, 2 * c.logicalX);
        EXPECT_EQ(ink.top, 2 * c.logicalY);
    }
}

// At 1.25 a logical pixel is one or two device pixels. One dot per logical pixel, each in its own
// color: together they tile the image with no gap and no overlap, each a solid rectangle where
// the logical pixel lies on the device.
TEST(RasterThinDot, AtRatio1_25TheLogicalPixelsTileTheImage) {
    constexpr int kSide = 12;
    constexpr double kRatio = 1.25;
    RasterSurface s({kSide, kSide}, kRatio, MakeColor(0xFF, 0xFF, 0xFF));
    // Each logical pixel gets a color of its own, at most 176 in red and green, so none comes near
    // the white background. The 144 colors and the background fit within the 256 an image holds,
    // so none is replaced by a neighbor.
    auto colorOf = [](int lx, int ly) { return MakeColor(lx * 16, ly * 16, 0x01); };
    for (int ly = 0; ly < kSide; ++ly) {
        for (int lx = 0; lx < kSide; ++lx) {
            s.PlotPoint(lx + 0.5f, ly + 0.5f, colorOf(lx, ly));
        }
    }
    // 12 logical pixels share 15 device pixels, so some must be two wide and others one. Logical
    // column 1 runs from 1.25 to 2.5 and takes columns 1 and 2; column 2 runs from 2.5 to 3.75 and
    // takes column 3 alone.
    ASSERT_EQ(s.image().width(), 15);
    for (int ly = 0; ly < kSide; ++ly) {
        for (int lx = 0; lx < kSide; ++lx) {
            int count = 0;
            int left = INT_MAX;
            int right = INT_MIN;
            int top = INT_MAX;
            int bottom = INT_MIN;
            for (int y = 0; y < s.image().height(); ++y) {
                for (int x = 0; x < s.image().width(); ++x) {
                    if (At(s, x, y) == colorOf(lx, ly)) {
                        ++count;
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            SCOPED_TRACE(::testing::Message() << "logical " << lx << "," << ly);
            ASSERT_GT(count, 0);
            // As many pixels as the bounding box holds means a solid rectangle. A pixel overdrawn
            // by a neighbor's dot would be missing here.
            EXPECT_EQ(count, (right - left + 1) * (bottom - top + 1));
            EXPECT_LE(right - left + 1, 2);
            EXPECT_LE(bottom - top + 1, 2);
            // Each edge may differ from its exact place by the half pixel that rounding to the
            // device grid costs.
            EXPECT_NEAR(left, lx * kRatio, 0.5);
            EXPECT_NEAR(top, ly * kRatio, 0.5);
            EXPECT_NEAR(right + 1, (lx + 1) * kRatio, 0.5);
            EXPECT_NEAR(bottom + 1, (ly + 1) * kRatio, 0.5);
        }
    }
    // No device pixel was left in the background.
    for (int y = 0; y < s.image().height(); ++y) {
        for (int x = 0; x < s.image().width(); ++x) {
            ASSERT_NE(At(s, x, y), MakeColor(0xFF, 0xFF, 0xFF)) << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// What falls outside draws nothing

struct FarPointCase {
    const char* name;
    float x;
    float y;
};

// Converting 1e30, an infinity or NaN to int is undefined in C++, so such a point has to be
// refused while it is still a floating value. The last two rows are ordinary numbers just outside:
// the widest pen used reaches 2 logical pixels, and the points lie 12 and 6 away from the area.
const FarPointCase kFarPoints[] = {
    {"x_1e30", 1e30f, 10.0f},
    {"x_minus_1e30", -1e30f, 10.0f},
    {"y_1e30", 10.0f, 1e30f},
    {"y_minus_1e30", 10.0f, -1e30f},
    {"x_inf", kInf, 10.0f},
    {"y_minus_inf", 10.0f, -kInf},
    {"x_nan", kNaN, 10.0f},
    {"y_nan", 10.0f, kNaN},
    {"y_millions", 10.0f, 3.0e6f},
    {"y_minus_millions", 10.0f, -3.0e6f},
    {"float_max", FLT_MAX, -FLT_MAX},
    {"just_past_the_right_edge_by_a_pen", 112.0f, 10.0f},
    {"just_above_the_top_by_a_pen", 10.0f, -6.0f},
};

class RasterFarPoint : public ::testing::TestWithParam<FarPointCase> {};

TEST_P(RasterFarPoint, DrawsNothing) {
    const FarPointCase& c = GetParam();
    for (const double ratio : {1.0, 2.0}) {
        for (const int pen : {1, 2, 4}) {
            SCOPED_TRACE(::testing::Message() << "ratio " << ratio << " pen " << pen);
            RasterSurface s({100, 50}, ratio, kBackground);
            // Drops whatever construction recorded, so that the check at the end sees the dot
            // alone.
            s.TakeDirtyRect();
            s.SetUserScale(100.0f, 50.0f);
            s.SetPenWidth(pen);
            s.PlotPoint(c.x, c.y, kInk);
            EXPECT_EQ(InkOf(s).count, 0);
            // A dot that leaves no ink must not ask the window for a repaint either.
            EXPECT_TRUE(s.TakeDirtyRect().isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Points, RasterFarPoint, ::testing::ValuesIn(kFarPoints),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScaleCase {
    const char* name;
    float width;
    float height;
};

const ScaleCase kUnusableScales[] = {
    {"width_zero", 0.0f, 100.0f},        {"height_zero", 100.0f, 0.0f},
    {"width_negative", -200.0f, 100.0f}, {"height_negative", 100.0f, -1.0f},
    {"width_nan", kNaN, 100.0f},         {"height_nan", 100.0f, kNaN},
    {"width_inf", kInf, 100.0f},         {"both_zero", 0.0f, 0.0f},
};

class RasterUnusableScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(RasterUnusableScale, DrawsNothingAndKeepsTheScale) {
    const ScaleCase& c = GetParam();
    for (const int pen : {1, 4}) {
        SCOPED_TRACE(pen);
        RasterSurface s({100, 100}, 1.0, kBackground);
        s.SetUserScale(c.width, c.height);
        s.SetPenWidth(pen);
        // With a width of -200 or infinity the origin would still map to column 0. An empty image
        // therefore shows that the scale itself is refused, not just points that map to somewhere
        // unusable.
        s.PlotPoint(0.0f, 0.0f, kInk);
        s.PlotPoint(1.0f, 1.0f, kInk);
        s.DrawSegment(0.0f, 0.0f, 10.0f, 10.0f, kInk);
        s.DrawSegment(-5.0f, 1.0f, 5.0f, 1.0f, kInk);
        EXPECT_EQ(InkOf(s).count, 0);
        // NaN is unequal even to itself, so a NaN extent is compared by isnan and the others by
        // value. The surface keeps an unusable scale as given and refuses at drawing time.
        EXPECT_EQ(std::isnan(s.ScaleWidthUser()), std::isnan(c.width));
        if (!std::isnan(c.width)) {
            EXPECT_EQ(s.ScaleWidthUser(), c.width);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, RasterUnusableScale, ::testing::ValuesIn(kUnusableScales),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Segments with far or unusable ends. The area is 100 x 100 with W = H = 100, so user and logical
// coordinates agree.

struct FarSegmentCase {
    const char* name;
    float x1, y1, x2, y2;
    // The part inside the area, in logical pixels.
    double vx1, vy1, vx2, vy2;
};

// The visible part is worked out by hand from the slope. In steep_end_far_down_left y grows by 2
// while x falls by 1: from (40.5, 50.5) the bottom edge is 49.5 down, hence 24.75 to the left, at
// x = 15.75.
const FarSegmentCase kFarSegments[] = {
    {"right_end_at_1e30", 50.5f, 20.5f, 1e30f, 20.5f, 50.5, 20.5, 100, 20.5},
    {"top_end_at_minus_1e30", 30.5f, 60.5f, 30.5f, -1e30f, 30.5, 60.5, 30.5, 0},
    {"diagonal_end_at_1e30", 10.5f, 10.5f, 1e30f, 1e30f, 10.5, 10.5, 100, 100},
    {"steep_end_far_down_left", 40.5f, 50.5f, -1e30f, 2e30f, 40.5, 50.5, 15.75, 100},
    {"first_end_far", -1e30f, 70.5f, 60.5f, 70.5f, 0, 70.5, 60.5, 70.5},
    {"end_at_float_max", 20.5f, 80.5f, FLT_MAX, 80.5f, 20.5, 80.5, 100, 80.5},
    {"both_ends_far_level", -1e30f, 40.5f, 1e30f, 40.5f, 0, 40.5, 100, 40.5},
    {"both_ends_far_diagonal", -1e30f, -1e30f, 1e30f, 1e30f, 0, 0, 100, 100},
    {"both_ends_in_millions", 50.5f, -3e6f, 50.5f, 3e6f, 50.5, 0, 50.5, 100},
};

class RasterFarSegment : public ::testing::TestWithParam<std::tuple<FarSegmentCase, double, int>> {
};

// Tests both directions: no ink lies off the visible part, and the visible part has no gap. The
// far ends are finite, so unlike infinite ones they are clipped and not refused; clipping that
// lost precision would bend the line and show as stray pixels.
TEST_P(RasterFarSegment, IsDrawnClippedAlongItsVisiblePart) {
    const auto& [c, ratio, pen] = GetParam();
    RasterSurface s({100, 100}, ratio, kBackground);
    s.TakeDirtyRect();
    s.SetUserScale(100.0f, 100.0f);
    s.SetPenWidth(pen);
    s.DrawSegment(c.x1, c.y1, c.x2, c.y2, kInk);

    const double ax = c.vx1 * ratio;
    const double ay = c.vy1 * ratio;
    const double bx = c.vx2 * ratio;
    const double by = c.vy2 * ratio;
    // A pen-1 pixel holds its point somewhere in a logical pixel; a wider pen reaches half its
    // width.
    const double reach = pen == 1 ? 1.5 * ratio : pen * ratio / 2.0 + 1.0;
    const int w = s.image().width();
    const int h = s.image().height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (Inked(s, x, y)) {
                // Measured from the pixel's center, hence the added halves.
                ASSERT_LE(DistanceToSegment(x + 0.5, y + 0.5, ax, ay, bx, by), reach)
                    << "stray pixel " << x << "," << y;
            }
        }
    }
    // Covered all along, up to the edge of the image.
    const double length = std::hypot(bx - ax, by - ay);
    // Steps of half a device pixel cannot jump over a pixel. No row has a visible part of zero
    // length, so the divisions below are defined.
    for (double t = 0.0; t <= length; t += 0.5) {
        const double px = ax + (bx - ax) * t / length;
        const double py = ay + (by - ay) * t / length;
        // At the far end the point can lie exactly on the edge, 100 * ratio, which is one past the
        // last pixel.
        const int ix = std::clamp(static_cast<int>(px), 0, w - 1);
        const int iy = std::clamp(static_cast<int>(py), 0, h - 1);
        bool covered = false;
        for (int dy = -1; dy <= 1 && !covered; ++dy) {
            for (int dx = -1; dx <= 1 && !covered; ++dx) {
                // A neighbor within one pixel is enough, since a slanted thin line may pass beside
                // the exact pixel. Inked gives false for neighbors outside the area, so the edges
                // need no special case.
                covered = Inked(s, ix + dx, iy + dy);
            }
        }
        ASSERT_TRUE(covered) << "gap at " << px << "," << py;
    }
    ExpectDirtyCoversInk(s);
}

INSTANTIATE_TEST_SUITE_P(Ends, RasterFarSegment,
                         ::testing::Combine(::testing::ValuesIn(kFarSegments),
                                            ::testing::Values(1.0, 2.0), ::testing::Values(1, 3)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    RatioName(std::get<1>(info.param)) + "_pen_" +
                                    std::to_string(std::get<2>(info.param));
                         });

struct HiddenSegmentCase {
    const char* name;
    float x1, y1, x2, y2;
};

// The finite rows miss the area even when their lines are followed all the way. In the rows with
// NaN or infinity the other end may lie well inside, as (50, 50) does, and still nothing is drawn:
// one such end refuses the whole segment.
const HiddenSegmentCase kHiddenSegments[] = {
    {"left_of_the_area", -10.0f, -10.0f, -5.0f, 50.0f},
    {"below_the_area_into_millions", 10.0f, 150.0f, 90.0f, 3e6f},
    {"far_and_level", 1e30f, 1e30f, 2e30f, 1e30f},
    {"far_level_line_below_the_area", -1e30f, 500.0f, 1e30f, 500.0f},
    {"far_upright_line_right_of_the_area", 250.0f, -1e30f, 250.0f, 1e30f},
    {"nan_end", kNaN, 10.0f, 50.0f, 50.0f},
    {"inf_end", 10.0f, 10.0f, kInf, 50.0f},
    {"minus_inf_end", 10.0f, -kInf, 50.0f, 50.0f},
    {"both_nan", kNaN, kNaN, kNaN, kNaN},
};

class RasterHiddenSegment : public ::testing::TestWithParam<HiddenSegmentCase> {};

TEST_P(RasterHiddenSegment, DrawsNothing) {
    const HiddenSegmentCase& c = GetParam();
    for (const double ratio : {1.0, 2.0}) {
        for (const int pen : {1, 3}) {
            SCOPED_TRACE(::testing::Message() << "ratio " << ratio << " pen " << pen);
            RasterSurface s({100, 100}, ratio, kBackground);
            s.TakeDirtyRect();
            s.SetPenWidth(pen);
            s.DrawSegment(c.x1, c.y1, c.x2, c.y2, kInk);
            EXPECT_EQ(InkOf(s).count, 0);
            EXPECT_TRUE(s.TakeDirtyRect().isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Segments, RasterHiddenSegment, ::testing::ValuesIn(kHiddenSegments),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Segments across the whole area: the axes of the figures.

class RasterAxis : public ::testing::TestWithParam<std::tuple<double, int>> {};

TEST_P(RasterAxis, UprightAndLevelSegmentsSpanTheAreaAtThePenWidth) {
    const auto [ratio, pen] = GetParam();
    const int thickness = static_cast<int>(std::lround(pen * ratio));
    for (const bool upright : {true, false}) {
        SCOPED_TRACE(upright ? "upright" : "level");
        RasterSurface s({100, 60}, ratio, kBackground);
        s.SetUserScale(200.0f, 100.0f);
        s.SetPenWidth(pen);
        if (upright) {
            // 100 of 200 units is logical column 50 of 100, and in the level case 50 of 100 units
            // is row 30 of 60.
            s.DrawSegment(100.0f, 0.0f, 100.0f, 100.0f, kInk);
        } else {
            s.DrawSegment(0.0f, 50.0f, 200.0f, 50.0f, kInk);
        }
        const Ink ink = InkOf(s);
        const int w = s.image().width();
        const int h = s.image().height();
        // Logical 50 across or 30 down, on the device; a pen-1 line is the logical pixel there.
        const double middle = ((upright ? 50.0 : 30.0) + (pen == 1 ? 0.5 : 0.0)) * ratio;
        if (upright) {
            EXPECT_EQ(ink.top, 0);
            EXPECT_EQ(ink.bottom, h - 1);
            EXPECT_EQ(ink.Width(), thickness);
            // Equal to the full bar, so the line is solid and its ends are neither rounded off nor
            // cut short at the edges of the area.
            EXPECT_EQ(ink.count, thickness * h);
            // Pen 1 at ratio 2 fills columns 100 and 101, whose middle is 101 = 50.5 * 2. Pen 4 at
            // ratio 1 lies evenly about 50, in columns 48 to 51.
            EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, middle, 0.5);
        } else {
            EXPECT_EQ(ink.left, 0);
            EXPECT_EQ(ink.right, w - 1);
            EXPECT_EQ(ink.Height(), thickness);
            EXPECT_EQ(ink.count, thickness * w);
            EXPECT_NEAR((ink.top + ink.bottom + 1) / 2.0, middle, 0.5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RatiosAndPens, RasterAxis,
                         ::testing::Combine(::testing::Values(1.0, 2.0),
                                            ::testing::Values(1, 2, 4)),
                         [](const auto& info) {
                             return RatioName(std::get<0>(info.param)) + "_pen_" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(RasterAxisEdges, SegmentsAlongTheEdgesFillTheOutermostPixels) {
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        bool column;
        int index;  // device column or row, from the far side when negative
    };
    // x = 200 and y = 100 are the far edges, one past the last pixel, and count as the last column
    // and row. Without that the right and bottom lines would vanish from the image.
    const Case cases[] = {
        {"left", 0.0f, 0.0f, 0.0f, 100.0f, true, 0},
        {"right", 200.0f, 0.0f, 200.0f, 100.0f, true, -1},
        {"top", 0.0f, 0.0f, 200.0f, 0.0f, false, 0},
        {"bottom", 0.0f, 100.0f, 200.0f, 100.0f, false, -1},
    };
    for (const double ratio : {1.0, 2.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " ratio " << ratio);
            RasterSurface s({100, 60}, ratio, kBackground);
            s.SetUserScale(200.0f, 100.0f);
            s.DrawSegment(c.x1, c.y1, c.x2, c.y2, kInk);
            const int w = s.image().width();
            const int h = s.image().height();
            const int along = c.column ? h : w;
            // -1 counts back from the far side: at ratio 2 the image is 200 wide and the index
            // becomes 199. Only this outermost line is checked, not the second one that a logical
            // pixel also covers there.
            const int index = c.index >= 0 ? c.index : (c.column ? w : h) + c.index;
            for (int k = 0; k < along; ++k) {
                ASSERT_TRUE(c.column ? Inked(s, index, k) : Inked(s, k, index)) << k;
            }
        }
    }
}

// A segment's ends are the dots of its end points, so a dot and a segment of the same pen meet
// without a seam, and a segment of no length is exactly a dot.
TEST(RasterSegmentEnds, AreTheDotsOfTheEndPoints) {
    struct End {
        float x;
        float y;
    };
    // Start k goes with end k, and both arrays must keep the same length. The last pair is the
    // same point twice, the segment of no length, placed on the far corner so that the edge rule
    // is tested along with it.
    const End starts[] = {{20.0f, 30.0f}, {20.3f, 30.7f}, {0.0f, 0.0f}, {80.0f, 60.0f}};
    const End ends[] = {{70.1f, 40.2f}, {20.3f, 55.0f}, {45.5f, 5.25f}, {80.0f, 60.0f}};
    for (const double ratio : {1.0, 2.0, 1.25}) {
        for (const int pen : {1, 2, 3, 4}) {
            for (std::size_t k = 0; k < std::size(starts); ++k) {
                const End a = starts[k];
                const End b = ends[k];
                SCOPED_TRACE(::testing::Message() << "ratio " << ratio << " pen " << pen << " "
                                                  << a.x << "," << a.y << " " << b.x << "," << b.y);
                RasterSurface segment({80, 60}, ratio, kBackground);
                RasterSurface dots({80, 60}, ratio, kBackground);
                segment.SetPenWidth(pen);
                dots.SetPenWidth(pen);
                segment.DrawSegment(a.x, a.y, b.x, b.y, kInk);
                dots.PlotPoint(a.x, a.y, kInk);
                dots.PlotPoint(b.x, b.y, kInk);
                int dotPixels = 0;
                for (int y = 0; y < dots.image().height(); ++y) {
                    for (int x = 0; x < dots.image().width(); ++x) {
                        if (Inked(dots, x, y)) {
                            ++dotPixels;
                            // Checked one way only: every pixel of the two dots must be in the
                            // segment, which naturally has more of its own between them.
                            ASSERT_TRUE(Inked(segment, x, y)) << x << "," << y;
                        }
                    }
                }
                // If neither dot were drawn, the loop above would pass without having compared
                // anything.
                EXPECT_GT(dotPixels, 0);
                if (a.x == b.x && a.y == b.y) {
                    EXPECT_EQ(segment.image(), dots.image());
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Clearing, erasing, resizing, dirty rectangles

// Every logical pixel inked, one segment per row.
void FillWithInk(RasterSurface& s) {
    // Makes one user unit one logical pixel, so y + 0.5 is the middle of row y. This scale stays
    // set afterwards, so callers wanting another must set it after this call. The pen is not
    // touched and is expected to be 1, as on a new surface.
    s.SetUserScale(static_cast<float>(s.logicalSize().width()),
                   static_cast<float>(s.logicalSize().height()));
    for (int y = 0; y < s.logicalSize().height(); ++y) {
        s.DrawSegment(0.0f, y + 0.5f, static_cast<float>(s.logicalSize().width()), y + 0.5f, kInk);
    }
}

TEST(RasterClear, PaintsEverythingInTheBackgroundAndKeepsScaleAndPen) {
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        RasterSurface s({80, 50}, ratio, kBackground);
        FillWithInk(s);
        // Set after the filling, which puts its own scale in place.
        s.SetUserScale(200.0f, 120.0f);
        s.SetPenWidth(4);
        s.TakeDirtyRect();
        // Checks the starting state: had the filling left gaps, an empty image after clearing
        // would prove less.
        ASSERT_EQ(InkOf(s).count, s.image().width() * s.image().height());

        s.ClearSurface();
        EXPECT_EQ(InkOf(s).count, 0);
        EXPECT_EQ(s.ScaleWidthUser(), 200.0f);
        EXPECT_EQ(s.ScaleHeightUser(), 120.0f);
        EXPECT_EQ(s.PenWidth(), 4);
        // The whole area, in logical pixels, so it is 80 by 50 at ratio 2 as well.
        EXPECT_EQ(s.TakeDirtyRect(), QRect(0, 0, 80, 50));
        // Drawing after clearing uses the kept scale and pen.
        s.PlotPoint(100.0f, 60.0f, kInk);
        EXPECT_EQ(InkOf(s).Width(), static_cast<int>(std::lround(4 * ratio)));
    }
}

TEST(RasterErase, PaintsOnlyTheRegionInTheBackground) {
    struct Case {
        const char* name;
        QRect region;
        QRect visible;  // the part inside the area
    };
    // The regions are in logical pixels and may hang over the edges. QRect(-10, -10, 15, 12)
    // covers columns -10 to 4 and rows -10 to 1, of which 5 by 2 lie inside.
    const Case cases[] = {
        {"inside", QRect(10, 5, 20, 10), QRect(10, 5, 20, 10)},
        {"over_the_top_left", QRect(-10, -10, 15, 12), QRect(0, 0, 5, 2)},
        {"over_the_bottom_right", QRect(70, 40, 100, 100), QRect(70, 40, 10, 10)},
        {"outside", QRect(200, 200, 10, 10), QRect()},
        {"empty", QRect(10, 10, 0, 0), QRect()},
    };
    for (const double ratio : {1.0, 2.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " ratio " << ratio);
            RasterSurface s({80, 50}, ratio, kBackground);
            FillWithInk(s);
            s.TakeDirtyRect();
            s.EraseRegion(c.region);
            for (int y = 0; y < s.image().height(); ++y) {
                for (int x = 0; x < s.image().width(); ++x) {
                    const QPoint logical(static_cast<int>(x / ratio), static_cast<int>(y / ratio));
                    // Every pixel is tested both ways: background inside the visible part, ink
                    // everywhere else. Dividing by the ratio and cutting off is exact here because
                    // both ratios are whole numbers.
                    ASSERT_EQ(Inked(s, x, y), !c.visible.contains(logical)) << x << "," << y;
                }
            }
            // The record holds the clipped part, not the region asked for. QRect compares its
            // corners, so when nothing was erased the result must equal a default QRect() and not
            // just be some other empty rectangle.
            EXPECT_EQ(s.TakeDirtyRect(), c.visible);
        }
    }
}

struct ResizeCase {
    const char* name;
    QSize from;
    double fromRatio;
    QSize to;
    double toRatio;
};

const ResizeCase kResizes[] = {
    {"larger", {100, 50}, 1.0, {200, 100}, 1.0},
    {"smaller", {100, 50}, 1.0, {40, 30}, 1.0},
    {"same_size", {100, 50}, 1.0, {100, 50}, 1.0},
    {"ratio_1_to_2", {100, 50}, 1.0, {100, 50}, 2.0},
    {"ratio_2_to_1", {100, 50}, 2.0, {100, 50}, 1.0},
    {"ratio_2_larger", {100, 50}, 2.0, {150, 80}, 2.0},
    {"ratio_1_25_to_1", {100, 50}, 1.25, {100, 50}, 1.0},
    {"ratio_1_to_2_smaller", {100, 50}, 1.0, {60, 45}, 2.0},
};

class RasterResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(RasterResize, KeepsTheDrawingInPlaceAndMapsLaterDrawingToTheNewArea) {
    const ResizeCase& c = GetParam();
    RasterSurface s(c.from, c.fromRatio, kBackground);
    const float width = static_cast<float>(c.from.width());
    const float height = static_cast<float>(c.from.height());
    // Logical pixels, each dot in its own color; the scale is the old area.
    struct Dot {
        int x;
        int y;
        Color color;
    };
    // Spread so that the smaller areas cut some dots and keep others. At 40 by 30 only the first
    // two remain, while at 60 by 45 only (99, 49) is lost and (35, 44) stays in the very last row.
    const Dot dots[] = {{0, 0, 0x000080},
                        {10, 20, 0x008000},
                        {35, 44, 0x800000},
                        {55, 5, 0x808000},
                        {99, 49, 0x008080}};
    for (const Dot& d : dots) {
        s.PlotPoint(d.x + 0.5f, d.y + 0.5f, d.color);
    }
    s.Resize(c.to, c.toRatio);
    EXPECT_EQ(s.logicalSize(), c.to);
    EXPECT_EQ(s.deviceAreaSize().width(), std::lround(c.to.width() * c.toRatio));
    EXPECT_EQ(s.deviceAreaSize().height(), std::lround(c.to.height() * c.toRatio));
    // Not equality: a surface that shrinks may keep its larger image, and the area is then only
    // part of it.
    EXPECT_GE(s.image().width(), s.deviceAreaSize().width());
    EXPECT_GE(s.image().height(), s.deviceAreaSize().height());
    EXPECT_EQ(s.image().devicePixelRatio(), c.toRatio);
    // After a resize the whole new area needs repainting, not just the strip that was added.
    EXPECT_EQ(s.TakeDirtyRect(), QRect(QPoint(0, 0), c.to));

    int expectedInk = 0;
    for (const Dot& d : dots) {
        if (d.x >= c.to.width() || d.y >= c.to.height()) {
            continue;
        }
        SCOPED_TRACE(::testing::Message() << "dot " << d.x << "," << d.y);
        // The edges a thin dot would have if it were drawn afresh at the new ratio. Going from 1
        // to 2, dot 10 becomes columns 20 and 21; going from 1.25 to 1 it is column 10 alone.
        const int x0 = static_cast<int>(std::lround(d.x * c.toRatio));
        const int x1 = static_cast<int>(std::lround((d.x + 1) * c.toRatio));
        const int y0 = static_cast<int>(std::lround(d.y * c.toRatio));
        const int y1 = static_cast<int>(std::lround((d.y + 1) * c.toRatio));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                EXPECT_EQ(At(s, x, y), d.color) << x << "," << y;
            }
        }
        expectedInk += (x1 - x0) * (y1 - y0);
    }
    // With each dot's block already checked, the same total means that no further pixel was inked,
    // for example by smearing while the ratio changed.
    EXPECT_EQ(InkOf(s).count, expectedInk);

    // The scale stays; (W, H) now lands on the new bottom-right pixel.
    EXPECT_EQ(s.ScaleWidthUser(), width);
    EXPECT_EQ(s.ScaleHeightUser(), height);
    s.PlotPoint(width, height, kInk);
    // The corner of the device area, since the image itself may extend beyond it.
    EXPECT_EQ(At(s, s.deviceAreaSize().width() - 1, s.deviceAreaSize().height() - 1), kInk);

    // Back to the first area: every dot is where it was, also those the smaller area had cut.
    if (c.fromRatio == c.toRatio) {
        // Tried only where the ratio stayed the same, so that no drawing has been converted
        // between densities on the way.
        s.Resize(c.from, c.fromRatio);
        for (const Dot& d : dots) {
            SCOPED_TRACE(::testing::Message() << "dot back " << d.x << "," << d.y);
            const int x = static_cast<int>((d.x + 0.5) * c.fromRatio);
            const int y = static_cast<int>((d.y + 0.5) * c.fromRatio);
            // Leaves out a dot that lies at or beyond both the last column and the last row of the
            // other area. With the same size that is (99, 49), which the ink at (W, H) has just
            // covered; at 40 by 30 the same dot is left out too.
            if (d.x < c.to.width() - 1 || d.y < c.to.height() - 1) {
                EXPECT_TRUE(At(s, x, y) == d.color || At(s, x, y) == kInk) << x << "," << y;
            }
        }
    }
}

TEST(RasterSurfaceTest, AnAreaWithinItsCapacityNeverReallocatesAndClearingEmptiesAllOfIt) {
    // The last argument is a capacity in logical pixels, larger than the area: 400 by 300 at ratio
    // 2 gives the 800 by 600 image at once.
    RasterSurface s({300, 200}, 2.0, kBackground, {400, 300});
    ASSERT_EQ(s.image().size(), QSize(800, 600));
    // constBits does not detach the image, so the address stays comparable. The same address after
    // each resize means that the pixels were neither moved nor allocated anew.
    const uchar* storage = s.image().constBits();
    s.SetScaleWidth(300);
    s.SetScaleHeight(200);
    s.SetPenWidth(3);
    s.PlotPoint(250, 150, kInk);
    s.DrawSegment(0, 0, 300, 200, kOtherInk);
    // Has to be a deep copy. A plain QImage copy would share the pixels, and the next write to the
    // surface could then move them to another buffer and upset the address check.
    const QImage drawn = s.image().copy();
    // The list ends with the first area, so that the comparison after the loop is between images
    // of the same area.
    for (const QSize& area : {QSize(400, 300), QSize(100, 80), QSize(350, 250), QSize(300, 200)}) {
        s.Resize(area, 2.0);
        ASSERT_EQ(s.image().constBits(), storage) << area.width() << "x" << area.height();
    }
    // A cut area, then the first again: nothing was lost, pixel for pixel.
    EXPECT_EQ(s.image().copy(), drawn);
    s.Resize({100, 80}, 2.0);
    // Cleared while most of the drawing is cut off. If only the small area were painted over, the
    // old ink would come back with the larger one.
    s.ClearSurface();
    s.Resize({300, 200}, 2.0);
    EXPECT_EQ(InkOf(s).count, 0);
    // An area larger than the capacity grows the image and keeps nothing away.
    s.PlotPoint(10, 10, kInk);
    const int dot = InkOf(s).count;
    ASSERT_GT(dot, 0);
    s.Resize({500, 400}, 2.0);
    EXPECT_EQ(s.image().size(), QSize(1000, 800));
    // The image had to be replaced by a larger one, and the same count shows that the dot was
    // carried over and that the new room is plain background.
    EXPECT_EQ(InkOf(s).count, dot);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RasterResize, ::testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RasterResizeEmpty, AnEmptyAreaDrawsNothingAndRecovers) {
    RasterSurface s({0, 0}, 1.0, kBackground);
    // An area without pixels has a null image, so each call down to the erasing below has nothing
    // to draw on and must still return normally.
    EXPECT_TRUE(s.image().isNull());
    s.SetUserScale(100.0f, 100.0f);
    s.SetPenWidth(3);
    s.PlotPoint(0.0f, 0.0f, kInk);
    s.DrawSegment(0.0f, 0.0f, 100.0f, 100.0f, kInk);
    s.ClearSurface();
    s.EraseRegion(QRect(0, 0, 10, 10));
    EXPECT_TRUE(s.TakeDirtyRect().isEmpty());
    s.Resize({20, 20}, 1.0);
    // The scale and the pen were set while the area was empty and still hold: 50 of 100 units on
    // 20 pixels is 10.
    s.PlotPoint(50.0f, 50.0f, kInk);
    EXPECT_TRUE(Inked(s, 10, 10));
}

TEST(RasterDirty, IsTheLogicalRectangleTouchedSinceTheLastCall) {
    RasterSurface s({100, 80}, 2.0, kBackground);
    s.TakeDirtyRect();
    // The first call took whatever construction had recorded, and with nothing drawn in between
    // there is nothing to report.
    EXPECT_TRUE(s.TakeDirtyRect().isEmpty());

    s.PlotPoint(10.5f, 20.5f, kInk);
    // In logical pixels: the dot inks 2 by 2 device pixels at (20, 40) but is reported as the one
    // logical pixel they form.
    EXPECT_EQ(s.TakeDirtyRect(), QRect(10, 20, 1, 1));
    EXPECT_TRUE(s.TakeDirtyRect().isEmpty());

    s.PlotPoint(10.5f, 20.5f, kInk);
    s.PlotPoint(30.5f, 5.5f, kInk);
    // One rectangle around both dots, including the untouched space between them. A QRect built
    // from two points includes both corners, so this one is 21 by 16.
    EXPECT_EQ(s.TakeDirtyRect(), QRect(QPoint(10, 5), QPoint(30, 20)));
}

TEST(RasterDirty, CoversWhateverWasDrawn) {
    for (const double ratio : {1.0, 2.0, 1.25, 1.5}) {
        for (const int pen : {1, 2, 4}) {
            SCOPED_TRACE(::testing::Message() << "ratio " << ratio << " pen " << pen);
            RasterSurface s({100, 80}, ratio, kBackground);
            s.TakeDirtyRect();
            // Two user units to a logical pixel, so a rectangle reported in user units by mistake
            // would not fit the ink.
            s.SetUserScale(200.0f, 160.0f);
            s.SetPenWidth(pen);
            s.PlotPoint(33.3f, 17.1f, kInk);
            s.PlotPoint(199.0f, 159.0f, kInk);
            s.DrawSegment(150.2f, 20.7f, 120.1f, 140.9f, kInk);
            // Starts outside the area, so the rectangle has to cover the clipped part up to the
            // left edge.
            s.DrawSegment(-50.0f, 80.0f, 20.0f, 90.0f, kInk);
            ExpectDirtyCoversInk(s);
        }
    }
}

// After each single call, at ratios where a logical pixel is one or two device pixels (1.25) or
// two (2): the rectangle a window repaints holds every device pixel the call changed, and is no
// larger than the smallest logical rectangle that does. A dot, segment end or edge whose last
// device column or row is the first of a logical pixel tells whether that one is counted.
enum class Call { Dot, Segment, Clear };

// A dot uses the first point only and a clear uses neither, which is why those fields are 0 in the
// table.
struct DirtyCallCase {
    const char* name;
    double ratio;
    Call call;
    int pen;
    float x1, y1, x2, y2;  // user units, the same as logical pixels here
};

// Worked for the first row: logical pixel (1, 5) at 1.25 inks device columns 1 and 2 and rows 6
// and 7. Column 1 begins at 1 / 1.25 = 0.8 and column 2 ends at 3 / 1.25 = 2.4, so logical columns
// 0 to 2 are needed, and likewise rows 4 to 6: nine logical pixels for one dot.
const DirtyCallCase kDirtyCalls[] = {
    {"dot_pen_1_ratio_1_25", 1.25, Call::Dot, 1, 1.5f, 5.5f, 0, 0},
    {"dot_pen_3_ratio_1_25", 1.25, Call::Dot, 3, 11.0f, 20.7f, 0, 0},
    {"segment_pen_1_ratio_1_25", 1.25, Call::Segment, 1, 30.5f, 1.5f, 5.5f, 25.5f},
    {"segment_pen_2_ratio_1_25", 1.25, Call::Segment, 2, 5.2f, 5.1f, 30.7f, 22.4f},
    {"clear_ratio_1_25", 1.25, Call::Clear, 1, 0, 0, 0, 0},
    {"dot_pen_1_ratio_2", 2, Call::Dot, 1, 7.5f, 9.5f, 0, 0},
    {"dot_pen_3_ratio_2", 2, Call::Dot, 3, 11.0f, 13.0f, 0, 0},
    {"segment_pen_1_ratio_2", 2, Call::Segment, 1, 3.5f, 27.5f, 36.5f, 2.5f},
    {"segment_pen_3_ratio_2", 2, Call::Segment, 3, 11.0f, 5.0f, 30.0f, 25.0f},
    {"clear_ratio_2", 2, Call::Clear, 1, 0, 0, 0, 0},
};

// GoogleTest finds this by argument-dependent lookup, which needs it in the namespace of the type.
// Failures then show the row's name and not its raw bytes.
void PrintTo(const DirtyCallCase& c, std::ostream* os) {
    *os << c.name;
}

class RasterDirtyCall : public ::testing::TestWithParam<DirtyCallCase> {};

TEST_P(RasterDirtyCall, HoldsEveryDevicePixelTheCallChanged) {
    const DirtyCallCase& c = GetParam();
    const double r = c.ratio;
    // Odd sizes, so that at 1.25 the area's far edge ends inside a logical pixel's device span.
    RasterSurface s({41, 31}, r, kBackground);
    if (c.call == Call::Clear) {
        // Clearing an empty surface would change no pixel, and the test would stop at its check
        // that something changed.
        FillWithInk(s);
    }
    s.SetUserScale(41.0f, 31.0f);
    s.SetPenWidth(c.pen);
    s.TakeDirtyRect();
    const QImage before = s.areaImage();
    switch (c.call) {
        case Call::Dot:
            s.PlotPoint(c.x1, c.y1, kInk);
            break;
        case Call::Segment:
            s.DrawSegment(c.x1, c.y1, c.x2, c.y2, kInk);
            break;
        case Call::Clear:
            s.ClearSurface();
            break;
    }
    const QImage after = s.areaImage();
    const QRect dirty = s.TakeDirtyRect();

    // The device pixels that changed, and the smallest logical rectangle holding them all.
    QRect changed;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) != before.pixel(x, y)) {
                // Uniting with an empty QRect gives the other one, so the box needs no special
                // start.
                changed |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(changed.isEmpty());
    // The near edges are rounded down and the far edges up, so a logical pixel that is only partly
    // touched is included. At 1.25 the 31 rows give 39 device rows, and 39 / 1.25 = 31.2 would add
    // a row 31 that does not exist, which the intersection removes.
    const QRect smallest =
        QRect(QPoint(static_cast<int>(std::floor(changed.left() / r)),
                     static_cast<int>(std::floor(changed.top() / r))),
              QPoint(static_cast<int>(std::ceil((changed.right() + 1) / r)) - 1,
                     static_cast<int>(std::ceil((changed.bottom() + 1) / r)) - 1))
            .intersected(QRect(QPoint(0, 0), s.logicalSize()));
    // The device span of the dirty rectangle: a device pixel is repainted whole only inside it.
    // The area's far edges end with the device area, whose last column and row at 1.25 reach
    // past its logical size.
    const QSize area = s.logicalSize();
    const double left = dirty.left() * r;
    const double top = dirty.top() * r;
    const double right =
        dirty.right() + 1 == area.width() ? s.deviceAreaSize().width() : (dirty.right() + 1) * r;
    // With 31 rows at 1.25 the plain product is 38.75, short of the 39 device rows. Without the
    // exception a rectangle covering the entire area would seem to miss the last row.
    const double bottom = dirty.bottom() + 1 == area.height() ? s.deviceAreaSize().height()
                                                              : (dirty.bottom() + 1) * r;
    EXPECT_LE(left, changed.left());
    EXPECT_LE(top, changed.top());
    EXPECT_GE(right, changed.right() + 1) << "the last changed device column is left out";
    EXPECT_GE(bottom, changed.bottom() + 1) << "the last changed device row is left out";
    // The four checks above demand that the rectangle is large enough; this one demands that it is
    // no larger than needed.
    EXPECT_TRUE(smallest.contains(dirty))
        << "dirty " << dirty.x() << "," << dirty.y() << " " << dirty.width() << "x"
        << dirty.height() << " beyond " << smallest.x() << "," << smallest.y() << " "
        << smallest.width() << "x" << smallest.height();
}

INSTANTIATE_TEST_SUITE_P(Calls, RasterDirtyCall, ::testing::ValuesIn(kDirtyCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// The image holds 256 colors exactly. One more keeps every pixel drawn before as it was (no
// color of the table is given up for it) and draws as the held color nearest to it.
TEST(RasterColors, A257thColorDrawsAsTheNearestHeldAndChangesNothingDrawnBefore) {
    // With the background, 256 distinct colors; none is near another or the background.
    const auto held = [](int i) { return MakeColor(i, 0, 255 - i); };
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // One column more than the 16 the held colors use, so the later dots get free pixels in
        // column 16 and cover nothing drawn before.
        RasterSurface s({17, 16}, ratio, kBackground);
        // 255 colors, which with the background fill the table of 256. The last of them,
        // held(254), lies in column 14 of row 15, so the pixel after it stays background.
        for (int i = 0; i < 255; ++i) {
            s.PlotPoint(i % 16 + 0.5f, i / 16 + 0.5f, held(i));
        }
        const QImage before = s.areaImage();
        // Nearest to held(100) = (100, 0, 155), and to nothing else.
        const Color next = MakeColor(100, 3, 155);
        s.PlotPoint(16.5f, 0.5f, next);
        // Then a held color, and the 257th again.
        s.PlotPoint(16.5f, 1.5f, held(254));
        // Drawn a second time after a held color, to show that the replacement stays the same and
        // that nothing was given up in the meantime.
        s.PlotPoint(16.5f, 2.5f, next);
        const QImage after = s.areaImage();
        // Both ratios are whole numbers, so a division by this side takes a device pixel to its
        // logical one exactly.
        const int side = static_cast<int>(ratio);
        int earlierChanged = 0;
        int laterWrong = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                const int lx = x / side;
                const int ly = y / side;
                const Color now = after.pixel(x, y) & 0xFFFFFFu;
                // Everything except the three later dots, which are in column 16 on rows 0 to 2.
                // The rest of that column is expected to be background.
                if (lx < 16 || ly > 2) {
                    const int i = ly * 16 + lx;
                    const Color drawn = lx < 16 && i < 255 ? held(i) : kBackground;
                    // Counts a pixel that changed or that does not show the color it was given.
                    // The second condition also catches a color that was already wrong before the
                    // 257th arrived.
                    earlierChanged += after.pixel(x, y) != before.pixel(x, y) || now != drawn;
                } else {
                    // Row 1 is the held color and must be exact. Rows 0 and 2 asked for (100, 3,
                    // 155) and must show (100, 0, 155), which differs from it by 3 in green only.
                    laterWrong += now != (ly == 1 ? held(254) : held(100));
                }
            }
        }
        EXPECT_EQ(earlierChanged, 0);
        EXPECT_EQ(laterWrong, 0);
    }
}

}  // namespace
