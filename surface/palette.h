#pragma once

#include "drawingsurface.h"

namespace vortena {

inline constexpr int kPaletteSize = 16;

// The entry, 0 to 15, that any int names: the value modulo the palette's size, counted up from 0
// for negative values (-1 is 15). The color counter can run past 15 when the drawing window is
// brought forward repeatedly, and below 0 once its 16 bits wrap; the table is never read past
// its end.
int PaletteIndex(int index);

// The 16-entry color table: 0 black, 1 blue, ... 15 bright white; other ints wrap as
// PaletteIndex says.
Color PaletteColor(int index);

// The entry's name in Italian, as the program tells a color ("blu", "grigio chiaro"); UTF-8.
const char* PaletteColorName(int index);

}  // namespace vortena
