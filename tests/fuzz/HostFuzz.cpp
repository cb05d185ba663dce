// libFuzzer target for the network host: the input is a script of what six
// connections do (open, send bytes, close, fall behind in reading) and of
// time passing, played into a HostSession on a fake clock. Nothing may
// crash or leak, every line the host sends must be one protocol line, and
// nothing may be sent to a connection after it was closed.
#include "HostSession.h"

#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

using namespace gubra;
using namespace gubra::net;

class CheckingLink : public HostLink {
  public:
    std::set<ConnectionId> closed;
    void Send(ConnectionId id, std::string_view line) override {
        if (closed.count(id) || line.size() > MaxLineBytes ||
            line.find('\n') != std::string_view::npos)
            std::abort();
    }
    void Close(ConnectionId id) override { closed.insert(id); }
};

HostSetup SetupFor(std::uint8_t choice) {
    HostSetup s;
    s.code = "ABC123";
    switch (choice % 4) {
    case 0:
        s.players = 2;
        s.remote[1] = s.remote[3] = true;
        break;
    case 1:
        s.players = 2;
        s.remote[3] = true;
        break;
    case 2:
        s.square = false;
        s.players = 3;
        s.remote[1] = s.remote[2] = true;
        break;
    default:
        s.players = 4;
        for (int p = 1; p <= 4; ++p) s.remote[std::size_t(p)] = true;
        break;
    }
    // Computers that do not search: each of their moves is quick.
    s.levels.fill(Strength::Zacatecnik);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Millis now = 0;
    CheckingLink link;
    HostSession session(SetupFor(data[0]), link, [&now] { return now; });
    session.Begin();
    constexpr int Slots = 6;
    ConnectionId ids[Slots] = {};
    ConnectionId next = 1;
    std::size_t i = 1;
    while (i < size) {
        const std::uint8_t op = data[i++];
        const int slot = op % Slots;
        const char* addresses[] = {"127.0.0.1",   "127.0.0.2", "::1",
                                   "2001:db8::1", "127.0.0.1", "::ffff:127.0.0.2"};
        switch ((op / Slots) % 6) {
        case 0:
            if (ids[slot] && !link.closed.count(ids[slot])) session.Closed(ids[slot]);
            ids[slot] = next++;
            session.Opened(ids[slot], addresses[slot]);
            break;
        case 1: {
            const std::size_t length = i < size ? data[i++] : 0;
            const std::size_t n = std::min(length, size - i);
            if (ids[slot] && !link.closed.count(ids[slot]))
                session.Received(ids[slot],
                                 std::string_view(reinterpret_cast<const char*>(data + i), n));
            i += n;
            break;
        }
        case 2:
            if (ids[slot] && !link.closed.count(ids[slot])) session.Closed(ids[slot]);
            ids[slot] = 0;
            break;
        case 3:
            now += Millis(i < size ? data[i++] : 0) * 500;
            session.Tick();
            break;
        case 4:
            session.PlayComputerMove();
            break;
        default:
            if (ids[slot] && !link.closed.count(ids[slot]))
                session.Unsent(ids[slot], std::size_t(op) << 13);
            break;
        }
    }
    if (session.Connections() > std::size_t(MaxUngreeted + 4)) std::abort();
    session.Shutdown();
    return 0;
}
