/*
 * Opens files by path while accepting only regular ones, and reads them whole up to a limit.
 * OpenFile checks the kind on the descriptor it has just opened and owns that descriptor;
 * readRegularFile reads through it, so every way out closes the file. requireRegularOrMissing
 * checks a path without opening it.
 */
#include "device/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace carpark {

namespace {
// The shift drops any part of a MiB: 1572864 bytes reads as "1 MiB".
std::string limitText(std::size_t bytes) {
    return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MiB"
                                           : std::to_string(bytes) + " bytes";
}
}  // namespace

OpenFile::OpenFile(const std::filesystem::path& file, int flags) {
    // Without waiting: opening a FIFO would otherwise wait for its other end.
    descriptor_ = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor_ < 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        if (error == ENXIO) throw FileError(file, "not a regular file");  // a FIFO nobody reads
        // The access mode is a field rather than a bit, and O_RDONLY is 0 on Linux, so it has to
        // be masked out and compared.
        const bool reading = (flags & O_ACCMODE) == O_RDONLY;
        throw FileError(file, std::string(reading ? "cannot be read: " : "cannot be written: ") +
                                  std::strerror(error));
    }
    struct stat status {};
    // A constructor that throws gets no destructor call, so the descriptor is closed by hand here.
    if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor_);
        throw FileError(file, "not a regular file");
    }
    ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
}

OpenFile::~OpenFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::string readRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    const OpenFile open(file, O_RDONLY);
    struct stat status {};
    ::fstat(open.descriptor(), &status);
    auto tooLarge = [&] {
        return FileTooLarge(file, "larger than the limit of " + limitText(maxBytes));
    };
    if (static_cast<std::size_t>(status.st_size) > maxBytes) throw tooLarge();
    // Read to the end rather than to the size first seen: the file may grow meanwhile.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        // A 10-byte file gets an 11-byte buffer, so the spare byte lets the next read find the end
        // without growing. Under a limit of 100, a growing file takes the buffer through 22, 44
        // and 88 to 101; filling that proves it too large.
        if (filled == text.size()) {
            if (text.size() > maxBytes) throw tooLarge();
            text.resize(std::min(text.size() * 2, maxBytes + 1));
        }
        const ssize_t got = ::read(open.descriptor(), text.data() + filled, text.size() - filled);
        // A signal interrupted the read before any data came; it is simply repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError(file, std::string("cannot be read: ") + std::strerror(errno));
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    return text;
}

// stat follows symbolic links, so a link to a regular file passes. Any failure of stat passes as
// well.
void requireRegularOrMissing(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        throw FileError(file, "not a regular file");
}

}  // namespace carpark
