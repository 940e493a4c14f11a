#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "messages.h"
#include "screenvalues.h"

namespace vortena {

// The rules of the screens that are not widgets: how the parameter screen reads its fields, how
// "AVANTI" brings the color counter back, how the calibration bar sets the factor. The screens
// supply the texts, the locale's numeric test and what a field looks like.

// ---- The parameter screen's five checked fields ----

enum class ParameterField { Text1, Text2, Text3, Text6, Text7 };

struct ParameterFieldRule {
    ParameterField field;
    NumberCell Form3Values::*slot;  // where the field's number goes
    const char* message;            // UTF-8; shown when its text is not a number
};

// In the order "AVANTI" reads them.
inline constexpr std::array<ParameterFieldRule, 5> kParameterFields = {{
    {ParameterField::Text1, &Form3Values::PQ, "Parametro q non è un numero"},
    {ParameterField::Text2, &Form3Values::PM, "Parametro m non è un numero"},
    {ParameterField::Text3, &Form3Values::PP, "Parametro p non è un numero"},
    {ParameterField::Text6, &Form3Values::AA, "Angolo alfa non è un numero"},
    {ParameterField::Text7, &Form3Values::AB, "Angolo beta non è un numero"},
}};

const ParameterFieldRule& RuleOf(ParameterField field);

// Reads one field's text into its slot. numberOf(text) is the locale's numeric test: the text's
// value, or std::nullopt when it is not a number. A number goes into the slot. Otherwise, in this
// order: the field's message (it returns once dismissed), failed(field), where the screen empties
// the field and turns it red, and the empty-text marker into the slot. Returns whether the text
// was a number.
template <typename Text, typename NumberOf, typename Failed>
bool ReadParameterField(const ParameterFieldRule& rule, const Text& text, NumberOf&& numberOf,
                        Form3Values& values, MessageSink& messages, Failed&& failed) {
    if (const std::optional<double> number = numberOf(text)) {
        values.*rule.slot = NumberCell::Number(*number);
        return true;
    }
    messages.ShowMessage(std::string(rule.message));
    failed(rule.field);
    values.*rule.slot = NumberCell::EmptyText();
    return false;
}

// Reads the five fields in order with ReadParameterField and stops at the first that is not a
// number; the fields after it are not looked at. textOf(field) gives a field's text at the moment
// it is read. Returns the field that failed, or std::nullopt when all five held numbers.
template <typename TextOf, typename NumberOf, typename Failed>
std::optional<ParameterField> ReadParameterFields(TextOf&& textOf, NumberOf&& numberOf,
                                                  Form3Values& values, MessageSink& messages,
                                                  Failed&& failed) {
    for (const ParameterFieldRule& rule : kParameterFields) {
        if (!ReadParameterField(rule, textOf(rule.field), numberOf, values, messages, failed)) {
            return rule.field;
        }
    }
    return std::nullopt;
}

// ---- The color counter ----

// What "AVANTI" leaves in Miocolor before the figure: a value below 0 or above 6 starts again
// from 0, so that a figure reached through "AVANTI" is drawn in color 1 to 7.
std::int16_t ResetColorCounter(std::int16_t counter);

// ---- The calibration factor ----

// Incr at every activation of the calibration screen, before the bar is moved.
inline constexpr double kActivationFactor = 0.51;

// Incr for a position of the calibration bar, value * 0.02 + 0.51 in double precision: 0.53 at 1
// to 1.11 at 30, as that sum rounds (at 3 it is one bit above the double nearest 0.57).
double CalibrationFactor(int barValue);

// Whether "OK - continua" goes on to the parameter screen with this Incr: only once the bar has
// been moved since the activation.
bool IsCalibrated(double incr);

}  // namespace vortena
