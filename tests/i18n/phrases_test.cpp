/*
 * Checks the built-in phrases and the behaviour labels of the catalogue. Random numbers come from
 * a scripted source, so the expected pick is known in advance. Where a test needs a given language
 * it passes a null store and a preferred tag, which leaves the choice to detection.
 */
#include "fake_shell.h"
#include "i18n/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace trundle {
namespace {

TEST(Phrases, SevenKindsWithTheSameCountsInBothLanguages) {
    const std::map<std::string, std::size_t> counts = {{"chat", 14}, {"pet", 6},    {"hello", 4},
                                                       {"chase", 3}, {"caught", 2}, {"grab", 5},
                                                       {"land", 3}};
    const PhraseTable& table = Catalogue().phrases();
    ASSERT_EQ(table.size(), 2u);
    for (const char* lang : {"es", "en"}) {
        const auto& kinds = table.at(lang);
        // Equal sizes together with the at() calls below prove that the kinds are exactly the
        // listed ones: an extra kind changes the size and a missing one makes at() throw.
        ASSERT_EQ(kinds.size(), counts.size()) << lang;
        for (const auto& [kind, n] : counts)
            EXPECT_EQ(kinds.at(kind).size(), n) << lang << " " << kind;
    }
}

TEST(Phrases, PicksUniformlyFromTheCurrentLanguage) {
    // "caught" has two phrases, so the range from 0 to 1 splits at 0.5: 0.49 still gives the
    // first, 0.5 the second, and 0.999999 stays inside the list.
    fake::ScriptedRandom random({0.0, 0.49, 0.5, 0.999999});
    Catalogue en(nullptr, "pet-1", RoleLog(nullptr, {}), {"en-US"});
    EXPECT_EQ(en.phrase("caught", random), "Got you!");
    EXPECT_EQ(en.phrase("caught", random), "Got you!");
    EXPECT_EQ(en.phrase("caught", random), "Haha, I win!");
    EXPECT_EQ(en.phrase("caught", random), "Haha, I win!");
    Catalogue es;
    // The four scripted numbers are used up by now, so the next pick needs one more.
    random.push(0.0);
    EXPECT_EQ(es.phrase("land", random), "¡Auch!");
}

TEST(Phrases, AnUnknownKindGivesNoneWithoutDrawing) {
    // The script is empty, and the zero draws at the end show that the kind is checked before the
    // random source is asked.
    fake::ScriptedRandom random;
    Catalogue en(nullptr, "pet-1", RoleLog(nullptr, {}), {"en"});
    EXPECT_EQ(en.phrase("dance", random), std::nullopt);
    EXPECT_EQ(en.phrase("", random), std::nullopt);
    EXPECT_EQ(random.draws(), 0);
}

TEST(BehaviorLabels, TranslatedOnlyInEnglishAndOnlyWhenKnown) {
    Catalogue en(nullptr, "pet-1", RoleLog(nullptr, {}), {"en"});
    Catalogue es(nullptr, "pet-1", RoleLog(nullptr, {}), {"es"});
    struct Case {
        const char* label;
        const char* english;
    };
    // The Spanish label itself is the lookup key and must match exactly: with a small c, "correr
    // muy rápido" is unknown and comes back unchanged.
    const Case cases[] = {
        {"Correr muy rápido", "Dash"},
        {"Quedarse quieto", "Stand still"},
        {"Sentarse y mirar al ratón", "Sit and look at the mouse"},
        {"Sacar otro del suelo", "Pull another from the floor"},
        {"correr muy rápido", "correr muy rápido"},
        {"Bailar", "Bailar"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(en.behavior(c.label), c.english) << c.label;
        EXPECT_EQ(es.behavior(c.label), c.label) << c.label;
    }
}

}  // namespace
}  // namespace trundle
