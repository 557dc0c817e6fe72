// The action-file converter: turns a pack's action file and frames into a character.json
// document. Pure functions, no side effects.
#pragma once

#include "core/json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trundle {

constexpr int IMPORTER_VERSION = 5;
constexpr int MAX_EXTRAS = 24;

// The catalogue's lookup `t(key, vars)`, vars an object of placeholder names to values; an
// empty one means no catalogue is loaded.
using Translate = std::function<std::string(const std::string& key, const Json& vars)>;

// `t(key, vars)` when a catalogue is given, else the converter's own Spanish wording for its
// keys (the key itself for others).
std::string localText(const Translate& t, const std::string& key,
                      const Json& vars = Json::object());

struct ConvertInput {
    std::string name;
    std::string actionsXml;
    std::vector<std::string> files;  // frame files present
    double imageSize = 128;
};

struct ConvertResult {
    Json character;
    std::vector<std::string> warnings;
};

// nullopt with `error` set to the imp.noStand text when no usable Stand animation exists.
std::optional<ConvertResult> convertPack(const ConvertInput& input, std::string& error,
                                         const Translate& t = {});

// Actions the program cannot play: they need another application's window in hand.
bool isWindowAction(const std::string& name);
bool isHandledAction(const std::string& name);

// A definition written by an importer older than the one that records its version.
bool looksLikeOldImport(const Json& doc);

}  // namespace trundle
