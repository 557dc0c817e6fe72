/*
 * Reads and decodes a character's pictures inside the worker, then posts the whole batch to the
 * dispatcher, where the callback runs. A picture that fails stays in the batch as null, so
 * positions still match the files asked for.
 */
#include "panel/picture_loader.h"

#include "character/frames.h"

namespace trundle::panel {

FramePtr CommandPictureLoader::readPicture(const CommandTable& commands, const std::string& id,
                                           const std::string& file) {
    if (file.empty()) return nullptr;
    std::string error;
    return loadFrame(commands, id, file, error);
}

void CommandPictureLoader::load(const std::string& id, std::vector<std::string> files,
                                Done done) {
    // The command table and the dispatcher outlive every panel; the answer is posted back.
    const CommandTable* commands = &commands_;
    // Local pointers keep this out of the closure, so the loader may be destroyed while work is
    // under way.
    Dispatcher* dispatcher = &dispatcher_;
    worker_([commands, dispatcher, id, files = std::move(files), done = std::move(done)] {
        std::vector<FramePtr> pictures;
        pictures.reserve(files.size());
        for (const auto& f : files) pictures.push_back(readPicture(*commands, id, f));
        dispatcher->post([done, pictures = std::move(pictures)]() mutable {
            done(std::move(pictures));
        });
    });
}

}  // namespace trundle::panel
