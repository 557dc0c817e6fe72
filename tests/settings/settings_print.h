// Readable failure output: a Settings record prints as its JSON.
#pragma once

#include "model/settings.h"

#include <ostream>

namespace trundle {

inline void PrintTo(const Settings& s, std::ostream* os) {
    *os << dumpJson(settingsToJson(s));
}
inline void PrintTo(const Reminder& r, std::ostream* os) {
    *os << r.id << "|" << r.text << "|" << r.every << "|" << r.on;
}

}  // namespace trundle
