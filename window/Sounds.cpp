#include "Sounds.h"

#include <QTimer>

#include <cmath>
#include <cstdarg>

#include <dlfcn.h>

namespace gubra {

// ---- which event asks for which sound ----

GameSounds::GameSounds(const TurnFlow& flow, std::function<bool()> on, std::function<void()> alert)
    : flow_(flow), on_(std::move(on)), alert_(std::move(alert)) {}

GameSounds::~GameSounds() = default;

void GameSounds::Play(Sound sound) {
    if (!on_()) return;
    if (override_) return override_->Play(sound);
    if (!own_) own_ = std::make_unique<AlsaSounds>();
    own_->Play(sound);
}

void GameSounds::MoveMade(int player, const MoveRecord& move) {
    const int dx = std::abs(move.ToX - move.FromX), dy = std::abs(move.ToY - move.FromY);
    if (std::max(dx, dy) <= 1) {
        Play(Sound::Step);
    } else {
        // A chain: a sound for each landing.
        const std::size_t landings =
            flow_.LastMovePath().size() >= 2 ? flow_.LastMovePath().size() - 1 : 1;
        for (std::size_t i = 0; i < landings; ++i) Play(Sound::Landing);
    }
    // A person here to move after a computer or a player elsewhere moved:
    // looked at once the game has given the turn on.
    if (flow_.Kind(player) == SeatKind::Person) return;
    const std::pair<std::uint64_t, std::size_t> after{flow_.GameNumber(), flow_.History.size()};
    QTimer::singleShot(0, this, [this, player, after] {
        const int next = flow_.Tahy.CurrentPlayer;
        if (after != std::pair{flow_.GameNumber(), flow_.History.size()} || !flow_.GameRunning() ||
            flow_.GameOver() || next == player || next < 1 || next > 4 || !flow_.HumanToMove() ||
            flow_.Kind(next) != SeatKind::Person)
            return;
        Play(Sound::YourTurn);
        alert_();
    });
}

void GameSounds::Alert() {
    Play(Sound::YourTurn);
    alert_();
}

void GameSounds::PlaceTaken(int, int) {
    Play(Sound::Place);
}

void GameSounds::GameEnded() {
    // A game over by itself, not one ended by hand.
    if (flow_.GameOver()) Play(Sound::End);
}

// ---- the sounds themselves ----

std::vector<short> SoundSamples(Sound sound) {
    struct Note {
        double hertz, seconds;
    };
    std::vector<Note> notes;
    switch (sound) {
    case Sound::Step:
        notes = {{660, 0.05}};
        break;
    case Sound::Landing:
        notes = {{880, 0.045}, {0, 0.02}};
        break;
    case Sound::YourTurn:
        notes = {{523.25, 0.09}, {783.99, 0.12}};
        break;
    case Sound::Place:
        notes = {{523.25, 0.08}, {659.25, 0.08}, {783.99, 0.14}};
        break;
    case Sound::End:
        notes = {{783.99, 0.1}, {659.25, 0.1}, {523.25, 0.1}, {392.0, 0.22}};
        break;
    }
    const double pi = std::acos(-1.0);
    std::vector<short> samples;
    for (const Note& n : notes) {
        const int count = int(n.seconds * SoundRate);
        for (int i = 0; i < count; ++i) {
            // A soft start and end, so no note clicks; a fifth of full scale.
            const double t = double(i) / SoundRate;
            const double edge =
                std::min({1.0, i / (0.005 * SoundRate), (count - i) / (0.01 * SoundRate)});
            const double v = n.hertz > 0 ? std::sin(2 * pi * n.hertz * t) * edge * 0.2 : 0.0;
            samples.push_back(short(std::lround(v * 32767)));
        }
    }
    return samples;
}

// ---- ALSA, loaded when first needed ----

// The few calls of ALSA's PCM interface the game uses, looked up in the
// system's libasound at run time, so that the game neither links it nor
// pays for it at start-up.
struct AlsaSounds::Library {
    using Open = int (*)(void**, const char*, int, int);
    using SetParams = int (*)(void*, int, int, unsigned, unsigned, int, unsigned);
    using Write = long (*)(void*, const void*, unsigned long);
    using Recover = int (*)(void*, int, int);
    using Drain = int (*)(void*);
    using Close = int (*)(void*);
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    void* handle = nullptr;
    Open open = nullptr;
    SetParams setParams = nullptr;
    Write write = nullptr;
    Recover recover = nullptr;
    Drain drain = nullptr;
    Close close = nullptr;
    void* pcm = nullptr;

    static void Silent(const char*, int, const char*, int, const char*, ...) {}

    bool Load() {
        handle = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return false;
        auto find = [this](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(::dlsym(handle, name));
            return f != nullptr;
        };
        SetErrorHandler quiet = nullptr;
        if (!find(open, "snd_pcm_open") || !find(setParams, "snd_pcm_set_params") ||
            !find(write, "snd_pcm_writei") || !find(recover, "snd_pcm_recover") ||
            !find(drain, "snd_pcm_drain") || !find(close, "snd_pcm_close"))
            return false;
        // ALSA writes its complaints to stderr; a game without sound says nothing.
        if (find(quiet, "snd_lib_error_set_handler")) quiet(&Silent);
        return true;
    }
    // The default device, opened once; false when there is none.
    bool Device() {
        if (pcm) return true;
        constexpr int Playback = 0, S16LE = 2, Interleaved = 3;
        if (open(&pcm, "default", Playback, 0) < 0) {
            pcm = nullptr;
            return false;
        }
        if (setParams(pcm, S16LE, Interleaved, 1, SoundRate, 1, 100000) < 0) {
            close(pcm);
            pcm = nullptr;
            return false;
        }
        return true;
    }
    void PlaySamples(const std::vector<short>& samples) {
        const short* at = samples.data();
        unsigned long left = samples.size();
        while (left > 0) {
            long n = write(pcm, at, left);
            if (n < 0) n = recover(pcm, int(n), 1);
            if (n < 0) return;
            at += n;
            left -= static_cast<unsigned long>(n);
        }
    }
    ~Library() {
        if (pcm) {
            drain(pcm);
            close(pcm);
        }
        if (handle) ::dlclose(handle);
    }
};

AlsaSounds::AlsaSounds() : worker_([this] { Run(); }) {}

AlsaSounds::~AlsaSounds() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void AlsaSounds::Play(Sound sound) {
    {
        std::lock_guard lock(mutex_);
        // A burst (a long chain of jumps) is cut short rather than lag.
        if (queue_.size() >= 16) return;
        queue_.push_back(sound);
    }
    wake_.notify_one();
}

void AlsaSounds::Run() {
    bool tried = false;
    for (;;) {
        Sound sound;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            sound = queue_.front();
            queue_.pop_front();
        }
        if (!tried) {
            tried = true;
            auto library = std::make_unique<Library>();
            if (library->Load()) alsa_ = std::move(library);
        }
        if (alsa_ && alsa_->Device()) alsa_->PlaySamples(SoundSamples(sound));
    }
}

} // namespace gubra
