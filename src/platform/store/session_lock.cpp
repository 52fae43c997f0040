/*
 * Guards a data folder with an exclusive flock on a file inside it. A call first looks in a
 * process-wide map for a live lock on the folder's real path, and locks the file only when there
 * is none. The shared object then owns the descriptor.
 */
#include "store/session_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "device/regular_file.h"

namespace carpark {

namespace {
std::mutex heldMutex;
// Weak entries let a lock end with its last session; the next take() replaces an expired one.
std::map<std::filesystem::path, std::weak_ptr<SessionLock>> held;  // by the folder's real path

// An empty file, as before the holder has written its number, gives "another process".
std::string holderOf(int descriptor) {
    char text[32] = {};
    const ssize_t got = ::pread(descriptor, text, sizeof text - 1, 0);
    std::string pid(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.empty() ? "another process" : "process " + pid;
}
}  // namespace

std::shared_ptr<SessionLock> SessionLock::take(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::path real = std::filesystem::canonical(folder, error);
    if (error) real = std::filesystem::absolute(folder).lexically_normal();
    std::lock_guard lock(heldMutex);
    // A second flock through a newly opened file would conflict even within this process, so a
    // live lock is shared.
    if (auto shared = held[real].lock()) return shared;
    OpenFile file(real / kFileName, O_RDWR | O_CREAT);
    if (::flock(file.descriptor(), LOCK_EX | LOCK_NB) != 0)
        throw SessionLockError(
            "the data folder " + real.string() + " is in use by another game session (" +
            holderOf(file.descriptor()) + "): one session at a time plays on a saved game");
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Only a refused session's message needs the number; the lock holds without it.
    const bool named = ::ftruncate(file.descriptor(), 0) == 0 &&
                       ::pwrite(file.descriptor(), pid.data(), pid.size(), 0) > 0;
    static_cast<void>(named);
    // A program the game starts (a browser for a link) must not inherit the lock.
    std::shared_ptr<SessionLock> taken(
        new SessionLock(::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0)));
    held[real] = taken;
    return taken;
}

// The duplicated descriptor shares the lock, which lasts until this close.
SessionLock::~SessionLock() {
    ::close(descriptor_);
}

}  // namespace carpark
