// How screen readers act on the settings view's switches and theme swatches. Qt's own
// interface toggles a check box or radio button without a click, and the rows act on
// clicks; here the toggle is a click, as a pointer or the space bar makes it.
#pragma once

namespace trundle::panel {

// Installs the accessibility factory for the switches and swatches (once per process).
void installAccessibleToggles();

}  // namespace trundle::panel
