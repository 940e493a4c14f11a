/*
 * Builds the two assigned states of a slot; an empty-text cell keeps the default value 0.0.
 */
#include "numbercell.h"

namespace vortena {

NumberCell NumberCell::Number(double value) {
    NumberCell cell;
    cell.m_state = State::Number;
    cell.m_value = value;
    return cell;
}

NumberCell NumberCell::EmptyText() {
    NumberCell cell;
    cell.m_state = State::EmptyText;
    return cell;
}

}  // namespace vortena
