/*
 * Runs importPack on archives and folders made in a temporary directory, then compares the
 * returned list with what lies in the store. Each element of that list is one character, with its
 * id and its frame files. The import helper expects success and hands back the list, while failure
 * expects an error and hands back its text. The store lives as long as one test, so packs imported
 * later in the same test meet the characters of the earlier ones.
 */
#include "host/pack_import.h"
#include "pack_fixtures.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

namespace fs = std::filesystem;
using namespace testing;

class PackImport : public ::testing::Test {
  protected:
    Json import(const fs::path& pack) {
        CommandResult r = importPack(host, pack.string());
        EXPECT_FALSE(r.failed()) << r.error;
        return r.value;
    }
    std::string failure(const fs::path& pack) {
        CommandResult r = importPack(host, pack.string());
        EXPECT_TRUE(r.failed());
        return r.error;
    }
    fs::path store() const { return storeIn(dir); }

    TempDir dir;
    // Depends on dir being constructed first, so the order of these members matters.
    HostServices host = hostIn(dir);
    std::string png = pngBytes(4, 4);
    std::string actions = actionList(standAction());
};

TEST_F(PackImport, CopiesImageFolderAndTopActionFile) {
    // The action file lies at the top of the pack, outside the image folder, and must still end up
    // in the character's own conf. One frame is stored and the rest deflated, so both methods are
    // read.
    writeZip(dir / "Kitty.zip", {{"img/Kitty/wimble1.png", png},
                                 {"img/Kitty/wimble2.png", png, true},
                                 {"img/Kitty/sub/wimble9.png", png},
                                 {"img/Kitty/readme.txt", "x"},
                                 {"conf/actions.xml", actions}});
    // Only frames directly in the image folder are listed. The one in sub is copied but not named
    // here, and readme.txt is not copied at all.
    EXPECT_EQ(import(dir / "Kitty.zip"),
              Json::parse(R"([{"id":"Kitty","files":["wimble1.png","wimble2.png"]}])"));
    EXPECT_EQ(readText(store() / "Kitty" / "wimble2.png"), png);
    EXPECT_TRUE(fs::exists(store() / "Kitty" / "sub" / "wimble9.png"));
    EXPECT_FALSE(fs::exists(store() / "Kitty" / "readme.txt"));
    EXPECT_EQ(readText(store() / "Kitty" / "conf" / "actions.xml"), actions);
}

TEST_F(PackImport, NamesFromArchiveStemUniqueAndCleaned) {
    // The frame lies directly in img, which names no character, so the id comes from the archive's
    // stem.
    writeZip(dir / "Kitty.zip", {{"img/wimble1.png", png}});
    fs::create_directories(store() / "Kitty");
    // A folder takes "Kitty" and a plain file takes "Kitty (2)", so the first free name is "Kitty
    // (3)".
    std::ofstream(store() / "Kitty (2)") << "a file counts too";
    EXPECT_EQ(import(dir / "Kitty.zip")[0]["id"], "Kitty (3)");
    EXPECT_TRUE(fs::exists(store() / "Kitty (3)" / "wimble1.png"));

    // Angle brackets become underscores, a name of dots alone leaves nothing and falls back to
    // "personaje", and the non-ASCII name is kept. The order follows the original folder names:
    // '.' is 0x2E, '<' is 0x3C and the last name starts with a byte above 0x7F.
    writeZip(dir / "p.zip",
             {{"<Mi gato>/wimble1.png", png}, {"..../wimble1.png", png}, {"猫/wimble1.png", png}});
    Json ids = Json::array();
    for (const Json& r : import(dir / "p.zip")) ids.push_back(r["id"]);
    EXPECT_EQ(ids, Json({"personaje", "_Mi gato_", "猫"}));  // folders in byte order
}

TEST_F(PackImport, TopFramesCopyEverythingAndTwoFoldersShareTheTopActions) {
    // With frames at the top, the whole pack is the image folder, so conf is copied along with it.
    writeZip(dir / "top.zip", {{"wimble1.png", png}, {"conf/actions.xml", actions}});
    EXPECT_EQ(import(dir / "top.zip")[0]["files"], Json({"wimble1.png"}));
    EXPECT_EQ(readText(store() / "top" / "conf" / "actions.xml"), actions);

    // B comes before A in the archive, yet the results are sorted. Neither folder has an action
    // file of its own, so both receive a copy of the one at the top.
    writeZip(
        dir / "two.zip",
        {{"img/B/wimble1.png", png}, {"img/A/wimble1.png", png}, {"conf/actions.xml", actions}});
    Json r = import(dir / "two.zip");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]["id"], "A");
    EXPECT_EQ(r[1]["id"], "B");
    EXPECT_EQ(readText(store() / "B" / "conf" / "actions.xml"), actions);
}

TEST_F(PackImport, ActionFileSearchPrefersOwnCopyThenLargestProbeMatch) {
    std::string small = actionList(standAction());
    std::string large = actionList(standAction({"wimble1.png", "wimble2.png"}));
    // The padding makes this file larger than both small and large, so size alone would favour it
    // in the pick case below.
    std::string japanese = "<動作リスト><動作 名前=\"立つ\" 種類=\"静止\"></動作></動作リスト>" +
                           std::string(2000, ' ');
    // The folder's own action file wins although its content describes no action and a complete
    // one lies higher up.
    writeZip(dir / "own.zip", {{"MyPack/img/Kitty/wimble1.png", png},
                               {"MyPack/img/Kitty/conf/actions.xml", "<nothing/>"},
                               {"MyPack/conf/actions.xml", large}});
    import(dir / "own.zip");
    EXPECT_EQ(readText(store() / "Kitty" / "conf" / "actions.xml"), "<nothing/>");

    // The nearest conf folder above the images is P/img/conf, so the larger file in P/conf is not
    // taken. Within it, behaviors.xml is the biggest but holds no actions, huge.xml lies a level
    // too deep, and of the two left, large beats small.
    writeZip(dir / "pick.zip",
             {{"P/img/Neko/wimble1.png", png},
              {"P/img/conf/behaviors.xml", "<Behavior Name=\"Stand\"/>" + std::string(9000, ' ')},
              {"P/img/conf/actions.xml", small},
              {"P/img/conf/more.xml", large},
              {"P/img/conf/deep/huge.xml", large + std::string(9000, ' ')},
              {"P/conf/actions.xml", japanese}});
    import(dir / "pick.zip");
    EXPECT_EQ(readText(store() / "Neko" / "conf" / "actions.xml"), large);

    // An action file with Japanese element names is recognised too.
    writeZip(dir / "jp.zip", {{"x/Tama/wimble1.png", png}, {"conf/actions.xml", japanese}});
    import(dir / "jp.zip");
    EXPECT_EQ(readText(store() / "Tama" / "conf" / "actions.xml"), japanese);

    // The only candidate has no Stand action and is not accepted. The character is imported all
    // the same, without a conf folder.
    writeZip(dir / "none.zip",
             {{"Solo/wimble1.png", png}, {"conf/actions.xml", "<Action Name=\"Walk\"/>"}});
    import(dir / "none.zip");
    EXPECT_FALSE(fs::exists(store() / "Solo" / "conf"));
}

TEST_F(PackImport, UnsafeNamesNeverReachTheStore) {
    // Parent steps, absolute paths and drive letters are dropped, with either kind of slash, and
    // so is a path with a single dot in the middle. Backslashes otherwise count as separators,
    // which is why the img\Back entries form the folder Back. A refused entry is skipped and does
    // not fail the import.
    writeZip(dir / "evil.zip", {{"../evil/wimble1.png", png},
                                {"/abs/wimble1.png", png},
                                {"C:/drive/wimble1.png", png},
                                {"C:\\drive2\\wimble1.png", png},
                                {"a/../../up/wimble1.png", png},
                                {"a/./b/wimble1.png", png},
                                {"img\\Back\\wimble1.png", png},
                                {"img\\Back\\wimble2.png", png},
                                {"img/Back/", ""}});
    Json r = import(dir / "evil.zip");
    EXPECT_EQ(r, Json::parse(R"([{"id":"Back","files":["wimble1.png","wimble2.png"]}])"));
    // Looks beside the store, in it and at the top of the temporary directory, the places where a
    // name that climbs out or loses its prefix could land.
    for (const char* gone : {"evil", "abs", "drive", "drive2", "up", "b"}) {
        EXPECT_FALSE(fs::exists(dir / "app" / gone));
        EXPECT_FALSE(fs::exists(store() / gone));
        EXPECT_FALSE(fs::exists(dir / gone));
    }
    EXPECT_FALSE(fs::exists("/abs"));
}

TEST_F(PackImport, NestedImageFoldersAreImportedTwice) {
    // B is a part of A and also an image folder in its own right. A is copied with everything
    // below it but lists only its own frame, while B becomes a second character.
    writeZip(dir / "n.zip",
             {{"A/wimble1.png", png}, {"A/B/wimble1.png", png}, {"A/B/wimble2.png", png}});
    Json r = import(dir / "n.zip");
    EXPECT_EQ(
        r,
        Json::parse(
            R"([{"id":"A","files":["wimble1.png"]},{"id":"B","files":["wimble1.png","wimble2.png"]}])"));
    EXPECT_TRUE(fs::exists(store() / "A" / "B" / "wimble2.png"));
}

TEST_F(PackImport, InfoZipArchivesZip64EncryptionAndMethods) {
    fs::create_directories(dir / "src" / "img" / "Zed");
    dir.write("src/img/Zed/wimble1.png", png);
    dir.write("src/notes.txt", std::string(20000, 'n'));  // large enough to be compressed
    // Needs the zip tool on the path. The -fz option forces Zip64 records even for this tiny file.
    ASSERT_EQ(runIn(dir / "src", "zip -q -fz ../z64.zip img/Zed/wimble1.png"), 0);
    EXPECT_EQ(import(dir / "z64.zip")[0]["id"], "Zed");

    // The first call encrypts only notes.txt and the second adds the frame in the clear, so the
    // one entry that needs a password is one the import has no use for.
    ASSERT_EQ(
        runIn(dir / "src",
              "zip -q -e -P secret ../enc.zip notes.txt && zip -q ../enc.zip img/Zed/wimble1.png"),
        0);
    EXPECT_EQ(failure(dir / "enc.zip"),
              "No password provided");  // even though the text file would be skipped

    // The long text is what makes bzip2 worthwhile, so again an entry that would be skipped
    // decides the result.
    ASSERT_EQ(runIn(dir / "src", "zip -q -Z bzip2 ../bz.zip notes.txt img/Zed/wimble1.png"), 0);
    EXPECT_EQ(failure(dir / "bz.zip"), "Compression method not supported");
}

TEST_F(PackImport, ReportsBrokenInput) {
    EXPECT_EQ(failure(dir / "missing.zip"),
              (dir / "missing.zip").string() + ": No such file or directory");
    dir.write("junk.zip", "not a zip at all");
    // Only the start is fixed here; the rest is the detail of why the archive could not be opened.
    EXPECT_EQ(failure(dir / "junk.zip").rfind("No es un .zip válido: ", 0), 0u);
    // Frames with other names are not enough: a folder counts as an image folder only if it holds
    // wimble1.png.
    writeZip(dir / "nopng.zip", {{"img/K/frame1.png", png}, {"conf/actions.xml", actions}});
    EXPECT_EQ(failure(dir / "nopng.zip"),
              "No parece un pack de Trundle-ee: no se encontró ningún wimble1.png");
    fs::remove_all(store());  // the store cannot be made where a file stands
    // This works because the failed import above already created the app folder. The same archive
    // now gives a different error, so the store is made before the pack is searched for frames.
    std::ofstream(store()) << "blocked";
    EXPECT_EQ(failure(dir / "nopng.zip").rfind("No se pudo crear ", 0), 0u);
}

TEST_F(PackImport, FoldersAreWalkedSixLevelsWithoutLinks) {
    dir.write("Drop/img/Kitty/wimble1.png", png);
    dir.write("Drop/conf/actions.xml", actions);
    dir.write("Drop/1/2/3/4/5/6/Deep/wimble1.png", png);  // seven folders down: not read
    dir.write("Drop/1/2/3/4/5/Ok/wimble1.png", png);      // six folders down: read
    dir.write("Outside/Linked/wimble1.png", png);
    // One link points to a folder and one to a file. Following the first would add a character
    // named Linked, and following the second would add wimble2.png to Kitty.
    fs::create_directory_symlink(dir / "Outside", dir / "Drop" / "link");
    fs::create_symlink(dir / "Outside" / "Linked" / "wimble1.png",
                       dir / "Drop" / "img" / "Kitty" / "wimble2.png");
    Json r = import(dir / "Drop");
    // Ok comes before Kitty because the order goes by path in the pack, and "1/..." sorts before
    // "img/...".
    EXPECT_EQ(
        r, Json::parse(
               R"([{"id":"Ok","files":["wimble1.png"]},{"id":"Kitty","files":["wimble1.png"]}])"));
    // The search for an action file climbs from 1/2/3/4/5/Ok all the way to the top of the pack.
    EXPECT_EQ(readText(store() / "Ok" / "conf" / "actions.xml"), actions);
    EXPECT_FALSE(fs::exists(store() / "Linked"));

    // The only frame is seven folders down, so the pack looks as if it had none.
    dir.write("Deep/1/2/3/4/5/6/7/wimble1.png", png);
    EXPECT_EQ(failure(dir / "Deep"),
              "No parece un pack de Trundle-ee: no se encontró ningún wimble1.png");
}

TEST_F(PackImport, RegisteredAsASlowCommand) {
    // Runs the work and its completion on the calling thread, so the answer is there as soon as
    // call returns. The counter shows whether the command went through the executor at all.
    struct Inline : Executor {
        void run(std::function<CommandResult()> work,
                 std::function<void(CommandResult)> done) override {
            ++runs;
            done(work());
        }
        int runs = 0;
    } executor;
    CommandTable table;
    // The table is given a pointer, so the executor is declared first and outlives it.
    table.setExecutor(&executor);
    registerPackCommand(table, host);
    writeZip(dir / "Kitty.zip", {{"img/wimble1.png", png}});
    Json answer;
    table.call("import_pack", Json{{"path", (dir / "Kitty.zip").string()}},
               [&](CommandResult r) { answer = r.value; });
    EXPECT_EQ(executor.runs, 1);
    EXPECT_EQ(answer, Json::parse(R"([{"id":"Kitty","files":["wimble1.png"]}])"));
    // A call without a path must come back as a failed result, not as an exception.
    EXPECT_TRUE(table.invoke("import_pack", Json::object()).failed());
}

}  // namespace
}  // namespace trundle
