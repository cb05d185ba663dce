// The game's sounds: which event asks for which sound (GameSounds, a
// listener of the game), and what plays them. The player of this computer
// speaks to ALSA, whose library is loaded only when the first sound is
// asked for; without it, or without a sound device, the game stays silent
// and says nothing.
#pragma once

#include "GameListener.h"
#include "TurnFlow.h"

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gubra {

enum class Sound { Step, Landing, YourTurn, Place, End };

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Queued; returns at once.
    virtual void Play(Sound sound) = 0;
};

// The samples of a sound: 16-bit mono at SoundRate, quiet and short, made
// here rather than read from files.
inline constexpr int SoundRate = 22050;
std::vector<short> SoundSamples(Sound sound);

class AlsaSounds : public SoundPlayer {
  public:
    AlsaSounds();
    ~AlsaSounds() override;
    void Play(Sound sound) override;

  private:
    void Run();
    struct Library;
    std::unique_ptr<Library> alsa_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Sound> queue_;
    bool stop_ = false;
    std::thread worker_;
};

class GameSounds : public QObject, public GameListener {
  public:
    // `on`: whether sounds are wanted now; `alert`: the taskbar's "your
    // turn", asked for whether sounds are on or not.
    GameSounds(const TurnFlow& flow, std::function<bool()> on, std::function<void()> alert);
    ~GameSounds() override;
    // What plays the sounds from now on, instead of this computer's own.
    void UsePlayer(SoundPlayer& player) { override_ = &player; }
    void MoveMade(int player, const MoveRecord& move) override;
    void PlaceTaken(int player, int place) override;
    void GameEnded() override;
    // "Your turn" and the taskbar's alert, for news the player must act on.
    void Alert();

  private:
    void Play(Sound sound);
    const TurnFlow& flow_;
    // This computer's player is made when the first sound is asked for.
    std::unique_ptr<SoundPlayer> own_;
    SoundPlayer* override_ = nullptr;
    std::function<bool()> on_;
    std::function<void()> alert_;
};

} // namespace gubra
