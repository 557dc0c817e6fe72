/*
 * Builds a tree of tags from possibly broken markup in one forward scan. parseXmlTree goes from
 * one '<' to the next and decides whether it opens a comment, a processing instruction or a tag,
 * with a stack holding the elements still open. Finder and TagEnds answer where each of these ends
 * without rescanning the text. When no end is found, only that '<' is skipped and the scan goes
 * on. Text between tags is not stored.
 */
#include "importer/xml_tree.h"

#include <cstddef>

namespace trundle {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Deeper nesting is kept flat: bounds the recursion of every later walk over the tree.
constexpr std::size_t MAX_DEPTH = 200;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters, so Japanese tag names count. The cast
// is needed because plain char may be signed.
bool isNameStart(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

bool isAttrNameChar(char c) {
    return !isSpace(c) && c != '=' && c != '/' && c != '<' && c != '>' && c != '"';
}

// Searches for `needle` from `from`; once a search fails, later ones fail at once, which keeps
// the scan linear on texts full of unclosed comments.
class Finder {
  public:
    Finder(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}
    std::size_t find(std::size_t from) {
        if (exhausted_) return npos;
        // Reuses the last hit while it still lies ahead. This is right only if `from` never
        // decreases between calls, which the forward scan in parseXmlTree ensures.
        if (last_ != npos && last_ >= from) return last_;
        last_ = text_.find(needle_, from);
        if (last_ == npos) exhausted_ = true;
        return last_;
    }

  private:
    std::string_view text_, needle_;
    std::size_t last_ = npos;
    bool exhausted_ = false;
};

// The first '>' outside double quotes from each position, by quote parity, in linear time.
class TagEnds {
  public:
    // parity_[i] tells whether an odd number of quotes precedes i, and next_[p][i] is the first
    // '>' at or after i with parity p. In <a b=">"> the '>' at 6 has parity 1 and the one at 8 has
    // parity 0, so a search from 2 gives 8.
    explicit TagEnds(std::string_view text) : parity_(text.size() + 1), next_{} {
        for (std::size_t i = 0; i < text.size(); ++i)
            parity_[i + 1] = parity_[i] ^ static_cast<unsigned char>(text[i] == '"');
        next_[0].assign(text.size() + 1, npos);
        next_[1].assign(text.size() + 1, npos);
        // Runs backwards so that each position can inherit the answer of the one after it.
        for (std::size_t i = text.size(); i-- > 0;) {
            next_[0][i] = next_[0][i + 1];
            next_[1][i] = next_[1][i + 1];
            if (text[i] == '>') next_[parity_[i]][i] = i;
        }
    }
    // A '>' at the same quote parity as `start` lies outside every quoted stretch begun after it.
    std::size_t endFrom(std::size_t start) const { return next_[parity_[start]][start]; }

  private:
    std::vector<unsigned char> parity_;
    std::vector<std::size_t> next_[2];
};

// Only name="value" pairs in double quotes are stored; other names are passed over. When a name
// repeats, the last value wins.
void readAttributes(std::string_view s, TagNode& node) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (!isAttrNameChar(s[i])) {
            ++i;
            continue;
        }
        std::size_t nameEnd = i;
        while (nameEnd < s.size() && isAttrNameChar(s[nameEnd])) ++nameEnd;
        std::size_t j = nameEnd;
        while (j < s.size() && isSpace(s[j])) ++j;
        if (j < s.size() && s[j] == '=') {
            ++j;
            while (j < s.size() && isSpace(s[j])) ++j;
            if (j < s.size() && s[j] == '"') {
                std::size_t close = s.find('"', j + 1);
                if (close != npos) {
                    node.attrs[std::string(s.substr(i, nameEnd - i))] =
                        std::string(s.substr(j + 1, close - j - 1));
                    i = close + 1;
                    continue;
                }
            }
        }
        i = nameEnd;  // a shorter name would end in a name character, so it fails too
    }
}

}  // namespace

TagNode parseXmlTree(std::string_view text) {
    TagNode root;
    root.tag = "#root";
    // The pointers stay valid because children are added only to the node on top of the stack.
    // Growing its vector moves nodes that are already closed, never one that is still on the
    // stack.
    std::vector<TagNode*> stack{&root};
    Finder commentEnd(text, "-->");
    Finder piEnd(text, "?>");
    TagEnds tagEnds(text);

    std::size_t i = text.find('<');
    while (i != npos) {
        std::size_t next = i + 1;
        // Searching from i + 4 keeps the dashes of the opening from closing the comment. An
        // unclosed comment falls through to the last branch, where '!' is no name start.
        if (text.compare(i, 4, "<!--") == 0 && commentEnd.find(i + 4) != npos) {
            next = commentEnd.find(i + 4) + 3;
        } else if (text.compare(i, 2, "<?") == 0 && piEnd.find(i + 2) != npos) {
            next = piEnd.find(i + 2) + 2;
        } else {
            bool closing = i + 1 < text.size() && text[i + 1] == '/';
            std::size_t nameAt = i + (closing ? 2 : 1);
            std::size_t end = nameAt < text.size() && isNameStart(text[nameAt])
                                  ? tagEnds.endFrom(nameAt + 1)
                                  : npos;
            if (end != npos) {
                next = end + 1;
                if (closing) {
                    // Closes the innermost open element without comparing names. The root is never
                    // popped, so surplus closing tags do nothing.
                    if (stack.size() > 1) stack.pop_back();
                } else {
                    std::string_view body = text.substr(nameAt, end - nameAt);
                    std::size_t nameLen = 0;
                    // Stopping at '/' makes the name "br" for <br/>.
                    while (nameLen < body.size() && !isSpace(body[nameLen]) && body[nameLen] != '/')
                        ++nameLen;
                    TagNode node;
                    node.tag = std::string(body.substr(0, nameLen));
                    readAttributes(body.substr(nameLen), node);
                    bool selfClosing = text[end - 1] == '/';
                    TagNode* parent = stack.back();
                    parent->children.push_back(std::move(node));
                    if (!selfClosing && stack.size() < MAX_DEPTH)
                        stack.push_back(&parent->children.back());
                }
            }
        }
        i = text.find('<', next);
    }
    return root;
}

}  // namespace trundle
