// The input dialogue: asks for every source figure on the console and stores it.
#pragma once

#include <string_view>

#include "calc/real.h"

namespace input {

// Asks the 27 source figures in their order and stores them in the indicator set.
void InputDialogue();

// Reads one number from the console's line input: blanks, control characters and empty lines are
// skipped, the next run of non-blank characters (at most 64 are taken) must be a number, and the
// rest of its line is dropped. Error stops: 106 not a number, 205 too large, 100 input ended.
void ReadNumber(calc::Real& target, std::string_view place);

// Whether text is, as a whole, a number: an optional sign, digits with an optional point (at least
// one digit), an optional exponent of "E" or "e", an optional sign and digits.
bool IsNumberText(std::string_view text);

}  // namespace input
