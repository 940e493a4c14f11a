/*
 * Checks that palette lookups give one of sixteen fixed colors, written as 0xRRGGBB, by comparing
 * them with literal tables over the whole range of int. PaletteColor is tested for the color
 * itself and PaletteIndex for the entry a counter falls on. Both wrap modulo 16 and land in 0 to
 * 15 also below zero, where the % operator of C++ alone would give a negative result.
 */
#include "palette.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace vortena;

namespace {

struct PaletteCase {
    const char* name;
    int index;
    Color expected;
};

const PaletteCase kTable[] = {
    {"black", 0, 0x000000},         {"blue", 1, 0x000080},
    {"green", 2, 0x008000},         {"cyan", 3, 0x008080},
    {"red", 4, 0x800000},           {"magenta", 5, 0x800080},
    {"olive", 6, 0x808000},         {"light_grey", 7, 0xC0C0C0},
    {"grey", 8, 0x808080},          {"light_blue", 9, 0x0000FF},
    {"light_green", 10, 0x00FF00},  {"light_cyan", 11, 0x00FFFF},
    {"light_red", 12, 0xFF0000},    {"light_magenta", 13, 0xFF00FF},
    {"light_yellow", 14, 0xFFFF00}, {"bright_white", 15, 0xFFFFFF},
};

// Indices outside the table wrap modulo 16, also below zero.
const PaletteCase kWrapped[] = {
    {"sixteen_is_black", 16, 0x000000},
    {"seventeen_is_blue", 17, 0x000080},
    {"minus_one_is_bright_white", -1, 0xFFFFFF},
    {"minus_sixteen_is_black", -16, 0x000000},
    {"minus_twelve_is_red", -12, 0x800000},
    {"thousand_is_grey", 1000, 0x808080},
    {"short_max_is_bright_white", 32767, 0xFFFFFF},
    {"short_min_is_black", -32768, 0x000000},
    {"int_max_is_bright_white", INT_MAX, 0xFFFFFF},
    {"int_min_is_black", INT_MIN, 0x000000},
    {"int_min_plus_one_is_blue", INT_MIN + 1, 0x000080},
};

class PaletteTable : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteTable, GivesTheListedColor) {
    EXPECT_EQ(PaletteColor(GetParam().index), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Entries, PaletteTable, ::testing::ValuesIn(kTable),
                         [](const auto& info) { return std::string(info.param.name); });
// The wrapped rows by hand: 1000 is 62 * 16 + 8, so grey; -12 + 16 is 4, so red; INT_MIN is a
// multiple of 16, so it is black, and INT_MIN + 1 is entry 1, blue.
INSTANTIATE_TEST_SUITE_P(Wrapping, PaletteTable, ::testing::ValuesIn(kWrapped),
                         [](const auto& info) { return std::string(info.param.name); });

// The entry a color counter names, as the figures and the spoken description read it.

struct PaletteRow {
    int counter;
    int index;
};

class PaletteEntry : public testing::TestWithParam<PaletteRow> {};

TEST_P(PaletteEntry, WrapsModuloSixteenUpFromZero) {
    EXPECT_EQ(PaletteIndex(GetParam().counter), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Values, PaletteEntry,
                         testing::Values(PaletteRow{0, 0}, PaletteRow{1, 1}, PaletteRow{15, 15},
                                         PaletteRow{16, 0}, PaletteRow{17, 1}, PaletteRow{-1, 15},
                                         PaletteRow{-16, 0}, PaletteRow{-17, 15},
                                         PaletteRow{32767, 15}, PaletteRow{-32768, 0},
                                         PaletteRow{INT_MIN, 0}),
                         [](const testing::TestParamInfo<PaletteRow>& info) {
                             // Widened first, because -INT_MIN does not fit in an int. The sign
                             // becomes a word since a test name may hold only letters, digits and
                             // underscores: -17 gives Minus17.
                             const long long v = info.param.counter;
                             return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v);
                         });

}  // namespace
