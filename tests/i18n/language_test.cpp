/*
 * Checks how the interface language is chosen from an ordered list of preferred tags, and how that
 * list is built from the locale variables. The reader takes a lookup function instead of asking
 * the process environment, so a case brings its own variables and does not depend on the machine.
 * The last test joins the two steps, passing the reader's list straight to the detector.
 */
#include "i18n/language.h"
#include "core/locale_env.h"

#include <gtest/gtest.h>

#include <map>

namespace trundle {
namespace {

TEST(DetectLanguage, SpanishTagsGiveSpanishAnyOtherEnglishNoneSpanish) {
    struct Case {
        std::vector<std::string> preferred;
        const char* want;
    };
    // The first tag alone decides: {"en-GB", "es-ES"} gives en although Spanish comes second. An
    // empty first tag counts as another language, while an empty list gives es.
    const Case cases[] = {
        {{"es-MX"}, "es"},          {{"ES"}, "es"},
        {{"es_ES.UTF-8"}, "es"},    {{"fr-FR"}, "en"},
        {{"en-GB", "es-ES"}, "en"}, {{}, "es"},
        {{"", "fr"}, "en"},         {{"estonian?"}, "es"},  // only the first two letters count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detectLanguage(c.preferred), c.want)
            << (c.preferred.empty() ? "none" : c.preferred.front());
    }
}

TEST(LocaleEnvironment, ReadsTheVariablesInGettextOrder) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        std::vector<std::string> want;
    };
    // LC_ALL beats LC_MESSAGES, which beats LANG, and an empty variable counts as unset. LANGUAGE
    // goes in front of the chosen locale, split at colons without its empty parts, but a C or
    // POSIX locale yields nothing even when LANGUAGE is set.
    const Case cases[] = {
        {{{"LANG", "es_MX.UTF-8"}}, {"es_MX.UTF-8"}},
        {{{"LANG", "ES"}}, {"ES"}},
        {{{"LANG", "fr_FR.UTF-8"}}, {"fr_FR.UTF-8"}},
        {{}, {}},
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANG", "POSIX"}, {"LANGUAGE", "en"}}, {}},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "es::en"}}, {"es", "en", "en_US.UTF-8"}},
        {{{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "es_ES"}}, {"fr_FR"}},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "es_ES"}, {"LANG", "en_US"}}, {"es_ES"}},
    };
    for (const Case& c : cases) {
        // Null stands for an unset variable; the returned text belongs to the case's map, which
        // outlives the call.
        auto lookup = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(languagesFromEnvironment(lookup), c.want);
    }
}

TEST(LocaleEnvironment, DetectionFromTheEnvironment) {
    auto detect = [](std::map<std::string, std::string> env) {
        return detectLanguage(languagesFromEnvironment([&](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        }));
    };
    EXPECT_EQ(detect({{"LANG", "es_MX.UTF-8"}}), "es");
    EXPECT_EQ(detect({{"LANG", "fr_FR.UTF-8"}}), "en");
    EXPECT_EQ(detect({}), "es");
    EXPECT_EQ(detect({{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "es"}}), "es");
}

}  // namespace
}  // namespace trundle
