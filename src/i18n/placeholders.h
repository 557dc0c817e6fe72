// Placeholders in catalogue texts: an opening brace, one or more ASCII letters, digits or
// underscores, a closing brace. Braces around anything else are plain text.
#pragma once

#include "core/json.h"

#include <string>
#include <string_view>

namespace trundle {

// The text form of a value given for a placeholder: texts as they are, numbers in plain
// decimal form (3, 0.5, 1024), anything else as its JSON text.
std::string placeholderValue(const Json& value);

// One left-to-right pass: {app} always becomes `appName`, any other {name} found in `vars`
// (an object; anything else counts as empty) becomes its value's text form, and the rest
// stay as written. Inserted values are never scanned again.
std::string fillPlaceholders(std::string_view text, const Json& vars, std::string_view appName);

}  // namespace trundle
