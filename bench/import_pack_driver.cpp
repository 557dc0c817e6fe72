// Runs import_pack once on an archive with the store beside a given executable path, for the
// import-versus-unzip measurement.
#include "host/pack_import.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder for the store> <archive>\n", argv[0]);
        return 2;
    }
    std::filesystem::path exe = std::filesystem::path(argv[1]) / "trundlings";
    trundle::HostServices host;
    host.executablePath = [exe](std::filesystem::path& out, std::string&) {
        out = exe;
        return true;
    };
    trundle::CommandResult r = trundle::importPack(host, argv[2]);
    if (r.failed()) {
        std::fprintf(stderr, "%s\n", r.error.c_str());
        return 1;
    }
    return 0;
}
