// Tick expressions: any text gives a positive finite number or none.
#include "importer/ticks.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto v = trundle::evalTicksText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (v && !(std::isfinite(*v) && *v > 0)) std::abort();
    return 0;
}
