// The settings backup file commands: size first, then extension, then the file system.
#include "host/other_commands.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace trundle {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// The commands' own three refusals. The tables below repeat the texts as literals, while
// isOwnMessage compares with these, so a changed message has to be changed in both places.
const std::string TOO_BIG_TO_SAVE = "El archivo sería demasiado grande";
const std::string NOT_JSON = "Solo se pueden usar archivos .json";
const std::string TOO_BIG_TO_READ =
    "El archivo es demasiado grande para ser una copia de seguridad";

// In C++20 u8string() gives char8_t text, which does not convert to std::string, so the bytes are
// copied one by one.
std::string u8(const fs::path& p) {
    std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// Tells a refusal by the commands from an error of the system, whose wording differs between
// platforms and so is not compared directly.
bool isOwnMessage(const std::string& e) {
    return e == TOO_BIG_TO_SAVE || e == NOT_JSON || e == TOO_BIG_TO_READ;
}

// One row of the save table. `error` has three meanings: null expects success, "" expects a
// failure in the system's own words, and other text must match exactly.
struct SaveCase {
    const char* what;
    const char* name;
    std::size_t size;
    const char* error;  // null: written; "" : the system's description
};

TEST(FileRules, SaveTextFileTable) {
    // The limit is 1000000 bytes, itself included. The notes.txt row breaks both rules and must
    // report the size, which fixes the order of the tests. ".json" is refused because a name with
    // only a leading dot has no extension in std::filesystem.
    const SaveCase cases[] = {
        {"exactly the limit is written", "backup.json", 1000000, nullptr},
        {"one byte over fails", "backup.json", 1000001, "El archivo sería demasiado grande"},
        {"size is tested before the extension", "notes.txt", 1000001,
         "El archivo sería demasiado grande"},
        {"extension in capitals", "Backup.JSON", 10, nullptr},
        {"dot inside the name", "my.backup.json", 10, nullptr},
        {"json then another extension", "backup.json.txt", 10,
         "Solo se pueden usar archivos .json"},
        {"only a leading dot", ".json", 10, "Solo se pueden usar archivos .json"},
        {"no extension", "backup", 10, "Solo se pueden usar archivos .json"},
        {"ends with a dot", "backup.", 10, "Solo se pueden usar archivos .json"},
        {"folder must exist", "missing/backup.json", 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so that the emptiness check below sees this row's files
        // alone.
        ScratchDir dir;
        fs::path target = dir.path() / fs::u8path(c.name);
        std::string contents(c.size, 'a');
        CommandResult r = saveTextFile(u8(target), contents);
        if (!c.error) {
            ASSERT_FALSE(r.failed()) << r.error;
            EXPECT_TRUE(r.value.is_null());
            EXPECT_EQ(fs::file_size(target), c.size);
        } else {
            ASSERT_TRUE(r.failed());
            // Looks at the first character: an empty string marks the row whose error comes from
            // the system.
            if (*c.error) {
                EXPECT_EQ(r.error, c.error);
            } else {
                EXPECT_FALSE(r.error.empty());
                // The path passed both the size and the extension test, so neither of those
                // refusals may appear.
                EXPECT_FALSE(isOwnMessage(r.error)) << r.error;
            }
            // Nothing is written when a test fails, not even a temporary file.
            EXPECT_TRUE(fs::is_empty(dir.path()));
        }
    }
}

// The second text is 7 bytes against 5000, so reading it back exactly shows that no tail of the
// longer one remains.
TEST(FileRules, SaveReplacesContentAndLeavesNoTemporaryFile) {
    ScratchDir dir;
    std::string path = u8(dir.path() / "backup.json");
    ASSERT_FALSE(saveTextFile(path, std::string(5000, 'x')).failed());
    ASSERT_FALSE(saveTextFile(path, "{\"v\":2}").failed());
    CommandResult r = readTextFile(path);
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(r.value, "{\"v\":2}");
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    // The one entry is backup.json; a temporary file left by either save would make it two or
    // more.
    EXPECT_EQ(entries, 1);
}

// The name and size are acceptable, so the failure has to come from the attempt to put a file
// where a folder stands.
TEST(FileRules, SaveOntoAFolderFailsWithTheSystemsText) {
    ScratchDir dir;
    fs::create_directory(dir.path() / "taken.json");
    CommandResult r = saveTextFile(u8(dir.path() / "taken.json"), "{}");
    ASSERT_TRUE(r.failed());
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(isOwnMessage(r.error));
    EXPECT_TRUE(fs::is_directory(dir.path() / "taken.json"));
}

// One row of the read table; `error` has the same three meanings as in SaveCase. With `bytes` null
// and fillSize 0 no file is made at all, which is how the missing-file rows work.
struct ReadCase {
    const char* what;
    const char* name;
    const char* bytes;     // written first unless null
    std::size_t fillSize;  // or this many 'b' bytes when bytes is null and fillSize > 0
    const char* error;     // null: read back; "" : the system's description
};

TEST(FileRules, ReadTextFileTable) {
    // The first row names a file that is both missing and of the wrong kind, and must report the
    // extension: that test needs no file. Content is not parsed as JSON, since the row at the
    // limit is a million letters "b" and an empty file reads back as "".
    const ReadCase cases[] = {
        {"missing file with another extension: extension first", "notes.txt", nullptr, 0,
         "Solo se pueden usar archivos .json"},
        {"missing json file: the system's description", "gone.json", nullptr, 0, ""},
        {"exactly the limit is read", "big.json", nullptr, 1000000, nullptr},
        {"one byte over fails", "big.json", nullptr, 1000001,
         "El archivo es demasiado grande para ser una copia de seguridad"},
        {"extension in capitals", "Backup.JSON", "{\"a\":1}", 0, nullptr},
        {"json then another extension", "backup.json.txt", "{}", 0,
         "Solo se pueden usar archivos .json"},
        {"only a leading dot", ".json", "{}", 0, "Solo se pueden usar archivos .json"},
        {"no extension", "backup", "{}", 0, "Solo se pueden usar archivos .json"},
        {"empty file", "empty.json", "", 0, nullptr},
        {"UTF-8 text", "texto.json", "{\"ñ\":\"€😀\"}", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::string expected;
        if (c.bytes) expected = c.bytes;
        if (!c.bytes && c.fillSize) expected.assign(c.fillSize, 'b');
        // An empty `bytes` is not null, so the empty.json row does create its file.
        if (c.bytes || c.fillSize) dir.write(c.name, expected);
        CommandResult r = readTextFile(u8(dir.path() / c.name));
        if (!c.error) {
            ASSERT_FALSE(r.failed()) << r.error;
            EXPECT_EQ(r.value, expected);
        } else if (*c.error) {
            ASSERT_TRUE(r.failed());
            EXPECT_EQ(r.error, c.error);
        } else {
            ASSERT_TRUE(r.failed());
            EXPECT_FALSE(r.error.empty());
            EXPECT_FALSE(isOwnMessage(r.error)) << r.error;
        }
    }
}

TEST(FileRules, Utf16FileFailsWithTheDescriptionOfInvalidUtf8) {
    ScratchDir dir;
    // FF FE is the UTF-16 little-endian byte order mark, followed by "{" and "}" as two bytes
    // each. The length 6 is given because the text contains zero bytes, which would otherwise end
    // it early.
    dir.write("wide.json", std::string("\xFF\xFE{\0}\0", 6));
    CommandResult r = readTextFile(u8(dir.path() / "wide.json"));
    ASSERT_TRUE(r.failed());
    // The expected text is asked from the standard library, so the check holds whatever wording
    // the platform uses.
    EXPECT_EQ(r.error, std::make_error_code(std::errc::illegal_byte_sequence).message());
}

TEST(FileRules, CommandsAnswerNullAndTextThroughTheTable) {
    ScratchDir dir;
    CommandTable table;
    // An empty HostServices is enough, as saving and reading text files here needs none of its
    // functions.
    registerOtherCommands(table, HostServices{});
    std::string path = u8(dir.path() / "via-table.json");
    CommandResult saved =
        table.invoke("save_text_file", Json{{"path", path}, {"contents", "[1,2]"}});
    ASSERT_FALSE(saved.failed()) << saved.error;
    EXPECT_TRUE(saved.value.is_null());
    CommandResult read = table.invoke("read_text_file", Json{{"path", path}});
    ASSERT_FALSE(read.failed()) << read.error;
    EXPECT_EQ(read.value, "[1,2]");
    EXPECT_TRUE(table.invoke("save_text_file", Json{{"path", path}}).failed());  // contents missing
}

// Covers a link name's way through the table to the launcher, and a launcher's error on its way
// back.
TEST(OpenLink, KnownNamesLaunchTheirAddressUnknownOnesFail) {
    std::vector<std::string> launched;
    HostServices host;
    // Records the target instead of opening it; the empty return value reports success.
    host.launchExternal = [&](const std::string& target) {
        launched.push_back(target);
        return std::string();
    };
    CommandTable table;
    registerOtherCommands(table, host);
    EXPECT_TRUE(table.invoke("open_link", Json{{"name", "kofi"}}).value.is_null());
    EXPECT_TRUE(table.invoke("open_link", Json{{"name", "youtube"}}).value.is_null());
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0].rfind("https://", 0), 0u);
    EXPECT_EQ(launched[1].rfind("https://", 0), 0u);
    // Guards against two names sharing one address; the addresses themselves are not fixed here.
    EXPECT_NE(launched[0], launched[1]);

    // Names match exactly: capitals, an empty name and a trailing space are all refused, and the
    // message repeats the name unchanged.
    for (const char* name : {"YouTube", "Kofi", "", "kofi "}) {
        CommandResult r = table.invoke("open_link", Json{{"name", name}});
        ASSERT_TRUE(r.failed());
        EXPECT_EQ(r.error, std::string("Enlace desconocido: ") + name);
    }
    // Still the two from before, so the refused names launched nothing.
    EXPECT_EQ(launched.size(), 2u);

    host.launchExternal = [](const std::string&) {
        return std::string("No such file or directory");
    };
    // Called directly with `host`, so the launcher just replaced is the one in use; its text
    // becomes the command's error as it is.
    EXPECT_EQ(openLink(host, "kofi").error, "No such file or directory");
}

}  // namespace
}  // namespace trundle
