// The cards' live previews: the idle picture on draw, the walk pictures loaded lazily, one
// shared 150 ms step for every playing card, and each character's first idle frame read at
// most once per panel life (it is also the favourites' thumbnail).
#pragma once

#include "core/loop.h"
#include "panel/character_entries.h"
#include "panel/picture_loader.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trundle::panel {

inline constexpr double PREVIEW_STEP_MS = 150;

struct PreviewRecord {
    std::string id;
    int card = 0;
    FramePtr idle;
    std::vector<FramePtr> walk;
    bool walkLoaded = false;
    bool walkFailed = false;  // animate the idle picture alone
    bool loading = false;
    std::size_t i = 0;
    bool hover = false;
    bool playing = false;
    std::uint64_t generation = 0;
};

class CardPreviews {
  public:
    struct Hooks {
        std::function<void(int card, const FramePtr& picture)> show;
        std::function<void()> idleFailed;  // a fresh read of an idle picture failed
        std::function<int(const std::string& id)> count;
    };

    CardPreviews(PictureLoader& loader, Timers& timers, Hooks hooks);
    ~CardPreviews();

    // A redraw forgets every record; loads still in flight fill records no longer shown.
    void clear();
    // A usable card was drawn: show its idle picture once there, and start its walk when it
    // has pets.
    void addCard(int card, const CharacterEntry& entry);
    void ensureWalk(int card);
    void setHover(int card, bool hover);
    // Starts the one shared step timer; none under reduced motion.
    void start(bool reducedMotion);
    bool running() const { return timer_.has_value(); }
    void step();

    // The first idle frame of `entry`, read once per panel life (again only when its
    // definition text changed); `done` may run at once.
    void thumbnail(const CharacterEntry& entry, std::function<void(const FramePtr&)> done);
    // The cached thumbnail, without loading.
    FramePtr cachedThumbnail(const std::string& id) const;

    const PreviewRecord* record(int card) const;
    int idleReads() const { return idleReads_; }

  private:
    struct Thumb {
        std::string raw;
        bool done = false;
        FramePtr picture;
        std::vector<std::function<void(const FramePtr&)>> waiters;
    };
    std::shared_ptr<PreviewRecord> find(int card) const;
    bool current(const PreviewRecord& r) const { return r.generation == generation_; }

    PictureLoader& loader_;
    Timers& timers_;
    Hooks hooks_;
    std::map<int, std::shared_ptr<PreviewRecord>> records_;
    std::map<int, std::vector<std::string>> walkFiles_;
    std::map<std::string, std::shared_ptr<Thumb>> thumbs_;
    std::uint64_t generation_ = 1;
    std::optional<Timers::Id> timer_;
    int idleReads_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace trundle::panel
