// Giving freed memory back to the system. The allocator keeps what a closed window freed
// for later use; after a large, rare release (the panel closing) we ask it to return it.
#pragma once

namespace trundle::platform {

void releaseFreedMemory();

}  // namespace trundle::platform
