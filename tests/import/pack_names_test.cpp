/*
 * Pins the string rules an import applies to archive entry names, character folder names and the
 * path a pack came from. Tables of an input and its expected result drive most tests, and a table
 * row that fails prints its input. The tests share no state and create no files, since the paths
 * are made-up strings, so they can run in any order.
 */
#include "importer/pack_names.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

// The extension is matched whatever its case, and a bare ".png" passes. Empty, "." and ".."
// segments are refused outright, so "a/../b.png" fails here although isEnclosedName accepts it
// below.
TEST(PackNames, SafeEntryNames) {
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {{"img/a/wimble1.png", true},
                 {"conf/ACTIONS.XML", true},
                 {"a.txt", false},
                 {"", false},
                 {"/abs.png", false},
                 {"a\\b.png", false},
                 {"c:x.png", false},
                 {"a//b.png", false},
                 {"./a.png", false},
                 {"a/../b.png", false},
                 {".png", true}};
    for (const Case& c : cases) EXPECT_EQ(isSafeEntryName(c.name), c.safe) << c.name;
}

// Follows the depth of the path: "a/../b.png" goes 1, 0 and stays inside, while "a/../../b.png"
// reaches -1 and is refused. Backslashes separate segments too, and a drive prefix is refused even
// without a slash, as in "C:x.png".
TEST(PackNames, EnclosedNames) {
    struct Case {
        const char* name;
        bool enclosed;
    } cases[] = {{"a/b.png", true},        {"a/../b.png", true},    {"../b.png", false},
                 {"a/../../b.png", false}, {"a\\..\\..\\b", false}, {"/etc/x.png", false},
                 {"\\x.png", false},       {"C:/x.png", false},     {"C:x.png", false},
                 {"./a/./b.png", true}};
    for (const Case& c : cases) EXPECT_EQ(isEnclosedName(c.name), c.enclosed) << c.name;
}

// A folder counts when it holds a file whose whole name is wimble1.png in either case, so img/C
// and img/Z drop out. The empty string stands for the top level of the pack.
TEST(PackNames, ImageFoldersAreSortedUniqueAndCaseBlind) {
    EXPECT_EQ(imageFolders({"img/B/wimble1.png", "img/A/WIMBLE1.PNG", "img/B/wimble1.png",
                            "wimble1.png", "img/C/wimble2.png", "img/Z/xwimble1.png"}),
              (std::vector<std::string>{"", "img/A", "img/B"}));
}

// Trailing "img" segments are skipped whatever their case, so "Kitty/IMG/img" yields "Kitty"; when
// no segment is left the second argument is returned.
TEST(PackNames, BaseNamesAndCleaning) {
    EXPECT_EQ(baseNameOf("MyPack/img/Kitty", "fb"), "Kitty");
    EXPECT_EQ(baseNameOf("Kitty/IMG/img", "fb"), "Kitty");
    EXPECT_EQ(baseNameOf("img", "fb"), "fb");
    EXPECT_EQ(baseNameOf("", "fb"), "fb");
    // Each refused character becomes one underscore, counted by character and not by byte: the
    // four-byte emoji gives a single "_". Outer dots and spaces are trimmed, and a name with
    // nothing left becomes "personaje".
    struct Case {
        const char* raw;
        const char* clean;
    } cases[] = {
        {"<Mi gato>", "_Mi gato_"},   {"...", "personaje"},   {" . Kitty (2) . ", "Kitty (2)"},
        {"猫のしっぽ", "猫のしっぽ"}, {"Ⅻ½٣-x_y", "Ⅻ½٣-x_y"}, {"a/b:c*?", "a_b_c__"},
        {"emoji😀", "emoji_"},         {"", "personaje"}};
    for (const Case& c : cases) EXPECT_EQ(cleanBaseName(c.raw), c.clean) << c.raw;
}

// Just the last extension goes, so "Neko.tar.zip" keeps ".tar", and a leading dot does not start
// an extension. A name that is not valid UTF-8, such as the lone 0xff byte, falls back to
// "personaje".
TEST(PackNames, FallbackNameIsTheStem) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"/x/Kitty.zip", "Kitty"}, {"/x/Kitty.old/", "Kitty"},  {"C:\\p\\Neko.tar.zip", "Neko.tar"},
        {"/x/.hidden", ".hidden"}, {"/x/noext", "noext"},       {"/", "personaje"},
        {"/x/..", "personaje"},    {"/x/\xff.zip", "personaje"}};
    for (const Case& c : cases) EXPECT_EQ(fallbackName(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace trundle
