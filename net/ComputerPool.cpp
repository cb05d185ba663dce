#include "ComputerPool.h"

#include <QMetaObject>

namespace gubra::net {

ComputerPool::ComputerPool(int threads, QObject* parent)
    : QObject(parent), own_(threads > 0 ? std::make_unique<ComputerService>(threads) : nullptr),
      service_(own_ ? *own_ : ComputerService::Shared()) {}

ComputerPool::ComputerPool(ComputerService& service, QObject* parent)
    : QObject(parent), service_(service) {}

ComputerPool::~ComputerPool() {
    // Stop waits for an answer under way, so none is posted to this object
    // once it is gone.
    for (Ticket t : asked_) service_.Stop(t);
    *alive_ = false;
}

ComputerPool::Ticket ComputerPool::Think(ComputerAsk ask, Answer answer) {
    // Known before the answer runs: both happen on this thread.
    auto ticket = std::make_shared<Ticket>(0);
    *ticket = service_.Go(
        std::move(ask), [this, ticket, answer = std::move(answer)](const ComputerAnswer& a) {
            auto deliver = [this, ticket, a, answer, alive = alive_] {
                // Stopped after it was posted: dropped.
                if (!*alive || asked_.erase(*ticket) == 0) return;
                answer(a);
            };
            if (post_)
                post_(std::move(deliver));
            else
                QMetaObject::invokeMethod(this, std::move(deliver), Qt::QueuedConnection);
        });
    asked_.insert(*ticket);
    return *ticket;
}

void ComputerPool::Stop(Ticket ticket) {
    if (asked_.erase(ticket)) service_.Stop(ticket);
}

} // namespace gubra::net
