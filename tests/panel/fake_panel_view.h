// A recording PanelView: what the logic asked of its widgets, in order.
#pragma once

#include "panel/panel_view.h"

#include <string>
#include <vector>

namespace trundle::panel {

// Stands in for the real widgets in the logic tests: nothing is drawn, and an override either
// appends to a log, bumps a counter or keeps the latest value. The mark, frame, chrome, render and
// theme calls share one list, so a test can compare their order; statuses, skies, tints and live
// texts are kept apart and have no order against that list. The answers about the system, such as
// dark mode or whether acrylic works, are plain fields, to be set before the logic asks for them.
class FakePanelView : public PanelView {
  public:
    void markWindow(const std::string& title) override { calls.push_back("mark " + title); }
    void buildFrame() override { calls.push_back("frame"); }
    void rebuildChrome() override { calls.push_back("chrome"); }
    void render(bool moveFocus) override {
        calls.push_back(moveFocus ? "render focus" : "render");
        ++renders;
        // The bool adds 1 or 0, so renders counts both kinds of render and focusMoves the ones
        // that moved the focus.
        focusMoves += moveFocus;
    }
    void changed(PanelChange) override { ++changes; }
    void showStatus(const StatusLine& s) override { status = s; }
    void setLiveText(const std::string& text) override { live.push_back(text); }
    void showTheme(const std::string& name, bool noBackdrop) override {
        calls.push_back("theme " + name + (noBackdrop ? " solid" : ""));
    }
    bool prefersDark() const override { return dark; }
    bool prefersReducedMotion() const override { return reducedMotion; }
    bool canTakeEffects() const override { return effects; }
    bool setAcrylic(const theme::Rgba& tint) override {
        // Noted before the answer is given, so a refused attempt counts too.
        tints.push_back(tint);
        return acrylicWorks;
    }
    bool setMica() override {
        ++micas;
        return micaWorks;
    }
    void clearBackdrop() override { ++clears; }
    void showSky(const Sky& s) override {
        sky = s;
        skyShown = true;
        ++skies;
    }
    void removeSky() override { skyShown = false; }
    void shootStar(const ShootingStar& s) override { shots.push_back(s); }
    SizeD windowSize() const override { return size; }

    std::vector<std::string> calls;
    std::vector<std::string> live;
    StatusLine status;
    int renders = 0;
    int focusMoves = 0;
    int changes = 0;
    bool dark = false;
    bool reducedMotion = false;
    bool effects = true;
    bool acrylicWorks = true;
    bool micaWorks = true;
    std::vector<theme::Rgba> tints;
    int micas = 0;
    int clears = 0;
    Sky sky;
    bool skyShown = false;
    int skies = 0;
    std::vector<ShootingStar> shots;
    SizeD size{980, 680};
};

}  // namespace trundle::panel
