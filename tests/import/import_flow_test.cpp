/*
 * Takes packs through import, conversion and the closing message box, using a fake shell and a
 * real store in a temporary directory. Tests that go through importPaths or importPackInteractive
 * drain the world's loop before they look at boxes or files. convertImportedPack is also called
 * directly on folders placed in the store, and returns its report as text. Expected texts are
 * Spanish unless the test switches the catalogue to English.
 */
#include "importer/import_flow.h"
#include "flow_fixtures.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Stand, Walk and Sit are here, but Falling, Pinched/Resisting and Bouncing are not, so a
// conversion succeeds with three warnings. The report counts 5 animations for these three Action
// elements, so its count is not the number of elements.
const std::string ACTIONS =
    actionList(standAction() +
               "<Action Name=\"Walk\" Type=\"Move\" BorderType=\"Floor\"><Animation><Pose "
               "Image=\"/wimble2.png\" "
               "Velocity=\"-2,0\" Duration=\"4\"/></Animation></Action>"
               "<Action Name=\"Sit\" Type=\"Stay\" BorderType=\"Floor\"><Animation><Pose "
               "Image=\"/wimble1.png\"/></Animation></Action>");

class ImportFlow : public ::testing::Test {
  protected:
    FlowWorld w;
    std::string png = pngBytes(4, 4);
};

TEST_F(ImportFlow, TwoPathsGiveOneBoxWithAGroupEach) {
    writeZip(w.dir / "Kitty.zip", {{"img/Kitty/wimble1.png", png},
                                   {"img/Kitty/wimble2.png", png},
                                   {"conf/actions.xml", ACTIONS}});
    std::string missing = (w.dir / "nope.zip").string();
    // The bad path comes second. Its failure must neither undo the first import nor open a box of
    // its own, so both reports end up in one text, parted by a blank line.
    importPaths(w.env, w.t, w.dialogs, {(w.dir / "Kitty.zip").string(), missing});
    w.world.loop.drain();
    ASSERT_EQ(w.dialogs.boxes.size(), 1u);
    EXPECT_EQ(w.dialogs.boxes[0].title, "Importar personaje");
    EXPECT_EQ(w.dialogs.boxes[0].kind, MessageKind::Info);
    // The missing path appears twice: once quoted by the report, and once as the start of the
    // import error itself.
    EXPECT_EQ(w.dialogs.boxes[0].text,
              "\"Kitty\": importado (5 animaciones, 5 comportamientos).\n"
              "  Avisos: no se encontró la acción (Falling): usará la imagen quieta; no se "
              "encontró la acción "
              "(Pinched/Resisting): usará la imagen quieta; no se encontró la acción (Bouncing): "
              "usará la imagen quieta"
              "\n\nNo se pudo importar \"" +
                  missing + "\": " + missing + ": No such file or directory");
    Json doc = Json::parse(readText(w.store() / "Kitty" / "character.json"));
    // The size comes from the 4x4 frames of the fixture.
    EXPECT_EQ(doc["size"], 4);
    EXPECT_EQ(doc["facing"], "left");
    // Looks at the raw text because parsing would hide the layout: the file is indented by two
    // spaces, with each key on a line of its own.
    EXPECT_NE(readText(w.store() / "Kitty" / "character.json").find("\n  \"name\": \"Kitty\""),
              std::string::npos);
}

TEST_F(ImportFlow, MissingActionsAndNonSquareFrames) {
    // Bare has a frame but no action file, so its images are copied and the conversion is given
    // up. Tall has both, but its frames are not square, which only earns a warning.
    writeZip(w.dir / "Bare.zip", {{"img/wimble1.png", png}});
    writeZip(w.dir / "Tall.zip", {{"img/wimble1.png", pngBytes(120, 128)},
                                  {"conf/actions.xml", actionList(standAction())}});
    w.catalogue.setLang("en");
    importPaths(w.env, w.t, w.dialogs,
                {(w.dir / "Bare.zip").string(), (w.dir / "Tall.zip").string()});
    w.world.loop.drain();
    ASSERT_EQ(w.dialogs.boxes.size(), 1u);
    const std::string& text = w.dialogs.boxes[0].text;
    // rfind with position 0 can match only at the start, so this is a prefix test; the offset 0
    // means the text begins this way.
    EXPECT_EQ(
        text.rfind("\"Bare\": the images were copied, but the pack has no conf/actions.xml", 0), 0u)
        << text;
    EXPECT_NE(text.find("characters\\Bare)."), std::string::npos);
    EXPECT_NE(text.find("\n\n\"Tall\": imported (1 animations, 1 behaviors).\n  Warnings: "),
              std::string::npos);
    EXPECT_NE(text.find("; the images aren't square (120x128); it may look wrong"),
              std::string::npos);
    // For a 120x128 frame the size is 120, which is both the width and the shorter side.
    EXPECT_EQ(Json::parse(readText(w.store() / "Tall" / "character.json"))["size"], 120);
}

TEST_F(ImportFlow, ConversionFailuresAreReportedNotThrown) {
    // These files go straight into the store, as if an import had already copied them. Each folder
    // stops the conversion for a different reason: Has already holds a character.json, NoStand has
    // only a Walk action, and BadPng has a frame that exists but cannot be decoded.
    w.dir.write("app/characters/Has/wimble1.png", png);
    w.dir.write("app/characters/Has/conf/actions.xml", actionList(standAction()));
    w.dir.write("app/characters/Has/character.json", "{}");
    w.dir.write("app/characters/NoStand/conf/actions.xml", "<Action Name=\"Walk\"/>");
    w.dir.write("app/characters/BadPng/wimble1.png", "not a png");
    w.dir.write("app/characters/BadPng/conf/actions.xml", actionList(standAction()));
    // Hands over an object with id and files, the same shape as one element of the list that the
    // pack import returns.
    auto line = [&](const char* id) {
        return convertImportedPack(w.world.commands, Json{{"id", id}, {"files", {"wimble1.png"}}},
                                   w.t);
    };
    EXPECT_EQ(line("Has"),
              "\"Has\": se copiaron las imágenes, pero no se pudo convertir: Has ya tiene un "
              "character.json (no se sobrescribe)");
    EXPECT_EQ(line("NoStand"),
              "\"NoStand\": se copiaron las imágenes, pero no se pudo convertir: el pack no tiene "
              "la acción \"Stand\" con una imagen que exista");
    // Only the start is compared; what follows is the reason given for the unreadable image.
    EXPECT_EQ(line("BadPng").rfind(
                  "\"BadPng\": se copiaron las imágenes, pero no se pudo convertir: ", 0),
              0u);
    // The existing file must come through the refused conversion unchanged.
    EXPECT_EQ(readText(w.store() / "Has" / "character.json"), "{}");
}

TEST_F(ImportFlow, CompletionRunsBeforeTheBox) {
    writeZip(w.dir / "K.zip",
             {{"img/wimble1.png", png}, {"conf/actions.xml", actionList(standAction())}});
    std::function<void()> resume;
    // The completion callback gets a function that lets the flow go on. The test keeps it instead
    // of calling it, to look at the state in between.
    importPaths(w.env, w.t, w.dialogs, {(w.dir / "K.zip").string()},
                [&](std::function<void()> r) { resume = r; });
    w.world.loop.drain();
    ASSERT_TRUE(resume);
    // At this point the character is already converted on disk, but the user has not been told.
    // The box waits for resume, however long that takes, and then appears without another drain of
    // the loop.
    EXPECT_TRUE(w.dialogs.boxes.empty());
    EXPECT_TRUE(fs::exists(w.store() / "K" / "character.json"));
    resume();
    EXPECT_EQ(w.dialogs.boxes.size(), 1u);
}

TEST_F(ImportFlow, InteractiveAsksForOneZip) {
    importPackInteractive(w.env, w.t, w.dialogs);
    ASSERT_EQ(w.dialogs.asked, std::vector<std::string>{"Elige el .zip del personaje"});
    ASSERT_EQ(w.dialogs.filters.size(), 1u);
    EXPECT_EQ(w.dialogs.filters[0].name, "Personaje de Trundlings (.zip)");
    EXPECT_EQ(w.dialogs.filters[0].extensions, std::vector<std::string>{"zip"});
    // An empty optional stands for a cancelled dialog, which must end the flow without a box.
    w.dialogs.pendingOpen(std::nullopt);
    w.world.loop.drain();
    EXPECT_TRUE(w.dialogs.boxes.empty());

    writeZip(w.dir / "Pick.zip",
             {{"img/wimble1.png", png}, {"conf/actions.xml", actionList(standAction())}});
    importPackInteractive(w.env, w.t, w.dialogs);
    // The second request replaced the parked callback, so this answers the new dialog. From here
    // the picked path takes the same course as a path given to importPaths.
    w.dialogs.pendingOpen((w.dir / "Pick.zip").string());
    w.world.loop.drain();
    ASSERT_EQ(w.dialogs.boxes.size(), 1u);
    EXPECT_EQ(
        w.dialogs.boxes[0].text.rfind("\"Pick\": importado (1 animaciones, 1 comportamientos).", 0),
        0u);
}

}  // namespace
}  // namespace trundle
