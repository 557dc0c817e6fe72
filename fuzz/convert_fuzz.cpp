// Action files of any shape: the scanner, the action reader and the converter never crash.
#include "importer/convert.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> files;
    for (int i = 1; i <= 12; ++i) files.push_back("wimble" + std::to_string(i) + ".png");
    std::string error;
    auto result = trundle::convertPack({"fuzz", text, files}, error);
    if (result) (void)trundle::dumpJson(result->character, 2);
    return 0;
}
