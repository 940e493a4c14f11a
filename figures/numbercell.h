#pragma once

namespace vortena {

// The value of one parameter slot: never assigned, a number, or the empty-text marker that a
// failed read of its text box stores. The only test the program makes is IsEmptyText(); a slot
// that holds a number never equals the empty text.
class NumberCell {
  public:
    NumberCell() = default;  // no value
    static NumberCell Number(double value);
    static NumberCell EmptyText();

    bool IsEmptyText() const { return m_state == State::EmptyText; }
    bool HoldsNumber() const { return m_state == State::Number; }
    // Meaningful only when HoldsNumber(); 0 otherwise.
    double Value() const { return m_value; }

  private:
    enum class State { NoValue, Number, EmptyText };
    State m_state = State::NoValue;
    double m_value = 0.0;
};

}  // namespace vortena
