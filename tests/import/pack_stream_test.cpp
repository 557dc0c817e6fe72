// Archive entries are staged in the store as they are read and moved into place afterwards:
// the copied bytes are exact, and nothing but character folders is left behind.
#include "host/pack_import.h"
#include "pack_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

namespace trundle {
namespace {

namespace fs = std::filesystem;
using namespace testing;

class PackStream : public ::testing::Test {
  protected:
    CommandResult import(const fs::path& p) { return importPack(host, p.string()); }
    // Names the direct children of the store, staging leftovers included, so comparing with an
    // exact set also catches files that were not cleaned up. The iterator throws if the store
    // folder does not exist.
    std::set<std::string> storeNames() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(storeIn(dir)))
            names.insert(e.path().filename().string());
        return names;
    }
    // Must stay declared before host, whose initialiser uses it: members are built in declaration
    // order.
    TempDir dir;
    HostServices host = hostIn(dir);
};

// The fixed seed makes the bytes the same on each run, and random bytes hardly compress, so an
// entry stays large inside the archive too.
std::string noise(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

TEST_F(PackStream, LargeEntriesArriveByteExact) {
    std::string big = noise(3 * 1024 * 1024 + 7, 1);  // several read chunks
    // The odd 3 and 7 bytes on top of whole mebibytes leave a partial last chunk, where a copy
    // loop could lose or pad data. The entry flagged true below is kept uncompressed, so both ways
    // of reading are covered.
    std::string stored = noise(1024 * 1024 + 3, 2);
    std::string actions = actionList(standAction());
    writeZip(dir / "K.zip", {{"img/K/wimble1.png", big},
                             {"img/K/wimble2.png", stored, true},
                             {"conf/actions.xml", actions}});
    CommandResult r = import(dir / "K.zip");
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(readText(storeIn(dir) / "K" / "wimble1.png"), big);
    EXPECT_EQ(readText(storeIn(dir) / "K" / "wimble2.png"), stored);
    EXPECT_EQ(readText(storeIn(dir) / "K" / "conf" / "actions.xml"), actions);
    EXPECT_EQ(storeNames(), std::set<std::string>{"K"});
}

// Patches the declared uncompressed size of the named entry in both headers.
void understateSize(const fs::path& file, const std::string& name, std::uint32_t declared) {
    // Field positions follow the ZIP format: in a central directory header the name starts at byte
    // 46 and the uncompressed size at 24, in a local header at 30 and 22. Both copies are patched
    // so that they agree on the false size.
    std::string bytes = readText(file);
    for (auto [signature, nameAt, sizeAt] :
         {std::tuple{"PK\x01\x02", 46, 24}, std::tuple{"PK\x03\x04", 30, 22}}) {
        // The length of 4 is passed explicitly to match the whole signature. The search resumes
        // one byte further on, and a chance match inside packed data is skipped unless the entry's
        // name follows at the right distance.
        for (std::size_t at = bytes.find(signature, 0, 4); at != std::string::npos;
             at = bytes.find(signature, at + 1, 4)) {
            if (bytes.compare(at + nameAt, name.size(), name) != 0) continue;
            // ZIP numbers are little-endian: 1000 is 0x3E8, written as E8 03 00 00.
            for (int i = 0; i < 4; ++i)
                bytes[at + sizeAt + i] = static_cast<char>((declared >> (8 * i)) & 0xFF);
        }
    }
    // The temporary stream closes at the end of this statement, so the patched bytes are on disk
    // before the caller imports the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(PackStream, FailuresWhileReadingLeaveNothingInTheStore) {
    std::string png = pngBytes(4, 4);
    // The first entry is acceptable, so the failure comes with something already read. The second
    // really unpacks to 4096 bytes over the limit.
    writeZeroZip(dir / "liar.zip",
                 {{"img/K/wimble1.png", 4096}, {"img/K/wimble2.png", MAX_PACK_FILE + 4096}});
    // With 1000 declared, a check of the header alone would let the entry through; the limit has
    // to be applied to the bytes as they are unpacked.
    understateSize(dir / "liar.zip", "img/K/wimble2.png", 1000);
    EXPECT_EQ(import(dir / "liar.zip").error, "img/K/wimble2.png es demasiado grande");
    EXPECT_TRUE(storeNames().empty());

    // Damaged data in the second entry, after the first was read.
    std::string data = noise(64 * 1024, 3);
    // Kept uncompressed, so the payload appears verbatim in the archive and can be found by its
    // first 64 bytes.
    writeZip(dir / "bad.zip", {{"img/K/wimble1.png", png}, {"img/K/wimble2.png", data, true}});
    std::string bytes = readText(dir / "bad.zip");
    std::size_t at = bytes.find(data.substr(0, 64));
    ASSERT_NE(at, std::string::npos);
    // XOR with a nonzero value changes the byte whatever it was. The sizes stay right, so it is
    // the entry's checksum that no longer fits.
    bytes[at + 1000] = static_cast<char>(bytes[at + 1000] ^ 0x55);
    std::ofstream(dir / "bad.zip", std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_TRUE(import(dir / "bad.zip").failed());
    EXPECT_TRUE(storeNames().empty());

    writeZip(dir / "nopng.zip", {{"img/K/frame1.png", png}});
    EXPECT_EQ(import(dir / "nopng.zip").error,
              "No parece un pack de Trundle-ee: no se encontró ningún wimble1.png");
    EXPECT_TRUE(storeNames().empty());
}

TEST_F(PackStream, NestedFoldersEachGetTheSharedFiles) {
    // Three different picture sizes give three different contents, so a file that lands in the
    // wrong folder shows up in the comparisons.
    std::string a = pngBytes(4, 4), b = pngBytes(5, 5), c = pngBytes(6, 6);
    writeZip(dir / "n.zip",
             {{"A/wimble1.png", a}, {"A/B/wimble1.png", b}, {"A/B/wimble2.png", c, true}});
    CommandResult r = import(dir / "n.zip");
    ASSERT_FALSE(r.failed()) << r.error;
    // B lies inside A and has its own wimble1.png, so it arrives twice: as a subfolder of A and as
    // a character of its own.
    fs::path s = storeIn(dir);
    EXPECT_EQ(readText(s / "A" / "wimble1.png"), a);
    EXPECT_EQ(readText(s / "A" / "B" / "wimble1.png"), b);
    EXPECT_EQ(readText(s / "A" / "B" / "wimble2.png"), c);
    EXPECT_EQ(readText(s / "B" / "wimble1.png"), b);
    EXPECT_EQ(readText(s / "B" / "wimble2.png"), c);
    EXPECT_EQ(storeNames(), (std::set<std::string>{"A", "B"}));
}

TEST_F(PackStream, LaterEntryOfTheSameNameWins) {
    std::string first = pngBytes(4, 4), second = pngBytes(5, 5);
    // The second name uses backslashes but means the same path once they are read as separators.
    // It replaces the first file and is listed once in the result.
    writeZip(dir / "K.zip", {{"img/K/wimble1.png", first}, {"img\\K\\wimble1.png", second}});
    CommandResult r = import(dir / "K.zip");
    ASSERT_FALSE(r.failed()) << r.error;
    EXPECT_EQ(r.value, Json::parse(R"([{"id":"K","files":["wimble1.png"]}])"));
    EXPECT_EQ(readText(storeIn(dir) / "K" / "wimble1.png"), second);
}

TEST_F(PackStream, FolderInTheWayFailsAsAPlainWrite) {
    std::string png = pngBytes(4, 4);
    // The second entry makes K/x.png a directory, so the third, a file of that same name, cannot
    // be written.
    writeZip(dir / "K.zip", {{"K/wimble1.png", png}, {"K/x.png/y.png", png}, {"K/x.png", png}});
    fs::create_directories(storeIn(dir));
    // The error carries the resolved path, so the expected text is built from the canonical form;
    // the temporary folder may be reached through a link.
    EXPECT_EQ(import(dir / "K.zip").error,
              (fs::canonical(storeIn(dir)) / "K" / "x.png").string() + ": Is a directory");
    // The character being copied when the failure came is not left half-made.
    EXPECT_EQ(storeNames(), std::set<std::string>{});
}

}  // namespace
}  // namespace trundle
