#include "numbertext.h"

#include <QLocale>
#include <cmath>
#include <optional>

namespace vortena {

namespace NumberText {

std::optional<double> Read(const QString& text) {
    // QLocale() is the default locale: the user's system locale unless the program (or a test)
    // has set another with QLocale::setDefault. QLocale::system() would also be the user's, but
    // cannot be fixed by a test; QLocale::c() would refuse the comma that an Italian user types.
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    // ok is already false for the empty text and for values outside the double range, but it is
    // true for "inf" and "nan".
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool IsNumber(const QString& text) {
    return Read(text).has_value();
}

double ToNumber(const QString& text) {
    return Read(text).value_or(0.0);
}

}  // namespace NumberText

}  // namespace vortena
