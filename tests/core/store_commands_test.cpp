/*
 * Runs the commands that list, read and write character folders against a real folder tree in a
 * temporary directory. The fixture points the host at a made-up executable path, and the store is
 * the "characters" folder beside it. Most tests lay out files, call a command directly and compare
 * its result or exact message with what is on disk; one goes through the command table to check
 * arguments. Two tests make writing fail on purpose to show that the old definition survives.
 */
#include "host/store_commands.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

namespace trundle {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Gives each test a new temporary tree and a host with just the two functions set here. Both
// lambdas hold `this`, so the host must not be used after the fixture is gone.
class StoreCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        // The program file itself is not created; its path alone places the store, so
        // app/trundlings leads to app/characters.
        host.executablePath = [this](fs::path& exe, std::string&) {
            exe = dir / "app" / "trundlings";
            return true;
        };
        host.launchExternal = [this](const std::string& target) {
            launched.push_back(target);
            // An empty string means the launch worked; other text would be the error.
            return std::string();
        };
    }
    fs::path store() const { return dir / "app" / "characters"; }
    void character(const std::string& id, const std::string& json) {
        dir.write("app/characters/" + id + "/character.json", json);
    }
    // A file that cannot be opened reads as "", so this alone does not tell a missing file from an
    // empty one.
    std::string text(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir dir;
    HostServices host;
    std::vector<std::string> launched;
};

TEST_F(StoreCommands, ListingCreatesTheStoreAndSortsByBytes) {
    // Nothing has made the store yet, so the first listing has to create it and still succeed with
    // an empty list.
    auto empty = listCharacters(host);
    ASSERT_FALSE(empty.failed());
    EXPECT_TRUE(empty.value.empty());
    EXPECT_TRUE(fs::is_directory(store()));

    character("zeta", "{}");
    character("Alpha", "{\"a\":1}");
    character("\xc3\xa9lan", "{}");  // élan: non-ASCII sorts after both cases
    // An empty definition is still listed, with "" as its json; listing does not need the text to
    // parse.
    character("empty", "");
    character("latin1", "{\"n\":\"\xe9\"}");  // not UTF-8: left out
    fs::create_directories(store() / "nojson");
    dir.write("app/characters/plain.txt", "x");

    auto r = listCharacters(host);
    ASSERT_FALSE(r.failed()) << r.error;
    std::vector<std::string> ids;
    for (auto& e : r.value) ids.push_back(e["id"]);
    // Order by first byte: A is 0x41, e is 0x65, z is 0x7a and é starts with 0xc3. "nojson" and
    // the loose plain.txt are missing because neither is a folder with a character.json.
    EXPECT_EQ(ids, (std::vector<std::string>{"Alpha", "empty", "zeta", "\xc3\xa9lan"}));
    EXPECT_EQ(r.value[0]["json"], "{\"a\":1}");
    EXPECT_EQ(r.value[1]["json"], "");
}

TEST_F(StoreCommands, FileListingKeepsPngFilesInByteOrder) {
    character("kit", "{}");
    for (auto name : {"wimble1.png", "wimble10.png", "wimble2.png", "WIMBLE3.PNG", "readme.txt",
                      "wimble1.png.bak", ".png"})
        dir.write(std::string("app/characters/kit/") + name, "x");
    // A folder with a fitting name must not be listed as a file.
    fs::create_directories(store() / "kit" / "sub.png");
    auto r = listCharacterFiles(host, "kit");
    ASSERT_FALSE(r.failed()) << r.error;
    // The extension is matched in either case, but sorting goes by bytes: "." (0x2e) comes before
    // "W" (0x57) and "w" (0x77). For the same reason wimble1.png precedes wimble10.png, as "." is
    // below "0" (0x30).
    EXPECT_EQ(r.value, Json({".png", "WIMBLE3.PNG", "wimble1.png", "wimble10.png", "wimble2.png"}));
}

TEST_F(StoreCommands, FolderResolutionRefusesWhatLeavesTheStore) {
    character("kit", "{}");
    // Shares its first letters with the store's path, so a plain text prefix test would take it
    // for a folder inside.
    fs::create_directories(dir / "app" / "characters2" / "evil");
    fs::create_directories(store() / "a" / "b");
    // The link lies in the store but leads to the root of the temporary tree, so the id "link" is
    // refused for where it ends up.
    fs::create_directory_symlink(dir.path(), store() / "link");
    struct Case {
        std::string id;
        std::string expected;  // "" = accepted; else the start of the message
    } cases[] = {
        {"kit", ""},
        {"a/b", ""},
        {"", "Ruta no permitida: "},
        {".", "Ruta no permitida: ."},
        {"../characters2/evil", "Ruta no permitida: ../characters2/evil"},
        {(dir / "app").string(), "Ruta no permitida: " + (dir / "app").string()},
        {"link", "Ruta no permitida: link"},
        {"missing", "missing: No such file or directory"},
    };
    for (const auto& c : cases) {
        auto r = listCharacterFiles(host, c.id);
        if (c.expected.empty()) {
            EXPECT_FALSE(r.failed()) << c.id << ": " << r.error;
        } else {
            // The message repeats the id as it was passed in, not the resolved path.
            EXPECT_EQ(r.error, c.expected) << c.id;
        }
    }
}

TEST_F(StoreCommands, ReadingChecksContainmentThenExtension) {
    character("kit", "{\"name\":\"Kit\"}");
    dir.write("app/characters/kit/conf/actions.xml", "<x/>");
    dir.write("app/characters/kit/Frame1.PNG", "png");
    dir.write("app/characters/kit/notes.txt", "t");
    dir.write("app/characters/other/a.png", "other");
    dir.write("app/secret.json", "s");
    // The boundary is the store, not the character's own folder: "../other/a.png" leaves kit and
    // is still read. "../../secret.json" exists with a permitted extension but lies outside, so it
    // is refused. "../../nothing.json" does not exist and gets the system's message instead, so
    // existence counts before containment.
    struct Case {
        std::string file;
        std::string expected;  // bytes, or the error
        bool ok;
    } cases[] = {
        {"character.json", "{\"name\":\"Kit\"}", true},
        {"conf/actions.xml", "<x/>", true},
        {"Frame1.PNG", "png", true},
        {"../other/a.png", "other", true},
        {"notes.txt", "Tipo de archivo no permitido: notes.txt", false},
        {"../../secret.json", "Ruta no permitida: kit/../../secret.json", false},
        {"../../nothing.json", "kit/../../nothing.json: No such file or directory", false},
    };
    for (const auto& c : cases) {
        auto r = readCharacterFile(host, "kit", c.file);
        if (c.ok) {
            ASSERT_EQ(r.kind, CommandResult::Kind::Bytes) << c.file << ": " << r.error;
            EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), c.expected);
        } else {
            EXPECT_EQ(r.error, c.expected) << c.file;
        }
    }
}

TEST_F(StoreCommands, WritingBacksUpAndNumbersFromTwo) {
    fs::create_directories(store() / "kit");
    auto first = writeCharacterJson(host, "kit", "3", false);  // a bare number is JSON
    ASSERT_FALSE(first.failed()) << first.error;
    EXPECT_EQ(text(store() / "kit/character.json"), "3");

    // Without overwrite an existing definition is left alone, whatever the new text holds.
    auto refused = writeCharacterJson(host, "kit", "{\"v\":2}", false);
    EXPECT_EQ(refused.error, "kit ya tiene un character.json (no se sobrescribe)");
    EXPECT_EQ(text(store() / "kit/character.json"), "3");

    // Each round first moves the current text into the next free backup name. Writing v 2 puts "3"
    // in character.backup.json, v 3 puts v 2 in backup2, and v 4 puts v 3 in backup3, so a higher
    // number is a newer backup.
    for (int v = 2; v <= 4; ++v) {
        auto r = writeCharacterJson(host, "kit", "{\"v\": " + std::to_string(v) + "}", true);
        ASSERT_FALSE(r.failed()) << r.error;
    }
    EXPECT_EQ(text(store() / "kit/character.json"), "{\"v\": 4}");  // written as received
    EXPECT_EQ(text(store() / "kit/character.backup.json"), "3");
    EXPECT_EQ(text(store() / "kit/character.backup2.json"), "{\"v\": 2}");
    EXPECT_EQ(text(store() / "kit/character.backup3.json"), "{\"v\": 3}");
}

TEST_F(StoreCommands, BadJsonIsReportedBeforeTheFolderAndTouchesNothing) {
    // Both the text and the folder are wrong here, and the message is about the text. rfind with
    // position 0 tests for a prefix.
    auto r = writeCharacterJson(host, "missing", "{nope", false);
    EXPECT_EQ(r.error.rfind("JSON no válido: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("line 1"), std::string::npos);
    EXPECT_FALSE(fs::exists(store() / "missing"));

    auto missing = writeCharacterJson(host, "missing", "{}", false);
    EXPECT_EQ(missing.error, "missing: No such file or directory");
}

// Runs `body` with files limited to `bytes`: a write past that fails as on a full disk, for
// root too (unlike folder permissions). The limit is lifted before anything else writes.
template <class Body>
void withFileSizeLimit(rlim_t bytes, Body body) {
    // Kept so that the limit can be put back afterwards.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);  // fail the write instead of ending the process
    rlimit small = before;
    // Only the soft limit is lowered. The hard one stays as it was, which lets a process without
    // root raise the soft one again.
    small.rlim_cur = bytes;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    body();
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, oldHandler);
}

TEST_F(StoreCommands, FailedWriteKeepsTheOldDefinition) {
    character("kit", "{\"old\":true}");
    // The new text is 410 bytes, far over the limit of 64, while the old definition is 12 bytes,
    // so a copy of it would still fit.
    std::string bigger = "{\"new\":\"" + std::string(400, 'x') + "\"}";
    CommandResult r = CommandResult::ok(nullptr);
    // Only the command runs under the limit; its result is kept in `r` and checked once writing
    // works again.
    withFileSizeLimit(64, [&] { r = writeCharacterJson(host, "kit", bigger, true); });
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error, "File too large");
    EXPECT_EQ(text(store() / "kit/character.json"), "{\"old\":true}");
    for (const auto& e : fs::directory_iterator(store() / "kit"))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos)
            << "the half-written temporary file is removed: " << e.path();
}

TEST_F(StoreCommands, FailedWriteIntoAReadOnlyFolderKeepsTheOldDefinition) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions; the file-size case covers root";
    character("kit", "{\"old\":true}");
    // The folder can still be listed and entered, but no file can be created, renamed or removed
    // in it.
    fs::permissions(store() / "kit", fs::perms::owner_read | fs::perms::owner_exec);
    auto r = writeCharacterJson(host, "kit", "{\"new\":true}", true);
    // Write permission returns before the checks, so the folder can be cleared afterwards whatever
    // they find.
    fs::permissions(store() / "kit", fs::perms::owner_all);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(text(store() / "kit/character.json"), "{\"old\":true}");
}

TEST_F(StoreCommands, TableChecksArgumentTypesBeforeRunning) {
    CommandTable table;
    registerStoreCommands(table, host);
    fs::create_directories(store() / "kit");
    auto bad =
        table.invoke("write_character_json", {{"id", "kit"}, {"json", "{}"}, {"overwrite", "yes"}});
    EXPECT_EQ(
        bad.error,
        "Argumento \"overwrite\" de write_character_json no válido: se esperaba true o false");
    // The call was refused before the command ran, so nothing was written.
    EXPECT_FALSE(fs::exists(store() / "kit/character.json"));
    // A null overwrite is accepted, unlike the string "yes" above.
    auto nullOverwrite = table.invoke("write_character_json",
                                      {{"id", "kit"}, {"json", "{}"}, {"overwrite", nullptr}});
    EXPECT_FALSE(nullOverwrite.failed()) << nullOverwrite.error;
    EXPECT_EQ(table.invoke("read_character_file", {{"id", "kit"}}).error,
              "Falta el argumento \"file\" de read_character_file");
    EXPECT_EQ(table.invoke("list_character_files", {{"id", 5}}).error,
              "Argumento \"id\" de list_character_files no válido: se esperaba un texto");
}

TEST_F(StoreCommands, OpenFolderShowsTheStoreWithoutExtendedPrefix) {
    auto r = openCharactersFolder(host);
    ASSERT_FALSE(r.failed()) << r.error;
    ASSERT_EQ(launched.size(), 1u);
    // fs::canonical needs an existing path and this test creates no store, so the command must
    // have made the folder itself.
    EXPECT_EQ(launched[0], fs::canonical(store()).string());
}

// The folder does not count as inside itself unless the third argument is true, and a parent is
// never inside its child.
TEST(Containment, ComparesWholeComponents) {
    EXPECT_TRUE(isInside("/a/characters", "/a/characters/x"));
    EXPECT_FALSE(isInside("/a/characters", "/a/characters2/x"));
    EXPECT_FALSE(isInside("/a/characters", "/a/characters"));
    EXPECT_TRUE(isInside("/a/characters", "/a/characters", true));
    EXPECT_FALSE(isInside("/a/characters", "/a"));
}

}  // namespace
}  // namespace trundle
