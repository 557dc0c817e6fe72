/*
 * Draws text in cells of fixed width: drawText lowers each character, gets its pattern from glyph
 * and fills one square per set mark. Upper and lower case therefore look the same.
 */
#include "font.h"

#include <cctype>
#include <cstring>

namespace artgen {

namespace {

// Each glyph: five rows of three columns, '#' set.
const char* glyph(char ch) {
    // Row r, column c of a pattern is at r * 3 + c, so each string needs exactly fifteen marks.
    static const char* const letters[26] = {
        ".#.#.#####.##.#", "##.#.###.#.###.", ".###..#..#...##", "##.#.##.##.###.",
        "####..##.#..###", "####..##.#..#..", ".###..#.##.#.##", "#.##.#####.##.#",
        "###.#..#..#.###", "..#..#..##.#.#.", "#.##.###.#.##.#", "#..#..#..#..###",
        "#.########.##.#", "##.#.##.##.##.#", ".#.#.##.##.#.#.", "##.#.###.#..#..",
        ".#.#.##.###..##", "##.#.###.#.##.#", ".###...#...###.", "###.#..#..#..#.",
        "#.##.##.##.####", "#.##.##.##.#.#.", "#.##.########.#", "#.##.#.#.#.##.#",
        "#.##.#.#..#..#.", "###..#.#.#..###"};
    static const char* const digits[10] = {"####.##.##.####", ".#.##..#..#.###", "##...#.#.#..###",
                                           "##...#.#...###.", "#.##.####..#..#", "####..##...###.",
                                           ".###..####.####", "###..#.#..#..#.", "####.#####.####",
                                           "####.####..###."};
    if (ch >= 'a' && ch <= 'z') return letters[ch - 'a'];
    if (ch >= '0' && ch <= '9') return digits[ch - '0'];
    if (ch == '_' || ch == '-') return ch == '_' ? "............###" : "......###......";
    if (ch == '.') return ".............#.";
    // A space or unknown character is blank but still takes up a cell.
    return "...............";
}

}  // namespace

int drawText(Image& img, int x, int y, const std::string& text, int scale, Rgba c) {
    int cx = x;
    for (char raw : text) {
        // tolower is undefined for negative values other than EOF, which a plain char can hold,
        // hence the unsigned cast first.
        const char* g = glyph(static_cast<char>(std::tolower(static_cast<unsigned char>(raw))));
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (g[row * 3 + col] == '#')
                    fillRect(img, cx + col * scale, y + row * scale, scale, scale, c);
        // Three columns plus one of spacing: "abc" at scale 2 returns 24, the gap after the last
        // letter included.
        cx += 4 * scale;
    }
    return cx - x;
}

}  // namespace artgen
