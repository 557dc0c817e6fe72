/*
 * Lets the core language lookup read the process environment, one variable at a time.
 */
#include "core/locale_env.h"
#include "platform/platform.h"

#include <cstdlib>

namespace trundle::platform {

std::vector<std::string> userLanguages() {
    return languagesFromEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace trundle::platform
