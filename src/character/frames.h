// Decoding a character's frames (PNG, straight RGBA) and fitting its sprite size.
#pragma once

#include "character/definition.h"
#include "core/commands.h"

#include <memory>
#include <optional>
#include <string>

namespace trundle {

constexpr double TARGET_VISIBLE = 88;
constexpr double MAX_VISIBLE_HEIGHT = 120;
constexpr double MAX_VISIBLE_WIDTH = 170;
constexpr double MAX_GROW = 1.6;
constexpr double MIN_SPRITE_SIZE = 32;
// Largest accepted image side: a tiny PNG can claim a huge canvas, and squaring multiplies it.
constexpr int MAX_FRAME_SIDE = 4096;

// One file of character `id` through read_character_file; a value that is not bytes fails.
CommandResult readCharacterFile(const CommandTable& commands, const std::string& id,
                                const std::string& file);

// Decodes PNG bytes; nullopt with the decoder's message on failure.
std::optional<Frame> decodeFrame(const Bytes& png, std::string& error);

// Copies each pixel's alpha byte from rgba into f.alpha.
void computeAlpha(Frame& f);

// Reads `file` of character `id` through read_character_file and decodes it; null with the
// message on failure.
FramePtr loadFrame(const CommandTable& commands, const std::string& id, const std::string& file,
                   std::string& error);

// Pads every distinct frame to one common square side (feet on the bottom, centred).
void squareFrames(Character& c);
// Sets c.size from the first idle frame so every character shows a similar visible size.
void capVisibleSize(Character& c);

// A loaded character as it is shared: nobody changes it after loading.
using CharacterPtr = std::shared_ptr<const Character>;

// Reads, normalises and fully loads character `id` (each file read and decoded once).
// nullopt with the error message on failure.
std::optional<Character> loadCharacter(const CommandTable& commands, const std::string& id,
                                       std::string& error);
// The same from the bytes of its character.json, already read.
std::optional<Character> loadCharacterFrom(const CommandTable& commands, const std::string& id,
                                           const Bytes& json, std::string& error);

}  // namespace trundle
