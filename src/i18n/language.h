// Which of the two languages a user gets when nothing is stored yet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trundle {

// "es" or "en": the only languages that can ever be current.
bool isLanguageCode(std::string_view code);

// From the user's interface languages, most preferred first (BCP 47 or POSIX forms such as
// "es-MX" or "es_ES.UTF-8"): "es" when the first one begins with "es" in any case, "en" for
// any other, and "es" when the list names none.
std::string detectLanguage(const std::vector<std::string>& preferred);

}  // namespace trundle
