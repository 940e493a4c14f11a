// The fields' numeric test and conversion under an Italian and under a C or English locale.

#include "numbertext.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <string>

namespace {

enum class Loc { Italian, C, English };

QLocale MakeLocale(Loc loc) {
    switch (loc) {
        case Loc::Italian:
            return QLocale(QLocale::Italian, QLocale::Italy);
        case Loc::English:
            return QLocale(QLocale::English, QLocale::UnitedStates);
        case Loc::C:
            break;
    }
    return QLocale::c();
}

struct Row {
    const char* name;
    Loc loc;
    QString text;
    bool number;
    double value;  // when number
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

class NumberTextTest : public testing::TestWithParam<Row> {
  protected:
    void SetUp() override { QLocale::setDefault(MakeLocale(GetParam().loc)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(NumberTextTest, ReadsAsTheLocaleDoesExceptNonFinite) {
    const Row& row = GetParam();
    EXPECT_EQ(NumberText::IsNumber(row.text), row.number);
    if (row.number) {
        EXPECT_DOUBLE_EQ(NumberText::ToNumber(row.text), row.value);
    } else {
        EXPECT_EQ(NumberText::ToNumber(row.text), 0.0);
    }
}

const QString kNines300(300, QLatin1Char('9'));
const QString kNines10000(10000, QLatin1Char('9'));
const QString kOneE9999 = QStringLiteral("1") + QString(9999, QLatin1Char('0'));
const QString kZeros10000(10000, QLatin1Char('0'));
const QString kTinyItalian = QStringLiteral("0,") + QString(9998, QLatin1Char('0')) + "1";

const Row kRows[] = {
    // Italian: the comma is the decimal separator, the dot groups thousands.
    {"ItWhole", Loc::Italian, "5", true, 5},
    {"ItComma", Loc::Italian, "5,5", true, 5.5},
    {"ItDotIsNotDecimal", Loc::Italian, "5.5", false, 0},
    {"ItDotGroupsThousands", Loc::Italian, "1.000", true, 1000},
    {"ItGroupAndDecimal", Loc::Italian, "1.000,5", true, 1000.5},
    {"ItLeadingComma", Loc::Italian, ",5", true, 0.5},
    {"ItTwoCommas", Loc::Italian, "5,5,5", false, 0},
    {"ItExponent", Loc::Italian, "1e3", true, 1000},
    {"ItExponentWithComma", Loc::Italian, "1,5e3", true, 1500},
    {"ItNegativeZero", Loc::Italian, "-0", true, 0},
    {"ItPlusSign", Loc::Italian, "+3", true, 3},
    {"ItNegative", Loc::Italian, "-45,25", true, -45.25},
    {"ItBlanksAround", Loc::Italian, "  5,5  ", true, 5.5},
    {"ItTabAround", Loc::Italian, "\t9\t", true, 9},
    {"ItEmpty", Loc::Italian, "", false, 0},
    {"ItBlanksOnly", Loc::Italian, "   ", false, 0},
    {"ItLetters", Loc::Italian, "abc", false, 0},
    {"ItTrailingLetter", Loc::Italian, "5a", false, 0},
    {"ItInf", Loc::Italian, "inf", false, 0},
    {"ItMinusInf", Loc::Italian, "-inf", false, 0},
    {"ItNan", Loc::Italian, "nan", false, 0},
    {"ItTooLarge", Loc::Italian, "1e400", false, 0},
    {"ItTooSmall", Loc::Italian, "1e-400", false, 0},
    {"ItSubnormal", Loc::Italian, "1e-310", true, 1e-310},
    {"ItSignOnly", Loc::Italian, "-", false, 0},
    {"ItBlankAfterSign", Loc::Italian, "- 5", false, 0},
    {"ItHex", Loc::Italian, "0x10", false, 0},
    {"ItLongDigits", Loc::Italian, kNines300, true, 1e300},
    {"ItTenThousandNines", Loc::Italian, kNines10000, false, 0},
    {"ItTenThousandDigitPower", Loc::Italian, kOneE9999, false, 0},
    {"ItTenThousandZeros", Loc::Italian, kZeros10000, true, 0},
    {"ItTenThousandDigitFraction", Loc::Italian, kTinyItalian, false, 0},
    // C: the dot is the decimal separator, the comma groups.
    {"CWhole", Loc::C, "5", true, 5},
    {"CDot", Loc::C, "5.5", true, 5.5},
    {"CCommaIsNotDecimal", Loc::C, "5,5", false, 0},
    {"CCommaGroupsThousands", Loc::C, "1,000", true, 1000},
    {"CDotThousandIsOne", Loc::C, "1.000", true, 1},
    {"CTwoDots", Loc::C, "1..0", false, 0},
    {"CExponent", Loc::C, "1e3", true, 1000},
    {"CNegativeZero", Loc::C, "-0", true, 0},
    {"CPlusSign", Loc::C, "+3", true, 3},
    {"CBlanksAround", Loc::C, " 5 ", true, 5},
    {"CEmpty", Loc::C, "", false, 0},
    {"CBlanksOnly", Loc::C, " \t ", false, 0},
    {"CLetters", Loc::C, "cinque", false, 0},
    {"CInf", Loc::C, "inf", false, 0},
    {"CNan", Loc::C, "nan", false, 0},
    {"CTooLarge", Loc::C, "1e400", false, 0},
    {"CLongDigits", Loc::C, kNines300, true, 1e300},
    {"CTenThousandNines", Loc::C, kNines10000, false, 0},
    {"CSignOnly", Loc::C, "+", false, 0},
    // English (United States) reads like C.
    {"EnDot", Loc::English, "-2.25", true, -2.25},
    {"EnCommaGroups", Loc::English, "12,345.5", true, 12345.5},
    {"EnInf", Loc::English, "inf", false, 0},
    {"EnNan", Loc::English, "nan", false, 0},
    {"EnTooLarge", Loc::English, "-1e400", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, NumberTextTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

TEST(NumberTextLocale, FollowsTheDefaultLocaleWhenItChanges) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_TRUE(NumberText::IsNumber("2,5"));
    QLocale::setDefault(QLocale::c());
    EXPECT_FALSE(NumberText::IsNumber("2,5"));
    EXPECT_TRUE(NumberText::IsNumber("2.5"));
}

}  // namespace
