#pragma once

#include "drawingsurface.h"

// The 16-entry colour table: 0 black, 1 blue, ... 15 bright white.
// Indices outside 0..15 wrap modulo 16, so every int names a defined entry and the table is never
// read past its end (the colour counter can run past 15 when the drawing window is brought
// forward repeatedly, and below 0 once its 16 bits wrap).
Color PaletteColor(int index);

inline constexpr int kPaletteSize = 16;
