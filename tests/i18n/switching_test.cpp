/*
 * Exercises the language chosen at load, switching, following between roles, and the list of
 * listeners. A switch runs the catalogue's own marker and listeners before setLang returns and
 * writes the "lang" key to the store. Other catalogues on the same store learn of it from the
 * loop, so a test must drain the loop before it looks at them. Some tests use a null store, where
 * a switch stays within the one catalogue.
 */
#include "fake_shell.h"
#include "i18n/catalogue.h"
#include "i18n/language.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace trundle {
namespace {

// One role's catalogue and what its listener heard.
struct Role {
    Role(fake::World& world, const std::string& label,
         std::vector<std::string> preferred = {"es-ES"})
        : catalogue(world.store.get(), label, RoleLog(&world.log, label), std::move(preferred)) {
        // The listener captures this, so a Role must stay at one address for its whole life; the
        // tests hold it as a local or behind a unique_ptr.
        catalogue.onLang([this](const std::string& lang) { heard.push_back(lang); });
    }
    Catalogue catalogue;
    std::vector<std::string> heard;
};

TEST(LanguageAtLoad, StoredLanguageWinsOnlyWhenItIsEsOrEn) {
    struct Case {
        std::optional<std::string> stored;
        std::vector<std::string> preferred;
        const char* want;
    };
    // A stored value has to match exactly: "de" and "EN" both fall through to detection, so "EN"
    // without preferred tags gives es, the choice for an empty list.
    const Case cases[] = {
        {"en", {"es-MX"}, "en"},         {"es", {"fr-FR"}, "es"},  {"de", {"fr-FR"}, "en"},
        {"de", {"es-MX"}, "es"},         {"EN", {}, "es"},         {std::nullopt, {"ES"}, "es"},
        {std::nullopt, {"fr-FR"}, "en"}, {std::nullopt, {}, "es"},
    };
    for (const Case& c : cases) {
        fake::World world;
        if (c.stored) world.store->set("lang", *c.stored, "test");
        // Empties the queue before the catalogue exists, so the language seen below comes from
        // loading and not from a change notification.
        world.loop.drain();
        Catalogue catalogue(world.store.get(), "panel", RoleLog(&world.log, "panel"), c.preferred);
        EXPECT_EQ(catalogue.getLang(), c.want) << c.stored.value_or("(none)");
        // What a reset goes back to: the platform's choice, whatever is stored.
        EXPECT_EQ(catalogue.platformLang(), detectLanguage(c.preferred));
        // Detection never writes the store.
        EXPECT_EQ(world.store->get("lang"), c.stored);
    }
}

TEST(SetLang, SwitchesStoresMarksAndTellsListenersInOrder) {
    fake::World world;
    Catalogue catalogue(world.store.get(), "panel", RoleLog(&world.log, "panel"), {"es-ES"});
    std::vector<std::string> calls;
    // The marker is called at once with the current language, which gives the first "mark es".
    // Listeners get no such first call.
    catalogue.setContentMarker([&](const std::string& lang) { calls.push_back("mark " + lang); });
    catalogue.onLang([&](const std::string& lang) { calls.push_back("first " + lang); });
    catalogue.onLang([&](const std::string& lang) { calls.push_back("second " + lang); });

    // The current language, an unsupported one and an empty one are dropped before anything is
    // stored, marked or announced.
    catalogue.setLang("es");
    catalogue.setLang("de");
    catalogue.setLang("");
    EXPECT_EQ(world.store->get("lang"), std::nullopt);
    EXPECT_EQ(calls, (std::vector<std::string>{"mark es"}));

    catalogue.setLang("en");
    EXPECT_EQ(catalogue.getLang(), "en");
    EXPECT_EQ(world.store->get("lang"), "en");
    // The marker comes before the listeners, so content is already marked when they run, and
    // listeners run in the order they were registered.
    EXPECT_EQ(calls, (std::vector<std::string>{"mark es", "mark en", "first en", "second en"}));
    EXPECT_EQ(catalogue.t("nav.help"), "Help");
}

TEST(SetLang, AFailedStoreWriteStillSwitchesThisRole) {
    testing::TempDir dir;
    // The store's folder cannot be made: a file stands where it should be.
    std::filesystem::path blocker = dir.write("blocker", "x");
    fake::Loop loop;
    KeyValueStore store(blocker / "store.json", loop);
    Catalogue catalogue(&store, "panel", RoleLog(nullptr, {}), {"es"});
    std::vector<std::string> heard;
    catalogue.onLang([&](const std::string& lang) { heard.push_back(lang); });
    catalogue.setLang("en");
    EXPECT_EQ(catalogue.getLang(), "en");
    EXPECT_EQ(heard, (std::vector<std::string>{"en"}));
    // The failed write leaves no value in the store's memory either, so a later reader is not told
    // of a language that was never saved.
    EXPECT_EQ(store.get("lang"), std::nullopt);
}

TEST(FollowingOtherRoles, OneSwitchInThePanelReachesEveryOtherRoleExactlyOnce) {
    fake::World world;
    Role panel(world, "panel");
    Role controller(world, "main");
    Role pet(world, "pet-1700000000000-1");
    std::vector<std::string> marks;
    // Setting the marker after construction already records "es", which is why marks starts with
    // it further down.
    pet.catalogue.setContentMarker([&](const std::string& lang) { marks.push_back(lang); });

    panel.catalogue.setLang("en");
    // The others hear of it from the loop, after the panel's own work.
    EXPECT_EQ(controller.catalogue.getLang(), "es");
    world.loop.drain();
    for (Role* r : {&panel, &controller, &pet}) {
        EXPECT_EQ(r->catalogue.getLang(), "en");
        // The panel heard the switch inside setLang and the others through the loop. Its own write
        // must not come back as a second call, or heard would hold "en" twice.
        EXPECT_EQ(r->heard, (std::vector<std::string>{"en"}));
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"es", "en"}));
    EXPECT_EQ(pet.catalogue.t("ctx.bye"), "Remove this one");

    // The same value written again, a foreign value, another key and a removal change nothing.
    world.store->set("lang", "en", "panel-2");
    // A following role applies the same test as at load, so "de" is ignored although it is a
    // change of the right key.
    world.store->set("lang", "de", "panel-2");
    // The value is a valid language here, which shows that the key is checked as well.
    world.store->set("theme", "es", "panel-2");
    // A removal does not send the roles back to the language detected at the start: they stay on
    // en although their preferred tag is es-ES.
    world.store->remove("lang", "panel-2");
    world.loop.drain();
    for (Role* r : {&panel, &controller, &pet}) {
        EXPECT_EQ(r->catalogue.getLang(), "en");
        EXPECT_EQ(r->heard.size(), 1u);
    }

    // The key was just removed, so this switch also shows that the roles still follow once the
    // store has no language.
    panel.catalogue.setLang("es");
    world.loop.drain();
    for (Role* r : {&panel, &controller, &pet})
        EXPECT_EQ(r->heard, (std::vector<std::string>{"en", "es"}));
}

TEST(FollowingOtherRoles, AClosedRoleNoLongerListens) {
    fake::World world;
    Role panel(world, "panel");
    auto pet = std::make_unique<Role>(world, "pet-1");
    panel.catalogue.setLang("en");
    // The pet was still registered when the change was queued. Its registration therefore has to
    // end with the object and be honoured at delivery, or the drain would call into a destroyed
    // catalogue.
    pet.reset();  // closed while the notification is still queued
    world.loop.drain();
    EXPECT_EQ(panel.heard, (std::vector<std::string>{"en"}));
}

TEST(Listeners, AFailingListenerIsLoggedAndTheOthersStillRun) {
    fake::World world;
    Catalogue catalogue(world.store.get(), "panel", RoleLog(&world.log, "panel"), {"es"});
    std::vector<std::string> heard;
    // The exception must be caught around the single listener; caught around the whole round, it
    // would leave the second one uncalled.
    catalogue.onLang([](const std::string&) { throw std::runtime_error("sin menú"); });
    catalogue.onLang([&](const std::string& lang) { heard.push_back(lang); });
    catalogue.setLang("en");
    EXPECT_EQ(heard, (std::vector<std::string>{"en"}));
    std::vector<std::string> lines = world.log.recent();
    ASSERT_EQ(lines.size(), 1u);
    // The log line carries the role's label and the exception's text. A search is used because the
    // line may hold more than that.
    EXPECT_NE(lines[0].find("[panel] idioma: sin menú"), std::string::npos) << lines[0];
}

TEST(Listeners, SameOwnerKeepsOneEntryAndUnregisteringStopsCalls) {
    Catalogue catalogue(nullptr, "panel", RoleLog(nullptr, {}), {"es"});
    std::vector<std::string> heard;
    // Only the address of this variable matters, as the identity of the owner; its value is not
    // used.
    int owner = 0;
    catalogue.onLang([&](const std::string& lang) { heard.push_back("old " + lang); }, &owner);
    catalogue.onLang([&](const std::string& lang) { heard.push_back("other " + lang); });
    // Registering again under the same owner replaces the callback but keeps its place, so "new
    // en" comes before "other en".
    auto off =
        catalogue.onLang([&](const std::string& lang) { heard.push_back("new " + lang); }, &owner);
    catalogue.setLang("en");
    EXPECT_EQ(heard, (std::vector<std::string>{"new en", "other en"}));

    off();
    off();  // a second call is harmless
    heard.clear();
    catalogue.setLang("es");
    EXPECT_EQ(heard, (std::vector<std::string>{"other es"}));
}

TEST(Listeners, UnregisteringDuringASwitchSkipsTheRemovedOneAndOutlivingIsSafe) {
    // Declared outside the block so that the first listener can reach it and it can still be
    // called after the catalogue is destroyed.
    Catalogue::Unsubscribe offLater;
    std::vector<std::string> heard;
    {
        Catalogue catalogue(nullptr, "panel", RoleLog(nullptr, {}), {"es"});
        catalogue.onLang([&](const std::string&) {
            heard.push_back("first");
            // This removes an entry in the middle of the round that is about to call it, so the
            // round has to notice removals as it goes and cannot rely on a list copied at the
            // start.
            offLater();
        });
        // The first listener calls offLater, which is empty up to here, so the switch has to come
        // after this line.
        offLater = catalogue.onLang([&](const std::string&) { heard.push_back("later"); });
        catalogue.setLang("en");
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    offLater();  // the catalogue is gone
}

}  // namespace
}  // namespace trundle
