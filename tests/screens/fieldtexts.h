/*
 * Pairs each text with the verdict expected for it, so that a rule about signs, blanks, separators
 * or range is one more row. A test can walk FieldTextRows, turn a row's locale into a QLocale with
 * MakeLocale, and compare its result with number and, where that is true, with value. The same
 * text may stand under several locales with different outcomes: "1.000" is 1000 in Italian and 1
 * in C. The table is built on first use and handed out by const reference after that.
 */
#pragma once

// The texts a parameter field can hold, under an Italian and under a C or English locale, with
// what the field's numeric test makes of them. The numeric test's own tests and the parameter
// screen's tests read the same table.

#include <QLocale>
#include <QString>
#include <ostream>
#include <vector>

namespace vortena {

enum class FieldLocale { Italian, C, English };

// The C case leaves the switch and shares the final return, so every path returns a locale. With
// no default label, a compiler can warn when a new enumerator is not handled here.
inline QLocale MakeLocale(FieldLocale locale) {
    switch (locale) {
        case FieldLocale::Italian:
            return QLocale(QLocale::Italian, QLocale::Italy);
        case FieldLocale::English:
            return QLocale(QLocale::English, QLocale::UnitedStates);
        case FieldLocale::C:
            break;
    }
    return QLocale::c();
}

struct FieldText {
    const char* name;
    FieldLocale locale;
    QString text;
    // False also for "inf" and "nan", and for magnitudes a double cannot hold, not just for
    // malformed text.
    bool number;
    // The rejected rows carry 0 as a filler, so look at number first: ItZero expects a real 0,
    // ItEmpty expects none.
    double value;  // when number
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FieldText.
inline void PrintTo(const FieldText& row, std::ostream* os) {
    *os << row.name;
}

inline const std::vector<FieldText>& FieldTextRows() {
    using L = FieldLocale;
    // This is 10^300 - 1. Doubles near there lie about 1e284 apart, so the nearest one is 1e300,
    // the value its rows expect.
    const QString nines300(300, QLatin1Char('9'));
    // Far above the largest double, about 1.8e308, so the rows expect a refusal although each
    // character is a digit.
    const QString nines10000(10000, QLatin1Char('9'));
    const QString oneE9999 = QStringLiteral("1") + QString(9999, QLatin1Char('0'));
    // As long as the overflowing texts but worth 0: length alone must not cause a refusal.
    const QString zeros10000(10000, QLatin1Char('0'));
    // Stands for 10^-9999, which is not zero but lies below the smallest subnormal double, about
    // 4.9e-324. 1e-310 is still above that limit and is accepted.
    const QString tinyItalian = QStringLiteral("0,") + QString(9998, QLatin1Char('0')) + "1";
    static const std::vector<FieldText> rows = {
        // Italian: the comma is the decimal separator, the dot groups thousands.
        {"ItWhole", L::Italian, "5", true, 5},
        {"ItZero", L::Italian, "0", true, 0},
        {"ItComma", L::Italian, "5,5", true, 5.5},
        {"ItDotIsNotDecimal", L::Italian, "5.5", false, 0},
        {"ItDotGroupsThousands", L::Italian, "1.000", true, 1000},
        {"ItGroupAndDecimal", L::Italian, "1.000,5", true, 1000.5},
        {"ItLeadingComma", L::Italian, ",5", true, 0.5},
        {"ItTwoCommas", L::Italian, "5,5,5", false, 0},
        {"ItExponent", L::Italian, "1e3", true, 1000},
        {"ItExponentWithComma", L::Italian, "1,5e3", true, 1500},
        {"ItNegativeZero", L::Italian, "-0", true, 0},
        {"ItPlusSign", L::Italian, "+3", true, 3},
        {"ItNegative", L::Italian, "-45,25", true, -45.25},
        {"ItNegativeFraction", L::Italian, "-7,25", true, -7.25},
        {"ItBlanksAround", L::Italian, "  5,5  ", true, 5.5},
        {"ItBlanksAroundWhole", L::Italian, " 12 ", true, 12},
        {"ItTabAround", L::Italian, "\t9\t", true, 9},
        {"ItEmpty", L::Italian, "", false, 0},
        {"ItBlanksOnly", L::Italian, "   ", false, 0},
        {"ItLetters", L::Italian, "abc", false, 0},
        {"ItTrailingLetter", L::Italian, "5a", false, 0},
        {"ItInf", L::Italian, "inf", false, 0},
        {"ItMinusInf", L::Italian, "-inf", false, 0},
        {"ItNan", L::Italian, "nan", false, 0},
        {"ItTooLarge", L::Italian, "1e400", false, 0},
        {"ItTooSmall", L::Italian, "1e-400", false, 0},
        {"ItSubnormal", L::Italian, "1e-310", true, 1e-310},
        {"ItSignOnly", L::Italian, "-", false, 0},
        {"ItBlankAfterSign", L::Italian, "- 5", false, 0},
        {"ItHex", L::Italian, "0x10", false, 0},
        {"ItLongDigits", L::Italian, nines300, true, 1e300},
        {"ItTenThousandNines", L::Italian, nines10000, false, 0},
        {"ItTenThousandDigitPower", L::Italian, oneE9999, false, 0},
        {"ItTenThousandZeros", L::Italian, zeros10000, true, 0},
        {"ItTenThousandDigitFraction", L::Italian, tinyItalian, false, 0},
        // C: the dot is the decimal separator, the comma groups.
        {"CWhole", L::C, "5", true, 5},
        {"CDot", L::C, "5.5", true, 5.5},
        {"CCommaIsNotDecimal", L::C, "5,5", false, 0},
        {"CCommaGroupsThousands", L::C, "1,000", true, 1000},
        {"CDotThousandIsOne", L::C, "1.000", true, 1},
        {"CTwoDots", L::C, "1..0", false, 0},
        {"CExponent", L::C, "1e3", true, 1000},
        {"CNegativeZero", L::C, "-0", true, 0},
        {"CNegative", L::C, "-45", true, -45},
        {"CPlusSign", L::C, "+3", true, 3},
        {"CBlanksAround", L::C, " 5 ", true, 5},
        {"CEmpty", L::C, "", false, 0},
        {"CBlanksOnly", L::C, " \t ", false, 0},
        {"CLetters", L::C, "cinque", false, 0},
        {"CInf", L::C, "inf", false, 0},
        {"CNan", L::C, "nan", false, 0},
        {"CTooLarge", L::C, "1e400", false, 0},
        {"CLongDigits", L::C, nines300, true, 1e300},
        {"CTenThousandNines", L::C, nines10000, false, 0},
        {"CTenThousandDigitPower", L::C, oneE9999, false, 0},
        {"CSignOnly", L::C, "+", false, 0},
        // English (United States) reads like C.
        {"EnDot", L::English, "-2.25", true, -2.25},
        {"EnCommaGroups", L::English, "12,345.5", true, 12345.5},
        {"EnInf", L::English, "inf", false, 0},
        {"EnNan", L::English, "nan", false, 0},
        {"EnTooLarge", L::English, "-1e400", false, 0},
    };
    return rows;
}

}  // namespace vortena
