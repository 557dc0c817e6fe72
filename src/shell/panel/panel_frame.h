// The panel window's widgets as the logic's PanelView: top bar, rail, content area (header,
// scrolling body, dock), the sky, the live region and the resize edges. View pages plug in
// through view_page.h.
#pragma once

#include "panel/panel_logic.h"
#include "panel/panel_view.h"
#include "shell/panel/backdrop.h"
#include "shell/panel/chrome.h"
#include "shell/panel/icons.h"
#include "shell/panel/view_page.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

namespace trundle {
class RoleWindow;
}

namespace trundle::panel {

class SkyLayer;
class CharactersWindow;
class EnterPresses;

class PanelFrame : public QObject, public PanelView {
  public:
    PanelFrame(RoleWindow& window, PanelLogic& logic);
    ~PanelFrame() override;

    void markWindow(const std::string& title) override;
    void buildFrame() override;
    void rebuildChrome() override;
    void render(bool moveFocus) override;
    void changed(PanelChange what) override;
    void showStatus(const StatusLine& status) override;
    void setLiveText(const std::string& text) override;
    void showTheme(const std::string& name, bool noBackdrop) override;
    bool prefersDark() const override;
    bool prefersReducedMotion() const override;
    bool canTakeEffects() const override;
    bool setAcrylic(const theme::Rgba& tint) override;
    bool setMica() override;
    void clearBackdrop() override;
    void showSky(const Sky& sky) override;
    void removeSky() override;
    void shootStar(const ShootingStar& star) override;
    SizeD windowSize() const override;
    Dialogs* dialogs() override;
    void openCharacterDialog(const std::string& id, const std::string& name) override;

    // For the frame's own tests and the pages.
    TopBar* topBar() const { return top_; }
    Rail* rail() const { return rail_; }
    Dock* dock() const { return dock_; }
    QLabel* title() const { return title_; }
    QLabel* liveRegion() const { return live_; }
    QWidget* body() const { return body_; }
    ViewPage* page() const { return page_.get(); }
    SkyLayer* sky() const { return sky_; }
    CharactersWindow* characters() const { return characters_.get(); }
    bool fading() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void restyle();
    void buildChrome();
    void placeGrips();
    void syncSkyRunning();
    void fadeIn(QWidget* w);
    void buildWaitingView();
    void fixTabOrder();

    RoleWindow& window_;
    PanelLogic& logic_;
    std::unique_ptr<Dialogs> dialogs_;
    Icons icons_;
    std::string theme_ = theme::DEFAULT_THEME;
    bool noBackdrop_ = false;
    const theme::Tokens* tokens_ = nullptr;
    QVBoxLayout* rootLayout_ = nullptr;
    QHBoxLayout* mainRow_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QWidget* content_ = nullptr;
    TopBar* top_ = nullptr;
    Rail* rail_ = nullptr;
    Dock* dock_ = nullptr;
    QWidget* header_ = nullptr;
    QLabel* title_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QLabel* live_ = nullptr;
    SkyLayer* sky_ = nullptr;
    GalaxyLayer galaxies_;
    BackdropCache ground_;
    std::vector<QWidget*> grips_;
    std::unique_ptr<EnterPresses> enterPresses_;
    std::unique_ptr<PageContext> context_;
    std::unique_ptr<ViewPage> page_;
    // Replaced pages and their contexts, deleted from the loop: the page may be running one
    // of its own handlers when it is replaced.
    std::vector<std::unique_ptr<ViewPage>> retired_;
    std::vector<std::unique_ptr<PageContext>> retiredContexts_;
    std::string pageId_;
    StatusLine status_;
    QPointer<QObject> fade_;
    bool painted_ = false;
    bool viewWaits_ = false;  // the first view is built once the frame has painted
    bool viewFocus_ = false;
    std::unique_ptr<CharactersWindow> characters_;  // drops, focus gains, pictures, dialogs
};

}  // namespace trundle::panel
