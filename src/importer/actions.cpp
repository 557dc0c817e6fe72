/*
 * Turns the text of an actions XML document into a map from action name to record, keeping the
 * order in which names first appear. The text is translated and parsed into a tree, a recursive
 * walk finds the named Action elements, and each one is reduced to its type, border, poses and
 * references to other actions. Numbers inside attributes go through one strict reader that reports
 * bad input as an empty optional, and the pose code then falls back to zero or leaves the field as
 * it was. Apart from the map being filled, no state is shared between the steps.
 */
#include "importer/actions.h"

#include "importer/ticks.h"
#include "importer/xml_tree.h"

#include <cmath>
#include <cstdlib>

namespace trundle {

// Names are unique: index_ maps a name to its slot in entries_, and entries_ holds the records in
// order of first insertion. Putting A, B and then A again leaves A in slot 0 with the newer record
// and B in slot 1. Both containers have to change together, or find would return the wrong record.
void ActionMap::put(const std::string& name, ActionRecord record) {
    auto it = index_.find(name);
    if (it != index_.end()) {
        entries_[it->second].second = std::move(record);  // keeps the first position
        return;
    }
    // The size is read before the append, so it is exactly the slot the new entry is about to
    // take. Swapping these two lines would make each index one too high.
    index_.emplace(name, entries_.size());
    entries_.emplace_back(name, std::move(record));
}

// Returns a pointer to the stored record, or null for an unknown name. The map keeps ownership,
// and a later put with the same name overwrites what the pointer refers to.
const ActionRecord* ActionMap::find(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

// Checks the whole text by hand before converting it, because strtod alone would also accept forms
// such as hex, "inf" or a number followed by junk. " 1.5e2 " gives 150, ".5" and "5." are
// accepted, and "0x10" is refused because the scan stops at the x. Blank text counts as 0 and not
// as an error, so callers can't tell an empty value from a written zero.
std::optional<double> readNumber(std::string_view text) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // Besides giving blank text its value, this return guarantees at least one character, which
    // the unguarded text[i] in the sign check relies on.
    if (text.empty()) return 0.0;
    // Only plain decimal notation: sign, digits, fraction, exponent.
    std::size_t i = 0;
    // Moves the shared position i past a run of digits and returns how many there were, so the
    // caller can tell a missing part from a present one.
    auto digits = [&] {
        std::size_t n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++n;
        return n;
    };
    if (text[i] == '+' || text[i] == '-') ++i;
    // Digits on both sides of the point are added up, so either side may be empty but not both:
    // "5." counts 1, while "." or a lone "-" counts 0 and is refused.
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused instead of being
        // read as 1.
        if (digits() == 0) return std::nullopt;
    }
    // Anything left after the number makes the whole text invalid: "12px" stops at position 2 of
    // 4.
    if (i != text.size()) return std::nullopt;
    // The view need not end in a null character, which strtod requires, so the text is copied into
    // a string first.
    double v = std::strtod(std::string(text).c_str(), nullptr);
    // Well-formed text can still be too large for a double: "1e999" becomes infinity and is
    // refused here.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

namespace {

// Keeps empty parts, so the result has at least one element: "" gives one empty part and "1,,2"
// gives "1", "" and "2". The parts are views into the caller's text and are valid only as long as
// that text is.
std::vector<std::string_view> splitCommas(std::string_view s) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t comma = s.find(',', start);
        parts.push_back(s.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        // The last part has been pushed by now. After a trailing comma, start equals the length,
        // which substr allows, so "1," ends with an empty part.
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

// Builds a pose from one element, and no malformed attribute makes it fail: a bad velocity part
// becomes 0, while a bad duration or anchor leaves that field as Pose initialises it.
Pose readPose(const TagNode& node, const std::string& image) {
    Pose pose;
    // Drops a single leading slash, so "/a.png" becomes "a.png"; a name without one is kept
    // unchanged.
    pose.image = !image.empty() && image[0] == '/' ? image.substr(1) : image;
    const std::string* velocity = node.attr("Velocity");
    // A view of the attribute itself: a conditional with a literal would copy it into a
    // temporary that dies before the parts are read.
    auto parts = splitCommas(velocity ? std::string_view(*velocity) : std::string_view("0,0"));
    if (parts.size() > 0) pose.vx = readNumber(parts[0]).value_or(0);
    // With a single number, as in "-2", vx becomes -2 and vy keeps its initial value. Parts after
    // the second are ignored.
    if (parts.size() > 1) pose.vy = readNumber(parts[1]).value_or(0);
    if (const std::string* d = node.attr("Duration")) {
        auto v = readNumber(*d);
        // Zero is treated like a missing duration, and that includes blank text, since readNumber
        // turns it into 0.
        if (v && *v != 0) pose.duration = *v;
    }
    if (const std::string* a = node.attr("ImageAnchor")) {
        auto ap = splitCommas(*a);
        // An anchor needs exactly two parts and both must be readable, so it is set whole or not
        // at all. "64,128" gives (64, 128), while "64" or "64,128,0" sets nothing.
        if (ap.size() == 2) {
            auto x = readNumber(ap[0]), y = readNumber(ap[1]);
            if (x && y) pose.anchor = std::make_pair(*x, *y);
        }
    }
    return pose;
}

// Gathers what one Action element holds directly: its attributes, the poses of a single chosen
// animation and its references, both lists in document order. Missing attributes leave the
// record's fields untouched, and an action without animations ends up with no poses.
ActionRecord readAction(const TagNode& node) {
    ActionRecord record;
    if (const std::string* t = node.attr("Type")) record.type = *t;
    if (const std::string* b = node.attr("BorderType")) record.border = *b;
    // Only one animation is used, and conditions are not evaluated. The first one without a
    // Condition wins, wherever it stands; if all have one, the first is taken. For the order
    // conditional A, conditional B, plain C, the choice is C; without C it would be A.
    const TagNode* chosen = nullptr;
    for (const TagNode& child : node.children) {
        if (child.tag != "Animation") continue;
        if (!child.attr("Condition")) {
            chosen = &child;
            break;
        }
        // Remembers only the first conditional animation as a fallback. The loop goes on, since a
        // later unconditional one still replaces it.
        if (!chosen) chosen = &child;
    }
    if (chosen) {
        for (const TagNode& pose : chosen->children) {
            const std::string* image = pose.attr("Image");
            // An element without an Image attribute is skipped, so every stored pose came from one
            // that named an image, though that name may be empty.
            if (pose.tag == "Pose" && image) record.poses.push_back(readPose(pose, *image));
        }
    }
    // References are read from the action's own children, not from inside its animations, and
    // those without a Name are dropped because there would be nothing to look up.
    for (const TagNode& child : node.children) {
        const std::string* name = child.attr("Name");
        if (child.tag != "ActionReference" || !name) continue;
        const std::string* duration = child.attr("Duration");
        // An absent Duration is stored as an empty optional, and the reference itself is still
        // kept. The name is not checked against the map, since the action it points to may come
        // later in the document.
        record.refs.push_back({*name, duration ? evalTicksText(*duration) : std::nullopt});
    }
    return record;
}

// Walks the tree depth first in document order, which sets the order of the map and lets the later
// of two actions with the same name win. Actions may sit at any depth below other elements.
void visit(const TagNode& node, ActionMap& out) {
    for (const TagNode& child : node.children) {
        if (child.tag == "Action") {
            // The walk does not go below an Action, named or not: an Action nested in another is
            // not collected, and one without a Name is skipped with all its contents.
            if (const std::string* name = child.attr("Name")) out.put(*name, readAction(child));
        } else {
            visit(child, out);
        }
    }
}

}  // namespace

// Translation has to come before parsing, because the walk compares tags and attributes with fixed
// English names such as "Action" and "Pose". The tree is a temporary that lasts until visit
// returns, so the map can't rely on pointers into it. A tree without a named Action gives an empty
// map, not an error.
ActionMap parseActions(std::string_view actionsXml) {
    ActionMap map;
    visit(parseXmlTree(translateJapanese(std::string(actionsXml))), map);
    return map;
}

}  // namespace trundle
