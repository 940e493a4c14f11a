// libFuzzer target: the parameter screen's field texts through its numeric test and conversion.
//
// Input: one byte for the locale (C, Italian, French, Arabic, from its two low bits), then the five
// field texts q, m, p, alfa, beta, each ended by a line feed (a single-line text box holds none);
// missing ones are empty.
//
// What must hold, whatever the input (a failure aborts, and libFuzzer keeps the input):
//   - a text that is a number converts to a finite double, any other text to 0;
//   - the empty text is never a number;
//   - blanks around a text change neither whether it is a number nor its value;
//   - "AVANTI" fills the slots in field order up to the first text that is not a number, which
//     gets the empty-text marker, and leaves the slots after it alone.

#include <QLocale>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzzinput.h"
#include "messages.h"
#include "numbertext.h"
#include "screenrules.h"
#include "screenvalues.h"

using namespace vortena;

const char kFuzzTarget[] = "numbertext";

namespace {

// Made once: the target sets one of them as the default for every input.
const QLocale& LocaleOf(unsigned index) {
    static const QLocale locales[4] = {
        QLocale::c(), QLocale(QLocale::Italian, QLocale::Italy),
        QLocale(QLocale::French, QLocale::France),  // blanks as group separators
        QLocale(QLocale::Arabic, QLocale::Egypt),   // its own digits and signs
    };
    return locales[index & 3u];
}

bool SameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Reading {
    bool number;
    double value;
};

Reading CheckText(const std::string& bytes) {
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const bool number = NumberText::IsNumber(text);
    const double value = NumberText::ToNumber(text);
    if (number) {
        Require(std::isfinite(value), "a number is finite");
    } else {
        Require(SameDouble(value, 0.0), "a text that is no number converts to 0");
    }
    if (text.isEmpty()) {
        Require(!number, "the empty text is no number");
    }
    const QString padded = QLatin1String("  ") + text + QLatin1String(" ");
    Require(NumberText::IsNumber(padded) == number, "blanks around a text keep it a number or not");
    Require(SameDouble(NumberText::ToNumber(padded), value),
            "blanks around a number keep its value");
    return {number, value};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    QLocale::setDefault(LocaleOf(data[0]));
    std::string texts[5];
    const auto* const end = reinterpret_cast<const char*>(data) + size;
    const char* pos = reinterpret_cast<const char*>(data) + 1;
    for (std::string& text : texts) {
        const char* lineEnd = std::find(pos, end, '\n');
        text.assign(pos, lineEnd);
        pos = lineEnd == end ? end : lineEnd + 1;
    }
    Reading readings[5];
    for (int i = 0; i < 5; ++i) {
        readings[i] = CheckText(texts[i]);
    }

    // The slots as "AVANTI" leaves them, starting from a value that marks them untouched.
    Form3Values form3;
    NumberCell* cells[5] = {&form3.PQ, &form3.PM, &form3.PP, &form3.AA, &form3.AB};
    const NumberCell untouched = NumberCell::Number(-0.0);
    for (NumberCell* slot : cells) {
        *slot = untouched;
    }
    // The screen's own read, with the locale's numeric test; its messages go nowhere here.
    struct Unheard : MessageSink {
        void ShowMessage(const std::string&) override {}
    } unheard;
    const bool all =
        !ReadParameterFields(
             [&](ParameterField field) {
                 const std::string& text = texts[static_cast<int>(field)];
                 return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
             },
             NumberText::Read, form3, unheard, [](ParameterField) {})
             .has_value();
    bool stopped = false;
    for (int i = 0; i < 5; ++i) {
        const NumberCell& slot = *cells[i];
        if (stopped) {
            Require(slot.HoldsNumber() && SameDouble(slot.Value(), -0.0),
                    "the slots after the first text that is no number are left alone");
        } else if (readings[i].number) {
            Require(slot.HoldsNumber() && SameDouble(slot.Value(), readings[i].value),
                    "a number goes into its slot");
        } else {
            Require(slot.IsEmptyText(), "a text that is no number leaves the empty-text marker");
            stopped = true;
        }
    }
    Require(all == !stopped, "all five are read exactly when all five are numbers");
    return 0;
}
