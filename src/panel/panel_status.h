// The status line at the foot of the panel: dot colour, text, pause button, remove-all.
#pragma once

#include "panel/panel_state.h"

#include <string>

namespace trundle::panel {

enum class StatusDot { Idle, Active, Paused };  // grey, success, warning

struct StatusLine {
    StatusDot dot = StatusDot::Idle;
    std::string textKey;  // status.paused / none / one / many
    int pets = 0;         // {n} of status.many
    bool paused = false;  // the pause button offers "resume" (primary, play symbol)
    bool removeAllVisible = false;
    std::string railCurrent;  // the highlighted rail view; empty on the welcome pages
    bool operator==(const StatusLine&) const = default;
};

StatusLine statusLine(const PanelState& state, bool paused);

}  // namespace trundle::panel
