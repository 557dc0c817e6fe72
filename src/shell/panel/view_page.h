// How a view plugs into the panel's frame.
//
// A view is a page: a class deriving from ViewPage, made by a factory listed in the page
// table (view_pages.cpp, one line per view id of panel::VIEWS, plus "welcome"). Every render
// builds a fresh page and deletes the one before (entering the view, a language change, a
// redraw the logic asks for), so a page holds no state between renders: what must last lives
// in the logic's PanelState or in a part of the logic (PanelLogic::part<T>(), made once per
// panel). A page's timers and connections end with it.
//
// The frame gives the page a PageContext: the logic (state, settings, t(), goTo, render,
// announce, setPaused, applyTheme...), the theme tokens of the moment and the icons. In
// build() the page names its title and fills `body`, a widget inside the scrolling area;
// the frame draws the header (the title, which takes the focus when the view is entered by
// navigation), the fade and the dock. changed() lets the page on show follow a change the
// logic reports (counts, favourites, reminders, settings) without a full render.
#pragma once

#include "panel/panel_logic.h"
#include "panel/panel_view.h"
#include "shell/panel/icons.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace trundle::panel {

struct PageContext {
    PanelLogic& logic;
    const theme::Tokens& tokens;
    const Icons& icons;
    // The catalogue's text as a QString.
    QString t(const char* key, const Json& vars = Json::object()) const {
        return QString::fromStdString(logic.t(key, vars));
    }
};

class ViewPage {
  public:
    virtual ~ViewPage() = default;
    // Builds the page into `body` (an empty widget with no layout yet); returns the title.
    virtual QString build(QWidget& body) = 0;
    // The accessible name of the title when it differs from its text.
    virtual QString titleName() const { return {}; }
    // Whether the dock (status, pause, remove all) shows under this page.
    virtual bool showsDock() const { return false; }
    // Whether the frame draws the header; the welcome pages draw their own title.
    virtual bool hasHeader() const { return true; }
    // The widget that takes the focus in place of a header's title.
    virtual QWidget* focusTarget() { return nullptr; }
    virtual void changed(PanelChange) {}
};

using PageFactory = std::function<std::unique_ptr<ViewPage>(PageContext&)>;

// The page for a view id ("characters", "settings", "help", or "welcome"); unknown ids get
// the characters view.
PageFactory pageFor(const std::string& id);

// One function per view, each in its own file.
std::unique_ptr<ViewPage> makeCharactersPage(PageContext& ctx);
std::unique_ptr<ViewPage> makeSettingsPage(PageContext& ctx);
std::unique_ptr<ViewPage> makeHelpPage(PageContext& ctx);
std::unique_ptr<ViewPage> makeWelcomePage(PageContext& ctx);

}  // namespace trundle::panel
