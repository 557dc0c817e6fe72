#include "shell/panel/characters_window.h"

#include "panel/characters_logic.h"
#include "platform/threads.h"
#include "shell/panel/drop_overlay.h"
#include "shell/qt_loop.h"

#include <QEvent>
#include <QThreadPool>
#include <QWidget>

namespace trundle::panel {

namespace {

// Outlives every panel: a worker may still post a decoded picture after the panel closed
// (the answer then finds its records gone).
Dispatcher& dispatcher() {
    static QtDispatcher d;
    return d;
}

}  // namespace

CharactersWindow::CharactersWindow(QWidget& window, PanelLogic& logic,
                                   std::function<const theme::Tokens&()> tokens,
                                   bool reducedMotion)
    : window_(window), logic_(logic), dialogs_(&window) {
    // Frames are read and decoded off the GUI thread so the pets never wait for a grid.
    decoders_.setMaxThreadCount(2);
    pictures_ = std::make_unique<CommandPictureLoader>(
        *logic.env().commands, dispatcher(), [this](std::function<void()> work) {
            decoders_.start([work = std::move(work)] {
                // Only on time nobody else wants: a grid of pictures decoding must not take the
                // cores from the pets' frames or the window system.
                thread_local const bool lowered = (platform::lowerThisThreadsPriority(), true);
                (void)lowered;
                work();
            });
        });
    logic_.part<CharactersLogic>().useServices(&dialogs_, pictures_.get());
    PanelLogic* l = &logic;
    overlay_ = new DropOverlay(&window, std::move(tokens), [l] {
        return std::pair{QString::fromStdString(l->t("drop.title")),
                         QString::fromStdString(l->t("drop.text"))};
    });
    overlay_->setReducedMotion(reducedMotion);
    drop_ = new DropTarget(&window, overlay_, [l](std::vector<std::string> paths) {
        l->part<CharactersLogic>().importPaths(std::move(paths));
    });
    window_.installEventFilter(this);
}

CharactersWindow::~CharactersWindow() {
    window_.removeEventFilter(this);
    logic_.part<CharactersLogic>().useServices(nullptr, nullptr);
    delete drop_;
    delete overlay_;
}

bool CharactersWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::WindowActivate) logic_.focusGained();
    return QObject::eventFilter(watched, event);
}

}  // namespace trundle::panel
