// A sample mascot pack in the numbered-frame layout, drawn from Bramble's frames.
#pragma once

#include <string>

namespace artgen {

enum class PackLanguage { English, Japanese };

// Writes <dir>/img/Sprig/wimble1.png … and <dir>/conf/actions.xml.
void writePack(const std::string& dir, PackLanguage language);

}  // namespace artgen
