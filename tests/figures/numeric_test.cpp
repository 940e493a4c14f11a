/*
 * Pins the arithmetic the figures rest on, to the exact bit where rounding decides the outcome.
 * ComputeP1 supplies the degree-to-radian factor; WholeAngle rounds its product to single
 * precision, DoubleAngle does not. The other cases cover loop pass counts, 16-bit wraparound and
 * the states of a number cell.
 */
#include "numeric.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "numbercell.h"

using namespace vortena;

TEST(P1, IsPiOver180InSinglePrecision) {
    const float p1 = ComputeP1();
    // 0.0174532924f: the float nearest 3.1415927f / 180, not the float nearest the exact pi/180.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(p1), 0x3C8EFA35u);
    // Neighbouring floats here lie about 1.9e-9 apart, so this tolerance admits a single float.
    EXPECT_NEAR(p1, 0.0174532924, 1e-10);
    EXPECT_NE(static_cast<double>(p1), 3.14159265358979323846 / 180.0);
}

TEST(WholeAngle, RightAnglesGiveTinyNonZeroCosines) {
    const float p1 = ComputeP1();
    // 90 * P1 falls short of pi/2, but rounding to single carries it about 4.4e-8 past, so the
    // cosine turns negative.
    const double c90 = std::cos(WholeAngle(90, p1));
    const double c270 = std::cos(WholeAngle(270, p1));
    EXPECT_LT(c90, 0.0);
    EXPECT_NEAR(c90, -4.37e-8, 0.05e-8);
    EXPECT_GT(c270, 0.0);
    EXPECT_NEAR(c270, 1.19e-8, 0.05e-8);
}

TEST(WholeAngle, NoMultipleOfFiveHasAZeroCosine) {
    const float p1 = ComputeP1();
    for (int v = 0; v <= 360; v += 5) {
        EXPECT_NE(std::cos(WholeAngle(v, p1)), 0.0) << "v = " << v;
    }
}

TEST(WholeAngle, ProductIsRoundedToSingleButDoubleAngleIsNot) {
    const float p1 = ComputeP1();
    const double whole = WholeAngle(45, p1);
    EXPECT_EQ(whole, static_cast<double>(static_cast<float>(whole)));
    // 45.5 * P1 needs more than the 24 bits of a float.
    const double fractional = DoubleAngle(45.5, p1);
    EXPECT_NE(fractional, static_cast<double>(static_cast<float>(fractional)));
    // 45.5 needs 7 bits and P1 at most 24, so the double product is exact.
    EXPECT_EQ(fractional, 45.5 * static_cast<double>(p1));
}

TEST(CountedLoop, FractionalStepAccumulatesAndStopsNear3599) {
    int passes = 0;
    double last = -1.0;
    CountedLoop(0, 360, 0.1, [&](double a) {
        ++passes;
        last = a;
    });
    // Exact tenths would give 3601 passes; the accumulated sum overshoots 360, which drops the
    // last.
    EXPECT_EQ(passes, 3600);
    EXPECT_NEAR(last, 359.9, 1e-9);
    EXPECT_NE(last, 359.9);  // repeated addition drifts from the literal
}

TEST(CountedLoop, WholeStepIncludesTheEnd) {
    int passes = 0;
    double last = -1.0;
    CountedLoop(0, 360, 5, [&](double a) {
        ++passes;
        last = a;
    });
    // 360 / 5 + 1 passes, since multiples of 5 add up exactly in double.
    EXPECT_EQ(passes, 73);
    EXPECT_EQ(last, 360.0);
}

TEST(Increment16, WrapsWithoutSignedOverflow) {
    EXPECT_EQ(Increment16(0), 1);
    EXPECT_EQ(Increment16(-1), 0);
    EXPECT_EQ(Increment16(32767), -32768);
}

TEST(NumberCell, OnlyTheEmptyTextMarkerEqualsTheEmptyText) {
    EXPECT_FALSE(NumberCell().IsEmptyText());
    EXPECT_FALSE(NumberCell().HoldsNumber());
    EXPECT_TRUE(NumberCell::EmptyText().IsEmptyText());
    EXPECT_FALSE(NumberCell::EmptyText().HoldsNumber());
    // Zero is a number like any other, distinct from the unassigned cell and the marker.
    const NumberCell zero = NumberCell::Number(0.0);
    EXPECT_FALSE(zero.IsEmptyText());
    EXPECT_TRUE(zero.HoldsNumber());
    EXPECT_EQ(NumberCell::Number(-2.5).Value(), -2.5);
}
