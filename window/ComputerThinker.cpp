#include "ComputerThinker.h"

#include <QMetaObject>

namespace gubra {

void ComputerThinker::Start(const SearchBoard& board, Strength strength, SearchMove last,
                            int stalled, Answer answer, bool mayResign) {
    Stop();
    ComputerAsk ask;
    ask.board = board;
    ask.strength = strength;
    ask.last = last;
    ask.stalled = stalled;
    ask.mayResign = mayResign;
    ask.lastResort = false;
    const std::uint64_t serial = ++serial_;
    // `this` outlives the answer's thread: Stop, which the destructor calls,
    // waits for an answer under way. The answer is carried to this object's
    // thread, and one that arrives after a Stop or a newer Start is
    // recognised by its serial number and dropped; Qt drops it with the object.
    ticket_ = service_.Go(std::move(ask),
                          [this, serial, answer = std::move(answer)](const ComputerAnswer& a) {
                              QMetaObject::invokeMethod(
                                  this,
                                  [this, serial, move = a.move, answer] {
                                      if (serial != serial_ || !ticket_) return;
                                      ticket_.reset();
                                      answer(move);
                                  },
                                  Qt::QueuedConnection);
                          });
}

void ComputerThinker::Stop() {
    ++serial_;
    if (!ticket_) return;
    service_.Stop(*ticket_);
    ticket_.reset();
}

} // namespace gubra
