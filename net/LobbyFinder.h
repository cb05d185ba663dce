// A server of tables among others over one PostgreSQL: its leases renewed
// in rounds, the others' listings and addresses kept from the last round,
// tables looked for and taken over through the Cluster.
#pragma once

#include "Cluster.h"
#include "LobbyServer.h"
#include "TableFinder.h"

#include <memory>

namespace gubra::net {

class LobbyServer::Finder : public TableFinder {
  public:
    Finder(LobbyServer& server, std::unique_ptr<Cluster> cluster);
    ~Finder() override;

    void Locate(const std::string& code, std::function<void(const Located&)> answer) override;
    const std::string& Listings() const override { return listings_; }
    const std::vector<std::string>& Servers() const override { return servers_; }

    // Renews the leases now and then every quarter of the lease time.
    void Start();
    // Every lease given up, at a quit on purpose.
    void LetGo() { cluster_->LetGo(); }

  private:
    void Round();

    LobbyServer& server_;
    std::unique_ptr<Cluster> cluster_;
    std::string listings_;
    std::vector<std::string> servers_;
    bool renewing_ = false;
    // The last round failed (the database away): the next one takes no
    // table over, so that the others renew their own first.
    bool failed_ = false;
    // Answers that come back after this is gone are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace gubra::net
