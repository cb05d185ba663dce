// Where a finished table's rematch stands: offered once, agreed seat by
// seat (the server's computer at the first agreement), ready when every
// seat a player holds has agreed.
#pragma once

#include <array>
#include <vector>

namespace gubra::net {

class TableRematch {
  public:
    bool Offered() const { return offered_; }
    bool Agreed(int seat) const { return seat >= 1 && seat <= 4 && agreed_[std::size_t(seat)]; }
    // True the first time: the offer is to be told.
    bool Offer();
    // The seats that agree now, in the order to tell them: `seat`, then at
    // the first agreement every seat of the server's computer (`computers`);
    // none when he had agreed already.
    std::vector<int> Agree(int seat, const std::array<bool, 5>& computers);
    // A player gone takes his agreement with him.
    void Withdraw(int seat) { agreed_[std::size_t(seat)] = false; }
    // Every seat a player holds (`held`) has agreed, and one at least is held.
    bool Ready(const std::array<bool, 5>& held) const;
    // The rematch starts (or the table plays on): nothing is offered.
    void Close();

  private:
    bool offered_ = false;
    std::array<bool, 5> agreed_{};
};

} // namespace gubra::net
