// What the characters view needs from the panel window for the panel's whole life: the
// dialogs of the import, frames read and decoded off the GUI thread, file drops with their
// overlay, and the window's focus gains. The frame owns one.
#pragma once

#include "panel/panel_logic.h"
#include "panel/picture_loader.h"
#include "shell/qt_dialogs.h"
#include "theme/theme.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>

class QWidget;

namespace trundle::panel {

class DropOverlay;
class DropTarget;

class CharactersWindow : public QObject {
  public:
    CharactersWindow(QWidget& window, PanelLogic& logic,
                     std::function<const theme::Tokens&()> tokens, bool reducedMotion);
    ~CharactersWindow() override;
    DropOverlay* overlay() const { return overlay_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& window_;
    PanelLogic& logic_;
    QtDialogs dialogs_;
    std::unique_ptr<PictureLoader> pictures_;
    // Decoding has its own threads: the global pool is the raster engine's, and a paint
    // waiting there behind a decode would stall the pets. Declared after the loader, so it
    // finishes the decodes under way before the loader goes.
    QThreadPool decoders_;
    DropOverlay* overlay_ = nullptr;
    DropTarget* drop_ = nullptr;
};

}  // namespace trundle::panel
