/*
 * Supplies the degree-to-radian factor; float operands keep the division in single precision.
 */
#include "numeric.h"

namespace vortena {

float ComputeP1() {
    const float pi = 3.1415927f;
    return pi / 180.0f;
}

}  // namespace vortena
