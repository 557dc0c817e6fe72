// Windows has no session service to ask: the screen saver and the lock screen run on their own
// desktop, above every topmost window, so the pets never need hiding for them.
#include "shell/screen_saver_qt.h"

namespace trundle {

void QtScreenSaver::refresh() {}

}  // namespace trundle
