#include "screenrules.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "palette.h"

using namespace vortena;

namespace {

// ---- Reading the parameter fields ----

const char* Name(ParameterField field) {
    switch (field) {
        case ParameterField::Text1:
            return "Text1";
        case ParameterField::Text2:
            return "Text2";
        case ParameterField::Text3:
            return "Text3";
        case ParameterField::Text6:
            return "Text6";
        case ParameterField::Text7:
            break;
    }
    return "Text7";
}

// The fields as the parameter screen has them, read in this order.
const ParameterField kOrder[5] = {ParameterField::Text1, ParameterField::Text2,
                                  ParameterField::Text3, ParameterField::Text6,
                                  ParameterField::Text7};

// A screen stand-in: five texts, a numeric test that takes "bad" for the only text that is not
// a number, and one log in which the message box, the numeric test and the screen's emptying
// of the field write what happened, each with what the failed field's slot held then.
class FakeScreen : public MessageSink {
  public:
    std::string texts[5] = {"5", "9", "0", "45", "45"};
    Form3Values values;
    std::vector<std::string> log;

    int Index(ParameterField field) const {
        for (int i = 0; i < 5; ++i) {
            if (kOrder[i] == field) {
                return i;
            }
        }
        return -1;
    }
    std::string TextOf(ParameterField field) {
        log.push_back(std::string("text ") + Name(field));
        return texts[Index(field)];
    }
    std::optional<double> NumberOf(const std::string& text) {
        log.push_back("number " + text);
        if (text == "bad") {
            return std::nullopt;
        }
        return std::stod(text);
    }
    void ShowMessage(const std::string& text) override {
        log.push_back("message " + text + Marked());
    }
    void Failed(ParameterField field) {
        log.push_back(std::string("failed ") + Name(field) + Marked());
    }

    std::optional<ParameterField> ReadAll() {
        return ReadParameterFields([this](ParameterField f) { return TextOf(f); },
                                   [this](const std::string& t) { return NumberOf(t); }, values,
                                   *this, [this](ParameterField f) { Failed(f); });
    }

    // Set before a read so that the log can tell whether the slot already holds the marker.
    NumberCell Form3Values::*watched = nullptr;

  private:
    std::string Marked() const {
        return watched != nullptr && (values.*watched).IsEmptyText() ? " (slot marked)" : "";
    }
};

// What one slot holds after a read: its number, "marker" for the empty-text marker of a failed
// read, "none" for no value.
std::string Held(const NumberCell& cell) {
    if (cell.IsEmptyText()) {
        return "marker";
    }
    if (!cell.HoldsNumber()) {
        return "none";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%g", cell.Value());
    return text;
}

struct FieldRow {
    const char* name;
    std::vector<int> bad;  // the fields, 0 to 4 in reading order, whose text is "bad"
    std::optional<ParameterField> failed;
    // How many fields were looked at (their text taken, then the numeric test), in order.
    int looked;
    // What followed the last look: the failed field's message, then the screen's emptying.
    std::vector<std::string> after;
    // PQ, PM, PP, AA, AB afterwards; AB held -1 from an earlier read.
    std::vector<std::string> slots;
};

void PrintTo(const FieldRow& row, std::ostream* os) {
    *os << row.name;
}

class ReadFields : public testing::TestWithParam<FieldRow> {};

// The fields are read in the order q, m, p, alfa, beta, and the read stops at the first that is
// not a number: its message, then the screen empties it, then its slot gets the empty-text
// marker (the log would say "slot marked" had it come sooner). Fields before it hold their
// numbers; fields after it are not even looked at, and what their slots held stays.
TEST_P(ReadFields, InOrderStoppingAtTheFirstThatIsNotANumber) {
    const FieldRow& row = GetParam();
    FakeScreen screen;
    for (int i : row.bad) {
        screen.texts[i] = "bad";
    }
    screen.values.AB = NumberCell::Number(-1);
    if (row.failed) {
        screen.watched = RuleOf(*row.failed).slot;
    }

    EXPECT_EQ(screen.ReadAll(), row.failed);

    std::vector<std::string> expected;
    for (int i = 0; i < row.looked; ++i) {
        expected.push_back(std::string("text ") + Name(kOrder[i]));
        expected.push_back("number " + screen.texts[i]);
    }
    expected.insert(expected.end(), row.after.begin(), row.after.end());
    EXPECT_EQ(screen.log, expected);
    const Form3Values& v = screen.values;
    EXPECT_EQ(
        (std::vector<std::string>{Held(v.PQ), Held(v.PM), Held(v.PP), Held(v.AA), Held(v.AB)}),
        row.slots);
}

const FieldRow kFieldRows[] = {
    {"AllNumbers", {}, std::nullopt, 5, {}, {"5", "9", "0", "45", "45"}},
    {"Q",
     {0},
     ParameterField::Text1,
     1,
     {"message Parametro q non è un numero", "failed Text1"},
     {"marker", "none", "none", "none", "-1"}},
    {"M",
     {1},
     ParameterField::Text2,
     2,
     {"message Parametro m non è un numero", "failed Text2"},
     {"5", "marker", "none", "none", "-1"}},
    {"P",
     {2},
     ParameterField::Text3,
     3,
     {"message Parametro p non è un numero", "failed Text3"},
     {"5", "9", "marker", "none", "-1"}},
    {"Alfa",
     {3},
     ParameterField::Text6,
     4,
     {"message Angolo alfa non è un numero", "failed Text6"},
     {"5", "9", "0", "marker", "-1"}},
    {"Beta",
     {4},
     ParameterField::Text7,
     5,
     {"message Angolo beta non è un numero", "failed Text7"},
     {"5", "9", "0", "45", "marker"}},
    {"MAndAlfaStopsAtM",
     {1, 3},
     ParameterField::Text2,
     2,
     {"message Parametro m non è un numero", "failed Text2"},
     {"5", "marker", "none", "none", "-1"}},
    {"AllBadStopsAtQ",
     {0, 1, 2, 3, 4},
     ParameterField::Text1,
     1,
     {"message Parametro q non è un numero", "failed Text1"},
     {"marker", "none", "none", "none", "-1"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, ReadFields, testing::ValuesIn(kFieldRows),
                         [](const testing::TestParamInfo<FieldRow>& info) {
                             return std::string(info.param.name);
                         });

// One field alone: a number replaces the empty-text marker of an earlier failed read, and a
// failed read replaces a number only after the message and the screen's emptying.
TEST(ReadField, ANumberReplacesTheMarkerAndAFailureReplacesTheNumberLast) {
    FakeScreen screen;
    const ParameterFieldRule& rule = RuleOf(ParameterField::Text6);
    screen.watched = rule.slot;
    auto number = [&](const std::string& t) { return screen.NumberOf(t); };
    auto failed = [&](ParameterField f) { screen.Failed(f); };

    screen.values.AA = NumberCell::EmptyText();
    EXPECT_TRUE(ReadParameterField(rule, std::string("30"), number, screen.values, screen, failed));
    ASSERT_TRUE(screen.values.AA.HoldsNumber());
    EXPECT_EQ(screen.values.AA.Value(), 30);

    EXPECT_FALSE(
        ReadParameterField(rule, std::string("bad"), number, screen.values, screen, failed));
    EXPECT_TRUE(screen.values.AA.IsEmptyText());
    EXPECT_EQ(screen.log,
              (std::vector<std::string>{"number 30", "number bad",
                                        "message Angolo alfa non è un numero", "failed Text6"}));
}

TEST(ReadField, EveryFieldHasItsOwnRule) {
    for (ParameterField field : kOrder) {
        EXPECT_EQ(RuleOf(field).field, field) << Name(field);
    }
}

// ---- The color counter ----

struct CounterRow {
    int before;
    int after;
};

class ColorCounter : public testing::TestWithParam<CounterRow> {};

TEST_P(ColorCounter, OutsideZeroToSixStartsAgainFromZero) {
    EXPECT_EQ(ResetColorCounter(static_cast<std::int16_t>(GetParam().before)), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Values, ColorCounter,
                         testing::Values(CounterRow{-32768, 0}, CounterRow{-1, 0}, CounterRow{0, 0},
                                         CounterRow{3, 3}, CounterRow{6, 6}, CounterRow{7, 0},
                                         CounterRow{32767, 0}),
                         [](const testing::TestParamInfo<CounterRow>& info) {
                             const int v = info.param.before;
                             return (v < 0 ? "Minus" : "") + std::to_string(std::abs(v));
                         });

// ---- The calibration factor ----

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Every position of the bar: the factor the screen shows to 15 digits, and how many units in
// the last place the double lies from the double nearest that decimal (the sum value * 0.02 +
// 0.51 in double precision rounds so, worked out apart from the program). A factor computed
// another way, say (2 * value + 51) / 100 or in single precision, shows the same digits but
// scales the figures by another number.
struct FactorRow {
    int barValue;
    double shown;
    int ulpsFromShown;
};

constexpr FactorRow kFactorRows[] = {
    {1, 0.53, 0},  {2, 0.55, 0},  {3, 0.57, 1},   {4, 0.59, 0},  {5, 0.61, 0},   {6, 0.63, 0},
    {7, 0.65, 0},  {8, 0.67, 0},  {9, 0.69, 0},   {10, 0.71, 0}, {11, 0.73, 0},  {12, 0.75, 0},
    {13, 0.77, 0}, {14, 0.79, 0}, {15, 0.81, 0},  {16, 0.83, 1}, {17, 0.85, 1},  {18, 0.87, 0},
    {19, 0.89, 0}, {20, 0.91, 0}, {21, 0.93, -1}, {22, 0.95, 0}, {23, 0.97, 0},  {24, 0.99, 0},
    {25, 1.01, 0}, {26, 1.03, 0}, {27, 1.05, 0},  {28, 1.07, 0}, {29, 1.09, -1}, {30, 1.11, -1},
};

TEST(CalibrationFactor, EveryBarPositionToTheBit) {
    for (const FactorRow& row : kFactorRows) {
        SCOPED_TRACE(row.barValue);
        const double factor = CalibrationFactor(row.barValue);
        EXPECT_EQ(static_cast<std::int64_t>(Bits(factor) - Bits(row.shown)), row.ulpsFromShown);
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", factor);
        EXPECT_EQ(std::strtod(text, nullptr), row.shown);
    }
}

// "OK - continua" goes on only above 0.52: never at the activation's factor, always once the
// bar has been moved to any of its positions.
TEST(CalibrationFactor, OnlyAFactorAboveFiftyTwoHundredthsGoesOn) {
    EXPECT_EQ(kActivationFactor, 0.51);
    EXPECT_FALSE(IsCalibrated(kActivationFactor));
    EXPECT_FALSE(IsCalibrated(0.52));
    EXPECT_TRUE(IsCalibrated(std::nextafter(0.52, 1.0)));
    for (int value = 1; value <= 30; ++value) {
        EXPECT_TRUE(IsCalibrated(CalibrationFactor(value))) << value;
    }
}

}  // namespace
