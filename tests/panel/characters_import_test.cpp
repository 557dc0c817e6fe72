// Imports started from the characters view: dropped paths and the import button.
#include "characters_world.h"
#include "model/events.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

using namespace testing;

// Kitty is dropped before Acorn, the reverse of alphabetical order. The box must keep the order of
// the drop while the cards are sorted by name, so the two orders cannot be mixed up unnoticed.
TEST(CharactersImport, TwoDroppedPacksImportInOrderWithOneBox) {
    CharactersWorld w;
    w.open();
    w.logic->attachFavorites(&w.shell);
    // Marks a character that is not in the store yet; its row can appear once the import has
    // brought the folder and the favourites are redrawn.
    w.state().favorites = {"Kitty"};
    std::string png = pngBytes(4, 4);
    for (const char* name : {"Kitty", "Acorn"}) {
        writeZip(w.dir / (std::string(name) + ".zip"),
                 {{std::string("img/") + name + "/wimble1.png", png},
                  {"conf/actions.xml", actionList(standAction())}});
    }
    // Opening the view has already drawn it, so the import's share is measured as a difference
    // from this count.
    int redraws = w.viewRedraws();
    w.logic->importPaths({(w.dir / "Kitty.zip").string(), (w.dir / "Acorn.zip").string()});
    w.drain();
    ASSERT_EQ(w.dialogs.boxes.size(), 1u);
    const std::string& text = w.dialogs.boxes[0].text;
    auto kitty = text.find("\"Kitty\": importado");
    auto acorn = text.find("\"Acorn\": importado");
    ASSERT_NE(kitty, std::string::npos) << text;
    ASSERT_NE(acorn, std::string::npos) << text;
    EXPECT_LT(kitty, acorn) << "in the order dropped";
    // afterImport: the list reloaded, the view and the favourites redrawn, one rescan.
    EXPECT_EQ(w.viewRedraws(), redraws + 1);
    // One rescan for the whole drop, not one per pack.
    EXPECT_EQ(w.sentNamed(events::RESCAN).size(), 1u);
    std::vector<std::string> cards(w.logic->cards().begin(), w.logic->cards().end());
    EXPECT_EQ(cards, (std::vector<std::string>{"Acorn", "Kitty"}));
    ASSERT_EQ(w.shell.favorites.rows.size(), 1u);
    EXPECT_EQ(w.shell.favorites.rows[0].id, "Kitty");
}

TEST(CharactersImport, TheButtonAsksForOneZip) {
    CharactersWorld w;
    w.open();
    w.logic->importInteractive();
    // Holds the callback of the open dialog. Calling it with nullopt below plays the part of a
    // user who cancels.
    ASSERT_TRUE(w.dialogs.pendingOpen);
    EXPECT_EQ(w.dialogs.asked.back(), "Elige el .zip del personaje");
    w.dialogs.pendingOpen(std::nullopt);
    w.drain();
    EXPECT_TRUE(w.dialogs.boxes.empty());
    EXPECT_TRUE(w.sent.empty()) << "a cancelled dialog does nothing";
}

}  // namespace
}  // namespace trundle
