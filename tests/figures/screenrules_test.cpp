#include "screenrules.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "palette.h"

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

struct FieldRow {
    const char* name;
    std::vector<int> bad;  // the fields, 0 to 4 in reading order, whose text is "bad"
    int failed;            // the one reported, or -1 for none
    NumberCell Form3Values::*slot;
    const char* message;
};

void PrintTo(const FieldRow& row, std::ostream* os) {
    *os << row.name;
}

class ReadFields : public testing::TestWithParam<FieldRow> {};

// The fields are read in the order q, m, p, alfa, beta, and the read stops at the first that is
// not a number: its message, then the screen empties it, then its slot gets the empty-text
// marker. Fields before it hold their numbers; fields after it are not even looked at.
TEST_P(ReadFields, InOrderStoppingAtTheFirstThatIsNotANumber) {
    const FieldRow& row = GetParam();
    FakeScreen screen;
    const double numbers[5] = {5, 9, 0, 45, 45};
    for (int i : row.bad) {
        screen.texts[i] = "bad";
    }
    // A value left from an earlier read, in a slot after the failed field, must stay.
    screen.values.AB = NumberCell::Number(-1);
    screen.watched = row.slot;

    const std::optional<ParameterField> failed = screen.ReadAll();

    std::vector<std::string> expected;
    const int last = row.failed < 0 ? 4 : row.failed;
    for (int i = 0; i <= last; ++i) {
        expected.push_back(std::string("text ") + Name(kOrder[i]));
        expected.push_back("number " + screen.texts[i]);
    }
    if (row.failed < 0) {
        EXPECT_FALSE(failed.has_value());
    } else {
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(*failed, kOrder[row.failed]);
        expected.push_back(std::string("message ") + row.message);
        expected.push_back(std::string("failed ") + Name(kOrder[row.failed]));
    }
    EXPECT_EQ(screen.log, expected);

    NumberCell Form3Values::*const slots[5] = {&Form3Values::PQ, &Form3Values::PM, &Form3Values::PP,
                                               &Form3Values::AA, &Form3Values::AB};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const NumberCell& cell = screen.values.*slots[i];
        if (row.failed < 0 || i < row.failed) {
            ASSERT_TRUE(cell.HoldsNumber());
            EXPECT_EQ(cell.Value(), numbers[i]);
        } else if (i == row.failed) {
            EXPECT_EQ(slots[i], row.slot);
            EXPECT_TRUE(cell.IsEmptyText());
        } else if (i == 4) {
            ASSERT_TRUE(cell.HoldsNumber());
            EXPECT_EQ(cell.Value(), -1);
        } else {
            EXPECT_FALSE(cell.HoldsNumber());
            EXPECT_FALSE(cell.IsEmptyText());
        }
    }
}

const FieldRow kFieldRows[] = {
    {"AllNumbers", {}, -1, nullptr, ""},
    {"Q", {0}, 0, &Form3Values::PQ, "Parametro q non è un numero"},
    {"M", {1}, 1, &Form3Values::PM, "Parametro m non è un numero"},
    {"P", {2}, 2, &Form3Values::PP, "Parametro p non è un numero"},
    {"Alfa", {3}, 3, &Form3Values::AA, "Angolo alfa non è un numero"},
    {"Beta", {4}, 4, &Form3Values::AB, "Angolo beta non è un numero"},
    {"MAndAlfaStopsAtM", {1, 3}, 1, &Form3Values::PM, "Parametro m non è un numero"},
    {"AllBadStopsAtQ", {0, 1, 2, 3, 4}, 0, &Form3Values::PQ, "Parametro q non è un numero"},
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

// ---- The colour counter ----

struct CounterRow {
    int before;
    int after;
};

class ColourCounter : public testing::TestWithParam<CounterRow> {};

TEST_P(ColourCounter, OutsideZeroToSixStartsAgainFromZero) {
    EXPECT_EQ(ResetColourCounter(static_cast<std::int16_t>(GetParam().before)), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Values, ColourCounter,
                         testing::Values(CounterRow{-32768, 0}, CounterRow{-1, 0}, CounterRow{0, 0},
                                         CounterRow{3, 3}, CounterRow{6, 6}, CounterRow{7, 0},
                                         CounterRow{32767, 0}),
                         [](const testing::TestParamInfo<CounterRow>& info) {
                             const int v = info.param.before;
                             return (v < 0 ? "Minus" : "") + std::to_string(std::abs(v));
                         });

// ---- The palette entry of a counter value ----

struct PaletteRow {
    int counter;
    int index;
};

class PaletteEntry : public testing::TestWithParam<PaletteRow> {};

TEST_P(PaletteEntry, WrapsModuloSixteenUpFromZero) {
    EXPECT_EQ(PaletteIndex(GetParam().counter), GetParam().index);
    // The surface's palette reads the same entry for the raw counter.
    EXPECT_EQ(PaletteColor(PaletteIndex(GetParam().counter)), PaletteColor(GetParam().counter));
}

INSTANTIATE_TEST_SUITE_P(Values, PaletteEntry,
                         testing::Values(PaletteRow{0, 0}, PaletteRow{1, 1}, PaletteRow{15, 15},
                                         PaletteRow{16, 0}, PaletteRow{17, 1}, PaletteRow{-1, 15},
                                         PaletteRow{-16, 0}, PaletteRow{-17, 15},
                                         PaletteRow{32767, 15}, PaletteRow{-32768, 0}),
                         [](const testing::TestParamInfo<PaletteRow>& info) {
                             const int v = info.param.counter;
                             return (v < 0 ? "Minus" : "") + std::to_string(std::abs(v));
                         });

// ---- The calibration factor ----

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The factor is value * 0.02 + 0.51 as doubles compute it, to the bit: the screen shows it and
// the figures scale by it.
TEST(CalibrationFactor, IsValueTimesTwoHundredthsPlusFiftyOneHundredthsToTheBit) {
    for (int value : {1, 3, 30}) {
        SCOPED_TRACE(value);
        const double old = value * 0.02 + 0.51;
        EXPECT_EQ(Bits(CalibrationFactor(value)), Bits(old));
    }
    // The rounding that the screen's 15 digits hide: one bit above the double nearest 0.57.
    EXPECT_EQ(Bits(CalibrationFactor(3)), Bits(0.57) + 1);
    EXPECT_EQ(CalibrationFactor(1), 0.53);
    EXPECT_NEAR(CalibrationFactor(30), 1.11, 1e-15);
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
