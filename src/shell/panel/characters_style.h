// The characters view's own styles (search box, card buttons, check boxes, favourite rows),
// from the theme's tokens; they go on the page body and the rail's favourites box.
#pragma once

#include "theme/theme.h"

#include <QString>

namespace trundle::panel {

QString charactersStyleSheet(const theme::Tokens& t);

}  // namespace trundle::panel
