#include "platform/memory.h"

#include <malloc.h>

namespace trundle::platform {

void releaseFreedMemory() {
    _heapmin();  // the C runtime's heap gives its free blocks back
}

}  // namespace trundle::platform
