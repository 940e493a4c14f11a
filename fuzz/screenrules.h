#pragma once

// What the screens do between the figures and the fields, as far as the fuzz targets need it:
// the parameter screen's read of its fields, its colour counter reset, the calibration screen's
// factor and the palette index a figure draws with. These live in the screens, not in a library
// the targets could call, so they are written here once for every target; nothing else in fuzz/
// restates them.

#include <QString>
#include <cstdint>
#include <string>

#include "numbercell.h"
#include "numbertext.h"
#include "numeric.h"
#include "palette.h"
#include "screenvalues.h"

namespace screenrules {

// LeggiText of one field: a number goes into its slot, anything else leaves the empty-text marker.
inline bool ReadField(const QString& text, NumberCell& slot) {
    if (!NumberText::IsNumber(text)) {
        slot = NumberCell::EmptyText();
        return false;
    }
    slot = NumberCell::Number(NumberText::ToNumber(text));
    return true;
}

// "AVANTI" reads q, m, p, alfa, beta in that order and stops at the first that is not a number;
// the slots after it keep whatever they held. True when all five were numbers.
inline bool ReadFields(const std::string (&texts)[5], Form3Values& form3) {
    NumberCell* cells[5] = {&form3.PQ, &form3.PM, &form3.PP, &form3.AA, &form3.AB};
    for (int i = 0; i < 5; ++i) {
        const QString field =
            QString::fromUtf8(texts[i].data(), static_cast<qsizetype>(texts[i].size()));
        if (!ReadField(field, *cells[i])) {
            return false;
        }
    }
    return true;
}

// "AVANTI" starts the colours again once the counter has left the seven figure colours.
inline void ResetCounterForAvanti(Form3Values& form3) {
    if (form3.Miocolor < 0 || form3.Miocolor > 6) {
        form3.Miocolor = 0;
    }
}

// The calibration scroll bar's factor at position k (0..30).
inline double CalibrationIncr(unsigned k) {
    return 0.51 + 0.02 * (k % 31);
}

// The palette entry of the next figure, drawn after the counter moves from `before`.
inline Color NextFigureColor(std::int16_t before) {
    return PaletteColor(Increment16(before));
}

}  // namespace screenrules
