/*
 * Shows one bubble at a time, on the floor only, and chooses phrases and sounds. An unforced
 * bubble is dropped, not queued, while bubbleUntil lies ahead; hideBubble resets that deadline, so
 * the next one may show at once. pickPhrase prefers the character's own list and turns to the
 * catalogue when that is missing or empty.
 */
#include "pet/speech.h"

#include "core/text.h"
#include "i18n/catalogue.h"
#include "pet/rules.h"

#include <algorithm>

namespace trundle {

void showBubble(Pet& p, const std::string& text, double ms, bool force, bool essential) {
    if (!p.character || text.empty() || p.surface != "floor") return;
    if (p.settings.chatter == "off" && !essential) return;
    double t = now(p);
    if (!force && t < p.bubbleUntil) return;
    p.bubble.text = text;
    p.bubble.visible = true;
    p.bubble.shownAt = t;
    // A forced bubble can replace one that is still showing, whose old timer would otherwise hide
    // the new text too early.
    if (p.bubbleHideTimer) p.io.timers->cancel(*p.bubbleHideTimer);
    p.bubbleUntil = t + ms;
    Pet* pet = &p;
    p.bubbleHideTimer = p.io.timers->after(ms, [pet] {
        pet->bubbleHideTimer.reset();
        pet->bubble.visible = false;
    });
}

void hideBubble(Pet& p) {
    if (p.bubbleHideTimer) p.io.timers->cancel(*p.bubbleHideTimer);
    p.bubbleHideTimer.reset();
    p.bubble.visible = false;
    p.bubbleUntil = 0;
}

std::string pickPhrase(Pet& p, const std::string& kind) {
    const Json* list = nullptr;
    if (p.character && isRecord(p.character->phrases)) {
        if (const Json* entry = member(p.character->phrases, kind)) {
            if (entry->is_array()) {
                list = entry;
            } else if (isRecord(*entry) && p.io.catalogue) {
                list = member(*entry, p.io.catalogue->getLang());
                if (list && !list->is_array()) list = nullptr;
            }
        }
    }
    if (list && !list->empty()) {
        auto n = list->size();
        // A draw of 0.7 over 4 phrases gives index 2; the min keeps a draw that rounds up to n
        // inside the list.
        auto i =
            std::min(n - 1, static_cast<std::size_t>(p.io.random->next() * static_cast<double>(n)));
        const Json& v = (*list)[i];
        std::string text = v.is_string() ? v.get<std::string>() : dumpJson(v);
        return utf16Prefix(text, 80);
    }
    if (!p.io.catalogue) return {};
    return p.io.catalogue->phrase(kind, *p.io.random).value_or("");
}

void sound(Pet& p, const std::string& kind) {
    if (p.settings.sounds && p.io.playSound) p.io.playSound(kind, p.settings.soundVolume);
}

}  // namespace trundle
