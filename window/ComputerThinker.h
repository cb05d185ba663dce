// The window's way to the computer service: a search asked for from the
// window's thread, its answer brought back through the event loop, and one
// that is no longer wanted stopped and its answer dropped, so the window
// keeps painting and answering while a computer thinks.
#pragma once

#include "ComputerService.h"

#include <QObject>

#include <functional>
#include <optional>

namespace gubra {

class ComputerThinker : public QObject {
  public:
    using Answer = std::function<void(SearchMove)>;
    explicit ComputerThinker(QObject* parent = nullptr,
                             ComputerService& service = ComputerService::Shared())
        : QObject(parent), service_(service) {}
    ~ComputerThinker() override { Stop(); }

    // Starts a search; `answer` runs in this object's thread when it ends,
    // unless Stop or another Start came first. `last` and `stalled` as
    // Engine::Choose takes them; `mayResign` false asks for a hint: never the
    // resignation while another move exists. The flow takes the last resort
    // itself before it asks, so the service never does here.
    void Start(const SearchBoard& board, Strength strength, SearchMove last, int stalled,
               Answer answer, bool mayResign = true);
    // Stops the running search, if any; its answer never comes.
    void Stop();
    bool Thinking() const { return ticket_.has_value(); }

  private:
    ComputerService& service_;
    std::optional<ComputerService::Ticket> ticket_;
    std::uint64_t serial_ = 0;
};

} // namespace gubra
