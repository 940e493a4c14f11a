// Texts that are not numbers, spread over the five fields of the parameter screen: each gives
// exactly its field's message in a "Vortena" box, leaves its field empty and red, draws nothing
// and touches no other field.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <string>

#include "captionbutton.h"
#include "form2.h"
#include "form3.h"
#include "guitest.h"
#include "screendirector.h"

using namespace vortena;

namespace {

// The decimal sign depends on the locale, so a text can be bad in one and a number in the other:
// "5.5" is a row under Italian, "5,5" one under C.
enum class Loc { Italian, C };

// Holds pointers to members, not to objects, so the constant table can name a field before any
// Form3 exists; each test applies them to its own form.
struct Field {
    QLineEdit* Form3::*edit;
    NumberCell Form3Values::*slot;
    // The text an untouched field must still show, and below it the number its cell must hold once
    // read.
    const char* initial;
    double initialValue;
    const char* message;
};

// The order matters twice: FieldIndex indexes this table, and the test expects the cells to be
// read in this order.
const Field kFields[] = {
    {&Form3::Text1, &Form3Values::PQ, "5", 5, "Parametro q non è un numero"},
    {&Form3::Text2, &Form3Values::PM, "9", 9, "Parametro m non è un numero"},
    {&Form3::Text3, &Form3Values::PP, "0", 0, "Parametro p non è un numero"},
    {&Form3::Text6, &Form3Values::AA, "45", 45, "Angolo alfa non è un numero"},
    {&Form3::Text7, &Form3Values::AB, "45", 45, "Angolo beta non è un numero"},
};
// Unscoped, so that a value converts to int by itself, to index kFields and to compare with the
// loop counter.
enum FieldIndex { Q, M, P, Alfa, Beta };

struct BadRow {
    const char* name;
    FieldIndex field;
    Loc loc;
    QString text;
};

// googletest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const BadRow& row, std::ostream* os) {
    *os << row.name;
}

class BadInputs : public testing::TestWithParam<BadRow> {
  protected:
    // The members are already constructed here, so the row's locale applies from showing the
    // screen on, not to their construction.
    void SetUp() override {
        QLocale::setDefault(GetParam().loc == Loc::Italian
                                ? QLocale(QLocale::Italian, QLocale::Italy)
                                : QLocale::c());
        screens.form2().values.Incr = 0.51;
        screens.Show(screens.form3());
        Settle();
    }
    // The default locale belongs to the whole process and would otherwise carry over into later
    // tests.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    ScreenDirector screens;
    MessageBoxes boxes;
};

// Counter value that any "AVANTI" reaching the drawing would change (to 0, then 1).
constexpr std::int16_t kCounter = 9;

TEST_P(BadInputs, GiveOnlyTheirFieldsMessageAnEmptyRedFieldAndNoDrawing) {
    const BadRow& row = GetParam();
    Form3& form = screens.form3();
    form.values.Miocolor = kCounter;
    // The subscript and the dot bind tighter than ".*", so this picks the table entry first and
    // then applies its member pointer to the form.
    QLineEdit* bad = form.*kFields[row.field].edit;
    bad->setText(row.text);
    // QLineEdit cuts a text at its maximum length, 32767 by default; a shortened text would make
    // the row test something else.
    ASSERT_EQ(bad->text(), row.text) << "the field changed the text on its own";

    form.Command2->click();
    Settle();

    // Fatal on failure, because the lines below index the first box.
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, "Vortena");
    EXPECT_EQ(boxes.seen[0].text, kFields[row.field].message);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.seen[0].buttonCount, 1);

    EXPECT_TRUE(bad->text().isEmpty());
    EXPECT_EQ(Background(bad), QColor(255, 0, 0));
    // A refused cell holds empty text, a state distinct from both a number and a cell not read
    // yet.
    EXPECT_TRUE((form.values.*kFields[row.field].slot).IsEmptyText());

    EXPECT_FALSE(IsShown("Form4"));
    EXPECT_EQ(form.values.Miocolor, kCounter);

    // Shows where reading stopped. With p bad (index 2), q and m must hold 5 and 9, while alfa and
    // beta must still be unread.
    for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i) {
        if (i == row.field) {
            continue;
        }
        const Field& other = kFields[i];
        SCOPED_TRACE(other.message);
        EXPECT_EQ((form.*other.edit)->text(), other.initial);
        EXPECT_EQ(Background(form.*other.edit), QColor(255, 255, 255));
        const NumberCell& slot = form.values.*other.slot;
        if (i < row.field) {
            // Fatal, so that Value() is asked only of a cell that holds a number.
            ASSERT_TRUE(slot.HoldsNumber());
            EXPECT_EQ(slot.Value(), other.initialValue);
        } else {
            // Never read.
            EXPECT_FALSE(slot.HoldsNumber());
            EXPECT_FALSE(slot.IsEmptyText());
        }
    }
}

// Far above the largest double, about 1.8e308. These strings stand before kRows because its
// initialiser copies them, and a file's dynamic initialisation runs from top to bottom.
const QString kNines10000(10000, QLatin1Char('9'));
const QString kPowerOfTen10000 = QStringLiteral("1") + QString(9999, QLatin1Char('0'));
// This is 10 to the power -9999, below the smallest positive double, about 4.9e-324: the digits
// are well formed but the value would vanish to zero.
const QString kTinyC = QStringLiteral("0.") + QString(9998, QLatin1Char('0')) + "1";

// In the escape row the literal is split because a hex escape swallows every hex digit after it:
// written in one piece, the 4 and 5 would join the escape.
const BadRow kRows[] = {
    // q
    {"QEmpty", Q, Loc::Italian, ""},
    {"QBlanks", Q, Loc::Italian, "     "},
    {"QLetters", Q, Loc::Italian, "abc"},
    {"QMixed", Q, Loc::Italian, "5a"},
    {"QDotDecimalInItalian", Q, Loc::Italian, "5.5"},
    {"QTwoCommas", Q, Loc::Italian, "5,5,5"},
    {"QInf", Q, Loc::Italian, "inf"},
    {"QArabicIndicDigit", Q, Loc::Italian, QString::fromUtf8("\u0665")},
    // m
    {"MTabOnly", M, Loc::Italian, "\t"},
    {"MNan", M, Loc::Italian, "nan"},
    {"MLetterFirst", M, Loc::Italian, "a5"},
    {"MTooLarge", M, Loc::Italian, "1e400"},
    {"MControlCharacter", M, Loc::Italian, QString::fromUtf8("5\x01")},
    {"MHebrew", M, Loc::Italian, QString::fromUtf8("\u05d7\u05de\u05e9")},
    {"MMinusOnly", M, Loc::Italian, "-"},
    {"MTenThousandNines", M, Loc::Italian, kNines10000},
    // p
    {"PMinusInf", P, Loc::Italian, "-inf"},
    {"PTwoCommasOnly", P, Loc::Italian, ",,"},
    {"PDoubleComma", P, Loc::Italian, "1,,0"},
    {"PHex", P, Loc::Italian, "0x10"},
    {"PBell", P, Loc::Italian, QString::fromUtf8("5\x07")},
    {"PRightToLeftMark", P, Loc::Italian, QString::fromUtf8("\u200f5")},
    {"PPlusOnly", P, Loc::Italian, "+"},
    {"PCommaDecimalInC", P, Loc::C, "5,5"},
    // alfa
    {"AlfaDegreeSign", Alfa, Loc::Italian, QString::fromUtf8("45\u00b0")},
    {"AlfaWord", Alfa, Loc::Italian, "quarantacinque"},
    {"AlfaBlankInside", Alfa, Loc::Italian, "4 5"},
    {"AlfaTwoMinus", Alfa, Loc::Italian, "--45"},
    {"AlfaEscape", Alfa, Loc::Italian,
     QString::fromUtf8("\x1b"
                       "45")},
    {"AlfaArabicIndicNumber", Alfa, Loc::Italian, QString::fromUtf8("\u0664\u0665")},
    {"AlfaUpperNan", Alfa, Loc::C, "NAN"},
    {"AlfaTooSmall", Alfa, Loc::C, "1e-400"},
    // beta
    {"BetaTrailingWord", Beta, Loc::Italian, "45gradi"},
    {"BetaRightToLeftOverride", Beta, Loc::Italian, QString::fromUtf8("\u202e54")},
    {"BetaPlusMinus", Beta, Loc::Italian, "+-45"},
    {"BetaCommaThenDot", Beta, Loc::Italian, "4,5.0"},
    {"BetaExponentOnly", Beta, Loc::Italian, "e3"},
    {"BetaUpperInf", Beta, Loc::C, "INF"},
    {"BetaTwoDotsInC", Beta, Loc::C, "1.2.3"},
    {"BetaTenThousandDigitPower", Beta, Loc::C, kPowerOfTen10000},
    {"BetaTenThousandDigitFraction", Beta, Loc::C, kTinyC},
};

INSTANTIATE_TEST_SUITE_P(Rows, BadInputs, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<BadRow>& info) {
                             // Becomes the test's suffix, so each row's name must be unique and
                             // made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
