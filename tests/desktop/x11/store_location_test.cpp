// Where the character store lives: beside a build or portable copy, in the user's data folder
// for an installed or read-only copy, seeded once and never at the expense of the user's own
// characters. Real folders, real permission checks.
#include "core/atomic_file.h"
#include "core/json.h"
#include "host/pack_import.h"
#include "host/store_commands.h"
#include "platform/platform.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace trundle {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The child in start() takes this number as both its user and its group id, and the folders it has
// to write to are handed to the same number first, so the two uses must agree.
constexpr uid_t NOBODY = 65534;

// The value decides where World puts the program and the shipped characters, and whether write
// permission is taken away afterwards. A new value needs its own case in exe(), or the program's
// path comes out empty.
enum class Layout {
    BuildFolder,     // build/trundlings beside build/characters
    FreshPortable,   // portable/trundlings with no store yet
    Installed,       // usr/bin/trundlings and usr/share/trundlings/characters
    ReadOnlyBeside,  // opt/trundlings beside opt/characters, neither writable by the user
};

// One pretend machine inside a temporary folder. The constructor lays out the program and its
// shipped characters, host() hands those paths to the code under test, start() runs the store
// lookup, and characters() and record() read the outcome back from disk.
struct World {
    TempDir dir;
    Layout layout;
    // Targets given to launchExternal, in call order; they are noted here instead of being opened.
    std::vector<std::string> launched;

    fs::path exe() const {
        switch (layout) {
            case Layout::BuildFolder:
                return dir / "build/trundlings";
            case Layout::FreshPortable:
                return dir / "portable/trundlings";
            case Layout::Installed:
                return dir / "usr/bin/trundlings";
            case Layout::ReadOnlyBeside:
                return dir / "opt/trundlings";
        }
        return {};
    }
    // Derived from the program's own path. For Installed that is usr/bin/characters, a folder the
    // tests expect to stay absent.
    fs::path beside() const { return exe().parent_path() / "characters"; }
    // Only Installed keeps its shipped characters apart from the program. In the other layouts
    // this is the same folder as beside(), so for a build folder the shipped characters are the
    // store itself.
    fs::path shipped() const {
        return layout == Layout::Installed ? dir / "usr/share/trundlings/characters" : beside();
    }
    fs::path data() const { return dir / "home/.local/share/app.trundle.trundlings"; }
    fs::path userStore() const { return data() / "characters"; }

    // TempDir::write gets a path relative to the temporary folder, hence fs::relative. Shipping an
    // id again rewrites its name, which is how a case plays an upgrade. The name goes into the
    // JSON unescaped, so it must hold no quote or backslash.
    void ship(const std::string& id, const std::string& name) const {
        dir.write(fs::relative(shipped() / id / "character.json", dir.path()).string(),
                  R"({"name":")" + name + R"("})");
        dir.write(fs::relative(shipped() / id / "idle_1.png", dir.path()).string(), "png");
    }

    // Empty for every other layout, so the loops in the constructor and the destructor then do
    // nothing. The ids repeat those the constructor ships: a character added there but not here
    // would stay writable.
    std::vector<fs::path> readOnly() const {
        if (layout != Layout::ReadOnlyBeside) return {};
        std::vector<fs::path> all;
        for (const char* id : {"bramble", "ember"})
            for (const char* f : {"character.json", "idle_1.png"})
                all.push_back(shipped() / id / f);
        // The folders count as much as the files, since creating, replacing or deleting an entry
        // needs write permission on the folder that holds it.
        for (const fs::path& p :
             {shipped() / "bramble", shipped() / "ember", shipped(), exe().parent_path()})
            all.push_back(p);
        return all;
    }

    explicit World(Layout l) : layout(l) {
        dir.write(fs::relative(exe(), dir.path()).string(), "program");
        if (layout != Layout::FreshPortable) {
            ship("bramble", "Bramble");
            ship("ember", "Ember");
        }
        // This has to come last: once the folders have lost their write bit, an ordinary user
        // could not place the files above in them.
        for (const fs::path& p : readOnly())
            fs::permissions(p, fs::perms::owner_write, fs::perm_options::remove);
    }
    // Members are destroyed after this body, so the write bits are back before the temporary
    // folder goes; without them an ordinary user could not delete the entries. The error code
    // keeps a failed change from throwing out of the destructor.
    ~World() {
        std::error_code ec;
        for (const fs::path& p : readOnly())
            fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
    }

    // The callbacks hold a pointer to this World, so it must outlive the returned services. Paths
    // are made up, but canWrite asks the real platform check, which is why ReadOnlyBeside needs
    // real permissions and a real unprivileged user.
    HostServices host() {
        HostServices h;
        h.executablePath = [this](fs::path& out, std::string&) {
            out = exe();
            return true;
        };
        h.userDataDir = [this] { return data(); };
        h.canWrite = [](const fs::path& d) { return platform::canWriteFolder(d); };
        h.launchExternal = [this](const std::string& target) {
            launched.push_back(target);
            return std::string();
        };
        return h;
    }

    // One start of the program: its first command locates the store. The read-only layout runs
    // as a user who really cannot write there; root may write anywhere, so as root that start
    // runs in a child process with the ids of "nobody".
    std::string start() {
        // A failure comes back as text in place of the path, so the caller's comparison with the
        // expected store fails and prints the reason.
        auto locate = [this] {
            std::string error;
            auto root = locateStore(host(), error);
            return root ? root->string() : "error: " + error;
        };
        if (layout != Layout::ReadOnlyBeside || ::geteuid() != 0) return locate();
        // The unprivileged child has to pass through the temporary folder to reach both the
        // program's folder and the user's data.
        fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        // Climbs from the data folder to just below the temporary one: app.trundle.trundlings,
        // share, .local, home. The first turn creates the whole chain, and each turn hands one
        // level to the child's user.
        for (fs::path p = data(); p != dir.path(); p = p.parent_path()) {
            fs::create_directories(p);
            if (::chown(p.c_str(), NOBODY, NOBODY) != 0) return "error: chown";
        }
        // Files a case has already put there belong to root, and the child could not change them.
        // lchown acts on a link itself, not on what it points to.
        for (const auto& e : fs::recursive_directory_iterator(data()))
            if (::lchown(e.path().c_str(), NOBODY, NOBODY) != 0) return "error: chown";
        // The child works on its own copy of memory, so its answer has to come back through a
        // pipe. Only what it does on disk is visible to the parent otherwise.
        int out[2];
        if (::pipe(out) != 0) return "error: pipe";
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(out[0]);
            // The order matters: groups and group id go while the process is still root, because
            // after setuid it has no right to change them.
            if (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)
                ::_exit(2);
            // The child leaves through _exit, which runs no destructors. Otherwise its copy of
            // World would put back the permissions and clean up folders the parent still has to
            // check.
            std::string r = locate();
            ssize_t n = ::write(out[1], r.data(), r.size());
            ::_exit(n == static_cast<ssize_t>(r.size()) ? 0 : 3);
        }
        ::close(out[1]);
        std::string r;
        char buf[512];
        // Ends at end of file, which comes only because the parent closed its own write end first.
        // Reading before waiting also means the child cannot hang on a full pipe.
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) r.append(buf, size_t(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A crash, a failed change of ids (2) or a short write (3) all end up here, with whatever
        // text did arrive.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "error: child " + r;
        return r;
    }

    // id -> the "name" in its character.json (or its raw text when it has none)
    std::map<std::string, std::string> characters(const fs::path& store) const {
        std::map<std::string, std::string> out;
        std::error_code ec;
        // With an error code a missing store gives an empty map instead of an exception. An empty
        // result therefore does not prove that the folder exists; the table test checks that
        // separately.
        for (const auto& e : fs::directory_iterator(store, ec)) {
            std::string text;
            if (!readWholeFile(e.path() / "character.json", text)) continue;
            auto doc = parseJson(text);
            // Falling back to the raw text lets a mismatch show what the file held. A "name" that
            // is not a string would make get throw.
            out[e.path().filename().string()] = doc && doc->is_object() && doc->contains("name")
                                                    ? (*doc)["name"].get<std::string>()
                                                    : text;
        }
        return out;
    }

    // Keeps three outcomes apart: no record, a readable one and a broken one. dump() writes JSON
    // without spaces, so expected records must be written as ["bramble","ember"].
    std::string record() const {
        std::string text;
        if (!readWholeFile(data() / SEEDED_RECORD, text)) return "(none)";
        auto doc = parseJson(text);
        return doc ? doc->dump() : "(broken) " + text;
    }
};

using Names = std::map<std::string, std::string>;

struct Case {
    const char* what;
    Layout layout;
    std::function<void(World&)> beforeFirst;  // what was there before the first start
    std::function<void(World&)> between;  // between the first and the second start; none: one start
    bool inUserFolder;                    // the store is the user's, not beside the program
    Names expected;                       // the located store's characters
    std::string record;                   // the seeded record afterwards
};

TEST(StoreLocation, EachLayoutFindsItsStoreAndSeedsOnlyWhatIsNew) {
    // Writes straight into the user's store without going through the program, so a folder can be
    // there before any start has seeded or recorded anything.
    auto writeUser = [](World& w, const std::string& id, const std::string& json) {
        w.dir.write(fs::relative(w.userStore() / id / "character.json", w.dir.path()).string(),
                    json);
    };
    const Case cases[] = {
        {"a build folder keeps the store beside the program",
         Layout::BuildFolder,
         {},
         {},
         false,
         {{"bramble", "Bramble"}, {"ember", "Ember"}},
         "(none)"},
        {"a portable copy creates its empty store beside the program",
         Layout::FreshPortable,
         {},
         {},
         false,
         {},
         "(none)"},
        {"an installed copy seeds the user's store on its first start",
         Layout::Installed,
         {},
         {},
         true,
         {{"bramble", "Bramble"}, {"ember", "Ember"}},
         R"(["bramble","ember"])"},
        {"a read-only folder beside the program seeds the user's store from it",
         Layout::ReadOnlyBeside,
         {},
         {},
         true,
         {{"bramble", "Bramble"}, {"ember", "Ember"}},
         R"(["bramble","ember"])"},
        {"a second start after an upgrade copies only the newly shipped character",
         Layout::Installed,
         {},
         [](World& w) {
             // The shipped name changes too, yet "Bramble" is expected to stay: the copy seeded by
             // the first start is kept, and only sprout, absent from the record so far, is added
             // to both store and record.
             w.ship("bramble", "Bramble 2");
             w.ship("sprout", "Sprout");
         },
         true,
         {{"bramble", "Bramble"}, {"ember", "Ember"}, {"sprout", "Sprout"}},
         R"(["bramble","ember","sprout"])"},
        {"a definition the user edited is kept",
         Layout::Installed,
         {},
         [&](World& w) {
             // The edit goes through the program's own command. A failing ASSERT leaves just this
             // lambda, so the second start and the checks after it still run.
             auto r = writeCharacterJson(w.host(), "bramble", R"({"name":"Mine"})", true);
             ASSERT_FALSE(r.failed()) << r.error;
         },
         true,
         {{"bramble", "Mine"}, {"ember", "Ember"}},
         R"(["bramble","ember"])"},
        {"a shipped character the user deleted does not come back",
         Layout::Installed,
         {},
         [](World& w) { fs::remove_all(w.userStore() / "ember"); },
         true,
         {{"bramble", "Bramble"}},
         R"(["bramble","ember"])"},
        {"the user's own folder with a shipped name is never replaced",
         Layout::Installed,
         [&](World& w) { writeUser(w, "bramble", R"({"name":"Own"})"); },
         {},
         true,
         {{"bramble", "Own"}, {"ember", "Ember"}},
         R"(["bramble","ember"])"},
        {"a broken record brings no deleted character back",
         Layout::Installed,
         {},
         [](World& w) {
             fs::remove_all(w.userStore() / "ember");
             // Cut-off JSON, so the record cannot tell that ember was seeded before. The case
             // expects ember to stay away all the same, and the record to be whole again with both
             // ids.
             w.dir.write(fs::relative(w.data() / SEEDED_RECORD, w.dir.path()).string(), "[1,");
         },
         true,
         {{"bramble", "Bramble"}},
         R"(["bramble","ember"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w(c.layout);
        if (c.beforeFirst) c.beforeFirst(w);
        std::string first = w.start();
        if (c.between) {
            c.between(w);
            // The second start has to settle on the same store as the first.
            EXPECT_EQ(w.start(), first);
        }
        const fs::path expectedStore = c.inUserFolder ? w.userStore() : w.beside();
        EXPECT_EQ(first, expectedStore.string());
        EXPECT_EQ(w.characters(expectedStore), c.expected);
        EXPECT_EQ(w.record(), c.record);
        // Nothing is written into the program's own folders, nor beside a store that stays put.
        EXPECT_EQ(fs::exists(w.beside()), c.layout != Layout::Installed);
        EXPECT_EQ(fs::exists(w.userStore()), c.inUserFolder);
        EXPECT_FALSE(fs::exists(w.data() / ".seeding"));
        // The user can edit every seeded file, however the shipped ones were protected.
        std::error_code ec;
        // A store that stayed beside the program leaves this loop empty. It matters most for
        // ReadOnlyBeside, where a copy that kept the shipped permissions would fail here; folders
        // are checked along with files.
        for (const auto& e : fs::recursive_directory_iterator(w.userStore(), ec))
            EXPECT_NE(e.status().permissions() & fs::perms::owner_write, fs::perms::none)
                << e.path();
    }
}

TEST(StoreLocation, EveryCommandUsesTheUsersStoreOfAnInstalledCopy) {
    World w(Layout::Installed);
    HostServices host = w.host();
    const std::string store = w.userStore().string();

    // No start() comes before this, so the first command itself has to find the user's store and
    // seed it.
    auto listed = listCharacters(host);
    ASSERT_FALSE(listed.failed()) << listed.error;
    ASSERT_EQ(listed.value.size(), 2u);
    EXPECT_EQ(listed.value[0]["id"], "bramble");
    // character.json lies in the same folder but is not expected in the list.
    EXPECT_EQ(listCharacterFiles(host, "ember").value, Json({"idle_1.png"}));
    auto frame = readCharacterFile(host, "bramble", "idle_1.png");
    EXPECT_EQ(std::string(frame.bytes.begin(), frame.bytes.end()), "png");

    w.dir.write("pack/Sprig/wimble1.png", "png");
    w.dir.write("pack/Sprig/conf/actions.xml", "<Mascot/>");
    auto imported = importPack(host, (w.dir / "pack/Sprig").string());
    ASSERT_FALSE(imported.failed()) << imported.error;
    // The id is the name of the pack's folder, and conf/actions.xml is not reported among the
    // files.
    EXPECT_EQ(imported.value, Json::parse(R"([{"id":"Sprig","files":["wimble1.png"]}])"));
    EXPECT_TRUE(fs::exists(w.userStore() / "Sprig" / "wimble1.png"));
    auto written = writeCharacterJson(host, "Sprig", R"({"name":"Sprig"})", false);
    ASSERT_FALSE(written.failed()) << written.error;
    EXPECT_EQ(w.characters(w.userStore()).at("Sprig"), "Sprig");

    ASSERT_FALSE(openCharactersFolder(host).failed());
    // Comparing the whole list also catches a second launch, not just a wrong target.
    EXPECT_EQ(w.launched, std::vector<std::string>{store});
    EXPECT_FALSE(fs::exists(w.beside()));
}

}  // namespace
}  // namespace trundle
