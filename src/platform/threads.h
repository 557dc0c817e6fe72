// Threads that only use time nobody else wants (the panel's picture decoders).
#pragma once

namespace trundle::platform {

// Lowers the calling thread's priority as far as it goes while still letting the thread end
// promptly: a process cannot finish exiting until each of its threads has run once more.
void lowerThisThreadsPriority();

}  // namespace trundle::platform
