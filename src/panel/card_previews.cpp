/*
 * Animates the pictures on the panel's cards. Drawing a card creates a record and requests its
 * idle picture; the walk pictures are loaded once the character has pets or the card is hovered. A
 * single timer then steps through the records and shows frames through the hooks. Loads finish
 * later, so their callbacks check a token for the panel's life, and a generation number keeps
 * records from before a redraw off the screen.
 */
#include "panel/card_previews.h"

namespace trundle::panel {

CardPreviews::CardPreviews(PictureLoader& loader, Timers& timers, Hooks hooks)
    : loader_(loader), timers_(timers), hooks_(std::move(hooks)) {}

CardPreviews::~CardPreviews() {
    // The timer callback holds a bare this, so it has to be cancelled here. Pending loads are
    // covered by alive_ instead.
    if (timer_) timers_.cancel(*timer_);
}

// The thumbnails and the timer survive, so a redraw neither reads idle pictures again nor needs
// another start.
void CardPreviews::clear() {
    records_.clear();
    walkFiles_.clear();
    ++generation_;
}

std::shared_ptr<PreviewRecord> CardPreviews::find(int card) const {
    auto it = records_.find(card);
    return it == records_.end() ? nullptr : it->second;
}

const PreviewRecord* CardPreviews::record(int card) const {
    return find(card).get();
}

void CardPreviews::addCard(int card, const CharacterEntry& entry) {
    auto r = std::make_shared<PreviewRecord>();
    r->id = entry.id;
    r->card = card;
    r->generation = generation_;
    records_[card] = r;
    walkFiles_[card] = entry.walkFiles;
    std::weak_ptr<bool> alive = alive_;
    thumbnail(entry, [this, alive, r](const FramePtr& picture) {
        if (alive.expired()) return;
        r->idle = picture;
        // The walk may have failed before the idle picture arrived; the idle picture then becomes
        // the only walk frame.
        if (r->walkFailed && picture) r->walk = {picture};
        // A late idle picture never replaces a walk picture that is playing.
        if (picture && !r->playing && current(*r)) hooks_.show(r->card, picture);
    });
    if (hooks_.count(entry.id) > 0) ensureWalk(card);
}

void CardPreviews::ensureWalk(int card) {
    auto r = find(card);
    if (!r || r->walkLoaded || r->loading) return;
    r->loading = true;
    std::weak_ptr<bool> alive = alive_;
    loader_.load(r->id, walkFiles_[card], [r, alive](std::vector<FramePtr> pictures) {
        if (alive.expired()) return;
        r->loading = false;
        // Set on failure too, so a broken walk is not requested again for this record. One missing
        // picture fails the whole set.
        r->walkLoaded = true;
        bool failed = pictures.empty();
        for (const auto& p : pictures) failed = failed || !p;
        if (failed) {
            r->walkFailed = true;
            r->walk.clear();
            if (r->idle) r->walk.push_back(r->idle);
        } else {
            r->walk = std::move(pictures);
        }
    });
}

void CardPreviews::setHover(int card, bool hover) {
    auto r = find(card);
    if (!r) return;
    r->hover = hover;
    if (hover) ensureWalk(card);
}

void CardPreviews::start(bool reducedMotion) {
    if (timer_ || reducedMotion) return;
    timer_ = timers_.every(PREVIEW_STEP_MS, [this] { step(); });
}

void CardPreviews::step() {
    for (auto& [card, r] : records_) {
        bool wanted = hooks_.count(r->id) > 0 || r->hover;
        if (wanted && r->walkLoaded && !r->walk.empty()) {
            r->playing = true;
            // Advances before showing, so four pictures starting from index 0 play as 1, 2, 3, 0.
            r->i = (r->i + 1) % r->walk.size();
            hooks_.show(card, r->walk[r->i]);
        } else if (r->playing) {
            r->playing = false;
            r->i = 0;
            hooks_.show(card, r->idle);
        }
    }
}

void CardPreviews::thumbnail(const CharacterEntry& entry,
                             std::function<void(const FramePtr&)> done) {
    auto& slot = thumbs_[entry.id];
    // The same definition text reuses the slot, whether finished or still loading. A changed text
    // gets a new Thumb, while the old load still answers its own waiters.
    if (slot && slot->raw == entry.raw) {
        if (slot->done)
            done(slot->picture);
        else
            slot->waiters.push_back(std::move(done));
        return;
    }
    auto thumb = std::make_shared<Thumb>();
    thumb->raw = entry.raw;
    thumb->waiters.push_back(std::move(done));
    slot = thumb;
    ++idleReads_;
    std::weak_ptr<bool> alive = alive_;
    loader_.load(entry.id, {entry.idleFile}, [this, alive, thumb](std::vector<FramePtr> p) {
        if (alive.expired()) return;
        // Set before the waiters run, so a waiter that asks again is answered at once. A failed
        // read also counts as done and is cached as null.
        thumb->done = true;
        thumb->picture = p.empty() ? nullptr : p.front();
        auto waiters = std::move(thumb->waiters);
        thumb->waiters.clear();
        for (auto& w : waiters) w(thumb->picture);
        if (!thumb->picture && hooks_.idleFailed) hooks_.idleFailed();
    });
}

FramePtr CardPreviews::cachedThumbnail(const std::string& id) const {
    auto it = thumbs_.find(id);
    return it != thumbs_.end() && it->second->done ? it->second->picture : nullptr;
}

}  // namespace trundle::panel
