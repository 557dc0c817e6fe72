/*
 * Checks the size limits of importPack at their edges: a pack exactly at a limit imports, and one
 * byte more fails. Archives are tested for their total, for a single entry and for a header that
 * understates the size; folders are tested by the sizes their files are listed with. Zero-filled
 * entries and sparse files keep these large packs cheap to make.
 */
#include "host/pack_import.h"
#include "pack_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trundle {
namespace {

namespace fs = std::filesystem;
using namespace testing;

constexpr std::uint64_t MiB = 1024 * 1024;

// Seven 20 MiB frames and one of 10 MiB plus `extra` bytes, beside skipped files that count
// towards nothing.
std::vector<std::pair<std::string, std::uint64_t>> fullPack(std::uint64_t extra) {
    // The frames add up to 7 * 20 + 10 = 150 MiB. The skipped files would bring that to 182 MiB if
    // they counted, and skip.txt alone is above the limit for one file.
    std::vector<std::pair<std::string, std::uint64_t>> e;
    for (int i = 1; i <= 7; ++i)
        e.push_back({"img/K/wimble" + std::to_string(i) + ".png", 20 * MiB});
    e.push_back({"img/K/wimble8.png", 10 * MiB + extra});
    e.push_back({"img/K/skip.txt", 30 * MiB});
    e.push_back({"img/K/skip.ini", 1 * MiB});
    e.push_back({"img/K/skip.gif", 1 * MiB});
    return e;
}

class PackLimits : public ::testing::Test {
  protected:
    CommandResult import(const fs::path& p) { return importPack(host, p.string()); }
    TempDir dir;
    HostServices host = hostIn(dir);
};

TEST_F(PackLimits, ArchiveTotalOf150MiBImportsAndOneByteMoreFails) {
    writeZeroZip(dir / "full.zip", fullPack(0));
    CommandResult ok = import(dir / "full.zip");
    ASSERT_FALSE(ok.failed()) << ok.error;
    EXPECT_EQ(ok.value[0]["files"].size(), 8u);
    EXPECT_EQ(fs::file_size(storeIn(dir) / "K" / "wimble8.png"), 10 * MiB);

    writeZeroZip(dir / "over.zip", fullPack(1));
    CommandResult over = import(dir / "over.zip");
    EXPECT_EQ(over.error, "El zip es demasiado grande");
    // full.zip already took the name K, so anything left behind by the second import would be in
    // "K (2)".
    EXPECT_FALSE(fs::exists(storeIn(dir) / "K (2)"));
}

TEST_F(PackLimits, OneEntryOf20MiBImportsAndOneByteMoreFails) {
    writeZeroZip(dir / "edge.zip", {{"img/K/wimble1.png", MAX_PACK_FILE}});
    EXPECT_FALSE(import(dir / "edge.zip").failed());
    writeZeroZip(dir / "big.zip", {{"img/K/wimble1.png", MAX_PACK_FILE + 1}});
    // The message names the entry by its path inside the archive.
    EXPECT_EQ(import(dir / "big.zip").error, "img/K/wimble1.png es demasiado grande");
}

// Patches the declared uncompressed size of the only entry in both headers.
void understateSize(const fs::path& file, std::uint32_t declared) {
    std::string bytes = readText(file);
    auto patch = [&](const char* signature, std::size_t offset) {
        // Takes the first match, which is the right header only because the archive has a single
        // entry.
        std::size_t at = bytes.find(signature, 0, 4);
        ASSERT_NE(at, std::string::npos);
        // ZIP numbers are little-endian, so the lowest byte goes first: 1000 is 0x3E8 and is
        // written as E8 03 00 00. The size field starts at byte 22 of the local header and at byte
        // 24 of the central one.
        for (int i = 0; i < 4; ++i)
            bytes[at + offset + i] = static_cast<char>((declared >> (8 * i)) & 0xFF);
    };
    patch("PK\x03\x04", 22);
    patch("PK\x01\x02", 24);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(PackLimits, LimitHoldsOnBytesReadWhateverTheHeaderClaims) {
    // The entry claims 1000 bytes but unpacks to 4096 more than the limit. A check of the header
    // alone would let it pass, so the bytes have to be counted while they are read.
    writeZeroZip(dir / "liar.zip", {{"img/K/wimble1.png", MAX_PACK_FILE + 4096}});
    understateSize(dir / "liar.zip", 1000);
    CommandResult r = import(dir / "liar.zip");
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error, "img/K/wimble1.png es demasiado grande");
    // Not even a partly filled character folder may remain.
    EXPECT_FALSE(fs::exists(storeIn(dir) / "K"));
}

// Sparse files: large as listed, instant to make.
void sparse(const fs::path& file, std::uint64_t size) {
    fs::create_directories(file.parent_path());
    // Opening for output creates the file or empties an old one, so the same path can be given a
    // new size later.
    std::ofstream(file).close();
    fs::resize_file(file, size);
}

TEST_F(PackLimits, FolderLimitsUseListedSizes) {
    for (int i = 1; i <= 7; ++i)
        sparse(dir / "F" / "img" / "K" / ("wimble" + std::to_string(i) + ".png"), 20 * MiB);
    sparse(dir / "F" / "img" / "K" / "wimble8.png", 10 * MiB);
    sparse(dir / "F" / "skip.txt", 40 * MiB);
    EXPECT_FALSE(import(dir / "F").failed());
    // Grows the last frame by one byte, which takes the total just past 150 MiB. The 40 MiB
    // skip.txt was there in the successful import too, so it does not count.
    sparse(dir / "F" / "img" / "K" / "wimble8.png", 10 * MiB + 1);
    EXPECT_EQ(import(dir / "F").error, "La carpeta es demasiado grande");

    sparse(dir / "G" / "img" / "K" / "wimble1.png", MAX_PACK_FILE + 1);
    // The path in the message is relative to the dropped folder, so G is not part of it.
    EXPECT_EQ(import(dir / "G").error, "img/K/wimble1.png es demasiado grande");
}

}  // namespace
}  // namespace trundle
