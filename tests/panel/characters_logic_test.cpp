// The characters view's logic inside the panel's logic, over a real store on the fake shell.
#include "characters_world.h"
#include "model/events.h"
#include "panel/character_entries.h"
#include "panel/name_order.h"

#include <gtest/gtest.h>

namespace trundle {
namespace {

using namespace testing;

// Each test gets a fresh world with its own store. Characters are written to disk first and open()
// then shows them; after that, drain() lets queued work finish before results are checked. What
// the panel sends to the rest of the program can be read back from w.sent and sentNamed().
class Characters : public ::testing::Test {
  protected:
    CharactersWorld w;
    // Keeps the order of the grid, so comparisons check sorting as well as filtering.
    std::vector<std::string> shownNames() const {
        std::vector<std::string> out;
        for (const auto& c : w.shell.grid.cards) out.push_back(c.name);
        return out;
    }
    // Controls are kept in a list parallel to the cards, so a character's card index also finds
    // its controls. at() throws on an index outside the list instead of reading past it.
    const CardControls& controlsOf(const std::string& id) {
        return w.shell.controls.at(static_cast<std::size_t>(w.cardOf(id)));
    }
};

// Matching works on any part of the name, not just its start: "ana" finds "Banana". Lower-casing
// has to go beyond ASCII, or "ÑAN" would miss "Ñandú" and "éclair" would miss "ÉCLAIR". A query of
// spaces trims to nothing and so shows every card.
TEST_F(Characters, FilteringTrimsAndLowerCasesBothSides) {
    for (const char* name : {"Banana", "ÉCLAIR", "Ñandú", "Cherry"})
        w.addCharacter(std::string("c-") + name, definitionJson(name));
    w.open();
    struct Case {
        std::string query;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {" ana ", {"Banana"}},
        {"BAN", {"Banana"}},
        {"éclair", {"ÉCLAIR"}},
        {"ÑAN", {"Ñandú"}},
        {"", {"Banana", "Cherry", "ÉCLAIR", "Ñandú"}},
        {"   ", {"Banana", "Cherry", "ÉCLAIR", "Ñandú"}},
    };
    // Taken after open(), which draws the view itself, so the checks below measure what the
    // queries add.
    int renders = w.viewRedraws();
    for (const auto& c : cases) {
        w.logic->setQuery(c.query);
        EXPECT_EQ(shownNames(), c.shown) << "query \"" << c.query << "\"";
        EXPECT_EQ(w.shell.grid.empty, GridModel::Empty::None);
        // The state keeps the text as typed; trimming is for matching alone, so " ana " stays in
        // the field with its spaces.
        EXPECT_EQ(w.state().query, c.query);
    }
    // Nothing matches: the query as typed, outer spaces included.
    w.logic->setQuery(" zz ");
    EXPECT_TRUE(w.shell.grid.cards.empty());
    EXPECT_EQ(w.shell.grid.empty, GridModel::Empty::NoMatch);
    EXPECT_EQ(w.shell.grid.emptyTitle, "Ningún personaje se llama “ zz ”");
    EXPECT_EQ(w.shell.grid.emptyButton, "Ver todos");
    EXPECT_EQ(w.viewRedraws(), renders) << "a keystroke redraws the grid only";
    // "Show all" empties the query and redraws the whole view.
    w.logic->showAll();
    EXPECT_EQ(w.state().query, "");
    EXPECT_EQ(w.viewRedraws(), renders + 1);
    EXPECT_EQ(w.shell.grid.cards.size(), 4u);
}

// An empty store and a query without matches are different cases with their own texts and button:
// this one offers an import, the other offers to show all characters again.
TEST_F(Characters, EmptyStoreShowsTheImportMessage) {
    w.open();
    EXPECT_EQ(w.shell.grid.empty, GridModel::Empty::NoCharacters);
    EXPECT_EQ(w.shell.grid.emptyTitle, w.t("chars.emptyTitle", Json::object()));
    EXPECT_EQ(w.shell.grid.emptyText, w.t("chars.emptyText", Json::object()));
    EXPECT_EQ(w.shell.grid.emptyButton, "Importar personaje");
    // The rail's box is filled once it attaches.
    w.logic->attachFavorites(&w.shell);
    EXPECT_EQ(w.shell.favorites.emptyText, w.t("fav.empty", Json::object()));
}

// In Spanish ñ is a letter of its own after n, so "nube" comes before "Ñandú". In English the
// accent on "Émile" does not move it away from e, and "zeta" precedes "Zoe" because e comes before
// o, whatever the case.
TEST(CharacterSort, FollowsTheLanguagesCollation) {
    struct Case {
        std::string lang;
        std::vector<std::string> names;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        // Byte order would put every lower-case and accented name last.
        {"es", {"oso", "Ñandú", "nube", "Ábaco", "bote"}, {"Ábaco", "bote", "nube", "Ñandú", "oso"}},
        {"en", {"zeta", "Émile", "apple", "Zoe"}, {"apple", "Émile", "zeta", "Zoe"}},
    };
    for (const auto& c : cases) {
        CharacterEntries entries;
        for (const auto& n : c.names) entries.push_back(CharacterEntry{.id = n, .name = n});
        sortByName(entries, c.lang);
        std::vector<std::string> got;
        for (const auto& e : entries) got.push_back(e.name);
        EXPECT_EQ(got, c.sorted) << c.lang;
    }
}

TEST_F(Characters, UnusableAndNamelessDefinitionsBecomeCards) {
    // The name is a number, so the id takes its place, yet the definition stays usable because it
    // has an idle animation.
    w.addCharacter("zz-numbered", R"({"name": 42, "animations": {"idle": {"frames": ["idle_1.png"]}}})");
    // Cut off after the comma, so it does not parse and even its name cannot be used.
    w.addCharacter("broken", "{\"name\": \"Broken\",");
    // Parses, but has no idle animation. The card shows the id and not "Aaa", which is why it
    // sorts after "Mango".
    w.addCharacter("noidle", R"({"name": "Aaa", "animations": {"walk": {"frames": ["w.png"]}}})");
    w.addCharacter("fine", definitionJson("Mango", 1, 0, "right", 2));
    w.open();
    struct Case {
        std::string id, name;
        bool usable;
        std::string detailStart;
    };
    // Sorted by name: an unusable one shows (and sorts) as its id, as does a name that is not text.
    const Case cases[] = {
        {"broken", "broken", false, "No se puede usar: "},
        {"fine", "Mango", true, "2 comportamientos"},
        {"noidle", "noidle", false, "No se puede usar: "},
        {"zz-numbered", "zz-numbered", true, "1 comportamientos"},  // the default behaviours
    };
    // Stops on a wrong count, since the loop indexes the cards by position in the table.
    ASSERT_EQ(w.shell.grid.cards.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& card = w.shell.grid.cards[i];
        const auto& c = cases[i];
        EXPECT_EQ(card.id, c.id);
        EXPECT_EQ(card.name, c.name);
        EXPECT_EQ(card.usable, c.usable) << c.id;
        // rfind with position 0 can match just at the start, so this is a prefix test; the reason
        // after the prefix varies.
        EXPECT_EQ(card.detail.rfind(c.detailStart, 0), 0u) << c.id << ": " << card.detail;
        if (!c.usable) {
            EXPECT_GT(card.detail.size(), c.detailStart.size()) << "the reason is shown";
        }
    }
    // The reasons are the reader's and the normalisation's texts.
    const CharacterEntry* broken = findEntry(w.state().characters, "broken");
    // The expected reason comes from parsing the same cut text again, so the test does not depend
    // on the parser's wording.
    std::string parseError;
    parseJson("{\"name\": \"Broken\",", &parseError);
    EXPECT_EQ(broken->error, parseError);
    Json noIdle = Json::parse(R"({"name": "Aaa", "animations": {"walk": {"frames": ["w.png"]}}})");
    EXPECT_EQ(findEntry(w.state().characters, "noidle")->error, normalizeCharacter("noidle", noIdle));
    // The text-less name searches as the id.
    w.logic->setQuery("NUMBERED");
    EXPECT_EQ(shownNames(), std::vector<std::string>{"zz-numbered"});
    // An unusable card cannot be added, marked or configured.
    w.logic->setQuery("");
    // The query was emptied first because cardOf looks the card up by its place, and "broken" has
    // to be back in the grid for that.
    w.logic->toggleCard(w.cardOf("broken"));
    w.logic->toggleFavorite("broken");
    w.logic->openSettings("broken");
    w.drain();
    // Checked after drain(), so a request that was merely queued would show up here too.
    EXPECT_TRUE(w.sent.empty());
    EXPECT_TRUE(w.state().favorites.empty());
    EXPECT_TRUE(w.shell.settingsAsked.empty());
    // A usable one asks its page for the per-character dialog.
    w.logic->openSettings("fine");
    EXPECT_EQ(w.shell.settingsAsked, std::vector<std::string>{"fine"});
}

TEST_F(Characters, AddingAndRemovingCountLocallyAndAsk) {
    w.addCharacter("pip", definitionJson("Pip"));
    w.open();
    int card = w.cardOf("pip");
    // With no pet on screen, toggling the card adds one. The call to addCharacter below adds
    // another even though the card is now ticked, giving a count of 2.
    w.logic->toggleCard(card);
    EXPECT_EQ(w.spoken(), "Pip añadido");
    w.logic->addCharacter("pip");
    w.drain();
    // Nothing has come back from the controller at this point: the count is kept locally as soon
    // as a pet is asked for, and the controls are drawn from it.
    EXPECT_EQ(w.state().counts.at("pip"), 2);
    EXPECT_EQ(w.sentNamed(events::ADD), (std::vector<std::string>{"pip", "pip"}));
    const CardControls& c = w.shell.controls[0];
    EXPECT_TRUE(c.on);
    EXPECT_TRUE(c.stepper);
    EXPECT_EQ(c.countText, "2");
    EXPECT_EQ(c.shortText, "en pantalla");
    EXPECT_EQ(c.stepperName, "Pip en pantalla");
    EXPECT_EQ(c.minusName, "Quitar uno de Pip");
    EXPECT_EQ(c.plusName, "Añadir otro Pip");
    EXPECT_EQ(w.view.status.pets, 2) << "the dock's status follows the local count";
    w.logic->removeCharacter("pip");
    w.drain();
    EXPECT_EQ(w.state().counts.at("pip"), 1);
    EXPECT_EQ(w.spoken(), "Quitado un Pip");
    // The controller's numbers replace the local ones.
    w.pets(Json::parse(R"({"pip": 0, "x": 1.5, "y": -2})"));
    // Only positive whole numbers are kept: 0, 1.5 and -2 are dropped, which leaves no counts. The
    // message replaces the map as a whole, so the local 1 for "pip" is gone as well.
    EXPECT_TRUE(w.state().counts.empty());
    EXPECT_FALSE(w.shell.controls[0].stepper);
    EXPECT_FALSE(w.shell.controls[0].on);
    EXPECT_EQ(w.view.status.pets, 0);
    w.logic->removeCharacter("pip");
    w.drain();
    // The one entry is from the removal before the reset; the call with no pet left sends nothing.
    EXPECT_EQ(w.sentNamed(events::REMOVE_ONE), std::vector<std::string>{"pip"}) << "nothing to remove";
}

// Unticking is sent as one removal per pet, three here, rather than as a single message with a
// number. The count drops to nothing at once, without waiting for an answer.
TEST_F(Characters, TickingACardWithThreePetsRemovesEachOne) {
    w.addCharacter("pip", definitionJson("Pip"));
    w.open();
    w.pets({{"pip", 3}});
    w.logic->toggleCard(w.cardOf("pip"));
    w.drain();
    EXPECT_EQ(w.sentNamed(events::REMOVE_ONE), (std::vector<std::string>{"pip", "pip", "pip"}));
    EXPECT_TRUE(w.sentNamed(events::ADD).empty());
    EXPECT_TRUE(w.state().counts.empty());
}

TEST_F(Characters, TheFullLimitDisablesWhatWouldAdd) {
    for (const char* id : {"ann", "bob", "cid"}) w.addCharacter(id, definitionJson(id));
    // The favourites and the limit are set before open(), so they are in place when the view first
    // reads them.
    w.world.store->set("favorites", R"(["ann","bob"])", "test");
    w.setMaxPets(3);
    w.open();
    w.logic->attachFavorites(&w.shell);
    // 2 + 1 reaches the limit of 3, so whatever would add a pet is switched off.
    w.pets({{"ann", 2}, {"bob", 1}});
    struct Case {
        std::string id;
        bool ticked, checkEnabled;
        std::string checkTip;
        bool plusEnabled;
        std::string plusTip;
    };
    const std::string max = "Ya hay 3 personajes (el máximo)";
    // A ticked card keeps its checkbox enabled at the limit, because unticking removes pets; it is
    // the plus button that is blocked. "cid" has no pets and thus no stepper, so its two plus
    // values are not compared.
    const Case cases[] = {
        {"ann", true, true, "", false, max},
        {"bob", true, true, "", false, max},
        {"cid", false, false, max, true, ""},
    };
    for (const auto& c : cases) {
        const CardControls& got = controlsOf(c.id);
        EXPECT_EQ(got.on, c.ticked) << c.id;
        EXPECT_EQ(got.checkEnabled, c.checkEnabled) << c.id;
        EXPECT_EQ(got.checkTip, c.checkTip) << c.id;
        EXPECT_EQ(got.stepper, c.ticked) << c.id;
        if (got.stepper) {
            EXPECT_EQ(got.plusEnabled, c.plusEnabled) << c.id;
            EXPECT_EQ(got.plusTip, c.plusTip) << c.id;
        }
    }
    ASSERT_EQ(w.shell.favorites.rows.size(), 2u);
    for (const auto& row : w.shell.favorites.rows) {
        // Rows are blocked for characters already on screen too, since clicking a row adds another
        // one.
        EXPECT_FALSE(row.enabled) << row.id;
        EXPECT_EQ(row.tooltip, max);
        EXPECT_EQ(row.accessibleName, "Añadir " + row.name);
    }
    EXPECT_EQ(w.shell.favorites.rows[0].badgeName, "2 en pantalla");
    // Full: adding does nothing, from the card or a favourite row.
    w.logic->toggleCard(w.cardOf("cid"));
    w.logic->favoriteClicked("ann");
    w.drain();
    // The limit is also enforced in the logic, not just by disabled controls: both calls above go
    // straight past the buttons.
    EXPECT_TRUE(w.sentNamed(events::ADD).empty());
    // Below the limit the rows are enabled with their own tooltip.
    w.pets({{"ann", 1}});
    // The message replaces the whole map, so "bob" now counts as 0 and the total is 1 of 3.
    EXPECT_TRUE(w.shell.favorites.rows[0].enabled);
    EXPECT_EQ(w.shell.favorites.rows[0].tooltip, "Añadir ann");
    EXPECT_TRUE(controlsOf("cid").checkEnabled);
    // A new limit from the settings broadcast reaches the cards at once.
    w.world.bus.emit(events::SETTINGS, Json{{"maxPets", 1}});
    w.drain();
    // One pet against a new limit of 1 is full again. No new pet counts were sent, so the change
    // of limit alone has to refresh the cards and the rows.
    EXPECT_FALSE(controlsOf("cid").checkEnabled);
    EXPECT_FALSE(w.shell.favorites.rows[0].enabled);
}

TEST_F(Characters, FavouritesAreStoredAndFollowTheFolder) {
    for (const char* id : {"ann", "bob"}) w.addCharacter(id, definitionJson(id));
    w.open();
    w.logic->attachFavorites(&w.shell);
    w.logic->toggleFavorite("bob");
    w.logic->toggleFavorite("ann");
    // Stored as a JSON list in the order of marking, "bob" first, although the cards sort "ann"
    // first.
    EXPECT_EQ(w.world.store->get("favorites"), std::optional<std::string>(R"(["bob","ann"])"));
    EXPECT_TRUE(w.shell.stars.at(static_cast<std::size_t>(w.cardOf("bob"))).pressed);
    EXPECT_EQ(w.shell.stars.at(static_cast<std::size_t>(w.cardOf("bob"))).label,
              "Quitar bob de favoritos");
    ASSERT_EQ(w.shell.favorites.rows.size(), 2u);
    EXPECT_EQ(w.shell.favorites.rows[0].id, "bob") << "stored order";
    EXPECT_NE(w.shell.favorites.rows[0].thumbnail, nullptr);
    EXPECT_EQ(w.spoken(), "ann marcado como favorito");

    // The folder goes: the row hides, the stored list keeps the id.
    w.removeFolder("bob");
    // Gaining focus is what makes the panel compare the store folder with its list; drain() then
    // lets that run finish.
    w.panel->focusGained();
    w.drain();
    ASSERT_EQ(w.shell.favorites.rows.size(), 1u);
    EXPECT_EQ(w.shell.favorites.rows[0].id, "ann");
    // The list is filtered for display and never pruned here. Dropping the id would lose the mark
    // when a folder is away for a moment, and "bob" would not return to the first row below.
    EXPECT_EQ(w.state().favorites, (std::vector<std::string>{"bob", "ann"}));
    // It comes back with the folder.
    w.addCharacter("bob", definitionJson("bob"));
    w.panel->focusGained();
    w.drain();
    ASSERT_EQ(w.shell.favorites.rows.size(), 2u);
    EXPECT_EQ(w.shell.favorites.rows[0].id, "bob");

    w.logic->toggleFavorite("bob");
    EXPECT_EQ(w.spoken(), "bob ya no es favorito");
    // Toggling again takes out that one id and leaves the rest in order.
    EXPECT_EQ(w.world.store->get("favorites"), std::optional<std::string>(R"(["ann"])"));
}

TEST_F(Characters, FocusGainRedrawsOnlyWhenTheFolderChanged) {
    w.addCharacter("pip", definitionJson("Pip"));
    w.open();
    // Counts grid drawings separately from drawings of the whole view; both are compared further
    // down.
    int grids = w.shell.grids;
    struct Case {
        std::string what;
        std::function<void()> change;
        int redraws, rescans;
    };
    // The cases build on each other, so their order matters: the folder "new" copied in by the
    // third is the one the fourth deletes.
    const Case cases[] = {
        {"nothing changed", [] {}, 0, 0},
        {"character.json edited", [&] { w.addCharacter("pip", definitionJson("Pip", 2)); }, 1, 1},
        {"a folder copied in", [&] { w.addCharacter("new", definitionJson("New")); }, 1, 1},
        {"a folder deleted", [&] { w.removeFolder("new"); }, 1, 1},
    };
    for (const auto& c : cases) {
        // Both counts are taken before the change, so each case is judged by what it adds and not
        // by the totals of earlier ones.
        int redraws = w.viewRedraws();
        std::size_t rescans = w.sentNamed(events::RESCAN).size();
        c.change();
        // A second focus gain during the run is dropped.
        w.panel->focusGained();
        // Both calls come before drain(), so the second meets a run in progress. Were it not
        // dropped, a change could be drawn and announced twice.
        w.panel->focusGained();
        w.drain();
        EXPECT_EQ(w.viewRedraws() - redraws, c.redraws) << c.what;
        EXPECT_EQ(static_cast<int>(w.sentNamed(events::RESCAN).size() - rescans), c.rescans) << c.what;
        EXPECT_FALSE(w.logic->syncing());
    }
    // Three of the four cases changed the folder, and each of those drew the grid once.
    EXPECT_EQ(w.shell.grids, grids + 3);
    // A change while another view is shown reloads without drawing this one.
    w.panel->goTo("help");
    // Taken again after leaving the view, so a drawing caused by the switch itself is not counted.
    grids = w.shell.grids;
    int redraws = w.viewRedraws();
    w.addCharacter("later", definitionJson("Later"));
    w.panel->focusGained();
    w.drain();
    EXPECT_EQ(w.shell.grids, grids);
    EXPECT_EQ(w.viewRedraws(), redraws);
    // The list is brought up to date even while hidden; otherwise coming back to the view would
    // show the old one.
    EXPECT_NE(findEntry(w.state().characters, "later"), nullptr);
}

TEST_F(Characters, FailedListDuringSyncKeepsTheList) {
    w.addCharacter("pip", definitionJson("Pip"));
    w.open();
    // Replaces the real command after open(), so the first listing worked and there is a list to
    // keep.
    w.world.commands.add("list_characters", {}, [](const Json&) {
        return CommandResult::fail("sin acceso");
    });
    w.panel->focusGained();
    w.drain();
    // A failed listing must not be read as an empty store, or one error would clear the cards.
    EXPECT_EQ(w.state().characters.size(), 1u);
    // The flag has to be released when a run fails too. If it stayed set, later focus gains would
    // be dropped and the list would never refresh again.
    EXPECT_FALSE(w.logic->syncing()) << "the next run is allowed";
    EXPECT_NE(w.world.log.recent().back().find("Actualizar lista: sin acceso"), std::string::npos);
}

}  // namespace
}  // namespace trundle
