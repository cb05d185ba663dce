// Follows a game as it goes, beside the one view that shows and answers
// it: whatever keeps the game as it is played, or sounds its events. Each
// is told once the game has changed.
#pragma once

#include "UnitTahy.h"

#include <cstddef>

namespace gubra {

class GameListener {
  public:
    virtual ~GameListener() = default;
    // A new game is laid out (also one opened or joined, before its moves).
    virtual void GameStarted() {}
    virtual void MoveMade(int /*player*/, const MoveRecord& /*move*/) {}
    // Moves were taken back: the first `kept` moves of the game remain.
    virtual void MovesTakenBack(std::size_t /*kept*/) {}
    virtual void PlaceTaken(int /*player*/, int /*place*/) {}
    virtual void Resigned(int /*player*/) {}
    // The game is over or was ended.
    virtual void GameEnded() {}
};

} // namespace gubra
