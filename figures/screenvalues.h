#pragma once

#include <cstdint>

#include "numbercell.h"

// The public values of each screen, as plain records. Each value has one owning screen; other
// screens reach it through that screen.

// Owned by the calibration screen.
struct Form2Values {
    float P1 = 0.0f;    // degrees to radians
    double Incr = 0.0;  // aspect factor: user height / user width
    float CX = 0.0f;    // centre of the calibration figure, user units
    float CY = 0.0f;
    double XR = 0.0;  // offset of the current circle point from the centre
    double YR = 0.0;
};

// Owned by the parameter screen.
struct Form3Values {
    NumberCell PQ;  // q of the hyperbola
    NumberCell PM;  // m of the hyperbola
    NumberCell PP;  // p: distance of the hyperbola's centre from the origin O
    NumberCell AA;  // alfa, degrees: the observer's longitude
    NumberCell AB;  // beta, degrees: the observer's latitude
    // Palette index of the figure drawn last (0 before the first).
    std::int16_t Miocolor = 0;
};

// Owned by the drawing screen.
struct Form4Values {
    float P1 = 0.0f;
    NumberCell PQ, PM, PP, AA, AB;  // copies of the parameter screen's, taken on activation
    double CA = 0.0, SA = 0.0;      // cos, sin of alfa
    double CB = 0.0, SB = 0.0;      // cos, sin of beta
    float CX = 0.0f, CY = 0.0f;     // centre of the figure, user units
    double X = 0.0, Y = 0.0, Z = 0.0;  // current model point
    double M = 0.0, N = 0.0;           // its projected offsets, across and down (down positive)
};
