// The computer service (ComputerService) seen from a Qt object's thread:
// searches asked for from the network's thread, their answers brought back
// to it through the event loop, and none once this object is gone. The
// network's thread never searches.
#pragma once

#include "ComputerService.h"

#include <QObject>

#include <functional>
#include <memory>
#include <set>

namespace gubra::net {

class ComputerPool : public QObject {
  public:
    // `threads` 0: the process's own service (ComputerService::Shared, one
    // thread a core); otherwise a service of that many threads of its own.
    explicit ComputerPool(int threads = 0, QObject* parent = nullptr);
    // Searches on `service`, which outlives this object.
    explicit ComputerPool(ComputerService& service, QObject* parent = nullptr);
    ~ComputerPool() override;

    using Ticket = ComputerService::Ticket;
    using Answer = std::function<void(const ComputerAnswer&)>;
    // Queues a search; `answer` runs on this object's thread when it ends,
    // unless stopped first.
    Ticket Think(ComputerAsk ask, Answer answer);
    void Stop(Ticket ticket);
    // Answers are handed to this object's thread by `post` (callable from
    // any thread) where its loop is not Qt's; empty: Qt's queued calls.
    void DeliverBy(std::function<void(std::function<void()>)> post) { post_ = std::move(post); }
    int Threads() const { return service_.Threads(); }

  private:
    std::unique_ptr<ComputerService> own_;
    ComputerService& service_;
    std::set<Ticket> asked_;
    std::function<void(std::function<void()>)> post_;
    // Whether this object still is, for answers handed over by `post_`.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace gubra::net
