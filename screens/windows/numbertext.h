#pragma once

#include <QString>
#include <optional>

namespace vortena {

// The parameter fields' numeric test and text-to-double conversion, in the default locale: a
// comma decimal under an Italian locale, a dot under C or English. Blanks around the number,
// signs, exponents and group separators are read as the locale reads them, with two exceptions:
// the locale reads "inf" and "nan" as numbers, and a value too large or too small for a double
// is rejected by it too; neither is a number here, since no figure can be drawn from them. The
// empty text is never a number.
namespace NumberText {

// The text's value when it is a number, std::nullopt otherwise.
std::optional<double> Read(const QString& text);

bool IsNumber(const QString& text);

// The value of a text for which IsNumber() holds; 0 for any other text.
double ToNumber(const QString& text);

}  // namespace NumberText

}  // namespace vortena
