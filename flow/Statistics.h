// What the games played at this computer came to, per player and board and
// against each computer strength: counted when a game ends by itself, kept
// as a small text file that a damaged line cannot spoil (that line alone is
// dropped).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gubra {

class TurnFlow;

// One game that ended by itself, as the statistics count it.
struct FinishedGame {
    bool square = true;
    struct Seat {
        std::string name; // the key it is counted under
        int place = 0;    // 0: neither finished nor resigned
        bool resigned = false;
        int moves = 0;
        bool computer = false;
        int strength = 0; // a computer's strength number
        // The computer stood in for the seat's person in a network game:
        // counted as played, neither his place nor his moves.
        bool stoodIn = false;
    };
    std::vector<Seat> seats;
};

// The game `flow` has just finished, each seat counted under the key
// `keyOf(seat)` gives (a standard name stands for its seat in any language).
FinishedGame FinishedGameOf(const TurnFlow& flow, const std::function<std::string(int)>& keyOf);

struct PlayerRecord {
    int played = 0;
    std::array<int, 4> places{}; // 1st to 4th, the finished ones
    int resigned = 0;
    int finished = 0;
    long long moves = 0; // of the finished games
    int stoodIn = 0;     // of the games played, those a computer stood in for him
    friend bool operator==(const PlayerRecord&, const PlayerRecord&) = default;
};

struct VersusRecord {
    int played = 0;
    int won = 0;
    int resigned = 0;
    friend bool operator==(const VersusRecord&, const VersusRecord&) = default;
};

class Statistics {
  public:
    // Each person's seat (never a computer's) counts once; against the
    // computer, once for each strength the game's computers played at.
    void Count(const FinishedGame& game);
    void Clear();
    bool Empty() const { return players_.empty() && versus_.empty(); }

    // (name, square?) and (name, strength number), in order.
    const std::map<std::pair<std::string, bool>, PlayerRecord>& Players() const { return players_; }
    const std::map<std::pair<std::string, int>, VersusRecord>& Versus() const { return versus_; }

    std::string Write() const;
    // Lines that are not sound records (or repeat one) are left out.
    static Statistics Read(std::string_view text);

  private:
    std::map<std::pair<std::string, bool>, PlayerRecord> players_;
    std::map<std::pair<std::string, int>, VersusRecord> versus_;
};

} // namespace gubra
