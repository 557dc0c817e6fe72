/*
 * Picks a page factory by exact, case-sensitive id; no page is built until the caller invokes it.
 */
#include "shell/panel/view_page.h"

namespace trundle::panel {

PageFactory pageFor(const std::string& id) {
    if (id == "welcome") return makeWelcomePage;
    if (id == "settings") return makeSettingsPage;
    if (id == "help") return makeHelpPage;
    return makeCharactersPage;
}

}  // namespace trundle::panel
