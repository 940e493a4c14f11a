#pragma once

#include <cstdint>

#include "numbercell.h"

namespace vortena {

// The public values of each screen, as plain records. Each value has one owning screen; other
// screens reach it through that screen.

// Owned by the calibration screen.
struct Form2Values {
    float P1 = 0.0f;  // degrees to radians, set at every activation
    // Aspect factor, user height / user width: 0.51 at every activation, then the bar's factor.
    double Incr = 0.0;
    float CX = 0.0f;  // centre of the calibration figure across, user units
    float CY = 0.0f;  // centre of the calibration figure down, user units
    double XR = 0.0;  // across offset of the current circle point from the centre, user units
    double YR = 0.0;  // down offset of the current circle point from the centre, user units
};

// Owned by the parameter screen.
struct Form3Values {
    NumberCell PQ;  // q of the hyperbola
    NumberCell PM;  // m of the hyperbola
    NumberCell PP;  // p: distance of the hyperbola's centre from the origin O
    NumberCell AA;  // alfa, degrees: the observer's longitude
    NumberCell AB;  // beta, degrees: the observer's latitude
    // Palette index of the figure drawn last (0 before the first); "AVANTI" brings it back into
    // 0..6 and every figure drawn adds one.
    std::int16_t Miocolor = 0;
};

// Owned by the drawing screen.
struct Form4Values {
    float P1 = 0.0f;  // degrees to radians, set at every drawing
    // Copies of the parameter screen's, taken on activation.
    NumberCell PQ;    // q
    NumberCell PM;    // m
    NumberCell PP;    // p
    NumberCell AA;    // alfa, degrees
    NumberCell AB;    // beta, degrees
    double CA = 0.0;  // cos alfa
    double SA = 0.0;  // sin alfa
    double CB = 0.0;  // cos beta
    double SB = 0.0;  // sin beta
    float CX = 0.0f;  // centre of the figure across, user units
    float CY = 0.0f;  // centre of the figure down, user units
    double X = 0.0;   // current model point: in the plane square to the axis of rotation
    double Y = 0.0;   // the other direction in that plane
    double Z = 0.0;   // along the axis of rotation
    double M = 0.0;   // its projected offset from the centre across
    double N = 0.0;   // its projected offset from the centre down (down positive), times Incr
};

}  // namespace vortena
