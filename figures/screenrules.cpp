/*
 * Stateless lookup and arithmetic behind the screens' rules.
 */
#include "screenrules.h"

namespace vortena {

const ParameterFieldRule& RuleOf(ParameterField field) {
    for (const ParameterFieldRule& rule : kParameterFields) {
        if (rule.field == field) {
            return rule;
        }
    }
    return kParameterFields.front();  // not reached: every field has its rule
}

std::int16_t ResetColorCounter(std::int16_t counter) {
    if (counter < 0) {
        counter = 0;
    }
    // 6 stays: drawing adds one first, giving color 7.
    if (counter > 6) {
        counter = 0;
    }
    return counter;
}

double CalibrationFactor(int barValue) {
    return barValue * 0.02 + 0.51;
}

bool IsCalibrated(double incr) {
    // 0.52 lies midway between the activation's 0.51 and 0.53 at bar position 1.
    return incr > 0.52;
}

}  // namespace vortena
