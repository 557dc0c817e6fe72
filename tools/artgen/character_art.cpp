/*
 * Finds frame sets by name, turns lists of frame indices into animation entries of the JSON
 * document, and writes pictures and document to disk. animate and writeCharacter both get file
 * names from frameFile, which keeps the names in character.json equal to those of the PNGs. The
 * sets must be filled before animate runs, since it searches them and throws when the name is
 * missing.
 */
#include "character_art.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace artgen {

namespace fs = std::filesystem;

const FrameSet* CharacterArt::set(const std::string& name) const {
    for (const auto& s : sets)
        if (s.name == name) return &s;
    return nullptr;
}

// Index 0 becomes number 1: frameFile("walk", 0) gives walk_1.png.
std::string frameFile(const std::string& setName, int index) {
    return setName + "_" + std::to_string(index + 1) + ".png";
}

void CharacterArt::animate(const std::string& key, const std::string& setName, double fps,
                           std::vector<int> order) {
    const FrameSet* s = set(setName);
    if (!s) throw std::runtime_error("no frame set " + setName);
    if (order.empty())
        for (int i = 0; i < static_cast<int>(s->frames.size()); ++i) order.push_back(i);
    Json files = Json::array();
    for (int i : order) files.push_back(frameFile(setName, i));
    Json anim = {{"frames", files}};
    // A whole rate is stored as an integer, so 4.0 appears in the file as 4.
    if (fps == static_cast<int>(fps))
        anim["fps"] = static_cast<int>(fps);
    else
        anim["fps"] = fps;
    doc["animations"][key] = anim;
}

void writeCharacter(const CharacterArt& art, const std::string& dir) {
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".png") fs::remove(entry.path());
    for (const auto& s : art.sets)
        for (int i = 0; i < static_cast<int>(s.frames.size()); ++i)
            writePng((fs::path(dir) / frameFile(s.name, i)).string(),
                     s.frames[static_cast<size_t>(i)]);
    std::ofstream out(fs::path(dir) / "character.json", std::ios::binary);
    out << art.doc.dump(2, ' ', false) << "\n";
    if (!out) throw std::runtime_error(dir + ": could not write character.json");
}

}  // namespace artgen
