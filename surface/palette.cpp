/*
 * Two parallel 16-entry tables, one of colors and one of names, are read through the same wrapping
 * function, so a color and its name always come from the same position.
 */
#include "palette.h"

#include <array>

namespace vortena {

namespace {

constexpr std::array<Color, kPaletteSize> kPalette = {
    MakeColor(0, 0, 0),       MakeColor(0, 0, 128),     MakeColor(0, 128, 0),
    MakeColor(0, 128, 128),   MakeColor(128, 0, 0),     MakeColor(128, 0, 128),
    MakeColor(128, 128, 0),   MakeColor(192, 192, 192), MakeColor(128, 128, 128),
    MakeColor(0, 0, 255),     MakeColor(0, 255, 0),     MakeColor(0, 255, 255),
    MakeColor(255, 0, 0),     MakeColor(255, 0, 255),   MakeColor(255, 255, 0),
    MakeColor(255, 255, 255),
};

// Same order as kPalette. A missing entry would still compile and leave a null pointer at the end.
constexpr std::array<const char*, kPaletteSize> kNames = {
    "nero",         "blu",          "verde",         "ciano",          "rosso",
    "magenta",      "oliva",        "grigio chiaro", "grigio",         "blu chiaro",
    "verde chiaro", "ciano chiaro", "rosso chiaro",  "magenta chiaro", "giallo chiaro",
    "bianco"};

}  // namespace

int PaletteIndex(int index) {
    int wrapped = index % kPaletteSize;
    // In C++ the remainder takes the dividend's sign: -17 gives -1, which becomes 15, while -16
    // gives 0 and stays.
    if (wrapped < 0) {
        wrapped += kPaletteSize;
    }
    return wrapped;
}

Color PaletteColor(int index) {
    return kPalette[static_cast<std::size_t>(PaletteIndex(index))];
}

const char* PaletteColorName(int index) {
    return kNames[static_cast<std::size_t>(PaletteIndex(index))];
}

}  // namespace vortena
