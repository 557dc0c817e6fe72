/*
 * Checks the event bus, the key-value store and the atomic file write. The bus and the store queue
 * their messages and change notices on the fake loop, so a test hears nothing until it drains that
 * loop. Store tests use real files in a temporary folder, and some open a second store on the same
 * path to see what reached the disk. Writes return an error text, and an empty one means success.
 */
#include "core/atomic_file.h"
#include "fake_shell.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace trundle {
namespace {

namespace fs = std::filesystem;

TEST(Bus, DeliversLaterInOrderToEveryRoleIncludingTheSender) {
    fake::Loop loop;
    EventBus bus(loop);
    RoleBus a(bus), b(bus);
    std::vector<std::string> heard;
    a.listen("trundle:x", [&](const Json& p) { heard.push_back("a" + p.dump()); });
    // The sender hears its own events too, so without the test for 1 this handler would answer its
    // own 2 without end.
    b.listen("trundle:x", [&](const Json& p) {
        heard.push_back("b" + p.dump());
        // Sending from a handler queues; it is never delivered inside this send.
        if (p == 1) b.emit("trundle:x", 2);
    });
    a.emit("trundle:x", 1);
    EXPECT_TRUE(heard.empty());
    loop.drain();
    // Both roles hear 1, including a, which sent it, before either hears the 2 queued by b.
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
}

TEST(Bus, ListenerHearsOnlyEventsSentAfterRegistering) {
    fake::Loop loop;
    EventBus bus(loop);
    RoleBus a(bus);
    // Still queued when the listener registers, so what counts is the moment of sending, not of
    // delivery.
    a.emit("trundle:y", "early");
    std::vector<Json> heard;
    a.listen("trundle:y", [&](const Json& p) { heard.push_back(p); });
    a.emit("trundle:y", "late");
    loop.drain();
    EXPECT_EQ(heard, (std::vector<Json>{"late"}));
}

TEST(Bus, ListenersEndWithTheRoleAndAThrowingHandlerDoesNotStopOthers) {
    fake::Loop loop;
    EventBus bus(loop);
    std::vector<std::string> errors;
    bus.setErrorSink([&](const std::string& name, const std::string& what) {
        errors.push_back(name + " " + what);
    });
    int heard = 0;
    RoleBus keeper(bus);
    {
        // This role ends with the block, before the event is sent; if its listener lived on, heard
        // would be 2.
        RoleBus gone(bus);
        gone.listen("trundle:z", [&](const Json&) { ++heard; });
    }
    // Registered ahead of the counting handler, which therefore runs only if the exception is
    // caught and passed to the error sink.
    keeper.listen("trundle:z", [&](const Json&) { throw std::runtime_error("bad"); });
    keeper.listen("trundle:z", [&](const Json&) { ++heard; });
    keeper.emit("trundle:z");
    loop.drain();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(errors, (std::vector<std::string>{"trundle:z bad"}));
}

TEST(Store, ValuesSurviveARestartAndOtherRolesAreNotified) {
    testing::TempDir dir;
    fake::Loop loop;
    auto file = dir / "data" / "store.json";
    {
        KeyValueStore store(file, loop);
        std::vector<std::string> seen;
        // The name says which role is watching, and changes made by that same role are not
        // reported to it. A removal arrives without a value, written here as "-".
        store.watch("main", [&](const std::string& k, const std::optional<std::string>& v) {
            seen.push_back("main " + k + "=" + v.value_or("-"));
        });
        store.watch("panel", [&](const std::string& k, const std::optional<std::string>& v) {
            seen.push_back("panel " + k + "=" + v.value_or("-"));
        });
        EXPECT_EQ(store.set("lang", "en", "panel"), "");
        EXPECT_EQ(store.set("pets", "[\"kit\"]", "main"), "");
        EXPECT_EQ(store.remove("lang", "main"), "");
        loop.drain();
        EXPECT_EQ(seen, (std::vector<std::string>{"main lang=en", "panel pets=[\"kit\"]",
                                                  "panel lang=-"}));
    }
    // Opened after the first store is gone, so its answers come from the file, the removal
    // included.
    KeyValueStore again(file, loop);
    EXPECT_EQ(again.get("pets"), "[\"kit\"]");
    EXPECT_FALSE(again.get("lang").has_value());
}

TEST(Store, FailedWriteKeepsThePreviousValue) {
    testing::TempDir dir;
    fake::Loop loop;
    auto file = dir / "store.json";
    KeyValueStore store(file, loop);
    ASSERT_EQ(store.set("pets", "[1]", "main"), "");
    // A store whose folder cannot exist: one of its parents is a plain file. Folder
    // permissions would not stop root, which CI runs as; this fails for every user.
    dir.write("blocker", "a file, not a folder");
    KeyValueStore broken(dir / "blocker" / "missing-dir" / "store.json", loop);
    std::string err = broken.set("pets", "[2]", "main");
    EXPECT_FALSE(err.empty());
    // The refused value must not linger in memory either, or readers would see something that was
    // never saved.
    EXPECT_FALSE(broken.get("pets").has_value());
    // A write over an existing file that fails leaves the old file readable.
    fs::path target = dir / "store.json";
    std::string before;
    ASSERT_TRUE(readWholeFile(target, before));
    fs::remove(target);
    fs::create_directory(target);  // renaming a file over a folder fails
    EXPECT_FALSE(store.set("pets", "[3]", "main").empty());
    // The path is a folder by now, so this answer comes from memory: the failed set must leave the
    // earlier value in place.
    EXPECT_EQ(store.get("pets"), "[1]");
    fs::remove(target);
}

TEST(Store, FailedWriteIntoAReadOnlyFolderKeepsNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions; the file-parent case covers root";
    testing::TempDir dir;
    fake::Loop loop;
    fs::path ro = dir / "ro";
    fs::create_directories(ro);
    KeyValueStore broken(ro / "missing-dir" / "store.json", loop);
    // Without write permission the missing folder cannot be created inside this one, so the write
    // has to fail.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
    std::string err = broken.set("pets", "[2]", "main");
    // Given back before the checks, so the folder can be changed and removed again.
    fs::permissions(ro, fs::perms::owner_all);
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(broken.get("pets").has_value());
}

TEST(Store, BrokenFileStartsEmptyAndIsReplacedOnWrite) {
    // The second once threw out of the parser and ended the program (found by fuzzing).
    for (const char* broken : {"{not json", R"({"settings": "x", "n": 1e400})"}) {
        SCOPED_TRACE(broken);
        testing::TempDir dir;
        fake::Loop loop;
        auto file = dir.write("store.json", broken);
        KeyValueStore store(file, loop);
        // In the second text "settings" itself is well formed, but 1e400 is too large for a
        // double, and one bad number discards the whole file.
        EXPECT_FALSE(store.get("settings").has_value());
        ASSERT_EQ(store.set("settings", "{}", "panel"), "");
        KeyValueStore again(file, loop);
        EXPECT_EQ(again.get("settings"), "{}");
    }
}

TEST(AtomicFile, WriteReplacesWholeOrNothing) {
    testing::TempDir dir;
    auto target = dir.write("a.json", "old");
    EXPECT_EQ(writeFileAtomically(target, "new"), "");
    std::string text;
    ASSERT_TRUE(readWholeFile(target, text));
    EXPECT_EQ(text, "new");
    // Missing parent folders are not created here; the call reports an error instead.
    EXPECT_FALSE(writeFileAtomically(dir / "no" / "such" / "dir.json", "x").empty());
    // Temporary files carry ".tmp-" in their names, and none may remain beside the target once the
    // write is done.
    int leftovers = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        leftovers += e.path().filename().string().find(".tmp-") != std::string::npos;
    EXPECT_EQ(leftovers, 0);
}

}  // namespace
}  // namespace trundle
