#include "calibrationfigure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "numeric.h"
#include "palette.h"
#include "recordingsurface.h"

using namespace vortena;

namespace {

class CalibrationFigureTest : public ::testing::Test {
  protected:
    void Coordinate(double incr) {
        form2.P1 = ComputeP1();
        form2.Incr = incr;
        figure.COORDINATE();
    }

    Form2Values form2;
    RecordingSurface surface;
    CalibrationFigure figure{form2, surface};
};

std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// 146367.36 rounds to 146367.359375 in single precision. Times the double 0.51 that is
// 74647.35328125...; floats near it are 1/128 apart, and the nearest is 74647.3515625
// (74647.359375 is farther). CY is half of it, 37323.67578125. CX = 73183.6796875 + 20000.
TEST_F(CalibrationFigureTest, ScaleAndCentreAreExactInSinglePrecision) {
    Coordinate(0.51);
    EXPECT_EQ(Bits(surface.ScaleWidthUser()), Bits(146367.359375f));
    EXPECT_EQ(Bits(surface.ScaleHeightUser()), Bits(74647.3515625f));
    EXPECT_EQ(Bits(form2.CY), Bits(37323.67578125f));
    EXPECT_EQ(Bits(form2.CX), Bits(93183.6796875f));
    EXPECT_EQ(form2.CX, 93183.68f);

    // The order: pen 1, the width, then the height from it.
    const std::vector<SurfaceEvent>& ev = surface.events;
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev[0].kind, SurfaceEvent::Kind::PenWidth);
    EXPECT_EQ(ev[0].pen, 1);
    EXPECT_EQ(ev[1].kind, SurfaceEvent::Kind::ScaleWidth);
    EXPECT_EQ(ev[2].kind, SurfaceEvent::Kind::ScaleHeight);
}

// The axes go from edge to edge through the centre whatever the factor; only the user height,
// and with it CY, changes.
class CalibrationAxes : public CalibrationFigureTest,
                        public ::testing::WithParamInterface<double> {};

TEST_P(CalibrationAxes, SpanTheWholeArea) {
    Coordinate(GetParam());
    const float W = surface.ScaleWidthUser();
    const float H = surface.ScaleHeightUser();
    EXPECT_EQ(H, static_cast<float>(146367.359375 * GetParam()));
    EXPECT_EQ(form2.CY, H / 2);

    // The two axes come first, before any dot.
    ASSERT_GE(surface.events.size(), 5u);
    const SurfaceEvent& vertical = surface.events[3];
    const SurfaceEvent& horizontal = surface.events[4];
    ASSERT_EQ(vertical.kind, SurfaceEvent::Kind::Segment);
    ASSERT_EQ(horizontal.kind, SurfaceEvent::Kind::Segment);
    EXPECT_EQ(vertical.x1, form2.CX);
    EXPECT_EQ(vertical.y1, 0.0f);
    EXPECT_EQ(vertical.x2, form2.CX);
    EXPECT_EQ(vertical.y2, H);
    EXPECT_EQ(horizontal.x1, 0.0f);
    EXPECT_EQ(horizontal.y1, form2.CY);
    EXPECT_EQ(horizontal.x2, W);
    EXPECT_EQ(horizontal.y2, form2.CY);
    for (const SurfaceEvent* axis : {&vertical, &horizontal}) {
        EXPECT_EQ(axis->color, Color{0});
        EXPECT_EQ(axis->pen, 1);
    }
    EXPECT_EQ(surface.Segments().size(), 2u);
}

// At 0.53, 0.59 and 1.05 the single-precision product W * (float)Incr is a step of the float
// grid off the double product rounded; at the others the two agree.
INSTANTIATE_TEST_SUITE_P(Factors, CalibrationAxes,
                         ::testing::Values(0.05, 0.51, 0.53, 0.59, 1.05, 1.11, 40.0),
                         [](const auto& info) {
                             std::string name = std::to_string(info.param);
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST_F(CalibrationFigureTest, CircleIsRedDotsAroundTheCentre) {
    Coordinate(0.51);
    const std::vector<SurfaceEvent> dots = surface.Dots();
    // One dot per tenth of a degree over a whole turn.
    ASSERT_EQ(dots.size(), 3600u);

    const double radius = 36367.36328125;
    float left = std::numeric_limits<float>::infinity();
    float right = -left;
    for (const SurfaceEvent& d : dots) {
        ASSERT_EQ(d.color, PaletteColor(4));
        ASSERT_EQ(d.color, MakeColor(128, 0, 0));
        ASSERT_EQ(d.pen, 1);
        // Dots are single precision at about 1e5, 1/128 apart: a hundredth of a unit of slack.
        ASSERT_NEAR(std::hypot(d.x1 - double(form2.CX), d.y1 - double(form2.CY)), radius, 0.01);
        left = std::min(left, d.x1);
        right = std::max(right, d.x1);
    }
    EXPECT_NEAR(left, 93183.68 - 36367.36, 0.02);
    EXPECT_NEAR(right, 93183.68 + 36367.36, 0.02);
    EXPECT_GT(left, 0.0f);
    EXPECT_LT(right, surface.ScaleWidthUser());

    // The first dot is straight right of the centre; y grows downward, so a quarter turn later
    // (I = 90) the dot is below it.
    EXPECT_EQ(dots[0].x1, static_cast<float>(double(form2.CX) + radius));
    EXPECT_EQ(dots[0].y1, form2.CY);
    EXPECT_NEAR(dots[900].x1, form2.CX, 0.01);
    EXPECT_NEAR(dots[900].y1, form2.CY + radius, 0.01);

    // XR and YR keep the last offset. The counter reaches about 359.9 by repeated addition and
    // goes to radians as a double; rounding the angle to single precision instead would move
    // XR by about 1e-3.
    double last = 0;
    for (int i = 1; i < 3600; ++i) {
        last += 0.1;
    }
    const double angle = last * static_cast<double>(ComputeP1());
    EXPECT_DOUBLE_EQ(form2.XR, radius * std::cos(angle));
    EXPECT_DOUBLE_EQ(form2.YR, radius * std::sin(angle));
    EXPECT_LT(form2.YR, 0.0);
}

// Factors the scroll bar cannot produce still give the two axes and 3,600 dots, non-finite ones
// included; nothing is turned into an integer on the way.
class CalibrationExtreme : public CalibrationFigureTest,
                           public ::testing::WithParamInterface<double> {};

TEST_P(CalibrationExtreme, RunsToTheEnd) {
    Coordinate(GetParam());
    EXPECT_EQ(surface.Segments().size(), 2u);
    EXPECT_EQ(surface.Dots().size(), 3600u);
}

INSTANTIATE_TEST_SUITE_P(Factors, CalibrationExtreme,
                         ::testing::Values(0.0, -0.51, 1e300, -1e300,
                                           std::numeric_limits<double>::denorm_min(),
                                           std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity()));

}  // namespace
