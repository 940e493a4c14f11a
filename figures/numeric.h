#pragma once

#include <cstdint>

namespace vortena {

// Numeric rules shared by the figures.
//
// Arithmetic is double precision; single-precision values (P1, centres, scale extents) widen to
// double when they take part, except for whole-number angles (see WholeAngle).

// Degrees to radians: 3.1415927f / 180 in single precision (0.0174532924, off from the exact
// pi/180 in the ninth digit; every angle in the figures uses this value).
float ComputeP1();

// A whole-number loop angle times P1, rounded to single precision, widened for sin/cos/tan.
// This rounding is what makes cos(90 * P1) a tiny negative number and cos(270 * P1) a tiny
// positive one, so the figure of rotation never divides by zero.
inline double WholeAngle(int degrees, float p1) {
    return static_cast<double>(static_cast<float>(degrees) * p1);
}

// A double angle (a viewing angle, the calibration counter) times P1, in double precision.
inline double DoubleAngle(double degrees, float p1) {
    return degrees * static_cast<double>(p1);
}

// A counted loop: A = start; while A <= end { body(A); A += step; }. With a fractional step A
// accumulates by repeated double addition, so 0 to 360 step 0.1 ends near 359.9.
template <typename Body>
void CountedLoop(double start, double end, double step, Body&& body) {
    for (double a = start; a <= end; a += step) {
        body(a);
    }
}

// The color counter is a signed 16-bit integer; adding one past 32767 wraps to -32768, done in
// unsigned arithmetic so that it is defined behaviour rather than signed overflow.
inline std::int16_t Increment16(std::int16_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value) + 1u);
}

}  // namespace vortena
