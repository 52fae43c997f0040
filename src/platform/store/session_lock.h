// One game session a data folder at a time: two runs on one saved game would both pay for the
// same level. A session holds the kernel's exclusive lock on the folder's session.lock from its
// start to its end; the lock goes with the process, so a killed run never leaves it behind, and
// the file names the holder's process for the message of the one refused. Sessions within one
// process share the lock: a scenario's app restart overlaps the run it replaces, and checks
// that run side by side are one program.
#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace carpark {

struct SessionLockError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SessionLock {
public:
    static constexpr const char* kFileName = "session.lock";

    // Takes (or shares) the folder's lock, creating the folder if needed. Throws
    // SessionLockError naming the folder and the other process when another one holds it.
    static std::shared_ptr<SessionLock> take(const std::filesystem::path& folder);

    ~SessionLock();
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

private:
    explicit SessionLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

}  // namespace carpark
