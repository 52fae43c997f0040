// One game session a data folder: another process is refused while one plays, and a killed
// one leaves the folder free.
#include "store/session_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_folder.h"

namespace carpark {
namespace {

// A process that takes the folder's lock and then waits to be killed.
pid_t holderOf(const std::filesystem::path& folder) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        try {
            auto lock = SessionLock::take(folder);
            if (write(ready[1], "y", 1) != 1) _exit(2);
            for (;;) pause();
        } catch (...) {
            _exit(1);
        }
    }
    close(ready[1]);
    char answer = 0;
    const bool taken = read(ready[0], &answer, 1) == 1;
    close(ready[0]);
    return taken ? child : -1;
}

TEST(SessionLock, AnotherProcessIsRefusedUntilTheHolderIsKilled) {
    const carpark::testing::TempFolder temp;
    const auto folder = temp.path() / "data";
    const pid_t holder = holderOf(folder);
    ASSERT_GT(holder, 0);
    try {
        SessionLock::take(folder);
        ADD_FAILURE() << "taken while another process holds it";
    } catch (const SessionLockError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(std::filesystem::canonical(folder).string()), std::string::npos)
            << what;
        EXPECT_NE(what.find("process " + std::to_string(holder)), std::string::npos) << what;
    }
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_NO_THROW(SessionLock::take(folder));
}

TEST(SessionLock, SessionsOfOneProcessShareTheLockAndTheLastLetsGo) {
    const carpark::testing::TempFolder temp;
    auto first = SessionLock::take(temp.path());
    auto second = SessionLock::take(temp.path() / ".");
    EXPECT_EQ(first, second);
    first.reset();
    second.reset();
    const pid_t holder = holderOf(temp.path());  // free again for another process
    EXPECT_GT(holder, 0);
    if (holder > 0) {
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
    }
}

}  // namespace
}  // namespace carpark
