// English (US usage), key for key the same as the Spanish dictionary.
#include "i18n/texts.h"

namespace trundle {

// Lookups reach these entries through the index built in dictionaryText, so their order matters
// only to dictionaryKeys. A key missing here is not an error at run time: Catalogue::t shows the
// Spanish text in its place, so a new text has to be added to both lists. The names in braces are
// part of the contract with the code that asks for the text: "status.many" needs `n` in its
// variables, and a renamed placeholder would be shown literally. {app} is the exception, as it is
// filled without being passed in.
std::span<const TextEntry> englishTexts() {
    // The array is static because the returned span only points at it. Adjacent literals are
    // joined with nothing between them, so the space at a break must be inside one of the pieces.
    // A doubled backslash shows as one, and it does not escape a brace: in "characters\\{id}" the
    // id is still filled in. Some texts repeat facts held elsewhere: "faq.a11" quotes the label of
    // "set.saver", and "apps.max" spells out 30 where "chars.max" takes {n}. Renaming a label or
    // changing such a limit means editing those texts too.
    static constexpr TextEntry TEXTS[] = {
        {"nav.label", "Sections"},
        {"nav.characters", "Characters"},
        {"nav.settings", "Settings"},
        {"nav.help", "Help"},

        {"status.paused", "Paused"},
        {"status.none", "None on screen"},
        {"status.one", "1 character on screen"},
        {"status.many", "{n} characters on screen"},

        {"btn.pause", "Pause"},
        {"btn.resume", "Resume"},
        {"btn.removeAll", "Remove all"},

        {"fav.title", "Favorites"},
        {"fav.empty", "Click a character's star to keep it handy here."},
        {"fav.add", "Add {name}"},
        {"fav.mark", "Mark {name} as a favorite"},
        {"fav.unmark", "Remove {name} from favorites"},
        {"fav.added", "{name} marked as a favorite"},
        {"fav.removed", "{name} is no longer a favorite"},

        {"win.minimize", "Minimize"},
        {"win.maximize", "Maximize"},
        {"win.restore", "Restore"},
        {"win.close", "Close"},

        {"top.credit", "Made by"},
        {"top.note", "Made with love for your desktop"},
        {"top.youtube", "The Trundlings team's YouTube channel"},
        {"top.kofi", "Donation page on Ko-fi: support the project"},

        {"lang.label", "Language"},
        {"lang.es", "Español"},
        {"lang.en", "English"},

        {"chars.title", "Characters"},
        {"chars.search", "Search characters"},
        {"chars.import", "Import character"},
        {"chars.openFolder", "Open folder"},
        {"chars.hint",
         "Check a character to put it on screen. Use + and − to add or remove more of the same "
         "one."},
        {"chars.behaviors", "{n} behaviors"},
        {"chars.invalid", "Can't be used: {why}"},
        {"chars.settingsOf", "Settings for {name}"},
        {"chars.settingsTip", "Size and speed for this character only"},
        {"chars.addAnother", "Add another {name}"},
        {"chars.removeOne", "Remove one {name}"},
        {"chars.onScreen", "{name} on screen"},
        {"chars.onScreenShort", "on screen"},
        {"chars.max", "There are already {n} characters (the maximum)"},
        {"chars.added", "{name} added"},
        {"chars.removed", "Removed one {name}"},
        {"chars.emptyTitle", "No characters yet"},
        {"chars.emptyText",
         "Import a pack (.zip or folder) or copy a character's folder into the characters folder."},
        {"chars.noMatch", "No character is called “{q}”"},
        {"chars.showAll", "Show all"},

        {"drop.title", "Drop to import"},
        {"drop.text", "Pack .zip files or folders with conf/actions.xml"},

        {"set.title", "Settings"},
        {"set.look", "On the desktop"},
        {"set.size", "Size"},
        {"set.sizeDesc", "How big every character looks."},
        {"set.speed", "Speed"},
        {"set.speedDesc", "How fast they walk, run and climb."},
        {"set.opacity", "Opacity"},
        {"set.opacityDesc", "Lower it to see what's behind them."},
        {"set.windows", "Walk on windows"},
        {"set.windowsDesc", "They hop onto the top edge of open windows and walk along it."},
        {"set.monitor", "Monitor"},
        {"set.monitorDesc", "Which screen the characters live on."},
        {"set.maxPets", "Most on screen"},
        {"set.maxPetsDesc", "How many characters can be out at once (up to 20)."},
        {"set.start", "When the program opens"},
        {"set.startDesc", "Which characters show up when it starts."},
        {"set.perf", "Performance"},
        {"set.saver", "Power saver"},
        {"set.saverDesc", "Draws fewer frames per second, so it uses less battery and CPU."},
        {"set.effects", "Panel effects"},
        {"set.effectsDesc",
         "Stars, galaxies and fireflies of the Galaxy and Forest themes. Turn them off if your "
         "computer is slow."},
        {"set.perChar",
         "To change the size or speed of just one character, use the settings button on its card "
         "in Characters."},
        {"set.quiet", "Pause and hide"},
        {"set.pause", "Pause characters"},
        {"set.pauseDesc", "They stand still where they are. Also with Ctrl+Alt+P."},
        {"set.fullscreen", "Hide in full screen"},
        {"set.fullscreenDesc", "They hide while a game or a video fills the whole screen."},
        {"set.hotkeys", "Keyboard shortcuts"},
        {"set.hotkeysDesc", "Ctrl+Alt+P pauses or resumes; Ctrl+Alt+H hides or shows them."},
        {"set.hotkeysFail",
         "Couldn't be turned on: another program already uses that key combination."},
        {"set.activity", "Activity"},
        {"set.activityDesc", "How much they walk, run and climb."},
        {"set.layer", "Layer"},
        {"set.layerDesc", "On top of every window, or behind them on the desktop background."},
        {"set.abilities", "Abilities"},
        {"set.hideApps", "Hide with these programs"},
        {"set.hideAppsDesc", "They hide while one of these programs is in front."},
        {"set.backup", "Backup"},
        {"set.personality", "Personality"},
        {"set.chatter", "Chatter"},
        {"set.chatterDesc", "How often they say something in a speech bubble."},
        {"set.social", "Together"},
        {"set.socialDesc", "They greet each other and sometimes play chase."},
        {"set.soundsTitle", "Sound"},
        {"set.sounds", "Sound effects"},
        {"set.soundsDesc", "Short sounds when you pat them, pick them up and when they land."},
        {"set.volume", "Volume"},
        {"set.volumeDesc", "How loud the effects are."},
        {"set.soundTest", "Test sound"},
        {"set.reminders", "Reminders"},
        {"set.withWindows", "Start with the system"},
        {"set.autostart", "Open when I sign in"},
        {"set.autostartDesc",
         "{app} opens by itself when you sign in, in the tray, with no windows."},
        {"set.autostartFail", "Couldn't change it: {why}"},
        {"set.themes", "Panel theme"},
        {"set.themesNote",
         "The theme changes this panel and the characters' menu, not the characters."},
        {"set.reset", "Reset size, speed and opacity"},
        {"set.resetDone", "Values reset"},
        {"set.pausedMsg", "Characters paused"},
        {"set.runningMsg", "Characters running"},

        {"mon.auto", "Automatic (wherever they are)"},
        {"mon.n", "Monitor {n}"},
        {"mon.primary", "main"},
        {"mon.left", "to the left"},
        {"mon.right", "to the right"},
        {"mon.above", "above"},
        {"mon.below", "below"},

        {"start.last", "The ones from last time"},
        {"start.none", "None"},

        {"act.calm", "Calm"},
        {"act.normal", "Normal"},
        {"act.playful", "Playful"},

        {"layer.top", "On top of everything"},
        {"layer.bottom", "Behind windows"},

        {"ab.climb", "Climb"},
        {"ab.climbDesc", "They climb the screen edges and walk upside down along the top."},
        {"ab.split", "Split"},
        {"ab.splitDesc",
         "Characters that know how make a copy of themselves, which counts toward the maximum."},
        {"ab.follow", "Follow the mouse"},
        {"ab.followDesc", "They may follow the pointer along the floor."},

        {"apps.empty", "No programs yet."},
        {"apps.pickOpen", "Pick an open program…"},
        {"apps.placeholder", "Name, for example game.exe"},
        {"apps.add", "Add"},
        {"apps.remove", "Remove {name}"},
        {"apps.bad", "That name isn't valid."},
        {"apps.max", "There are already 30 programs (the maximum)."},

        {"bk.desc",
         "Save your settings, favorites, theme and language to a file, or restore them on another "
         "computer."},
        {"bk.export", "Export settings…"},
        {"bk.import", "Import settings…"},
        {"bk.reset", "Reset everything…"},
        {"bk.exportTitle", "Save backup"},
        {"bk.importTitle", "Choose a backup"},
        {"bk.exported", "Backup saved."},
        {"bk.imported", "Settings restored."},
        {"bk.badFile", "The file couldn't be read: {why}"},
        {"bk.notBackup", "That file isn't a Trundlings backup."},
        {"bk.resetAsk",
         "Reset everything? Your settings, favorites, theme and language will be erased and go "
         "back to the "
         "defaults. Your characters aren't touched."},
        {"bk.resetDone", "Everything reset."},
        {"bk.failed", "That didn't work: {why}"},

        {"chat.off", "Never"},
        {"chat.rare", "Sometimes"},
        {"chat.often", "Often"},

        {"rem.desc",
         "A random character reminds you in a speech bubble at the interval you set. Up to 8."},
        {"rem.left", "{t} left"},
        {"rem.off", "Off"},
        {"rem.wait", "Working it out…"},
        {"rem.paused", "Paused ({t})"},
        {"rem.empty", "No reminders. Add one with the buttons below."},
        {"rem.enable", "Turn reminder on"},
        {"rem.text", "Reminder text"},
        {"rem.every", "Every how many minutes"},
        {"rem.min", "min"},
        {"rem.remove", "Remove reminder"},
        {"rem.max", "There are already {n} reminders (the maximum)."},
        {"rem.p1", "Time to drink some water!"},
        {"rem.p1b", "Drink water"},
        {"rem.p2", "Rest your eyes: look at something far away for 20 seconds."},
        {"rem.p2b", "Rest your eyes"},
        {"rem.p3", "Stand up and stretch a little."},
        {"rem.p3b", "Stretch"},
        {"rem.new", "My reminder"},
        {"rem.addOwn", "Add another"},

        {"faq.q1", "How do I put a character on my desktop?"},
        {"faq.q2", "How do I remove one, or all of them?"},
        {"faq.q3", "Can I have several of the same one?"},
        {"faq.q4", "How many characters can be out at once?"},
        {"faq.q5", "How do I import a character pack?"},
        {"faq.q6", "I imported a pack, but it doesn't move right. Why?"},
        {"faq.q7", "How do I hide them for a moment?"},
        {"faq.q8", "Do they hide by themselves when I play a game or watch a video?"},
        {"faq.q9", "The keyboard shortcuts don't work. What do I do?"},
        {"faq.q10", "How do reminders work?"},
        {"faq.q11", "Does it use a lot of battery or CPU?"},
        {"faq.q12", "I have several monitors. Where do they show up?"},
        {"faq.q13", "Where are my characters and settings stored?"},
        {"faq.q14", "How do I move my settings to another computer?"},
        {"faq.q15", "Can it open by itself when I turn on my computer?"},
        {"faq.q16", "Do they make noise?"},
        {"faq.q17", "How do I change the language?"},
        {"faq.q18", "I closed the panel. How do I quit the program?"},
        {"faq.a1",
         "In Characters, check its card. You can also click a favorite in the sidebar or use “Add "
         "character” in the "
         "tray icon's menu."},
        {"faq.a2",
         "Right-click the character and choose “Remove this one”. “Remove all”, in that menu or in "
         "the panel, "
         "removes them all. In the tray, “Remove character” removes the last one."},
        {"faq.a3", "Yes. Click the + button on its card or choose “Another one” in its menu."},
        {"faq.a4", "10 at first, and you can raise it up to 20 in Settings, “Most on screen”."},
        {"faq.a5",
         "Click “Import character” in Characters and choose the .zip, or drag .zip files or "
         "folders onto the panel. "
         "Packs in the Trundle-ee format work: images wimble1.png, wimble2.png… and a "
         "conf/actions.xml file."},
        {"faq.a6",
         "When it's done, the import tells you what the pack is missing. Without conf/actions.xml "
         "only the images "
         "are copied, and its character.json has to be written by hand."},
        {"faq.a7",
         "Press Ctrl+Alt+H to hide them and again to bring them back. Ctrl+Alt+P makes them stand "
         "still "
         "without hiding them."},
        {"faq.a8",
         "Yes, while something fills the whole screen, if “Hide in full screen” is on. You can "
         "also pick programs "
         "under “Hide with these programs”."},
        {"faq.a9",
         "Check in Settings that “Keyboard shortcuts” is on. If another program already uses "
         "Ctrl+Alt+P or "
         "Ctrl+Alt+H, you'll see a warning: close that program or change its shortcut."},
        {"faq.a10",
         "In Settings, “Reminders”, add up to 8, each with its text and its minutes. A random "
         "character tells you "
         "in a speech bubble. If they're paused, hidden or none is out, it waits until they're "
         "back."},
        {"faq.a11",
         "Very little. To use even less, turn on “Power saver”, turn off “Panel effects”, put out "
         "fewer characters "
         "or pause them."},
        {"faq.a12",
         "With “Automatic”, each character stays on the monitor it's on. In Settings, “Monitor” "
         "lets you bring them "
         "all to one."},
        {"faq.a13",
         "Characters, in the characters folder next to the program (“Open folder” takes you "
         "there). Settings, in "
         "your user data folder: %APPDATA%\\app.trundle.trundlings on Windows and "
         "~/.local/share/app.trundle.trundlings on Linux."},
        {"faq.a14",
         "In Settings, “Backup”: “Export settings…” saves a .json file, and “Import settings…” "
         "restores it on the "
         "other computer. Characters aren't in the backup: copy their folder too."},
        {"faq.a15",
         "Yes: turn on “Open when I sign in” in Settings. It starts in the tray, with no windows."},
        {"faq.a16",
         "Only if you want: sound effects are off at first. Turn them on in Settings, “Sound”, and "
         "pick the "
         "volume."},
        {"faq.a17",
         "With the Español and English buttons at the bottom of the sidebar. Every window switches "
         "at once. At "
         "first your system's language is used."},
        {"faq.a18",
         "Closing the panel doesn't close the program: the characters stay on the desktop. To "
         "quit, right-click "
         "the tray icon and choose “Quit”."},

        {"theme.violet", "Violet"},
        {"theme.violetDesc", "Light or dark, like your system."},
        {"theme.glass", "Glass"},
        {"theme.glassDesc", "See-through: shows your desktop behind it."},
        {"theme.notebook", "Notebook"},
        {"theme.notebookDesc", "Squared paper and pencil."},
        {"theme.pixel", "Pixel"},
        {"theme.pixelDesc", "Like a retro video game."},
        {"theme.galaxy", "Galaxy"},
        {"theme.galaxyDesc", "Purple, with stars and spinning galaxies."},
        {"theme.forest", "Forest"},
        {"theme.forestDesc", "A storybook forest at night, with fireflies."},

        {"dlg.size", "Size"},
        {"dlg.sizeDesc", "Multiplied by the overall size."},
        {"dlg.speed", "Speed"},
        {"dlg.speedDesc", "Multiplied by the overall speed."},
        {"dlg.text", "These settings change only this character."},
        {"dlg.reset", "Reset"},
        {"dlg.done", "Done"},

        {"wel.1t", "Hi, welcome to {app}"},
        {"wel.1",
         "{app} puts little characters on your desktop. They walk, sit, climb the edges of the "
         "screen and hop onto "
         "your windows."},
        {"wel.2t", "Bring in more characters"},
        {"wel.2",
         "Import packs in the Trundle-ee format: a .zip or a folder with the images and "
         "conf/actions.xml. Click "
         "“Import character” or drag them onto this window."},
        {"wel.3t", "Make it yours"},
        {"wel.3",
         "In Settings you pick the size, the speed, how much they talk and one of six panel "
         "themes."},
        {"wel.4t", "Always at hand"},
        {"wel.4",
         "{app} stays in the tray, next to the clock, even when you close this panel. Click its "
         "icon to come back "
         "here, or right-click it for its menu."},
        {"wel.step", "Step {i} of {n}"},
        {"wel.skip", "Skip"},
        {"wel.back", "Back"},
        {"wel.next", "Next"},
        {"wel.start", "Get started"},

        {"ill.welcome", "The mascot standing on the floor among sparkles"},
        {"ill.import", "A .zip box with an arrow leading to the mascot"},
        {"ill.themes", "Three tiny panels in the violet, forest and galaxy colors"},
        {"ill.tray", "The taskbar with the {app} icon next to the clock"},
        {"ill.trayText", "Here I am!"},

        {"hlp.heroTitle", "Need a hand?"},
        {"hlp.heroText", "Here are the first steps, the shortcuts and the most common questions."},
        {"hlp.start", "First steps"},
        {"hlp.s1t", "Pick characters"},
        {"hlp.s1", "In Characters, check the ones you want on your desktop."},
        {"hlp.s2t", "Play with them"},
        {"hlp.s2", "Click to pat them, drag and throw them. Right-click for their menu."},
        {"hlp.s3t", "Adjust them"},
        {"hlp.s3",
         "In Settings you change the size, the speed, the chatter, the sounds and the reminders."},
        {"hlp.s4t", "Get more"},
        {"hlp.s4",
         "Import Trundle-ee .zip packs with “Import character” or by dragging them onto the "
         "panel."},
        {"hlp.keys", "Shortcuts and gestures"},
        {"hlp.faq", "Frequently asked questions"},
        {"hlp.folder", "The characters folder"},
        {"hlp.folderText",
         "Each character is a folder inside characters, next to the program, with its images and "
         "its "
         "character.json. If you copy or delete folders by hand, the panel notices when you come "
         "back to it."},

        {"sc.pause", "Pause or resume everyone"},
        {"sc.hide", "Hide or show everyone"},
        {"sc.rightChar", "Right-click a character"},
        {"sc.rightCharT", "Opens its menu: another one, remove it, its behaviors…"},
        {"sc.grab", "Drag and release"},
        {"sc.grabT", "Picks it up and throws it; then it falls."},
        {"sc.click", "Click a character"},
        {"sc.clickT", "Pats it, and it does a little hop."},
        {"sc.trayLeft", "Click the tray icon"},
        {"sc.trayLeftT", "Opens this panel."},
        {"sc.trayRight", "Right-click the tray icon"},
        {"sc.trayRightT", "Quick menu: add, remove, pause, quit."},
        {"sc.drag", "Drag files onto the panel"},
        {"sc.dragT", "Imports .zip packs or folders."},

        {"help.title", "Help"},
        {"help.openFolder", "Open characters folder"},
        {"help.welcomeAgain", "Show the welcome again"},

        {"tray.open", "Open {app}"},
        {"tray.add", "Add character"},
        {"tray.remove", "Remove character"},
        {"tray.removeN", "Remove character ({n})"},
        {"tray.quit", "Quit"},

        {"ctx.another", "Another one"},
        {"ctx.bye", "Remove this one"},
        {"ctx.onlyOne", "Keep only this one"},
        {"ctx.everyone", "Remove all"},
        {"ctx.behaviors", "Behaviors"},

        {"imp.pick", "Choose the character's .zip"},
        {"imp.filter", "{app} character (.zip)"},
        {"imp.title", "Import character"},
        {"imp.noActions",
         "\"{id}\": the images were copied, but the pack has no conf/actions.xml, so it's unknown "
         "what each image "
         "does. Its character.json has to be written by hand (folder characters\\{id})."},
        {"imp.ok", "\"{id}\": imported ({a} animations, {b} behaviors)."},
        {"imp.warnings", "Warnings: {list}"},
        {"imp.convertFail",
         "\"{id}\": the images were copied, but it couldn't be converted: {why}"},
        {"imp.fail", "Couldn't import \"{path}\": {why}"},
        {"imp.notSquare", "the images aren't square ({w}x{h}); it may look wrong"},
        {"imp.noStand", "the pack has no \"Stand\" action with an image that exists"},
        {"imp.noAction", "action {name} not found: the still image will be used"},

        {"upg.msg",
         "These were updated with more animations: {list}.\nA copy of each one's previous "
         "character.json was saved "
         "(character.backup.json)."},
    };
    // The span takes its length from the array type, so entries can be added or removed without a
    // count to update. Callers get a view of the shared constant data, not a copy, and may keep
    // it, and views of its texts, for the whole run.
    return TEXTS;
}

}  // namespace trundle
