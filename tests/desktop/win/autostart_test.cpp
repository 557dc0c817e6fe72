// The per-user Run value: the switch, a non-text value, and the start-up upkeep.
#include "platform/autostart.h"
#include "host/other_commands.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

namespace trundle {
namespace {

namespace fs = std::filesystem;

// Checks autostart against the current user's Run key in the registry. The RunKey fixture deletes
// both value names before and after each test, so each one starts without them. Tests use the
// autostart_get and autostart_set commands in table_, or call platform::maintainAutostart
// directly, then read the stored type, text and size back with raw. The executable path comes from
// exe_, which the commands reach through a callback in host_ and the upkeep gets as an argument.
const wchar_t* const RUN = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

struct RawValue {
    DWORD type = 0;
    std::wstring text;
    DWORD bytes = 0;
};

class RunKey : public ::testing::Test {
  protected:
    void SetUp() override {
        // Opens the key, or creates it for an account that has none yet.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, RUN, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key_, nullptr),
                  ERROR_SUCCESS);
        clear();
        // The lambda reads exe_ at each call, so a test can change the path after the commands are
        // registered.
        host_.executablePath = [this](fs::path& exe, std::string&) {
            exe = exe_;
            return true;
        };
        registerOtherCommands(table_, host_);
    }
    void TearDown() override {
        clear();
        RegCloseKey(key_);
    }
    void clear() {
        RegDeleteValueW(key_, L"Trundlings");
        RegDeleteValueW(key_, L"Pebblewit");
    }
    // Gives nullopt when the query fails, as it does for an absent name or for data over the
    // 2048-byte buffer. The size field goes in as that capacity and comes back as the number of
    // bytes stored.
    std::optional<RawValue> raw(const wchar_t* name) {
        RawValue v;
        wchar_t buf[1024] = {};
        v.bytes = sizeof buf;
        if (RegQueryValueExW(key_, name, nullptr, &v.type, reinterpret_cast<BYTE*>(buf),
                             &v.bytes) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        v.text = buf;
        return v;
    }
    void putText(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
        RegSetValueExW(key_, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    bool getAnswer() {
        CommandResult r = table_.invoke("autostart_get");
        EXPECT_FALSE(r.failed()) << r.error;
        return r.value.get<bool>();
    }

    HKEY key_ = nullptr;
    fs::path exe_ = L"C:\\Program Files\\Trundlings\\trundlings.exe";
    HostServices host_;
    CommandTable table_;
};

TEST_F(RunKey, SwitchOnWritesTheQuotedPathAndOffDeletesIt) {
    EXPECT_FALSE(getAnswer());
    EXPECT_TRUE(table_.invoke("autostart_set", Json{{"enabled", true}}).value.is_null());
    EXPECT_TRUE(getAnswer());
    auto v = raw(L"Trundlings");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->type, static_cast<DWORD>(REG_SZ));
    // The path has 42 characters; two quotes and the NUL make 45, so the size checked below is 90
    // bytes.
    std::wstring expected = L"\"C:\\Program Files\\Trundlings\\trundlings.exe\"";
    EXPECT_EQ(v->text, expected);
    EXPECT_EQ(v->bytes, (expected.size() + 1) * sizeof(wchar_t));  // the NUL is counted

    EXPECT_TRUE(table_.invoke("autostart_set", Json{{"enabled", false}}).value.is_null());
    EXPECT_FALSE(raw(L"Trundlings").has_value());
    EXPECT_FALSE(getAnswer());
    // Switching off what is already off succeeds: a missing value is no error.
    CommandResult again = table_.invoke("autostart_set", Json{{"enabled", false}});
    EXPECT_FALSE(again.failed()) << again.error;
    EXPECT_TRUE(again.value.is_null());
}

TEST_F(RunKey, TheValueIsTheWholePathInQuotesWhateverItsCharacters) {
    // Spaces must not split the command; characters outside ASCII (and outside the BMP) must
    // reach the registry as the same UTF-16 text.
    for (const wchar_t* path : {L"C:\\Program Files\\Trundlings\\trundlings.exe",
                                L"C:\\Users\\Zo\u00eb M\u00fcller\\Apps\\trundlings.exe",
                                L"D:\\\u30c8\u30e9\u30f3\u30c9\u30ea\u30f3\u30b0\\trundlings.exe",
                                L"E:\\\U0001F43E pets\\trundlings.exe",
                                L"\\\\server\\share\\a b\\trundlings.exe"}) {
        SCOPED_TRACE(platform::quotedExecutable(path));
        // No clearing is needed between paths, since each switch-on must replace the value the
        // previous pass left.
        exe_ = path;
        ASSERT_TRUE(table_.invoke("autostart_set", Json{{"enabled", true}}).value.is_null());
        auto v = raw(L"Trundlings");
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->text, L"\"" + std::wstring(path) + L"\"");
    }
}

TEST_F(RunKey, OnlyTextTypesCountAsOn) {
    struct Case {
        DWORD type;
        bool on;
    };
    for (Case c : {Case{REG_SZ, true}, Case{REG_EXPAND_SZ, true}, Case{REG_MULTI_SZ, true},
                   Case{REG_DWORD, false}, Case{REG_BINARY, false}}) {
        SCOPED_TRACE(c.type);
        clear();
        if (c.type == REG_DWORD) {
            DWORD one = 1;
            RegSetValueExW(key_, L"Trundlings", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                           sizeof one);
        } else {
            // Every type but REG_DWORD gets the same bytes, so REG_BINARY counts as off by its
            // type and not by its content.
            putText(L"Trundlings", L"\"C:\\elsewhere\\t.exe\"", c.type);
        }
        EXPECT_EQ(getAnswer(), c.on);
    }
}

TEST_F(RunKey, UpkeepTakesOverTheFormerValue) {
    putText(L"Pebblewit", L"");
    // A former value of a text type means autostart was on. Upkeep carries that state to the new
    // name, with the path given here, and deletes the old value.
    platform::maintainAutostart(exe_);
    EXPECT_FALSE(raw(L"Pebblewit").has_value());
    auto v = raw(L"Trundlings");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(v->text, L"\"C:\\Program Files\\Trundlings\\trundlings.exe\"");
}

TEST_F(RunKey, UpkeepFollowsAMovedExecutable) {
    putText(L"Trundlings", L"\"D:\\old\\trundlings.exe\"");
    platform::maintainAutostart(exe_);
    EXPECT_EQ(raw(L"Trundlings")->text, L"\"C:\\Program Files\\Trundlings\\trundlings.exe\"");
}

TEST_F(RunKey, UpkeepWritesNothingWhileOff) {
    // With neither value present, upkeep must not switch autostart on by itself.
    platform::maintainAutostart(exe_);
    EXPECT_FALSE(raw(L"Trundlings").has_value());
    // A former value of another type counts as absent.
    DWORD one = 1;
    RegSetValueExW(key_, L"Pebblewit", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                   sizeof one);
    platform::maintainAutostart(exe_);
    EXPECT_FALSE(raw(L"Trundlings").has_value());
    EXPECT_TRUE(raw(L"Pebblewit").has_value());
}

}  // namespace
}  // namespace trundle
