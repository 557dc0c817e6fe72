// The characters view's own styles (search box, card buttons, check boxes, favourite rows),
// from the theme's tokens; part of the panel window's style sheet.
#pragma once

#include "theme/theme.h"

#include <QString>

namespace trundle::panel {

QString charactersStyleSheet(const theme::Tokens& t);

}  // namespace trundle::panel
