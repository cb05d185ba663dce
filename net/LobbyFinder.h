// A server of tables among others over one PostgreSQL: its leases renewed
// in rounds, the others' listings and addresses kept from the last round,
// tables looked for and taken over through the Cluster.
#pragma once

#include "Cluster.h"
#include "LobbyServer.h"
#include "TableFinder.h"

#include <map>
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
    // Where tables held elsewhere are, until their leases run out (by
    // this server's clock), so that clients retrying a table whose server
    // is gone cost no query each until it can be taken; bounded.
    struct Known {
        std::string address;
        Millis until = 0;
    };
    std::map<std::string, Known> known_;
    static constexpr std::size_t MostKnown = 100'000;
    // Tables looked for now, with everybody waiting for the answer.
    std::map<std::string, std::vector<std::function<void(const Located&)>>> asked_;
    // Since when each question waits for a gone holder's lease.
    std::map<std::string, Millis> waitingSince_;
    void Ask(const std::string& code);
    void Answer(const std::string& code, const Located& at);
    bool renewing_ = false;
    // The last round failed (the database away): the next one takes no
    // table over, so that the others renew their own first.
    bool failed_ = false;
    // Answers that come back after this is gone are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace gubra::net
