// Owning xcb replies: freed with free(), and errors taken at once so they never pile up in the
// event queue.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace trundle::platform::x11 {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

template <class T>
Reply<T> take(T* reply, xcb_generic_error_t* error) {
    std::free(error);
    return Reply<T>(reply);
}

}  // namespace trundle::platform::x11
