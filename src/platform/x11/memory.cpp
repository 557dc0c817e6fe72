/*
 * Asks the C library to return free heap memory to the system.
 */
#include "platform/memory.h"

#include <malloc.h>

namespace trundle::platform {

void releaseFreedMemory() {
    malloc_trim(0);
}

}  // namespace trundle::platform
