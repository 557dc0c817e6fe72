/*
 * Holds the Spanish and English dictionaries to one shape: the same keys, the same placeholders in
 * a key's two texts, and exact wording where it is spelled out here. dictionaryKeys supplies the
 * keys to walk and dictionaryText the text of one key as an optional. Adding or removing a key
 * means updating the total and the family counts, and the placeholder table too if its texts take
 * any.
 */
#include "i18n/texts.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace trundle {
namespace {

// Returns the placeholders with their braces, in reading order and with repeats kept, since a key
// may need the same one twice. Letters, digits and underscores make up a name, so text such as {a
// b} is passed over.
std::vector<std::string> placeholdersIn(const std::string& text) {
    static const std::regex pattern(R"(\{[A-Za-z0-9_]+\})");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        out.push_back(it->str());
    }
    return out;
}

std::string familyOf(const std::string& key) {
    // A key without a dot comes back whole, because find then gives npos and substr runs to the
    // end.
    return key.substr(0, key.find('.'));
}

TEST(Dictionary, BothLanguagesHoldTheSameThreeHundredAndOneKeysOnceEach) {
    std::vector<std::string> es = dictionaryKeys("es");
    std::vector<std::string> en = dictionaryKeys("en");
    std::set<std::string> esSet(es.begin(), es.end());
    std::set<std::string> enSet(en.begin(), en.end());
    // The English total needs no line of its own: no repeats and an equal set of keys bring it to
    // 301 as well.
    EXPECT_EQ(es.size(), 301u);
    EXPECT_EQ(esSet.size(), es.size()) << "a Spanish key is repeated";
    EXPECT_EQ(enSet.size(), en.size()) << "an English key is repeated";
    EXPECT_EQ(esSet, enSet);
    // An unknown language gives no keys instead of falling back to another one.
    EXPECT_TRUE(dictionaryKeys("de").empty());
}

TEST(Dictionary, KeysFallIntoTheThirtyOneFamiliesWithTheirCounts) {
    // The 31 counts add up to the 301 keys of the test above. The maps are compared whole, so a
    // key in a new family fails as surely as a missing one.
    const std::map<std::string, int> expected = {
        {"nav", 4},  {"status", 4}, {"btn", 3},    {"win", 4},   {"top", 4},  {"lang", 3},
        {"wel", 13}, {"ill", 5},    {"chars", 20}, {"fav", 7},   {"drop", 2}, {"set", 60},
        {"mon", 7},  {"start", 2},  {"act", 3},    {"layer", 2}, {"ab", 6},   {"apps", 7},
        {"chat", 3}, {"rem", 20},   {"theme", 12}, {"dlg", 7},   {"bk", 13},  {"hlp", 15},
        {"sc", 14},  {"faq", 36},   {"help", 3},   {"tray", 5},  {"ctx", 5},  {"imp", 11},
        {"upg", 1},
    };
    std::map<std::string, int> counted;
    // Spanish alone is enough here, as the test above holds both key sets equal.
    for (const std::string& key : dictionaryKeys("es")) {
        std::regex shape(R"([a-z]+\.[A-Za-z0-9]+)");
        EXPECT_TRUE(std::regex_match(key, shape)) << key;
        ++counted[familyOf(key)];
    }
    EXPECT_EQ(counted, expected);
    // The 36 faq keys are 18 questions and 18 answers, numbered from 1 without gaps.
    for (int i = 1; i <= 18; ++i) {
        EXPECT_TRUE(dictionaryText("es", "faq.q" + std::to_string(i)));
        EXPECT_TRUE(dictionaryText("en", "faq.a" + std::to_string(i)));
    }
}

TEST(Dictionary, EachKeyTakesExactlyItsPlaceholdersInBothLanguages) {
    // Keys that take placeholders, with the placeholders they take; every other key takes none.
    const std::map<std::string, std::multiset<std::string>> takes = {
        {"status.many", {"{n}"}},
        {"fav.add", {"{name}"}},
        {"fav.mark", {"{name}"}},
        {"fav.unmark", {"{name}"}},
        {"fav.added", {"{name}"}},
        {"fav.removed", {"{name}"}},
        {"chars.behaviors", {"{n}"}},
        {"chars.invalid", {"{why}"}},
        {"chars.settingsOf", {"{name}"}},
        {"chars.addAnother", {"{name}"}},
        {"chars.removeOne", {"{name}"}},
        {"chars.onScreen", {"{name}"}},
        {"chars.max", {"{n}"}},
        {"chars.added", {"{name}"}},
        {"chars.removed", {"{name}"}},
        {"chars.noMatch", {"{q}"}},
        {"set.autostartDesc", {"{app}"}},
        {"set.autostartFail", {"{why}"}},
        {"mon.n", {"{n}"}},
        {"apps.remove", {"{name}"}},
        {"bk.badFile", {"{why}"}},
        {"bk.failed", {"{why}"}},
        {"rem.left", {"{t}"}},
        {"rem.paused", {"{t}"}},
        {"rem.max", {"{n}"}},
        {"wel.1t", {"{app}"}},
        {"wel.1", {"{app}"}},
        {"wel.4", {"{app}"}},
        {"wel.step", {"{i}", "{n}"}},
        {"ill.tray", {"{app}"}},
        {"tray.open", {"{app}"}},
        {"tray.removeN", {"{n}"}},
        {"imp.filter", {"{app}"}},
        {"imp.noActions", {"{id}", "{id}"}},
        {"imp.ok", {"{id}", "{a}", "{b}"}},
        {"imp.warnings", {"{list}"}},
        {"imp.convertFail", {"{id}", "{why}"}},
        {"imp.fail", {"{path}", "{why}"}},
        {"imp.notSquare", {"{w}", "{h}"}},
        {"imp.noAction", {"{name}"}},
        {"upg.msg", {"{list}"}},
    };
    for (const std::string& key : dictionaryKeys("es")) {
        auto it = takes.find(key);
        std::multiset<std::string> want =
            it == takes.end() ? std::multiset<std::string>{} : it->second;
        for (const char* lang : {"es", "en"}) {
            // A missing text becomes an empty one, so the next line reports it with its language
            // and key instead of an empty optional being read.
            std::string text(dictionaryText(lang, key).value_or(""));
            EXPECT_FALSE(text.empty()) << lang << " " << key;
            std::vector<std::string> found = placeholdersIn(text);
            EXPECT_EQ(std::multiset<std::string>(found.begin(), found.end()), want)
                << lang << " " << key;
        }
    }
}

TEST(Dictionary, TextsOtherPartsRelyOnAreExact) {
    struct Case {
        const char* key;
        const char* es;
        const char* en;
    };
    // The texts are compared before any value is filled in, so placeholders stand in them as
    // written.
    const Case cases[] = {
        {"status.one", "1 personaje en pantalla", "1 character on screen"},
        {"lang.es", "Español", "Español"},
        {"lang.en", "English", "English"},
        {"chars.noMatch", "Ningún personaje se llama “{q}”", "No character is called “{q}”"},
        {"apps.max", "Ya hay 30 programas (el máximo).",
         "There are already 30 programs (the maximum)."},
        {"imp.ok", "\"{id}\": importado ({a} animaciones, {b} comportamientos).",
         "\"{id}\": imported ({a} animations, {b} behaviors)."},
        {"imp.noStand", "el pack no tiene la acción \"Stand\" con una imagen que exista",
         "the pack has no \"Stand\" action with an image that exists"},
        {"imp.fail", "No se pudo importar \"{path}\": {why}", "Couldn't import \"{path}\": {why}"},
        {"upg.msg",
         "Se han actualizado con más animaciones: {list}.\nDe cada uno se guardó una copia de su "
         "character.json "
         "anterior (character.backup.json).",
         "These were updated with more animations: {list}.\nA copy of each one's previous "
         "character.json was saved "
         "(character.backup.json)."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dictionaryText("es", c.key), c.es) << c.key;
        EXPECT_EQ(dictionaryText("en", c.key), c.en) << c.key;
    }
    // The shown path reads characters, a backslash, then the pack id.
    for (const char* lang : {"es", "en"}) {
        std::string text(*dictionaryText(lang, "imp.noActions"));
        EXPECT_TRUE(text.starts_with("\"{id}\": ")) << lang;
        EXPECT_NE(text.find("characters\\{id})."), std::string::npos) << lang;
    }
}

TEST(Dictionary, OnlyTheUpgradeMessageBreaksALine) {
    for (const char* lang : {"es", "en"}) {
        for (const std::string& key : dictionaryKeys(lang)) {
            std::string text(*dictionaryText(lang, key));
            // Comparing the two booleans checks both ways: upg.msg must hold a line break and the
            // other keys must not.
            EXPECT_EQ(text.find('\n') != std::string::npos, key == "upg.msg") << lang << " " << key;
        }
    }
}

TEST(Dictionary, TheMakerIsTheTeam) {
    // The article belongs to the returned name in both languages.
    EXPECT_EQ(makerName("en"), "the Trundlings team");
    EXPECT_EQ(makerName("es"), "el equipo de Trundlings");
}

}  // namespace
}  // namespace trundle
