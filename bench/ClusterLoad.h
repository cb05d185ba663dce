// The cluster benchmark's load: one process of it carries a share of the
// tables on an Asio (epoll) loop of its own, so that several of them, each
// pinned to a processor of its own, load the servers without one client's
// loop being the limit. It sets its tables up, says `ready N` on its
// standard output, waits for `go` on its standard input, plays the rounds
// and writes each move's time (send to the other player's receipt) as
// `same MS…` and `across MS…`, then `done`.
#pragma once

#include <utility> // before Asio: Debian's 1.74 needs it with g++ 12

#include "LinePeer.h"

#include <boost/asio.hpp>

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace gubra::bench {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Steady = std::chrono::steady_clock;

inline std::string ClusterAddress(int n) {
    return "127.3." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
}

// A line client that can be sent elsewhere (`moved`) and connect again.
class LoadClient {
  public:
    explicit LoadClient(asio::io_context& io) : socket_(io) {}
    std::function<void(const std::string&)> seen;
    std::string from;
    bool broken = false;

    void Connect(unsigned short port, std::string greeting) {
        boost::system::error_code e;
        if (socket_.is_open()) socket_.close(e);
        ++generation_;
        out_.clear();
        in_.clear();
        socket_.open(tcp::v4(), e);
        if (!e) socket_.bind(tcp::endpoint(asio::ip::make_address(from), 0), e);
        if (e) {
            broken = true;
            return;
        }
        Write(std::move(greeting));
        const int g = generation_;
        socket_.async_connect(tcp::endpoint(asio::ip::address_v4::loopback(), port),
                              [this, g](const boost::system::error_code& ec) {
                                  if (g != generation_) return;
                                  if (ec) {
                                      broken = true;
                                      return;
                                  }
                                  socket_.set_option(tcp::no_delay(true));
                                  connected_ = true;
                                  Read(g);
                                  if (!out_.empty()) WriteNext(g);
                              });
        connected_ = false;
    }
    // Lines, each with its '\n'.
    void Write(std::string text) {
        out_.push_back(std::move(text));
        if (connected_ && out_.size() == 1) WriteNext(generation_);
    }

  private:
    void WriteNext(int g) {
        asio::async_write(socket_, asio::buffer(out_.front()),
                          [this, g](const boost::system::error_code& e, std::size_t) {
                              if (g != generation_) return;
                              if (e) {
                                  broken = true;
                                  return;
                              }
                              out_.pop_front();
                              if (!out_.empty()) WriteNext(g);
                          });
    }
    void Read(int g) {
        socket_.async_read_some(
            asio::buffer(buffer_), [this, g](const boost::system::error_code& e, std::size_t n) {
                if (g != generation_) return;
                if (e) {
                    broken = true;
                    return;
                }
                in_.append(buffer_, n);
                for (std::size_t end; (end = in_.find('\n')) != std::string::npos;) {
                    const std::string line = in_.substr(0, end);
                    in_.erase(0, end + 1);
                    if (line == "ping")
                        Write("pong\n");
                    else if (seen)
                        seen(line);
                    // A `moved` reconnects: this socket's reads are over.
                    if (g != generation_) return;
                }
                Read(g);
            });
    }
    tcp::socket socket_;
    int generation_ = 0;
    bool connected_ = false;
    std::deque<std::string> out_;
    std::string in_;
    char buffer_[4096];
};

struct LoadTable {
    std::unique_ptr<LoadClient> side[2];
    std::string code;
    int index = 0; // among all the processes' tables
    int ready = 0;
    bool through = false; // the joiner came through another server
    long moves = 0;
    Steady::time_point sentAt{};
    bool waiting = false;
};

struct LoadPlan {
    std::vector<unsigned short> ports;
    int first = 0, count = 0, total = 0, rounds = 20;
};

// Tables of this process set up at once: with several processes together
// within a server's 32 places for connections that have not greeted.
constexpr int LoadSetUpAtOnce = 4;

inline int RunLoad(const LoadPlan& plan) {
    asio::io_context io;
    const int servers = int(plan.ports.size());
    std::vector<std::unique_ptr<LoadTable>> all;
    for (int i = 0; i < plan.count; ++i) {
        auto t = std::make_unique<LoadTable>();
        t->index = plan.first + i;
        for (auto& s : t->side) s = std::make_unique<LoadClient>(io);
        t->side[0]->from = ClusterAddress(2 * t->index);
        t->side[1]->from = ClusterAddress(2 * t->index + 1);
        all.push_back(std::move(t));
    }
    int started = 0, ready = 0, refused = 0;
    std::function<void()> next = [&] {
        if (started >= int(all.size())) return;
        LoadTable& t = *all[std::size_t(started++)];
        const int home = t.index % servers;
        t.through = servers > 1 && t.index % 2 == 1;
        const unsigned short via = plan.ports[std::size_t(t.through ? (home + 1) % servers : home)];
        // A table refused (a busy server's places) is given up, and the
        // next one set up in its place, so that the set-up goes on.
        auto seated = [&, tp = &t](const std::string& l) {
            if (l == "ready" && ++tp->ready == 2) {
                ++ready;
                next();
            } else if (l.rfind("refused ", 0) == 0 && tp->ready >= 0) {
                tp->ready = -1;
                ++refused;
                next();
            }
        };
        t.side[0]->seen = [&, tp = &t, via, seated](const std::string& l) {
            if (l.rfind("opened ", 0) == 0) {
                tp->code = l.substr(7);
                tp->side[1]->Connect(via, "hello gubra 2 b\njoin " + tp->code + "\n");
            }
            seated(l);
        };
        t.side[1]->seen = [tp = &t, seated](const std::string& l) {
            if (l.rfind("moved ", 0) == 0)
                tp->side[1]->Connect(
                    static_cast<unsigned short>(std::stoi(l.substr(l.rfind(':') + 1))),
                    "hello gubra 2 b\njoin " + tp->code + "\n");
            seated(l);
        };
        t.side[0]->Connect(plan.ports[std::size_t(home)],
                           "hello gubra 2 a\nopen square 2 public\n");
    };
    for (int i = 0; i < LoadSetUpAtOnce; ++i) next();
    // Bounded: a table that never gets ready leaves the count short.
    for (int spins = 0; ready + refused < plan.count && spins < 3000; ++spins)
        io.run_for(std::chrono::milliseconds(100));
    std::cout << "ready " << ready << std::endl;

    std::vector<double> same, across;
    for (auto& tp : all)
        for (int s = 0; s < 2; ++s)
            tp->side[s]->seen = [&, t = tp.get(), s](const std::string& l) {
                if (l.rfind("move ", 0) != 0 || !t->waiting || (t->moves - 1) % 2 == s) return;
                const double ms =
                    std::chrono::duration<double, std::milli>(Steady::now() - t->sentAt).count();
                (t->through ? across : same).push_back(ms);
                t->waiting = false;
            };
    // `go` on the standard input, while the tables answer their pings.
    asio::posix::stream_descriptor input(io, ::dup(0));
    asio::streambuf goLine;
    bool go = false;
    asio::async_read_until(input, goLine, '\n',
                           [&](const boost::system::error_code&, std::size_t) { go = true; });
    while (!go && io.run_one() > 0) {
    }
    const Steady::time_point start = Steady::now();
    asio::steady_timer timer(io);
    const long events = long(plan.rounds) * plan.count;
    long k = 0;
    auto due = [&](long e) {
        const long round = e / plan.count, table = plan.first + e % plan.count;
        return start + std::chrono::milliseconds(round * 1000 + table * 1000 / plan.total);
    };
    std::function<void()> tick = [&] {
        for (; k < events && due(k) <= Steady::now(); ++k) {
            LoadTable& t = *all[std::size_t(k % plan.count)];
            if (t.waiting || t.ready != 2) continue;
            const int side = int(t.moves % 2);
            t.sentAt = Steady::now();
            t.waiting = true;
            t.side[side]->Write("move " + std::string(test::EndlessMove(side, t.moves / 2)) + "\n");
            ++t.moves;
        }
        if (k >= events) return;
        timer.expires_at(due(k));
        timer.async_wait([&](const boost::system::error_code&) { tick(); });
    };
    tick();
    const auto expected = std::size_t(ready) * std::size_t(plan.rounds);
    const Steady::time_point end = start + std::chrono::seconds(plan.rounds + 10);
    while ((k < events || same.size() + across.size() < expected) && Steady::now() < end)
        io.run_for(std::chrono::milliseconds(50));
    for (const auto* kind : {&same, &across}) {
        std::cout << (kind == &same ? "same" : "across");
        for (double ms : *kind) std::cout << ' ' << ms;
        std::cout << '\n';
    }
    std::cout << "done" << std::endl;
    return 0;
}

} // namespace gubra::bench
