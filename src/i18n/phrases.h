// What pets say in speech bubbles, and the English names of the Spanish behaviour labels
// that character definitions carry.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trundle {

// Language, then kind ("chat", "pet", "hello", "chase", "caught", "grab", "land"), then texts.
using PhraseTable =
    std::map<std::string, std::map<std::string, std::vector<std::string>, std::less<>>,
             std::less<>>;

const PhraseTable& phraseTable();

// The English label for one of the known Spanish behaviour labels (exact, case-sensitive).
std::optional<std::string_view> englishBehaviorLabel(std::string_view spanish);

}  // namespace trundle
