// A session's link without sockets: what it sent and closed, per connection.
#pragma once

#include "Connections.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gubra::net {

class RecordingLink : public HostLink {
  public:
    std::map<ConnectionId, std::vector<std::string>> sent;
    std::set<ConnectionId> closed;
    void Send(ConnectionId id, std::string_view line) override { sent[id].emplace_back(line); }
    void Close(ConnectionId id) override { closed.insert(id); }
};

} // namespace gubra::net
