// The XDG autostart entry: the switch, the quoting of Exec, and the start-up upkeep.
#include "platform/autostart.h"
#include "core/atomic_file.h"
#include "host/other_commands.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace trundle {
namespace {

namespace fs = std::filesystem;

// Checks the autostart entry as a real file, in a temporary folder that stands in for the user's
// configuration folder. SetUp points XDG_CONFIG_HOME at that folder and TearDown puts the earlier
// state back, so the user's own entries are not touched. Tests go through the autostart commands
// in table(), or call the platform functions directly, then look at the file under entry() or
// former(). The commands learn the executable's path from a callback in host_, which answers with
// exe_ unless a test replaces it.
class XdgAutostart : public ::testing::Test {
  protected:
    void SetUp() override {
        // The value is copied before setenv, which may invalidate the pointer from getenv. The
        // flag keeps an unset variable apart from an empty one, so TearDown can restore either.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadConfig_ = old != nullptr;
        if (old) oldConfig_ = old;
        ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
        host_.executablePath = [this](fs::path& exe, std::string&) {
            exe = exe_;
            return true;
        };
    }
    void TearDown() override {
        if (hadConfig_) {
            ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }
    fs::path entry() const { return dir_.path() / "autostart" / "app.trundle.trundlings.desktop"; }
    fs::path former() const { return dir_.path() / "autostart" / "Pebblewit.desktop"; }
    std::string read(const fs::path& p) const {
        std::string s;
        readWholeFile(p, s);
        return s;
    }
    bool getAnswer() {
        CommandResult r = table().invoke("autostart_get");
        EXPECT_FALSE(r.failed()) << r.error;
        return r.value.get<bool>();
    }
    // Registers the commands on first use; the check keeps later calls from registering them
    // twice.
    CommandTable& table() {
        if (!table_.has("autostart_get")) registerOtherCommands(table_, host_);
        return table_;
    }

    testing::TempDir dir_;
    fs::path exe_ = "/opt/trundlings/trundlings";
    HostServices host_;
    CommandTable table_;
    bool hadConfig_ = false;
    std::string oldConfig_;
};

TEST_F(XdgAutostart, SwitchOnOffAndOffAgain) {
    EXPECT_FALSE(getAnswer());
    CommandResult on = table().invoke("autostart_set", Json{{"enabled", true}});
    ASSERT_FALSE(on.failed()) << on.error;
    EXPECT_TRUE(on.value.is_null());
    EXPECT_TRUE(getAnswer());
    std::string text = read(entry());
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    // The newlines on both sides make this match a whole line, not part of a longer one.
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/opt/trundlings/trundlings\"\n"), std::string::npos);

    EXPECT_TRUE(table().invoke("autostart_set", Json{{"enabled", false}}).value.is_null());
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_FALSE(getAnswer());
    CommandResult again = table().invoke("autostart_set", Json{{"enabled", false}});
    EXPECT_FALSE(again.failed()) << again.error;
    EXPECT_TRUE(again.value.is_null());
}

TEST_F(XdgAutostart, ExecQuotesAndEscapesThePath) {
    struct Case {
        const char* path;
        const char* exec;
    };
    // Two layers of escaping apply. Quoting for Exec puts a backslash before a quote, backtick,
    // dollar sign or backslash, and doubles a percent sign, which would otherwise start a field
    // code. The escaping of desktop entry strings then doubles each backslash. So a dollar sign
    // ends up behind two backslashes, and one backslash becomes two and then four. A line break
    // needs only the second layer, which writes it as a backslash and an n.
    const Case cases[] = {
        {"/opt/plain/trundlings", "\"/opt/plain/trundlings\""},
        {"/home/ana/Mis programas/trundlings", "\"/home/ana/Mis programas/trundlings\""},
        {"/x/$HOME/a`b`/t", "\"/x/\\\\$HOME/a\\\\`b\\\\`/t\""},
        {"/x/say \"hi\"/t", "\"/x/say \\\\\"hi\\\\\"/t\""},
        {"/x/back\\slash/t", "\"/x/back\\\\\\\\slash/t\""},
        {"/x/100%/t", "\"/x/100%%/t\""},
        {"/x/línea\nnueva/t", "\"/x/línea\\nnueva/t\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::quotedExecutable(c.path), c.exec);
    }
}

TEST_F(XdgAutostart, HiddenEntryCountsAsOff) {
    fs::create_directories(entry().parent_path());
    // Both entries have the same Exec line, so Hidden alone decides the answer.
    writeFileAtomically(entry(), "[Desktop Entry]\nType=Application\nExec=\"/a\"\nHidden=true\n");
    EXPECT_FALSE(getAnswer());
    writeFileAtomically(entry(), "[Desktop Entry]\nType=Application\nExec=\"/a\"\nHidden=false\n");
    EXPECT_TRUE(getAnswer());
}

TEST_F(XdgAutostart, UpkeepTakesOverTheFormerEntry) {
    fs::create_directories(former().parent_path());
    writeFileAtomically(former(), "[Desktop Entry]\nType=Application\nExec=/old/pebblewit\n");
    // The new entry gets the path passed here, not the one in the former entry.
    platform::maintainAutostart(exe_);
    EXPECT_FALSE(fs::exists(former()));
    EXPECT_NE(read(entry()).find("\nExec=\"/opt/trundlings/trundlings\"\n"), std::string::npos);
    EXPECT_TRUE(getAnswer());
}

TEST_F(XdgAutostart, UpkeepFollowsAMovedExecutableAndKeepsOtherKeys) {
    fs::create_directories(entry().parent_path());
    // Only Exec in the main group may change. Hidden=true has to survive, or upkeep would turn on
    // an entry that counts as off, and the action group has an Exec of its own that must stay.
    writeFileAtomically(
        entry(),
        "[Desktop Entry]\nType=Application\nExec=\"/old/place/trundlings\"\nHidden=true\n"
        "[Desktop Action x]\nExec=/keep/me\n");
    platform::maintainAutostart(exe_);
    EXPECT_EQ(
        read(entry()),
        "[Desktop Entry]\nType=Application\nExec=\"/opt/trundlings/trundlings\"\nHidden=true\n"
        "[Desktop Action x]\nExec=/keep/me\n");
}

TEST_F(XdgAutostart, UpkeepWritesNothingWhileOffOrUpToDate) {
    platform::maintainAutostart(exe_);
    EXPECT_FALSE(fs::exists(dir_.path() / "autostart"));  // not even the folder

    ASSERT_EQ(platform::setAutostart(true, exe_), "");
    auto before = fs::last_write_time(entry());
    std::string text = read(entry());
    // Equal text cannot show that nothing was written. Set back by an hour, the file's time would
    // jump forward on a rewrite, even where the clock's steps are coarse.
    fs::last_write_time(entry(), before - std::chrono::hours(1));
    platform::maintainAutostart(exe_);
    EXPECT_EQ(read(entry()), text);
    EXPECT_EQ(fs::last_write_time(entry()), before - std::chrono::hours(1));
}

TEST_F(XdgAutostart, WithoutXdgConfigHomeTheHomeConfigFolderIsUsed) {
    ::unsetenv("XDG_CONFIG_HOME");
    // The fixture saves only XDG_CONFIG_HOME, so this test keeps a copy of HOME and puts it back
    // itself.
    const char* oldHome = std::getenv("HOME");
    std::string home = oldHome ? oldHome : "";
    ::setenv("HOME", dir_.path().c_str(), 1);
    EXPECT_EQ(platform::setAutostart(true, exe_), "");
    EXPECT_TRUE(
        fs::exists(dir_.path() / ".config" / "autostart" / "app.trundle.trundlings.desktop"));
    ::setenv("HOME", home.c_str(), 1);
}

// The entry's folder is opened before the executable is looked for, so when both fail the
// answer names the folder; a path that cannot be found always comes with a message.
TEST_F(XdgAutostart, FailuresOfTheFolderComeFirstAndAlwaysCarryAMessage) {
    // A plain file where the configuration folder should be makes creating a folder below it fail,
    // even for root.
    fs::path notAFolder = dir_.path() / "plain-file";
    writeFileAtomically(notAFolder, "x");
    std::error_code notADir = std::make_error_code(std::errc::not_a_directory);
    // In the first case the two failures have different texts, so getting the folder's message
    // shows which step ran first.
    struct Case {
        const char* what;
        bool folderBroken;
        bool found;           // what the executable lookup answers
        const char* exePath;  // the path it gives
        const char* exeError;
        std::string expected;  // empty: any non-empty message
    } cases[] = {
        {"folder and executable both fail", true, false, "", "exe-broken", notADir.message()},
        {"only the executable fails", false, false, "", "exe-broken", "exe-broken"},
        {"the executable fails without a message", false, false, "", "", ""},
        {"the executable's path is empty", false, true, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::setenv("XDG_CONFIG_HOME", (c.folderBroken ? notAFolder : dir_.path()).c_str(), 1);
        host_.executablePath = [&c](fs::path& exe, std::string& error) {
            exe = c.exePath;
            error = c.exeError;
            return c.found;
        };
        // A new table for each case registers the commands after the lookup above is in place.
        CommandTable table;
        registerOtherCommands(table, host_);
        CommandResult r = table.invoke("autostart_set", Json{{"enabled", true}});
        ASSERT_TRUE(r.failed());
        if (c.expected.empty()) {
            EXPECT_FALSE(r.error.empty());
        } else {
            EXPECT_EQ(r.error, c.expected);
        }
        // A switch-on that fails must leave no entry behind.
        EXPECT_FALSE(fs::exists(entry()));
    }
}

}  // namespace
}  // namespace trundle
