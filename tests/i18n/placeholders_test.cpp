/*
 * Checks how {name} placeholders in interface texts are filled, first with the bare function, then
 * for the text form of single values, and last through the catalogue, which finds the text for a
 * key in its language before filling it. Whatever cannot be filled stays visible in the result
 * instead of causing an error.
 */
#include "i18n/placeholders.h"
#include "i18n/catalogue.h"

#include <gtest/gtest.h>

#include <map>

namespace trundle {
namespace {

TEST(Placeholders, FillsInOnePassAndKeepsWhatItCannotFill) {
    struct Case {
        const char* text;
        Json vars;
        const char* want;
    };
    // Spaces, an empty name, a missing brace or a non-ASCII letter keep the braces as they are.
    // Inserted text is not scanned again, so {name} ends as "{app} {n}" although n is known.
    // Variables that are not an object fill nothing.
    const Case cases[] = {
        {"{a}{b}", {{"a", 1}, {"b", "x"}}, "1x"},
        {"{n_1} and {N2}", {{"n_1", "u"}, {"N2", "d"}}, "u and d"},
        {"{missing} stays", {{"other", 1}}, "{missing} stays"},
        {"{ n } {} {n", {{"n", 1}}, "{ n } {} {n"},
        {"{{n}}", {{"n", 2}}, "{2}"},
        {"{ñ} is no name", {{"ñ", 1}}, "{ñ} is no name"},
        {"{app} wins", {{"app", "Other"}}, "Trundlings wins"},
        {"{name}", {{"name", "{app} {n}"}, {"n", 5}}, "{app} {n}"},
        {"{n}", Json::array({1}), "{n}"},
        {"{n}", Json(), "{n}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillPlaceholders(c.text, c.vars, "Trundlings"), c.want) << c.text;
}

TEST(Placeholders, ValuesShowInTheirTextForm) {
    struct Case {
        Json value;
        const char* want;
    };
    // A whole double shows no fraction. 9007199254740993 is 2^53 + 1, which a double cannot hold,
    // so an integer must reach its text without passing through one.
    const Case cases[] = {
        {3, "3"},       {3.0, "3"},        {0.5, "0.5"},
        {1024, "1024"}, {-2, "-2"},        {"tres", "tres"},
        {true, "true"}, {nullptr, "null"}, {9007199254740993LL, "9007199254740993"},
    };
    for (const Case& c : cases) EXPECT_EQ(placeholderValue(c.value), c.want) << c.value.dump();
}

TEST(CatalogueText, LooksUpInTheCurrentLanguageAndFillsPlaceholders) {
    Catalogue es(nullptr, "panel", RoleLog(nullptr, {}), {"es-ES"});
    Catalogue en(nullptr, "panel", RoleLog(nullptr, {}), {"en-US"});
    EXPECT_EQ(en.t("status.many", {{"n", 3}}), "3 characters on screen");
    EXPECT_EQ(es.t("status.many", {{"n", 3}}), "3 personajes en pantalla");
    EXPECT_EQ(es.t("tray.open"), "Abrir Trundlings");
    // The application's own name wins over a variable called app.
    EXPECT_EQ(es.t("tray.open", {{"app", "Otro"}}), "Abrir Trundlings");
    EXPECT_EQ(es.t("chars.added"), "{name} añadido");
    EXPECT_EQ(en.t("chars.added", {{"name", "{app}"}}), "{app} added");
    EXPECT_EQ(en.t("rem.left", {{"t", "1:01:01"}}), "1:01:01 left");
    EXPECT_EQ(en.t("wel.step", {{"i", 2}, {"n", 4}}), "Step 2 of 4");
    const std::map<std::string, std::string> texts = {{"n", "7"}};
    EXPECT_EQ(en.t("tray.removeN", texts), "Remove character (7)");
}

TEST(CatalogueText, AnUnknownKeyShowsItself) {
    Catalogue en(nullptr, "panel", RoleLog(nullptr, {}), {"en"});
    EXPECT_EQ(en.t("nav.nothing"), "nav.nothing");
    // The unknown key becomes the text, and its placeholders are then filled like those of any
    // other text.
    EXPECT_EQ(en.t("x.{n}", {{"n", 1}}), "x.1");
}

}  // namespace
}  // namespace trundle
