/*
 * Exports bramble's art as a mascot pack: numbered pictures plus an actions.xml that refers to
 * them. ACTIONS drives both halves. writePack walks it to write the pictures and record which file
 * numbers each action shows, then actionsXml walks it again to print those numbers as poses.
 * Vocabulary supplies the tag, attribute and value words in English or Japanese, so one routine
 * prints both languages.
 */
#include "pack.h"

#include "character_art.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace artgen {

namespace fs = std::filesystem;

namespace {

// One row becomes one action element. The name is the key for the pose numbers and for JA_NAMES,
// so it must be unique: two rows with the same name would pool their poses.
struct PackAction {
    std::string name, type, border;
    std::string set;         // frame set of the source character
    std::vector<int> order;  // frame indices, all when empty
    int ticks;               // per pose
    std::string velocity;
};

// One step of the Wander sequence. An empty duration leaves the attribute out.
struct Ref {
    std::string name, duration;
};

// Packs of this layout face left: the art is mirrored and walks with negative velocity.
const std::vector<PackAction> ACTIONS = {
    {"Stand", "Stay", "Floor", "idle", {}, 8, "0,0"},
    {"Walk", "Move", "Floor", "walk", {}, 3, "-2,0"},
    {"Run", "Move", "Floor", "run", {}, 2, "-5,0"},
    {"Sit", "Stay", "Floor", "sit", {}, 8, "0,0"},
    {"SitAndLookUp", "Stay", "Floor", "look", {}, 12, "0,0"},
    {"Sprawl", "Stay", "Floor", "lie", {}, 12, "0,0"},
    {"Falling", "Embedded", "", "fall", {}, 3, "0,0"},
    {"Pinched", "Embedded", "", "grab", {0}, 5, "0,0"},
    {"Resisting", "Animate", "", "grab", {}, 4, "0,0"},
    {"Bouncing", "Animate", "Floor", "land", {}, 5, "0,0"},
    {"GrabWall", "Stay", "Wall", "wall", {0}, 10, "0,0"},
    {"ClimbWall", "Move", "Wall", "wall", {}, 4, "0,-2"},
    {"ClimbCeiling", "Move", "Ceiling", "ceiling", {}, 4, "-2,0"},
    {"Divide1", "Animate", "Floor", "split", {}, 3, "0,0"},
    {"Hop", "Animate", "Floor", "bounce", {}, 3, "0,0"},
    {"Nap", "Stay", "Floor", "sleep", {}, 12, "0,0"},
    {"Scoot", "Move", "Floor", "walk", {}, 4, "-1,0"},
    {"ThrowIe", "Move", "Floor", "walk", {0, 1}, 4, "-2,0"},
};

// The steps name rows of ACTIONS. A duration is copied as text, so the ${...} expression reaches
// the file unevaluated.
const std::vector<Ref> WANDER = {
    {"Walk", "${50+Math.random()*50}"}, {"Hop", ""}, {"Nap", "100"}, {"Stand", "40"}};

// Needs an entry for each ACTIONS name and for Wander, because the lookup uses at, which throws
// std::out_of_range on a missing key. Only the Japanese pack reads this table, so a forgotten
// entry goes unnoticed in English.
const std::map<std::string, std::string> JA_NAMES = {{"Stand", "立つ"},
                                                     {"Walk", "歩く"},
                                                     {"Run", "走る"},
                                                     {"Sit", "座る"},
                                                     {"SitAndLookUp", "座って見上げる"},
                                                     {"Sprawl", "寝そべる"},
                                                     {"Falling", "落ちる"},
                                                     {"Pinched", "つままれる"},
                                                     {"Resisting", "抵抗する"},
                                                     {"Bouncing", "跳ねる"},
                                                     {"GrabWall", "壁に掴まる"},
                                                     {"ClimbWall", "壁を登る"},
                                                     {"ClimbCeiling", "天井を伝う"},
                                                     {"Divide1", "分裂1"},
                                                     {"Hop", "ぴょんぴょん"},
                                                     {"Nap", "昼寝"},
                                                     {"Scoot", "のんびり歩く"},
                                                     {"ThrowIe", "IEを投げる"},
                                                     {"Wander", "散歩"}};

// Holds the action types and border types in use; a new one in ACTIONS needs its translation here.
const std::map<std::string, std::string> JA_WORDS = {
    {"Stay", "静止"},     {"Move", "移動"},  {"Animate", "固定"}, {"Embedded", "組み込み"},
    {"Sequence", "複合"}, {"Floor", "地面"}, {"Wall", "壁"},      {"Ceiling", "天井"}};

// English words double as the lookup keys, and in English mode they are returned unchanged without
// a lookup.
struct Vocabulary {
    bool ja;
    std::string word(const std::string& en) const { return ja ? JA_WORDS.at(en) : en; }
    std::string name(const std::string& en) const { return ja ? JA_NAMES.at(en) : en; }
    std::string list() const { return ja ? "動作リスト" : "ActionList"; }
    std::string action() const { return ja ? "動作" : "Action"; }
    std::string ref() const { return ja ? "動作参照" : "ActionReference"; }
    std::string anim() const { return ja ? "アニメーション" : "Animation"; }
    std::string pose() const { return ja ? "ポーズ" : "Pose"; }
    std::string attr(const std::string& en) const {
        static const std::map<std::string, std::string> a = {{"Name", "名前"},
                                                             {"Type", "種類"},
                                                             {"BorderType", "枠"},
                                                             {"Image", "画像"},
                                                             {"ImageAnchor", "基準座標"},
                                                             {"Velocity", "速度"},
                                                             {"Duration", "長さ"},
                                                             {"Loop", "繰り返し"}};
        return ja ? a.at(en) : en;
    }
};

// Builds the whole document in memory, so a failed lookup throws before any of the XML is written.
// Table strings go into attributes as they are and must not contain a double quote, an ampersand
// or a less-than sign.
std::string actionsXml(const Vocabulary& v,
                       const std::map<std::string, std::vector<int>>& numbers) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x << "<!-- Sample pack made by trundle_artgen: frames are 128x128, anchored at the feet. -->\n";
    x << "<Mascot>\n<" << v.list() << ">\n";
    for (const auto& a : ACTIONS) {
        x << "  <" << v.action() << " " << v.attr("Name") << "=\"" << v.name(a.name) << "\" "
          << v.attr("Type") << "=\"" << v.word(a.type) << "\"";
        // Actions with an empty border, such as Falling, get no border attribute; looking up the
        // empty word would throw in Japanese.
        if (!a.border.empty())
            x << " " << v.attr("BorderType") << "=\"" << v.word(a.border) << "\"";
        x << ">\n    <" << v.anim() << ">\n";
        // Each file number gives one pose, repeats included, and all poses of an action share its
        // velocity and duration. The anchor 64,128 is the middle of the bottom edge of a 128 px
        // picture.
        for (int n : numbers.at(a.name))
            x << "      <" << v.pose() << " " << v.attr("Image") << "=\"/wimble" << n << ".png\" "
              << v.attr("ImageAnchor") << "=\"64,128\" " << v.attr("Velocity") << "=\""
              << a.velocity << "\" " << v.attr("Duration") << "=\"" << a.ticks << "\" />\n";
        x << "    </" << v.anim() << ">\n  </" << v.action() << ">\n";
    }
    // Wander comes after the loop because it holds references to actions instead of poses of its
    // own.
    x << "  <" << v.action() << " " << v.attr("Name") << "=\"" << v.name("Wander") << "\" "
      << v.attr("Type") << "=\"" << v.word("Sequence") << "\" " << v.attr("Loop")
      << "=\"false\">\n";
    for (const auto& r : WANDER) {
        x << "    <" << v.ref() << " " << v.attr("Name") << "=\"" << v.name(r.name) << "\"";
        if (!r.duration.empty()) x << " " << v.attr("Duration") << "=\"" << r.duration << "\"";
        x << " />\n";
    }
    x << "  </" << v.action() << ">\n</" << v.list() << ">\n</Mascot>\n";
    return x.str();
}

}  // namespace

// Writes the pictures first and the XML last, since the numbers the XML prints are known only
// after the walk over ACTIONS.
void writePack(const std::string& dir, PackLanguage language) {
    const CharacterArt art = makeBramble();
    const fs::path images = fs::path(dir) / "img" / "Sprig";
    fs::create_directories(images);
    fs::create_directories(fs::path(dir) / "conf");
    // Pictures of an earlier run are removed, as a shorter table would otherwise leave surplus
    // numbers behind.
    for (const auto& entry : fs::directory_iterator(images))
        if (entry.is_regular_file() && entry.path().extension() == ".png") fs::remove(entry.path());

    // One numbered file per distinct (set, frame), in order of first use.
    std::map<std::pair<std::string, int>, int> numberOf;
    // File numbers per action name, in playing order; this is what actionsXml reads.
    std::map<std::string, std::vector<int>> numbers;
    for (const auto& a : ACTIONS) {
        const FrameSet* s = art.set(a.set);
        if (!s) throw std::runtime_error("no frame set " + a.set);
        std::vector<int> order = a.order;
        if (order.empty())
            for (int i = 0; i < static_cast<int>(s->frames.size()); ++i) order.push_back(i);
        for (int i : order) {
            // The size is taken before the insertion, so numbering starts at 1 without gaps. A
            // known pair keeps its old number and fresh is false: Scoot and ThrowIe reuse the
            // files that Walk created.
            auto [it, fresh] =
                numberOf.try_emplace({a.set, i}, static_cast<int>(numberOf.size()) + 1);
            if (fresh) {
                // Doubling turns the 64 px frame into the 128 px picture that the anchor in the
                // XML assumes.
                const Image img = scaledNearest(mirrored(s->frames[static_cast<size_t>(i)]), 2);
                writePng((images / ("wimble" + std::to_string(it->second) + ".png")).string(), img);
            }
            // Recorded for reused pictures too, or actions that share frames would lose poses.
            numbers[a.name].push_back(it->second);
        }
    }
    std::ofstream out(fs::path(dir) / "conf" / "actions.xml", std::ios::binary);
    // The braces build a Vocabulary whose ja flag is the result of the comparison.
    out << actionsXml({language == PackLanguage::Japanese}, numbers);
    if (!out) throw std::runtime_error(dir + ": could not write conf/actions.xml");
}

}  // namespace artgen
