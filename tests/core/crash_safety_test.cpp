// A writer killed with SIGKILL at any moment never leaves a broken or half-made file behind:
// the store, a character definition with its backups, and an imported character.
#include "core/atomic_file.h"
#include "core/json.h"
#include "core/store.h"
#include "fake_shell.h"
#include "host/leftovers.h"
#include "host/pack_import.h"
#include "host/store_commands.h"
#include "../import/pack_fixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <functional>
#include <random>

namespace trundle {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Runs `work` in a child and kills it after `delayUs` (unless it ended first; a negative delay
// lets it finish). True when the child was killed, false when it finished its work.
bool runAndKill(const std::function<void()>& work, int delayUs) {
    pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    if (delayUs >= 0) {
        ::usleep(static_cast<useconds_t>(delayUs));
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

std::mt19937 seeded() {
    unsigned seed = std::random_device{}();
    std::cout << "seed " << seed << '\n';
    return std::mt19937(seed);
}

// Value number i: its number, then i * 16 bytes, so later values are longer.
std::string grown(int i) {
    return std::to_string(i) + ":" + std::string(static_cast<std::size_t>(i) * 16, 'x');
}
// Kills come at random moments for a while; then the last writer may finish.
constexpr int KILLS = 40;
int numberOf(const std::string& value) {
    std::size_t colon = value.find(':');
    if (colon == std::string::npos) return -1;
    int i = std::stoi(value.substr(0, colon));
    return value == grown(i) ? i : -1;
}

TEST(KilledAnyMoment, StoreHoldsTheOldOrTheNewValue) {
    TempDir dir;
    fs::path file = dir / "store.json";
    constexpr int writes = 1000;
    auto rng = seeded();
    int last = 0, kills = 0;
    for (int round = 0; last < writes; ++round) {
        const int from = last;
        bool killed = runAndKill(
            [&] {
                fake::Loop loop;
                KeyValueStore store(file, loop);
                for (int i = from + 1; i <= writes; ++i)
                    if (!store.set("v", grown(i), "main").empty()) ::_exit(3);
            },
            round < KILLS ? std::uniform_int_distribution<int>(0, 20000)(rng) : -1);
        kills += killed;
        std::string error;
        std::string text;
        if (!fs::exists(file)) {
            ASSERT_EQ(last, 0) << "the store went away after value " << last;
            continue;
        }
        ASSERT_TRUE(readWholeFile(file, text, &error)) << error;
        auto doc = parseJson(text, &error);
        ASSERT_TRUE(doc && doc->is_object()) << "kill " << kills << ": " << error;
        ASSERT_TRUE((*doc)["v"].is_string());
        int now = numberOf((*doc)["v"].get<std::string>());
        ASSERT_GE(now, last) << "a value went back or is broken";
        last = now;
        if (!killed) {
            ASSERT_EQ(last, writes);
        }
    }
    EXPECT_GT(kills, 0);
}

TEST(KilledAnyMoment, DefinitionIsTheOldOrTheNewAndEveryBackupIsWhole) {
    TempDir dir;
    HostServices host = hostIn(dir);
    auto doc = [](int i) { return Json{{"name", grown(i)}, {"size", i}}.dump(); };
    fs::path folder = storeIn(dir) / "c";
    fs::create_directories(folder);
    ASSERT_FALSE(writeCharacterJson(host, "c", doc(0), false).failed());
    constexpr int writes = 200;
    auto rng = seeded();
    int last = 0;
    for (int round = 0; last < writes; ++round) {
        const int from = last;
        bool killed = runAndKill(
            [&] {
                for (int i = from + 1; i <= writes; ++i)
                    if (writeCharacterJson(host, "c", doc(i), true).failed()) ::_exit(3);
            },
            round < KILLS ? std::uniform_int_distribution<int>(0, 20000)(rng) : -1);
        std::string text;
        ASSERT_TRUE(readWholeFile(folder / "character.json", text));
        auto now = parseJson(text);
        ASSERT_TRUE(now && now->is_object()) << "a half-written definition";
        int n = now->value("size", -1);
        ASSERT_EQ(text, doc(n));
        ASSERT_GE(n, last);
        last = n;
        // Every backup is a whole earlier definition; leftovers of the atomic write are hidden
        // names that the next start removes.
        for (const auto& e : fs::directory_iterator(folder)) {
            std::string name = e.path().filename().string();
            if (isLeftoverName(name) || name == "character.json") continue;
            std::string backup;
            ASSERT_TRUE(readWholeFile(e.path(), backup));
            auto b = parseJson(backup);
            ASSERT_TRUE(b && b->is_object()) << name << " is not whole";
            EXPECT_EQ(backup, doc(b->value("size", -1))) << name;
        }
        if (!killed) {
            ASSERT_EQ(last, writes);
        }
    }
}

TEST(KilledAnyMoment, AnImportNeverLeavesAHalfMadeCharacter) {
    TempDir dir;
    HostServices host = hostIn(dir);
    constexpr int frames = 40;
    std::string png = pngBytes(48, 48);
    std::string actions = actionList(standAction());
    std::vector<ZipItem> items{{"conf/actions.xml", actions}};
    for (const char* who : {"Ana", "Bo", "Cy"})
        for (int f = 1; f <= frames; ++f)
            items.push_back({std::string("img/") + who + "/wimble" + std::to_string(f) + ".png",
                             png});
    writeZip(dir / "pack.zip", items);
    fs::path store = storeIn(dir);
    fs::create_directories(store);

    // Kills spread over the time one whole import takes here, whatever the machine's load.
    auto started = std::chrono::steady_clock::now();
    ASSERT_FALSE(runAndKill([&] { (void)importPack(host, (dir / "pack.zip").string()); }, -1));
    int wholeUs = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - started)
                                       .count());
    auto rng = seeded();
    int killedMidway = 0;
    for (int round = 0; round < 25; ++round) {
        runAndKill([&] { (void)importPack(host, (dir / "pack.zip").string()); },
                   std::uniform_int_distribution<int>(0, wholeUs * 6 / 5)(rng));
        for (const auto& e : fs::directory_iterator(store)) {
            if (isLeftoverName(e.path())) {
                ++killedMidway;
                continue;
            }
            // Whatever is in the store is whole: every frame with its bytes, and the actions.
            for (int f = 1; f <= frames; ++f) {
                fs::path frame = e.path() / ("wimble" + std::to_string(f) + ".png");
                ASSERT_TRUE(fs::exists(frame)) << "half-made " << e.path();
                ASSERT_EQ(readText(frame), png) << frame;
            }
            ASSERT_EQ(readText(e.path() / "conf" / "actions.xml"), actions);
        }
    }
    std::cout << "rounds that left staging behind: " << killedMidway << '\n';

    // The next start sweeps the staging away and keeps every character.
    std::size_t characters = 0;
    for (const auto& e : fs::directory_iterator(store)) characters += !isLeftoverName(e.path());
    removeLeftovers(store, dir / "data");
    std::size_t after = 0;
    for (const auto& e : fs::directory_iterator(store)) {
        EXPECT_FALSE(isLeftoverName(e.path())) << e.path();
        ++after;
    }
    EXPECT_EQ(after, characters);
}

TEST(Leftovers, OnlyTheirOwnShapesAreRemovedAndLinksAreNotFollowed) {
    TempDir dir;
    fs::path store = dir / "characters", data = dir / "data", outside = dir / "outside";
    struct Case {
        fs::path path;
        bool removed;
    };
    const std::vector<Case> cases{
        {store / ".import~123" / "0", true},
        {store / ".import~abc" / "0", false},
        {store / "Kitty" / "character.json.tmp-42", true},
        {store / "Kitty" / "character.json", false},
        {store / "Kitty" / "notes.tmp-x", false},
        {store / "Kitty" / ".tmp-1", false},
        {store / "Kitty" / "sub" / "a.tmp-5", false},  // only one level into a character
        {data / "store.json.tmp-99", true},
        {data / "store.json", false},
    };
    for (const Case& c : cases) dir.write(fs::relative(c.path, dir.path()).string(), "x");
    dir.write("outside/keep.tmp-1", "mine");
    fs::create_directory_symlink(outside, store / ".import~7");

    removeLeftovers(store, data);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(c.path), !c.removed) << c.path;
    EXPECT_FALSE(fs::exists(fs::symlink_status(store / ".import~7")));
    EXPECT_TRUE(fs::exists(outside / "keep.tmp-1"));
}

}  // namespace
}  // namespace trundle
