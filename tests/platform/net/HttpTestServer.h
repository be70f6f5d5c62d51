#pragma once
// Loopback servers for the HTTP tests. Each runs on its own background thread, which exists only
// in tests: the client under test never starts a thread. Also a bounded pump that polls a client
// until a condition holds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.h"

namespace QXGame::Testing {

// Polls `client` until `done()` holds or `limit` of real time has passed; false on time-out.
inline bool PumpUntil(Platform::IHttpClient& client, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A cpp-httplib server on 127.0.0.1 and a port the system picks. Add routes through Server()
// before Start(). Route handlers run on the server's threads; guard what they share.
class LoopbackHttpServer {
public:
    LoopbackHttpServer() = default;
    explicit LoopbackHttpServer(std::unique_ptr<httplib::Server> server) : _server(std::move(server)) {}
    ~LoopbackHttpServer() { Stop(); }

    httplib::Server& Server() { return *_server; }

    void Start() {
        _port = _server->bind_to_any_port("127.0.0.1");
        if (_port <= 0) throw std::runtime_error("loopback server could not bind");
        _thread = std::thread([this] { _server->listen_after_bind(); });
        // The socket already listens; wait for the accept loop so Stop() cannot race it.
        while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void Stop() {
        if (_thread.joinable()) {
            _server->stop();
            _thread.join();
        }
    }

    int Port() const { return _port; }
    std::string Base(const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(_port);
    }
    std::string Url(const std::string& path) const { return Base() + path; }

private:
    std::unique_ptr<httplib::Server> _server = std::make_unique<httplib::Server>();
    std::thread _thread;
    int _port = 0;
};

// A bare TCP listener on 127.0.0.1 for what httplib hides: it records each request exactly as
// it came off the wire (header order included) and answers 200 "{}", or, when silent, accepts
// and never answers.
class RawLoopbackServer {
public:
    enum class Mode { Answer, Silent };

    explicit RawLoopbackServer(Mode mode) : _mode(mode) {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_listen, 8) != 0) {
            throw std::runtime_error("raw loopback server could not bind");
        }
        socklen_t len = sizeof addr;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { Run(); });
    }

    ~RawLoopbackServer() {
        _stop = true;
        _thread.join();
        for (int fd : _held) ::close(fd);
        ::close(_listen);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    std::vector<std::string> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    int Accepted() const { return _accepted; }

private:
    void Run() {
        while (!_stop) {
            pollfd p{_listen, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            ++_accepted;
            if (_mode == Mode::Silent) {
                _held.push_back(fd);
                continue;
            }
            std::string text = ReadRequest(fd);
            {
                std::lock_guard lock(_mutex);
                _requests.push_back(text);
            }
            static const char kReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
            (void)!::write(fd, kReply, sizeof kReply - 1);
            ::close(fd);
        }
    }

    std::string ReadRequest(int fd) {
        std::string text;
        char buffer[4096];
        size_t expected = std::string::npos;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!_stop && std::chrono::steady_clock::now() < deadline) {
            if (expected != std::string::npos && text.size() >= expected) break;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            size_t headEnd = text.find("\r\n\r\n");
            if (headEnd != std::string::npos && expected == std::string::npos) {
                expected = headEnd + 4 + ContentLength(text.substr(0, headEnd));
            }
        }
        return text;
    }

    static size_t ContentLength(std::string head) {
        for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t at = head.find("\r\ncontent-length:");
        if (at == std::string::npos) return 0;
        return static_cast<size_t>(std::stoul(head.substr(at + 17)));
    }

    Mode _mode;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _accepted{0};
    std::vector<int> _held;
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
    std::thread _thread;
};

}  // namespace QXGame::Testing
