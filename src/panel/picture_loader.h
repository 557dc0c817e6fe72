// Loading a character's frame pictures for the panel without blocking its thread: files are
// read with read_character_file and decoded on a worker, and the answer comes back on the
// GUI thread.
#pragma once

#include "character/definition.h"
#include "core/commands.h"
#include "core/loop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trundle::panel {

class PictureLoader {
  public:
    // One picture per file, in order; null where a file cannot be read or decoded.
    using Done = std::function<void(std::vector<FramePtr> pictures)>;
    virtual ~PictureLoader() = default;
    // `done` runs later, on the GUI thread, never inside load().
    virtual void load(const std::string& id, std::vector<std::string> files, Done done) = 0;
};

// Runs `work` on some other thread (or inline, in tests).
using Worker = std::function<void(std::function<void()> work)>;

class CommandPictureLoader : public PictureLoader {
  public:
    CommandPictureLoader(const CommandTable& commands, Dispatcher& dispatcher, Worker worker)
        : commands_(commands), dispatcher_(dispatcher), worker_(std::move(worker)) {}
    void load(const std::string& id, std::vector<std::string> files, Done done) override;

    // Read and decode one picture on the calling thread.
    static FramePtr readPicture(const CommandTable& commands, const std::string& id,
                                const std::string& file);

  private:
    const CommandTable& commands_;
    Dispatcher& dispatcher_;
    Worker worker_;
};

}  // namespace trundle::panel
