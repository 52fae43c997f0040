// Files the game opens are regular files, whoever put them there: a FIFO in their place would
// hang the run, a device such as /dev/zero never end, a folder fail without a reason. Each file
// is opened without waiting and its kind is read from the open file itself, so nothing can be
// swapped in between the check and the reading. Messages are "PATH: why".
#pragma once
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace carpark {

struct FileError : std::runtime_error {
    FileError(const std::filesystem::path& file, const std::string& why)
        : std::runtime_error(file.string() + ": " + why), reason(why) {}
    std::string reason;  // the message without the file's name
};
struct FileTooLarge : FileError {
    using FileError::FileError;
};

// The whole file, of at most `maxBytes`; throws FileTooLarge past that, FileError when it is
// missing, unreadable or not a regular file.
std::string readRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// An open descriptor of a regular file, closed with the object. `flags` are those of open(2)
// (O_CREAT makes a missing file, with mode 0644); throws FileError as above.
class OpenFile {
public:
    OpenFile(const std::filesystem::path& file, int flags);
    ~OpenFile();
    OpenFile(OpenFile&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
    OpenFile& operator=(OpenFile&&) = delete;
    OpenFile(const OpenFile&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_ = -1;
};

// For a file a library opens by its name: throws FileError when something other than a
// regular file stands there; a missing file passes.
void requireRegularOrMissing(const std::filesystem::path& file);

}  // namespace carpark
