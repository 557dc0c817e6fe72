// A hidden folder inside the store where archive entries are decompressed as they are read.
// They are moved into the character folders afterwards, so each byte reaches the disk once and
// the archive is never held in memory; a failure while reading leaves nothing in the store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace trundle {

class PackStaging {
  public:
    // The folder is made on the first nextFile(), so archives that fail early never touch the
    // store.
    explicit PackStaging(std::filesystem::path root) : root_(std::move(root)) {}
    ~PackStaging() { discard(); }
    PackStaging(const PackStaging&) = delete;
    PackStaging& operator=(const PackStaging&) = delete;

    // A fresh file name inside the folder; false when the folder cannot be made.
    bool nextFile(std::filesystem::path& out);
    // Removes the folder with whatever is still in it.
    void discard();

  private:
    std::filesystem::path root_;
    std::filesystem::path dir_;
    std::uint64_t count_ = 0;
};

// Makes a fresh hidden ".import~<digits>" folder inside `root`; false with `ec` when it cannot.
bool makeHiddenFolder(const std::filesystem::path& root, std::filesystem::path& out,
                      std::error_code& ec);

// Puts a staged file at `target`, replacing a file there: renamed when `move`, else copied.
// Empty on success, otherwise the system's description of the error.
std::string placeStagedFile(const std::filesystem::path& staged,
                            const std::filesystem::path& target, bool move);

}  // namespace trundle
