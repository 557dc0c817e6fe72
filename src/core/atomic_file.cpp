/*
 * Replaces files by way of a temporary sibling and reads whole files back. writeFileAtomically
 * fills the temporary file completely before renaming it over the target, and removes it when a
 * later step fails. Errors are reported as text from systemErrorText.
 */
#include "core/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace trundle {

namespace fs = std::filesystem;

std::string systemErrorText(int err) {
    return std::generic_category().message(err);
}

namespace {

// Staying in the target's folder keeps the rename within one filesystem, where it can replace the
// target in one step. The random suffix, as in a.json.tmp-48213, keeps writers apart, and each
// thread has its own generator.
fs::path tempBeside(const fs::path& target) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    fs::path tmp = target;
    tmp += ".tmp-" + std::to_string(rng() % 1000000000ULL);
    return tmp;
}

}  // namespace

std::string writeFileAtomically(const fs::path& target, std::string_view bytes) {
    fs::path tmp = tempBeside(target);
#ifdef _WIN32
    {
        // The enclosing block closes the stream before the rename, which Windows refuses for a
        // file still open.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return systemErrorText(errno);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return systemErrorText(errno ? errno : EIO);
        }
    }
#else
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return systemErrorText(errno);
    const char* p = bytes.data();
    size_t left = bytes.size();
    // write may take fewer bytes than asked: if it takes 4 of 10, p moves on by 4 and the next
    // round offers the other 6. EINTR retries the same piece.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved at once, because close and unlink may overwrite errno.
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return systemErrorText(err);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return systemErrorText(err);
    }
#endif
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) {
        // A separate code, so that the clean-up cannot overwrite the rename error being returned.
        std::error_code ignore;
        fs::remove(tmp, ignore);
        return ec.message();
    }
    return {};
}

bool readWholeFile(const fs::path& path, std::string& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = systemErrorText(errno);
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = systemErrorText(errno ? errno : EIO);
        return false;
    }
    return true;
}

}  // namespace trundle
