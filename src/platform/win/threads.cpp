#include "platform/threads.h"

#include <windows.h>

namespace trundle::platform {

void lowerThisThreadsPriority() {
    // Ending a process stops its threads without giving each a turn first.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
}

}  // namespace trundle::platform
