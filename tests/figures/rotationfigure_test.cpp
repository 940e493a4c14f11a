#include "rotationfigure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numeric.h"
#include "palette.h"
#include "recordingsurface.h"

using namespace vortena;

namespace {

struct Parameters {
    double q, m, p, alfa, beta;
    double Incr;
};

constexpr Parameters kDefaults{5, 9, 0, 45, 45, 0.51};

// The figure worked out from its geometry rather than from the procedure: the hyperbola of
// semi-axes q, m centred at distance p from the axis, r = p + q / cos v and z = m tan v, turned
// about z by u, kept when the model point lies within the centre's coordinates, and seen through
// the axonometric map written as two rows acting on (x, y, z).
struct ModelDot {
    int u, v;
    double r, z;  // where on the hyperbola
    float x, y;   // where it must land
};

struct Model {
    float CX, CY, H;
    std::vector<ModelDot> dots;
};

// Whole-number angles go to radians through the single-precision product.
double Radians(int degrees) {
    return static_cast<double>(static_cast<float>(degrees) * ComputeP1());
}

Model ModelFigure(const Parameters& k) {
    const double p1 = ComputeP1();
    const double alfa = k.alfa * p1;
    const double beta = k.beta * p1;
    const std::array<double, 3> across{-std::cos(alfa), std::cos(beta), 0.0};
    const std::array<double, 3> down{std::sin(alfa), std::sin(beta), 1.0};

    Model model;
    model.H = static_cast<float>(200.0 * k.Incr);
    model.CX = 110.0f;
    model.CY = model.H / 2.0f;
    for (int u = 0; u <= 360; u += 5) {
        for (int v = 0; v <= 360; v += 5) {
            const double c = std::cos(Radians(v));
            if (c < 0) {
                continue;  // the other branch of 1 / cos v
            }
            const double r = k.p + k.q / c;
            const double z = k.m * std::tan(Radians(v));
            const std::array<double, 3> point{r * std::cos(Radians(u)), r * std::sin(Radians(u)),
                                              z};
            if (std::fabs(point[0]) > model.CX || std::fabs(point[1]) > model.CY) {
                continue;
            }
            const double a = across[0] * point[0] + across[1] * point[1];  // no z term across
            const double d = down[0] * point[0] + down[1] * point[1] + down[2] * point[2];
            model.dots.push_back({u, v, r, z, static_cast<float>(model.CX + a),
                                  static_cast<float>(model.CY + k.Incr * d)});
        }
    }
    return model;
}

class RotationFigureTest : public ::testing::Test {
  protected:
    void SetParameters(const Parameters& k) {
        form3.PQ = NumberCell::Number(k.q);
        form3.PM = NumberCell::Number(k.m);
        form3.PP = NumberCell::Number(k.p);
        form3.AA = NumberCell::Number(k.alfa);
        form3.AB = NumberCell::Number(k.beta);
        form2.Incr = k.Incr;
    }
    bool Draw(const Parameters& k) {
        SetParameters(k);
        surface.watchedCounter = &form3.Miocolor;
        return figure.Draw();
    }

    Form2Values form2;
    Form3Values form3;
    Form4Values form4;
    RecordingSurface surface;
    RecordingMessages messages{surface};
    RotationFigure figure{form4, form3, form2, surface, messages};
};

// ---------------------------------------------------------------------------------------------
// Geometry: every dot is a point of the hyperbola, landing where the projection puts it.

struct GeometryCase {
    const char* name;
    Parameters k;
    // Worked out by hand, see the rows.
    int expectedDots;
};

// Per meridian v runs over 0..85 and 270..360 (cos v >= 0): 18 + 19 = 37 computed points. At v =
// 270 the cosine is about 1.2e-8, so r is about q * 8.4e7: |X| > CX unless u is 90 or 270, and then
// |Y| > CY; with q != 0 that point never survives, leaving 36. At v = 85 and 275, r = p + 11.474 q;
// the other points have r <= p + 5.76 q and are never clipped in these rows.
//  - Defaults, Incr 0.51: CY = 51, r(85) = 57.37, so |Y| = 57.37 |sin u| > 51 for
//    |sin u| > 0.889, i.e. u in 65..115 and 245..295: 22 meridians lose v = 85 and v = 275.
//    73 * 36 - 22 * 2 = 2584.
//  - Incr 1 (CY = 100), p = 0 or 3: r(85) = 57.37 or 60.37 < 100 and < CX: 73 * 36 = 2628.
//  - q 4, m 6, p 2, Incr 0.8 (CY = 80): r(85) = 47.9: 2628.
//  - The view does not take part in the clipping: the defaults' 2584 for any angles.
const GeometryCase kGeometryCases[] = {
    {"Defaults_Incr051", kDefaults, 2584},
    {"Defaults_Incr1", {5, 9, 0, 45, 45, 1.0}, 2628},
    {"OffsetCentre_p3", {5, 9, 3, 45, 45, 1.0}, 2628},
    {"OtherView", {4, 6, 2, 30, 60, 0.8}, 2628},
    // A hundred thousand turns on top of 45 and 30: P1 is off pi/180 by 1.4e-10, which here turns
    // the view by about 5e-3 radians, so the viewing angles must go through P1 as well.
    {"ManyTurns", {5, 9, 0, 36000045, 36000030, 0.51}, 2584},
    // Factors where the single-precision product 200 * (float)Incr is off the double product
    // rounded (117.99999 for 118, 209.99998 for 210): r(85) = 57.37 < CY, nothing clipped.
    {"Defaults_Incr059", {5, 9, 0, 45, 45, 0.59}, 2628},
    {"Defaults_Incr105", {5, 9, 0, 45, 45, 1.05}, 2628},
    // r = 110 / cos v >= CX: a point is kept only where cos v >= |cos u| and, for |Y| <= 51, u
    // lies within 25 degrees of 0 or 180. At u = v (0, 5, ... 20 and 340, ... 360) |X| is CX
    // itself: the first dot (u = 0, v = 0) exactly, nine more as the two cosines round alike. Next
    // to them the rounding of P1 decides the side. The count of 144 is the model's, dot for dot.
    {"OnTheLimit", {110, 9, 0, 45, 45, 0.51}, 144},
};

class RotationGeometry : public RotationFigureTest,
                         public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(RotationGeometry, DotsAreProjectedPointsOfTheHyperbola) {
    const GeometryCase& c = GetParam();
    ASSERT_TRUE(Draw(c.k));
    const Model model = ModelFigure(c.k);
    const std::vector<SurfaceEvent> dots = surface.Dots();

    EXPECT_EQ(static_cast<int>(model.dots.size()), c.expectedDots);
    ASSERT_EQ(dots.size(), model.dots.size());
    // The user height is the double product 200 * Incr rounded to single precision, exactly.
    EXPECT_EQ(surface.ScaleHeightUser(), model.H);
    EXPECT_EQ(form4.CY, model.CY);

    for (std::size_t i = 0; i < dots.size(); ++i) {
        const ModelDot& want = model.dots[i];
        ASSERT_TRUE(Near(dots[i].x1, want.x) && Near(dots[i].y1, want.y))
            << "dot " << i << " (u " << want.u << ", v " << want.v << ") at (" << dots[i].x1 << ", "
            << dots[i].y1 << "), expected (" << want.x << ", " << want.y << ")";
        // Never the branch where cos v < 0 (v = 90 is the first of it), never v = 270.
        EXPECT_TRUE(want.v < 90 || want.v > 270) << "v " << want.v;
    }

    // The hyperbola itself, from the model: (r - p)^2 / q^2 - z^2 / m^2 = 1 on the drawn branch.
    for (const ModelDot& d : model.dots) {
        const double a = (d.r - c.k.p) / c.k.q;
        const double b = d.z / c.k.m;
        EXPECT_TRUE(Near(a * a - b * b, 1.0, 1e-12)) << "u " << d.u << " v " << d.v;
        EXPECT_GE(d.r - c.k.p, c.k.q * (1 - 1e-15));
    }
}

// Reads each dot back into the model: along meridian u the projection is
//   x - CX = r (-cos u cos alfa + sin u cos beta),  (y - CY) / Incr = r (cos u sin alfa + sin u
//   sin beta) + z,
// which gives r and z from the dot alone, except on the one or two meridians whose plane holds the
// viewing direction (the across factor near 0: u = 45 and 225 for alfa = beta), skipped here.
TEST_P(RotationGeometry, DotsReadBackOntoTheHyperbola) {
    const GeometryCase& c = GetParam();
    ASSERT_TRUE(Draw(c.k));
    const Model model = ModelFigure(c.k);
    const std::vector<SurfaceEvent> dots = surface.Dots();
    ASSERT_EQ(dots.size(), model.dots.size());

    const double p1 = ComputeP1();
    const double alfa = c.k.alfa * p1;
    const double beta = c.k.beta * p1;
    double smallestR = std::numeric_limits<double>::infinity();
    std::size_t checked = 0;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const int u = model.dots[i].u;  // which meridian; r and z come from the dot only
        const double cu = std::cos(Radians(u));
        const double su = std::sin(Radians(u));
        const double across = -cu * std::cos(alfa) + su * std::cos(beta);
        const double down = cu * std::sin(alfa) + su * std::sin(beta);
        if (std::fabs(across) < 0.05) {
            continue;
        }
        ++checked;
        const double r = (dots[i].x1 - 110.0) / across;
        const double z = (dots[i].y1 - model.CY) / c.k.Incr - r * down;
        const double a = (r - c.k.p) / c.k.q;
        const double b = z / c.k.m;
        // The dots are single precision: about 4e-6 user units off, which the division by the
        // across factor (>= 0.05) and the squares of terms up to about 130 magnify to about 1e-3.
        EXPECT_NEAR(a * a - b * b, 1.0, 2e-5 * (1 + a * a))
            << "dot " << i << " u " << u << " r " << r << " z " << z;
        smallestR = std::min(smallestR, r);
    }
    EXPECT_GE(checked, dots.size() - 2 * 37);
    // The waist circle (v = 0) has radius p + q.
    EXPECT_NEAR(smallestR, c.k.p + c.k.q, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationGeometry, ::testing::ValuesIn(kGeometryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotationFigureTest, LastMeridianRepeatsTheFirstTwoPixelsWide) {
    ASSERT_TRUE(Draw(kDefaults));
    const std::vector<SurfaceEvent> dots = surface.Dots();
    std::size_t first = 0;
    while (first < dots.size() && dots[first].pen == 4) {
        ++first;
    }
    // At u = 0 sin u is exactly 0, so only v = 270 is clipped (by |X|).
    ASSERT_EQ(first, 36u);
    ASSERT_GE(dots.size(), 2 * first);
    for (std::size_t i = 0; i < first; ++i) {
        const SurfaceEvent& again = dots[dots.size() - first + i];
        EXPECT_EQ(again.pen, 2);
        // 360 * P1 is a little off a full turn, so the repeat is close, not bit for bit.
        EXPECT_NEAR(again.x1, dots[i].x1, 1e-4) << i;
        EXPECT_NEAR(again.y1, dots[i].y1, 1e-4) << i;
    }
}

// q = 0: every model point is on the axis and X = Y = 0 passes the clipping, so v = 270 reaches the
// surface. 270 * P1 lies a little past three right angles: tan is about -8.4e7 and the dot lands
// about 3.8e8 units above the area. v = 90 would land about 1.0e8 above it (tan about -2.3e7) but
// is skipped. 73 meridians * 37 points = 2701 dots, 73 of them far outside.
TEST_F(RotationFigureTest, ZeroQPutsRightAngleDotsFarOutsideTheArea) {
    const Parameters k{0, 9, 0, 45, 45, 0.51};
    ASSERT_TRUE(Draw(k));
    const std::vector<SurfaceEvent> dots = surface.Dots();
    ASSERT_EQ(dots.size(), 73u * 37u);
    const double at270 = 51.0 + 0.51 * 9 * std::tan(Radians(270));
    ASSERT_LT(at270, -3e8);
    int farOutside = 0;
    for (const SurfaceEvent& d : dots) {
        EXPECT_FLOAT_EQ(d.x1, 110.0f);
        if (std::fabs(d.y1) > 1e6f) {
            ++farOutside;
            // Not the v = 90 point, which would be 2.8e8 from here.
            EXPECT_NEAR(d.y1, at270, 1e3);
        }
    }
    EXPECT_EQ(farOutside, 73);

    // With q != 0 the same points are removed before they reach the surface.
    RecordingSurface other;
    RecordingMessages otherMessages{other};
    Form4Values otherForm4;
    RotationFigure defaults{otherForm4, form3, form2, other, otherMessages};
    SetParameters(kDefaults);
    ASSERT_TRUE(defaults.Draw());
    for (const SurfaceEvent& d : other.Dots()) {
        EXPECT_LT(std::fabs(d.x1), 1e3f);
        EXPECT_LT(std::fabs(d.y1), 1e3f);
    }
}

// ---------------------------------------------------------------------------------------------
// The order of events, as one sequence.

TEST_F(RotationFigureTest, OneActivationInOrder) {
    ASSERT_EQ(form3.Miocolor, 0);  // a fresh start
    ASSERT_TRUE(Draw(kDefaults));
    const std::vector<SurfaceEvent>& ev = surface.events;
    using K = SurfaceEvent::Kind;

    // The scale: 200 wide, 200 * 0.51 high in single precision (102 exactly), pen 2.
    ASSERT_GE(ev.size(), 6u);
    EXPECT_EQ(ev[0].kind, K::PenWidth);
    EXPECT_EQ(ev[0].pen, 2);
    EXPECT_EQ(ev[1].kind, K::ScaleWidth);
    EXPECT_EQ(ev[1].x1, 200.0f);
    EXPECT_EQ(ev[2].kind, K::ScaleHeight);
    EXPECT_EQ(ev[2].x1, 102.0f);
    EXPECT_EQ(form4.CX, 110.0f);
    EXPECT_EQ(form4.CY, 51.0f);

    // The reference segments, black, 2 wide, before the counter moves. For alfa = beta = 45,
    // M0 = (51 - 110) / sqrt 2 and N0 = (110 + 51) / sqrt 2; P1 keeps them off by about 1e-7.
    const double M0 = -59.0 / std::sqrt(2.0);
    const double N0 = 161.0 / std::sqrt(2.0);
    const std::array<std::array<double, 4>, 3> segments{{
        {110, 0, 110, 51},
        {110, 51, 110 + M0, 51 + N0},
        {110, 51, 110 + N0, 51 + M0},
    }};
    for (std::size_t s = 0; s < 3; ++s) {
        const SurfaceEvent& e = ev[3 + s];
        ASSERT_EQ(e.kind, K::Segment) << s;
        EXPECT_EQ(e.color, Color{0});
        EXPECT_EQ(e.pen, 2);
        EXPECT_EQ(e.counter, 0);
        EXPECT_NEAR(e.x1, segments[s][0], 1e-4);
        EXPECT_NEAR(e.y1, segments[s][1], 1e-4);
        EXPECT_NEAR(e.x2, segments[s][2], 1e-4);
        EXPECT_NEAR(e.y2, segments[s][3], 1e-4);
    }
    // The first two endpoints are exact: (CX, 0) and (CX, CY).
    EXPECT_EQ(ev[3].x1, 110.0f);
    EXPECT_EQ(ev[3].y1, 0.0f);
    EXPECT_EQ(ev[3].y2, 51.0f);

    // Then: pen 4, the u = 0 dots, the pause, pen 2, everything else.
    std::size_t i = 6;
    ASSERT_EQ(ev[i].kind, K::PenWidth);
    EXPECT_EQ(ev[i].pen, 4);
    ++i;
    std::size_t firstMeridian = 0;
    for (; i < ev.size() && ev[i].kind == K::Dot; ++i, ++firstMeridian) {
        EXPECT_EQ(ev[i].pen, 4);
        EXPECT_EQ(ev[i].counter, 1);
        EXPECT_EQ(ev[i].color, PaletteColor(1));
    }
    EXPECT_EQ(firstMeridian, 36u);

    ASSERT_LT(i, ev.size());
    ASSERT_EQ(ev[i].kind, K::Message);
    EXPECT_EQ(ev[i].text, " Figura di base");
    // While it is open the surface shows the reference segments and the first meridian alone.
    const std::vector<SurfaceEvent>& shown = ev[i].onSurface;
    ASSERT_EQ(shown.size(), 3 + firstMeridian);
    for (std::size_t s = 0; s < shown.size(); ++s) {
        EXPECT_EQ(shown[s].kind, s < 3 ? K::Segment : K::Dot);
        EXPECT_EQ(shown[s].pen, s < 3 ? 2 : 4);
    }
    ++i;
    ASSERT_LT(i, ev.size());
    ASSERT_EQ(ev[i].kind, K::PenWidth);
    EXPECT_EQ(ev[i].pen, 2);
    ++i;
    std::size_t rest = 0;
    for (; i < ev.size(); ++i, ++rest) {
        ASSERT_EQ(ev[i].kind, K::Dot) << "event " << i;
        EXPECT_EQ(ev[i].pen, 2);
        EXPECT_EQ(ev[i].color, PaletteColor(1));
    }
    EXPECT_EQ(firstMeridian + rest, 2584u);
    EXPECT_EQ(form3.Miocolor, 1);
}

TEST_F(RotationFigureTest, EachActivationDrawsInTheNextColorOverTheLast) {
    ASSERT_TRUE(Draw(kDefaults));
    const std::size_t afterFirst = surface.events.size();
    ASSERT_TRUE(Draw({3, 4, 1, 20, 70, 0.51}));
    EXPECT_EQ(form3.Miocolor, 2);
    EXPECT_EQ(surface.Messages().size(), 2u);
    for (std::size_t i = afterFirst; i < surface.events.size(); ++i) {
        const SurfaceEvent& e = surface.events[i];
        EXPECT_NE(e.kind, SurfaceEvent::Kind::Clear);
        if (e.kind == SurfaceEvent::Kind::Dot) {
            EXPECT_EQ(e.color, PaletteColor(2));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A parameter without a number: the window came forward after a failed read.

struct MissingCase {
    const char* name;
    NumberCell Form3Values::*slot;
    NumberCell value;
};

const MissingCase kMissingCases[] = {
    {"q_EmptyText", &Form3Values::PQ, NumberCell::EmptyText()},
    {"m_EmptyText", &Form3Values::PM, NumberCell::EmptyText()},
    {"p_EmptyText", &Form3Values::PP, NumberCell::EmptyText()},
    {"alfa_EmptyText", &Form3Values::AA, NumberCell::EmptyText()},
    {"beta_EmptyText", &Form3Values::AB, NumberCell::EmptyText()},
    {"beta_NeverAssigned", &Form3Values::AB, NumberCell()},
};

class RotationMissing : public RotationFigureTest,
                        public ::testing::WithParamInterface<MissingCase> {};

TEST_P(RotationMissing, DrawsNothingAndKeepsTheCounter) {
    SetParameters(kDefaults);
    form3.*(GetParam().slot) = GetParam().value;
    form3.Miocolor = 3;
    EXPECT_FALSE(figure.Draw());
    EXPECT_TRUE(surface.events.empty());
    EXPECT_EQ(form3.Miocolor, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationMissing, ::testing::ValuesIn(kMissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The color counter past the palette.

struct CounterCase {
    const char* name;
    std::int16_t before, after;
    Color color;  // the palette entry the counter wraps to
};

const CounterCase kCounterCases[] = {
    {"SixteenIsBlack", 15, 16, MakeColor(0, 0, 0)},
    {"SeventeenIsBlue", 16, 17, MakeColor(0, 0, 128)},
    {"WrapsToMostNegative", 32767, -32768, MakeColor(0, 0, 0)},
    {"MinusOneIsBrightWhite", -2, -1, MakeColor(255, 255, 255)},
};

class RotationCounter : public RotationFigureTest,
                        public ::testing::WithParamInterface<CounterCase> {};

TEST_P(RotationCounter, WrapsIntoADefinedColor) {
    const CounterCase& c = GetParam();
    form3.Miocolor = c.before;
    ASSERT_TRUE(Draw(kDefaults));
    EXPECT_EQ(form3.Miocolor, c.after);
    const std::vector<SurfaceEvent> dots = surface.Dots();
    ASSERT_FALSE(dots.empty());
    for (const SurfaceEvent& d : dots) {
        ASSERT_EQ(d.color, c.color);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationCounter, ::testing::ValuesIn(kCounterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Extreme parameters: the figure always runs to the end; whatever is not finite goes to the
// surface as it is, for the surface to cull.

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDenormal = std::numeric_limits<double>::denorm_min();

struct ExtremeCase {
    const char* name;
    Parameters k;
    int expectedDots;   // see the rows
    bool allNonFinite;  // every dot that reaches the surface has a non-finite coordinate
};

const ExtremeCase kExtremeCases[] = {
    // X = Y = 0 everywhere passes the clipping: 73 * 37.
    {"AllZero", {0, 0, 0, 0, 0, 0.51}, 2701, false},
    {"AllDenormal", {kDenormal, kDenormal, kDenormal, kDenormal, kDenormal, 0.51}, 2701, false},
    // |X| >= 2e300 * |cos u| > 1e292 everywhere: nothing survives.
    {"AllHuge", {1e300, 1e300, 1e300, 1e300, 1e300, 0.51}, 0, false},
    {"AllHugeNegative", {-1e300, -1e300, -1e300, -1e300, -1e300, 0.51}, 0, false},
    // q / cos v overflows to infinity at v = 85: X is infinite and clipped.
    {"OverflowToInfinity", {1e308, 1e308, 0, 45, 45, 0.51}, 0, false},
    // The angles only move the view: the clipping, and so the count, is that of the defaults.
    {"HugeAngles", {5, 9, 0, 1e300, -1e300, 0.51}, 2584, false},
    {"NaNAngle", {5, 9, 0, kNaN, 45, 0.51}, 2584, true},
    {"InfiniteAngle", {5, 9, 0, 45, kInf, 0.51}, 2584, true},
    // inf - inf: X and Y are NaN and pass both tests, so every computed point reaches the surface.
    {"InfinityMinusInfinity", {kInf, 9, -kInf, 45, 45, 0.51}, 2701, true},
    {"NaNq", {kNaN, 9, 0, 45, 45, 0.51}, 2701, true},
    // CY = 0: only Y exactly 0 passes, u = 0 (sin 0 = 0; sin(180 P1) is not 0), less v = 270.
    {"ZeroIncr", {5, 9, 0, 45, 45, 0.0}, 36, false},
    // CY < 0: every point is clipped.
    {"NegativeIncr", {5, 9, 0, 45, 45, -0.51}, 0, false},
    // CY infinite or NaN: no clipping on Y; v = 270 then survives |X| only at u = 90 and 270
    // (|X| about 18 and 5): 73 * 36 + 2.
    {"HugeIncr", {5, 9, 0, 45, 45, 1e300}, 2630, false},
    {"NaNIncr", {5, 9, 0, 45, 45, kNaN}, 2630, true},
};

class RotationExtreme : public RotationFigureTest,
                        public ::testing::WithParamInterface<ExtremeCase> {};

TEST_P(RotationExtreme, RunsToTheEnd) {
    const ExtremeCase& c = GetParam();
    ASSERT_TRUE(Draw(c.k));
    EXPECT_EQ(form3.Miocolor, 1);
    EXPECT_EQ(surface.Segments().size(), 3u);
    ASSERT_EQ(surface.Messages().size(), 1u);
    const std::vector<SurfaceEvent> dots = surface.Dots();
    EXPECT_EQ(static_cast<int>(dots.size()), c.expectedDots);
    if (c.allNonFinite) {
        for (const SurfaceEvent& d : dots) {
            ASSERT_FALSE(std::isfinite(d.x1) && std::isfinite(d.y1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationExtreme, ::testing::ValuesIn(kExtremeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
