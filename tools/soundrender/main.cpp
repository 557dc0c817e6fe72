// trundle_soundrender <outdir> [master]: writes every sound effect as a mono 32-bit float
// WAV at 48 kHz, for listening and for measuring with external tools.
#include "sounds/sounds.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int RATE = 48000;

// Writes the low byte first by shifting, so header fields come out little-endian on any host.
void put32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                       char((v >> 24) & 0xff)};
    out.write(b, 4);
}

void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    out.write(b, 2);
}

bool writeWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(float));
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: 4 for WAVE, 24 for the format chunk and
    // 8 for the data header make 36.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 3);  // IEEE float
    put16(out, 1);
    put32(out, RATE);
    // Bytes per second for one channel: 48000 * 4 = 192000.
    put32(out, RATE * sizeof(float));
    put16(out, sizeof(float));
    put16(out, 32);
    out.write("data", 4);
    put32(out, dataBytes);
    // WAV is little-endian, as are the platforms we build for.
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    // Stream errors stick, so this one check also covers a failed open and the earlier writes.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: trundle_soundrender <outdir> [master volume, default 0.5]\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // atof yields 0 for text that is not a number, so such an argument acts like a volume of 0.
    const double master = trundle::masterVolume(argc > 2 ? std::atof(argv[2]) : 0.5);
    // An existing directory is fine; a failure throws.
    std::filesystem::create_directories(dir);
    for (const std::string& kind : trundle::soundKinds()) {
        const auto path = dir / (kind + ".wav");
        if (!writeWav(path, trundle::renderEffect(kind, master, RATE))) {
            // Stops at the first failure; files already written stay, and the exit code differs
            // from the 2 for wrong usage.
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
        std::cout << path.string() << "\n";
    }
    return 0;
}
