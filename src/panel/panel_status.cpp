/*
 * Derives the whole status line afresh from the state; pausing outranks the count for dot and text
 * but not for remove-all, so 2 pets while paused give "status.paused" with remove-all visible.
 */
#include "panel/panel_status.h"

namespace trundle::panel {

StatusLine statusLine(const PanelState& state, bool paused) {
    StatusLine s;
    s.pets = petsOnScreen(state);
    s.paused = paused;
    s.dot = paused ? StatusDot::Paused : s.pets > 0 ? StatusDot::Active : StatusDot::Idle;
    s.textKey = paused         ? "status.paused"
                : s.pets == 0  ? "status.none"
                : s.pets == 1  ? "status.one"
                               : "status.many";
    s.removeAllVisible = s.pets > 0;
    if (!state.welcome) s.railCurrent = state.view;
    return s;
}

}  // namespace trundle::panel
