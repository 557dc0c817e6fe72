/*
 * Sorts entries by name with an ICU collator for the given language, or by plain byte order when
 * no collator can be made.
 */
#include "panel/name_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace trundle::panel {

void sortByName(std::vector<CharacterEntry>& list, const std::string& lang) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(lang.c_str()), status));
    if (U_FAILURE(status) || !collator) {
        // Byte order puts capitals first: "Zoe" comes before "ana".
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return a.name < b.name; });
        return;
    }
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        // ICU calls do nothing when handed a failed status, so each comparison starts with a fresh
        // one.
        UErrorCode s = U_ZERO_ERROR;
        return collator->compare(icu::UnicodeString::fromUTF8(a.name),
                                 icu::UnicodeString::fromUTF8(b.name), s) == UCOL_LESS;
    });
}

}  // namespace trundle::panel
