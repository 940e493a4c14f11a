#include "numeric.h"

float ComputeP1() {
    const float pi = 3.1415927f;
    return pi / 180.0f;
}
