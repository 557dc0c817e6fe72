// Monitors and the global cursor, in physical pixels.
#pragma once

#include "core/window.h"

#include <QtGlobal>

namespace trundle {

// Every pet asks for the cursor in its frame; one answer per display frame serves all, read
// from the window system without waiting where it can.
class QtDesktop : public Desktop {
  public:
    std::vector<MonitorInfo> monitors() const override;
    PointI cursorPosition() const override;

  private:
    mutable PointI cursor_;
    mutable qint64 cursorAt_ = -1000;
};

}  // namespace trundle
