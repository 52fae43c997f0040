#include "virtual_display.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace carpark {

namespace {
constexpr int kStartMilliseconds = 20000;
// Wide enough for every window size the shots take.
constexpr const char* kScreen = "4096x4096x24";
}  // namespace

VirtualDisplay::VirtualDisplay() {
    if (const char* display = std::getenv("DISPLAY")) previous_ = display;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("no virtual display: cannot make a pipe");
    server_ = fork();
    if (server_ == 0) {
        // The server writes the display number it chose to the descriptor it is given.
        close(pipeEnds[0]);
        freopen("/dev/null", "w", stderr);  // it tells of every display number it passes over
        const std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", kScreen, "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string number;
    pollfd ready{pipeEnds[0], POLLIN, 0};
    char c = 0;
    while (server_ > 0 && poll(&ready, 1, kStartMilliseconds) > 0 &&
           read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeEnds[0]);
    if (server_ < 0 || number.empty()) {
        if (server_ > 0) kill(server_, SIGTERM), waitpid(server_, nullptr, 0);
        throw std::runtime_error("no virtual display: Xvfb did not start (is it installed?)");
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
}

VirtualDisplay::~VirtualDisplay() {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    if (previous_.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", previous_.c_str(), 1);
}

}  // namespace carpark
