#pragma once

namespace vortena {

// Places, sizes, indents and text columns are given in twips, 1/1440 inch. A length in twips
// becomes pixels at a resolution in dots per inch; Qt keeps the logical resolution at 96 and
// shows extra density as the device pixel ratio, so logical pixels are what the callers pass.
inline constexpr double kTwipsPerInch = 1440.0;

constexpr double TwipsToPixels(double twips, double dotsPerInch) {
    return twips * dotsPerInch / kTwipsPerInch;
}

}  // namespace vortena
