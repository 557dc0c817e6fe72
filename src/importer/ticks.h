// Durations in action files: plain numbers or small arithmetic expressions in ticks.
#pragma once

#include "core/json.h"

#include <optional>
#include <string_view>

namespace trundle {

// A positive finite number of ticks, or none: for values that are not strings, texts outside
// the grammar (digits, white space, + - * / ** ( ) .), and results that are not above 0.
std::optional<double> evalTicks(const Json& value);
std::optional<double> evalTicksText(std::string_view text);

}  // namespace trundle
