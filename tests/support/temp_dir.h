// A fresh folder for one test, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace trundle::testing {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }
    // Writes a file (creating folders) and returns its path.
    std::filesystem::path write(const std::string& rel, const std::string& bytes) const;

  private:
    std::filesystem::path path_;
};

}  // namespace trundle::testing
