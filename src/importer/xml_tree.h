// A forgiving tag scanner for action files: finds tags, keeps their attributes raw and nests
// them; broken markup is skipped instead of failing.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace trundle {

struct TagNode {
    std::string tag;
    std::map<std::string, std::string> attrs;  // raw values, entities not decoded
    std::vector<TagNode> children;

    const std::string* attr(const std::string& name) const {
        auto it = attrs.find(name);
        return it == attrs.end() ? nullptr : &it->second;
    }
};

// The root node has tag "#root".
TagNode parseXmlTree(std::string_view text);

// Japanese action files become English ones (tokens, then action names); other texts are
// returned unchanged.
std::string translateJapanese(std::string text);

}  // namespace trundle
