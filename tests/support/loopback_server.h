// A real HTTP server on 127.0.0.1 for download tests, on a port of the system's choosing,
// serving the routes a test gives it from a thread of its own until the test ends. Handlers
// that hold a connection (a server that never answers, a slow body) wait on `released()` in
// short slices, so the server always stops promptly.
#pragma once
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace carpark::testing {

class LoopbackServer {
public:
    LoopbackServer() {
        server_.set_read_timeout(2, 0);
        server_.set_write_timeout(2, 0);
        server_.set_keep_alive_max_count(1);
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& routes() { return server_; }

    // Binds and serves; call once the routes are set. The socket listens once bound, so a
    // request sent before the serving thread runs waits in its queue.
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void stop() {
        released_ = true;
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    std::string address(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Holds the calling handler for `seconds` or until the server stops.
    void hold(double seconds) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!released_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> released_{false};
};

// A loopback port on which nothing listens: connecting to it is refused.
inline int refusedPort() {
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(sock);
    return ntohs(address.sin_port);
}

}  // namespace carpark::testing
