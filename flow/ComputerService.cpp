#include "ComputerService.h"

#include "TurnFlow.h"

#include <algorithm>

#include <pthread.h>
#include <sched.h>

namespace gubra {

int UsableCores() {
    // The cores this process may run on, which may be far fewer than the
    // machine has.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

ComputerAsk AskFor(const TurnFlow& flow, bool mayResign) {
    const std::uint8_t p = flow.Tahy.CurrentPlayer;
    ComputerAsk ask;
    ask.board = flow.SearchPosition();
    ask.strength = flow.Level[p];
    ask.last = flow.LastSearchMove(p);
    ask.stalled = flow.ProgressOf(p).since;
    ask.mayResign = mayResign;
    // A seat the search plays for a person (a hint, a test's move) never
    // gives up.
    ask.lastResort = mayResign && flow.IsComputer[p] && flow.Place[p] == 0 && flow.GameRunning() &&
                     !flow.GameOver();
    return ask;
}

ComputerAnswer Think(Engine& engine, const ComputerAsk& ask, const std::atomic<bool>* cancel,
                     bool* cancelled) {
    if (cancelled) *cancelled = false;
    if (ask.lastResort) {
        // The same test as the turn flow's, so that a computer gives up
        // alike whoever asks for his move.
        const std::uint8_t p = ask.board.SideToMove();
        const bool givesUp =
            Engine::CannotFinish(ask.board, p) ||
            (ask.stalled >= LastResortMoves && Engine::KeepsFromFinishing(ask.board, p));
        if (givesUp)
            if (const auto resign = Engine::Resignation(ask.board, ask.last))
                return {*resign, 0, true};
    }
    const EngineResult r =
        engine.Choose(ask.board, ask.strength, ask.last, cancel, ask.stalled, ask.mayResign);
    if (cancelled) *cancelled = r.cancelled;
    return {r.move, r.nodes, false};
}

ComputerService::ComputerService(int threads) {
    const int n = threads > 0 ? threads : UsableCores();
    active_.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) threads_.emplace_back([this, i] { Work(std::size_t(i)); });
}

ComputerService::~ComputerService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        for (Active& a : active_)
            if (a.cancel) *a.cancel = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

ComputerService& ComputerService::Shared() {
    static ComputerService service;
    return service;
}

ComputerService::Ticket ComputerService::Go(ComputerAsk ask, Done done) {
    Ticket ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = ++next_;
        jobs_.push_back(
            {ticket, std::move(ask), std::move(done), std::make_shared<std::atomic<bool>>(false)});
    }
    wake_.notify_one();
    return ticket;
}

void ComputerService::Stop(Ticket ticket) {
    std::unique_lock lock(mutex_);
    const auto queued = std::find_if(jobs_.begin(), jobs_.end(),
                                     [ticket](const Job& j) { return j.ticket == ticket; });
    if (queued != jobs_.end()) {
        jobs_.erase(queued);
        return;
    }
    for (Active& a : active_) {
        if (a.ticket != ticket) continue;
        *a.cancel = true;
        // An answer under way is let finish, so that nothing it touches
        // is gone under it when the caller goes on.
        answered_.wait(lock, [&] { return a.ticket != ticket; });
        return;
    }
}

ComputerAnswer ComputerService::Choose(const ComputerAsk& ask) {
    std::mutex m;
    std::condition_variable cv;
    std::optional<ComputerAnswer> answer;
    Go(ask, [&](const ComputerAnswer& a) {
        std::lock_guard lock(m);
        answer = a;
        cv.notify_one();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return answer.has_value(); });
    return *answer;
}

std::size_t ComputerService::Waiting() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

std::size_t ComputerService::Running() const {
    std::lock_guard lock(mutex_);
    return std::size_t(
        std::count_if(active_.begin(), active_.end(), [](const Active& a) { return a.ticket; }));
}

namespace {

// A thread's name says whether it thinks (ps, top, /proc/PID/task/*/comm),
// which is how a person, or a test from outside, sees a search under way.
void NameThisThread(const char* name) {
    pthread_setname_np(pthread_self(), name);
}

} // namespace

void ComputerService::Work(std::size_t slot) {
    // Each thread keeps its engine between searches, for its buffers.
    Engine engine;
    NameThisThread(IdleThreadName);
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        active_[slot] = {job.ticket, job.cancel};
        lock.unlock();
        NameThisThread(ThinkingThreadName);
        bool cancelled = false;
        const ComputerAnswer answer = Think(engine, job.ask, job.cancel.get(), &cancelled);
        NameThisThread(IdleThreadName);
        lock.lock();
        if (!cancelled && !*job.cancel) {
            lock.unlock();
            job.done(answer);
            lock.lock();
        }
        active_[slot] = {};
        lock.unlock();
        answered_.notify_all();
    }
}

} // namespace gubra
