// Monitors and the global cursor, in physical pixels.
#pragma once

#include "core/window.h"

namespace trundle {

class QtDesktop : public Desktop {
public:
    std::vector<MonitorInfo> monitors() const override;
    PointI cursorPosition() const override;
};

}  // namespace trundle
