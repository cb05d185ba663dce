// Connections from locked-out addresses as fast as they can be made, for
// the tests and the benchmarks: each from one of a few loopback addresses,
// reading the host's answer (bounded) and closing. Every loop has a bound
// in count and the answer a bound in time.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace gubra::test {

// 127.0.4.1 and up, one thread an address; `perSecond` (0: as fast as each
// thread can) spread over the addresses; at most `count` connections each.
class LockedStorm {
  public:
    static std::uint32_t Address(int n) { return 0x7F000401u + std::uint32_t(n); }

    LockedStorm(std::uint16_t port, int addresses, long count, int perSecond = 0) {
        for (int a = 0; a < addresses; ++a)
            threads_.emplace_back([=, this] { Run(port, a, count, perSecond / addresses); });
    }
    ~LockedStorm() { Stop(); }
    void Stop() {
        stop_ = true;
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
    }
    // Every thread has made its connections.
    bool Over() const { return over_ == int(threads_.size()); }
    long Made() const { return made_; }
    // Connections answered `refused locked` before the close.
    long Refused() const { return refused_; }

    // One connection from `address` that greets with `line` and reads the
    // first line of the answer; empty when none came within two seconds.
    static std::string Ask(std::uint16_t port, std::uint32_t address, const std::string& line) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return {};
        timeval timeout{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(address);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        std::string answer;
        if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0 &&
            connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
            (line.empty() || send(fd, line.data(), line.size(), MSG_NOSIGNAL) > 0)) {
            char buffer[256];
            for (int i = 0; i < 16 && answer.find('\n') == std::string::npos; ++i) {
                const auto n = recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                answer.append(buffer, std::size_t(n));
            }
        }
        close(fd);
        const auto end = answer.find('\n');
        return end == std::string::npos ? std::string() : answer.substr(0, end);
    }

  private:
    void Run(std::uint16_t port, int address, long count, int perSecond) {
        const auto gap = perSecond > 0 ? std::chrono::microseconds(1'000'000 / perSecond)
                                       : std::chrono::microseconds(0);
        auto next = std::chrono::steady_clock::now();
        for (long n = 0; !stop_ && n < count; ++n) {
            ++made_;
            if (Ask(port, Address(address), "hello gubra 2 storm\n") == "refused locked")
                ++refused_;
            if (perSecond > 0) {
                next += gap;
                std::this_thread::sleep_until(next);
            }
        }
        ++over_;
    }
    std::atomic<bool> stop_{false};
    std::atomic<long> made_{0}, refused_{0};
    std::atomic<int> over_{0};
    std::vector<std::thread> threads_;
};

} // namespace gubra::test
