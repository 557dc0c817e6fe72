// A full disk: on a small memory-backed filesystem of its own, filled to the last byte, every
// write the program makes for the user fails with the system's reason and keeps what was there.
// Mounting needs root (CI runs as root); elsewhere the tests skip and say why.
#include "core/atomic_file.h"
#include "core/store.h"
#include "fake_shell.h"
#include "host/pack_import.h"
#include "host/store_commands.h"
#include "../import/pack_fixtures.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>

namespace trundle {
namespace {

namespace fs = std::filesystem;
using namespace testing;

const std::string NO_SPACE = ": " + systemErrorText(ENOSPC);

// Every file under a folder with its bytes: what "unchanged" means.
std::map<std::string, std::string> contents(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string name = fs::relative(e.path(), dir).string();
        out[name] = e.is_regular_file() ? readText(e.path()) : "<folder>";
    }
    return out;
}

class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        small_ = dir_ / "app";  // hostIn's executable folder: the character store lives here
        fs::create_directories(small_);
        if (::mount("tmpfs", small_.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a small filesystem here (" << std::strerror(errno)
                         << "); the full-disk cases need root";
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(small_.c_str(), MNT_DETACH);
    }
    // Fills the small filesystem to its last byte with one file.
    void fill() {
        std::ofstream out(small_ / "filler", std::ios::binary);
        std::string block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
        out.clear();
        for (int i = 0; i < 4096 && out.write("f", 1); ++i) out.flush();
        ASSERT_EQ(fs::space(small_).available, 0u) << "the disk did not fill";
    }
    void writeFile(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        ASSERT_EQ(writeFileAtomically(file, bytes), "");
    }

    TempDir dir_;
    fs::path small_;
    bool mounted_ = false;
};

// The character "kit" with a definition and one frame, and a pack of two more characters.
TEST_F(FullDisk, EveryWriteFailsWithItsReasonAndKeepsWhatWasThere) {
    HostServices host = hostIn(dir_);
    fs::path store = storeIn(dir_);
    const std::string oldDefinition = R"({"name": "Kit", "animations": {"idle": {"frames": ["a.png"]}}})";
    writeFile(store / "kit" / "a.png", pngBytes(8, 8));
    ASSERT_FALSE(writeCharacterJson(host, "kit", oldDefinition, false).failed());
    fs::path storeFile = small_ / "data" / "store.json";
    fake::Loop loop;
    {
        KeyValueStore kv(storeFile, loop);
        ASSERT_EQ(kv.set("settings", R"({"size":1})", "main"), "");
    }
    std::vector<ZipItem> items{{"conf/actions.xml", actionList(standAction())}};
    for (const char* who : {"Ana", "Bo"})
        for (int f = 1; f <= 8; ++f)
            items.push_back({std::string("img/") + who + "/wimble" + std::to_string(f) + ".png",
                             pngBytes(64, 64), true});
    writeZip(dir_ / "pack.zip", items);  // outside the small filesystem
    ASSERT_FALSE(HasFatalFailure());

    fill();
    ASSERT_FALSE(HasFatalFailure());
    const auto before = contents(small_);

    {
        SCOPED_TRACE("a setting changes");
        KeyValueStore kv(storeFile, loop);
        std::string error = kv.set("settings", R"({"size":1.5,"speed":2})", "panel");
        EXPECT_EQ(error, systemErrorText(ENOSPC));
        EXPECT_EQ(kv.get("settings"), R"({"size":1})") << "memory keeps the old value too";
        EXPECT_EQ(contents(small_), before);
    }
    {
        SCOPED_TRACE("a pack is imported");
        CommandResult r = importPack(host, (dir_ / "pack.zip").string());
        ASSERT_TRUE(r.failed());
        EXPECT_TRUE(r.error.ends_with(NO_SPACE)) << r.error;
        EXPECT_EQ(contents(small_), before) << "no character, whole or half, and no staging left";
    }
    {
        SCOPED_TRACE("a definition is written over the old one");
        const std::string next = R"({"name": "Kit 2", "animations": {"idle": {"frames": ["a.png"]}}})";
        CommandResult r = writeCharacterJson(host, "kit", next, true);
        ASSERT_TRUE(r.failed());
        EXPECT_TRUE(r.error.ends_with(systemErrorText(ENOSPC))) << r.error;
        EXPECT_EQ(contents(small_), before) << "the old definition stays, with no partial backup";
    }

    // With room again, the same writes succeed.
    fs::remove(small_ / "filler");
    KeyValueStore kv(storeFile, loop);
    EXPECT_EQ(kv.set("settings", R"({"size":1.5})", "panel"), "");
    EXPECT_FALSE(importPack(host, (dir_ / "pack.zip").string()).failed());
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

// The real program whose data folder is full: its start-up writes the roster into the store and
// cannot. It keeps running (a second start still hands over to it), and store.json stays as it was.
TEST_F(FullDisk, TheRunningProgramKeepsGoingAndItsStoreStaysWhole) {
    fs::path data = small_ / "data", run = dir_ / "run";
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
    fs::path storeFile = data / "app.trundle.trundlings" / "store.json";
    // No "pets" yet: the first start writes them.
    const std::string stored = R"({"welcomeDone": "1", "settings": "{\"activity\":\"calm\"}"})";
    writeFile(storeFile, stored);
    fill();
    ASSERT_FALSE(HasFatalFailure());

    auto start = [&] {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
            ::setenv("XDG_DATA_HOME", data.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
            ::execl(TRUNDLINGS_EXE, TRUNDLINGS_EXE, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    };
    pid_t first = start();
    bool listening = waitFor(
        [&] {
            for (const auto& e : fs::directory_iterator(run))
                if (fs::is_socket(e.status())) return true;
            return false;
        },
        30000);
    int status = 0;
    if (listening) {
        pid_t second = start();
        bool ended = waitFor([&] { return ::waitpid(second, &status, WNOHANG) == second; }, 30000);
        if (!ended) ::kill(second, SIGKILL), ::waitpid(second, &status, 0);
        EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the second start was not answered";
    }
    bool alive = ::waitpid(first, &status, WNOHANG) == 0;
    ::kill(first, SIGTERM);
    if (!waitFor([&] { return ::waitpid(first, &status, WNOHANG) == first; }, 10000))
        ::kill(first, SIGKILL), ::waitpid(first, &status, 0);
    ASSERT_TRUE(listening) << "the program never started listening";
    EXPECT_TRUE(alive) << "the program ended on a full disk";
    EXPECT_EQ(readText(storeFile), stored);
    for (const auto& e : fs::directory_iterator(storeFile.parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace trundle
