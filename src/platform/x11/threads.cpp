#include "platform/threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace trundle::platform {

void lowerThisThreadsPriority() {
    // The weakest nice value, not the idle policy: an idle-policy thread on a machine kept busy
    // waits seconds for a turn, and the program's exit waits with it. On Linux a nice value
    // belongs to the thread named.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
}

}  // namespace trundle::platform
