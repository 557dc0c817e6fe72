// A fresh folder for one test, made without POSIX calls so the Windows build can use it.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace trundle::testing {

// Draws random names under the system's temporary folder until one can be created, lets a test
// write files into it, and removes the whole tree on destruction.
class ScratchDir {
  public:
    ScratchDir() {
        std::random_device rd;
        for (;;) {
            path_ =
                std::filesystem::temp_directory_path() / ("trundle-desk-" + std::to_string(rd()));
            // False means the folder already exists, so a taken name leads to another draw and
            // never to a shared folder.
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~ScratchDir() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace trundle::testing
