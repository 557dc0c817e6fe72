// The panel's style sheet, made from the theme's tokens: one template for every theme.
#pragma once

#include "theme/theme.h"

#include <QString>

namespace trundle::panel {

// `noBackdrop`: the glass theme drawn on its solid colour.
QString panelStyleSheet(const theme::Tokens& t, bool noBackdrop);

}  // namespace trundle::panel
