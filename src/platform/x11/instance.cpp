#include "platform/platform.h"

#include <unistd.h>
#include <cstdlib>
#include <system_error>

namespace trundle::platform {

namespace fs = std::filesystem;

std::string instanceServerName() {
    std::string name = std::string(APP_ID) + "-" + std::to_string(::getuid());
    // The runtime folder is private to the user; /tmp (Qt's default) is shared by everyone.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (runtime && *runtime && fs::path(runtime).is_absolute() && fs::is_directory(runtime, ec)) {
        return (fs::path(runtime) / name).string();
    }
    return name;
}

}  // namespace trundle::platform
