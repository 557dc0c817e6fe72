// What the system asks of the program's look: a dark colour scheme and reduced motion.
// Linux reads the desktop portal and the desktops' own settings; Windows reads its
// personalisation settings. TRUNDLE_DARK and TRUNDLE_REDUCED_MOTION ("1" or "0") override
// both, so tests and screenshots can choose.
#pragma once

namespace trundle::platform {

bool prefersDarkMode();
bool prefersReducedMotion();

}  // namespace trundle::platform
