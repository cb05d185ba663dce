// The clocks of a table: minutes a player for the whole game and seconds
// more for each move, counted by the host. Only the seat to move has his
// clock running; a player whose connection went has a grace before it runs
// on, so that a short break of the line costs him nothing.
#pragma once

#include "Guards.h"
#include "HostLines.h"

#include <array>
#include <string>

namespace gubra::net {

class TableClock {
  public:
    TableClock(int minutes, int seconds);

    // The seat now to move (0: nobody clocked): whoever ran before stops,
    // with his seconds for the move when `moved`.
    void Switch(int seat, Millis now, bool moved);
    // The seat that runs, 0 for none.
    int Running() const { return running_; }
    // Time left to a seat, counting the one that runs up to `now`.
    Millis Left(int seat, Millis now) const;
    // His connection went, or came back: the grace begins, or ends early.
    void Gone(int seat, Millis now);
    void Back(int seat, Millis now);
    // A seat's time set anew (a player back after his time ran out).
    void Give(int seat, Millis left);
    // Which seats have a clock (a seat played by a person over the network).
    void Clocked(int seat, bool on) { clocked_[std::size_t(seat)] = on; }
    bool IsClocked(int seat) const { return seat >= 1 && seat <= 4 && clocked_[std::size_t(seat)]; }
    // `clock P T1 T2 T3 T4`: the seat that runs (0 none), then each seat's
    // milliseconds left, `-` for a seat without a clock.
    host::Clocks Told(Millis now) const;

    int Minutes() const { return minutes_; }
    int Seconds() const { return seconds_; }

  private:
    int minutes_, seconds_;
    std::array<Millis, 5> left_{};
    std::array<bool, 5> clocked_{};
    int running_ = 0;
    // The running clock counts from here: a gone player's grace puts it
    // ahead of the time he went.
    Millis since_ = 0;
    // The running seat's grace was given this turn.
    bool graceGiven_ = false;
};

} // namespace gubra::net
