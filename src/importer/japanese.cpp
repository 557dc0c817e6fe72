/*
 * Rewrites an action file with Japanese tags, attributes and values into the English ones, by
 * plain text replacement without parsing. Tokens are replaced first and action names second,
 * because the name patterns look for the English Name= that the token pass produces. Text without
 * the Japanese action tag is returned unchanged.
 */
#include "importer/xml_tree.h"

#include <utility>

namespace trundle {

namespace {

using Row = std::pair<std::string_view, std::string_view>;

// Applied in this order: longer tokens before their prefixes.
constexpr Row TOKENS[] = {
    {"<動作リスト>", "<ActionList>"},
    {"</動作リスト>", "</ActionList>"},
    {"<動作参照", "<ActionReference"},
    {"<動作", "<Action"},
    {"</動作>", "</Action>"},
    {"<ポーズ", "<Pose"},
    {"<アニメーション", "<Animation"},
    {"</アニメーション>", "</Animation>"},
    {"条件=", "Condition="},
    {"繰り返し=", "Loop="},
    {"名前=", "Name="},
    {"種類=", "Type="},
    {"枠=", "BorderType="},
    {"画像=", "Image="},
    {"基準座標=", "ImageAnchor="},
    {"速度=", "Velocity="},
    {"長さ=", "Duration="},
    {"Type=\"静止\"", "Type=\"Stay\""},
    {"Type=\"移動\"", "Type=\"Move\""},
    {"Type=\"固定\"", "Type=\"Animate\""},
    {"Type=\"組み込み\"", "Type=\"Embedded\""},
    {"Type=\"複合\"", "Type=\"Sequence\""},
    {"Type=\"選択\"", "Type=\"Select\""},
    {"BorderType=\"地面\"", "BorderType=\"Floor\""},
    {"BorderType=\"天井\"", "BorderType=\"Ceiling\""},
    {"BorderType=\"壁\"", "BorderType=\"Wall\""},
};

// Names are matched as the whole quoted value, so 座る does not touch 楽に座る and the row order is
// free. A name with no row keeps its Japanese form.
constexpr Row NAMES[] = {
    {"立つ", "Stand"},
    {"歩く", "Walk"},
    {"走る", "Run"},
    {"猛ダッシュ", "Dash"},
    {"座る", "Sit"},
    {"座って見上げる", "SitAndLookUp"},
    {"座ってマウスを見上げる", "SitAndLookAtMouse"},
    {"座って首が回る", "SitAndSpinHeadAction"},
    {"楽に座る", "SitWithLegsUp"},
    {"足を下ろして座る", "SitWithLegsDown"},
    {"足をぶらぶらさせる", "SitAndDangleLegs"},
    {"寝そべる", "Sprawl"},
    {"ずりずり", "Creep"},
    {"天井に掴まる", "GrabCeiling"},
    {"天井を伝う", "ClimbCeiling"},
    {"壁に掴まる", "GrabWall"},
    {"壁を登る", "ClimbWall"},
    {"落ちる", "Falling"},
    {"つままれる", "Pinched"},
    {"抵抗する", "Resisting"},
    {"跳ねる", "Bouncing"},
    {"転ぶ", "Tripping"},
    {"分裂1", "Divide1"},
    {"引っこ抜く1", "PullUpTrundle1"},
};

// Replaced text is not scanned again, so a replacement may contain the pattern. The pattern must
// not be empty, or pos would stop advancing and the loop would not end.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos;
         pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out.append(to);
    }
    if (pos == 0) return;  // nothing found
    out.append(text, pos);
    text = std::move(out);
}

}  // namespace

std::string translateJapanese(std::string text) {
    // This prefix also begins the list and reference tags, so one search covers all three.
    if (text.find("<動作") == std::string::npos) return text;
    // Value rows depend on earlier attribute rows: 種類="移動" first becomes Type="移動" and then
    // Type="Move".
    for (const auto& [from, to] : TOKENS) replaceAll(text, from, to);
    for (const auto& [ja, en] : NAMES) {
        replaceAll(text, "Name=\"" + std::string(ja) + "\"", "Name=\"" + std::string(en) + "\"");
    }
    return text;
}

}  // namespace trundle
