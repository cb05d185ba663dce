#include "Match.h"

#include "ToolOptions.h"

#include "GameFile.h"
#include "Mcts.h"
#include "TurnFlow.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <thread>

namespace gubra {

namespace {

const std::string Usage =
    "usage: gubra-match --board square|star --players N --levels L1,...,LN --games G\n"
    "                   [--opening-plies K] [--seed S] [--jobs J] [--max-moves M]\n"
    "                   [--write-stopped DIR]\n"
    "  levels: " +
    StrengthLegend() +
    ",\n          0 the first without its reversing move, 4 Mistr without the tree search";

const std::string Help =
    "Plays many all-computer games from seeded random openings and sums them up.\n"
    "  --board square|star   the board: square for 1, 2 or 4 players, star for 1 or 3\n"
    "  --players N           the number of players\n"
    "  --levels L1,...,LN    the strengths, rotated over the seats game by game\n"
    "  --games G             the number of games\n"
    "  --opening-plies K     random moves before the computers play (standard 4)\n"
    "  --seed S              the seed of the first game (standard 1)\n"
    "  --jobs J              games played at once (standard 1)\n"
    "  --max-moves M         stops a game after M moves (standard 2000)\n"
    "  --write-stopped DIR   saves every game stopped at the move limit in DIR\n"
    "  --help                this help\n";

struct Options {
    bool square = true;
    int players = 0;
    std::vector<int> levels;
    long long games = 0;
    long long openingPlies = 4;
    unsigned long long seed = 1;
    long long jobs = 1;
    long long maxMoves = 2000;
    // Where each game stopped at the move limit is saved, if anywhere.
    std::string writeStopped;
};

std::optional<long long> Whole(const std::string& s) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<Options> Parse(const std::vector<std::string>& args, std::ostream& err) {
    Options o;
    std::vector<std::string> given;
    auto fail = [&](const std::string& why) {
        err << "gubra-match: " << why << '\n' << Usage << '\n';
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        static const char* const known[] = {"--board", "--players",       "--levels",
                                            "--games", "--opening-plies", "--seed",
                                            "--jobs",  "--max-moves",     "--write-stopped"};
        if (std::find(std::begin(known), std::end(known), a) == std::end(known))
            return fail("unknown option '" + a + "'");
        if (std::find(given.begin(), given.end(), a) != given.end())
            return fail("option '" + a + "' is given twice");
        given.push_back(a);
        if (i + 1 >= args.size()) return fail("option '" + a + "' needs a value");
        const std::string& v = args[++i];
        if (a == "--write-stopped") {
            if (v.empty()) return fail("--write-stopped takes a folder");
            o.writeStopped = v;
        } else if (a == "--board") {
            if (v != "square" && v != "star") return fail("--board takes square or star");
            o.square = v == "square";
        } else if (a == "--levels") {
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = v.find(',', start);
                const auto n = Whole(v.substr(start, comma - start));
                if (!n || !StrengthNumbered(*n, true))
                    return fail("--levels takes levels " + std::to_string(LowestStrength(true)) +
                                " to " + std::to_string(HighestStrength(true)) + ", by commas");
                o.levels.push_back(int(*n));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else {
            const auto n = Whole(v);
            if (!n) return fail("'" + v + "' is not a whole number (" + a + ")");
            if (a == "--players") {
                if (*n < 1 || *n > 4) return fail("--players takes 1, 2, 3 or 4");
                o.players = int(*n);
            } else if (a == "--games") {
                if (*n < 1 || *n > 1000000) return fail("--games takes 1 to 1000000");
                o.games = *n;
            } else if (a == "--opening-plies") {
                if (*n < 0 || *n > 1000) return fail("--opening-plies takes 0 to 1000");
                o.openingPlies = *n;
            } else if (a == "--seed") {
                if (*n < 0) return fail("--seed takes a whole number of 0 or more");
                o.seed = static_cast<unsigned long long>(*n);
            } else if (a == "--jobs") {
                if (*n < 1 || *n > 256) return fail("--jobs takes 1 to 256");
                o.jobs = *n;
            } else {
                if (*n < 1) return fail("--max-moves takes a whole number of 1 or more");
                o.maxMoves = *n;
            }
        }
    }
    for (const char* required : {"--board", "--players", "--levels", "--games"})
        if (std::find(given.begin(), given.end(), required) == given.end())
            return fail(std::string(required) + " is required");
    if (const auto fault = SetUpFault(o.square, o.players, 0)) return fail(fault->English());
    if (int(o.levels.size()) != o.players)
        return fail("--levels needs one level for each of the " + std::to_string(o.players) +
                    " players");
    return o;
}

// One seat's record in one game.
struct SeatResult {
    int level = 0;
    int place = 0; // 1.. for a finisher, 0 otherwise
    bool resigned = false;
    // Resigned by the computers' last resort; `unblocked`: although, as
    // this tool judges it, his pieces kept nobody from finishing.
    bool lastResort = false;
    bool unblocked = false;
    bool stopped = false;
    // Stopped with pieces of others in the seat's camp that he has too few
    // pieces to wall in while they stay where they are.
    bool shut = false;
    int moves = 0;
    // The longest run of his moves without a new lowest total distance.
    int longestStall = 0;
    // Ranked first: by place among those who finished, ahead of all who
    // did not; in a game stopped at the limit with nobody placed, by fewer
    // pieces outside the target camp, then by the shorter way left.
    bool ahead = false;
    std::vector<double> decisionsMs;
};

// Whether p's pieces keep another player from finishing when p gives up:
// they stand in the camp of a player still in play who lacks the pieces to
// wall them in (the wall count of the stopped games), or they have no move
// there; or a piece of his is shut in for good.
bool Blocking(const SearchBoard& board, std::uint8_t p) {
    if (Engine::CannotFinish(board, p)) return true;
    const SearchGeometry& g = board.Geometry();
    MoveGenScratch gen;
    MoveList list;
    for (std::uint8_t q = 1; q <= 4; ++q) {
        if (q == p || !board.Active(q)) continue;
        int in = 0, moving = 0;
        for (int i = 1; i <= g.pieceCount; ++i) {
            const Cell c = board.PieceCell(p, i);
            if (c == NoCell || !g.inTarget[q][c]) continue;
            ++in;
            list.size = 0;
            gen.PieceMoves(board, p, c, list);
            moving += list.size > 0;
        }
        if (in > 0 && (Engine::WallsShort(board, q) > 0 || moving == 0)) return true;
    }
    return false;
}

// Counts moves and times decisions, answers every box, stops at the limit,
// and notes which resignations were the last resort.
class MatchView : public PlayerView {
  public:
    explicit MatchView(long long maxMoves) : maxMoves_(maxMoves) {}
    MessageButton ShowMessage(const Message&) override { return MessageButton::OK; }
    bool HoldComputerMove() {
        if (total_ >= maxMoves_) {
            stopped = true;
            return true;
        }
        if (flow) {
            const std::uint8_t p = flow->Tahy.CurrentPlayer;
            resorting_[p] = flow->LastResortMove().has_value();
            if (resorting_[p]) blocking_[p] = Blocking(flow->SearchPosition(), p);
        }
        started_ = std::chrono::steady_clock::now();
        timing_ = true;
        return false;
    }
    void MoveMade(int player, const MoveRecord&) override {
        ++total_;
        ++moves[player];
        if (timing_)
            decisions[player].push_back(std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - started_)
                                            .count());
        timing_ = false;
    }
    void Resigned(int player) override {
        if (!resorting_[std::size_t(player)]) return;
        lastResort[std::size_t(player)] = true;
        unblocked[std::size_t(player)] = !blocking_[std::size_t(player)];
    }
    const TurnFlow* flow = nullptr;
    std::array<bool, 5> lastResort{}, unblocked{};
    std::array<int, 5> moves{};
    std::array<std::vector<double>, 5> decisions;
    bool stopped = false;

  private:
    long long maxMoves_;
    long long total_ = 0;
    bool timing_ = false;
    std::array<bool, 5> resorting_{}, blocking_{};
    std::chrono::steady_clock::time_point started_;
};

// The file a stopped game is saved in: the set-up, the seed and the game's
// number, so that runs of several set-ups can share a folder.
std::filesystem::path StoppedFile(const Options& o, long long game) {
    return std::filesystem::path(o.writeStopped) /
           ((o.square ? "square-" : "star-") + std::to_string(o.players) + "-seed" +
            std::to_string(o.seed) + "-game" + std::to_string(game) + ".gubra");
}

// A game as the tool played it: each seat's record, and the saved game when
// it was stopped and the stopped games are kept.
struct PlayedGame {
    std::vector<SeatResult> seats;
    std::string saved;
};

PlayedGame PlayGame(const Options& o, long long game) {
    MatchView view(o.maxMoves);
    TurnFlow flow(view);
    flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
    view.flow = &flow;
    flow.MMNactiStandardClick();
    flow.ChooseSettings(o.square, o.players);
    flow.MMNovaHraClick();
    const std::vector<int> seats = [&] {
        std::vector<int> s;
        for (int p = 1; p <= 4; ++p)
            if (TakesPart(p, o.players)) s.push_back(p);
        return s;
    }();
    // The opening: random legal moves that do not reverse the mover's last.
    std::mt19937_64 rng(o.seed * 1000003ull + static_cast<unsigned long long>(game));
    MoveGenScratch gen;
    MoveList list;
    for (long long ply = 0; ply < o.openingPlies && flow.GameRunning(); ++ply) {
        const SearchBoard board = flow.SearchPosition();
        gen.Generate(board, list);
        const SearchMove last = flow.LastSearchMove(flow.Tahy.CurrentPlayer);
        std::vector<SearchMove> choices;
        for (SearchMove m : list)
            if (!Reverses(m, last)) choices.push_back(m);
        if (choices.empty()) break;
        const MoveRecord m = ToMoveRecord(choices[rng() % choices.size()]);
        flow.Entry.SelectCell(m.FromX, m.FromY);
        flow.Entry.HraClovek(m.ToX, m.ToY);
    }
    std::vector<SeatResult> result(seats.size());
    for (std::size_t k = 0; k < seats.size(); ++k) {
        const int level = o.levels[(k + std::size_t(game)) % seats.size()];
        result[k].level = level;
        flow.Level[seats[k]] = StrengthNumbered(level, true)->strength;
        flow.SetComputer(seats[k], true);
    }
    view.moves = {};
    if (flow.GameRunning()) flow.HraPocitac();
    const SearchBoard end = flow.SearchPosition();
    auto standing = [&](std::size_t k) {
        const int p = seats[k];
        const std::uint8_t q = static_cast<std::uint8_t>(p);
        // Lower is better; a place beats any standing at the limit.
        if (flow.Place[p] > 0) return std::pair{-1000000 + flow.Place[p], 0};
        return std::pair{end.Outside(q), end.CostSum(q) - end.Geometry().homeCost[q]};
    };
    std::size_t leader = 0;
    for (std::size_t k = 1; k < seats.size(); ++k)
        if (standing(k) < standing(leader)) leader = k;
    for (std::size_t k = 0; k < seats.size(); ++k) {
        const int p = seats[k];
        result[k].ahead = k == leader;
        result[k].place = flow.Place[p] > 0 ? flow.Place[p] : 0;
        result[k].resigned = flow.Place[p] < 0;
        result[k].lastResort = view.lastResort[std::size_t(p)];
        result[k].unblocked = view.unblocked[std::size_t(p)];
        result[k].stopped = flow.Place[p] == 0;
        result[k].shut =
            result[k].stopped && Engine::WallsShort(end, static_cast<std::uint8_t>(p)) > 0;
        result[k].moves = view.moves[p];
        result[k].longestStall = flow.ProgressOf(static_cast<std::uint8_t>(p)).longest;
        result[k].decisionsMs = std::move(view.decisions[p]);
    }
    PlayedGame played{std::move(result), {}};
    if (view.stopped && !o.writeStopped.empty())
        played.saved = WriteGameFile(flow, flow.Settings().names, flow.Settings().colours);
    return played;
}

struct Totals {
    long long games = 0, first = 0, ahead = 0, finished = 0, resigned = 0, lastResort = 0,
              stopped = 0;
    double placeSum = 0, finishMoves = 0;
    std::vector<double> decisions;
};

} // namespace

int RunMatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (HelpAsked(args)) {
        out << Usage << "\n\n" << Help << '\n' << StrengthBudgets << std::flush;
        return out ? 0 : 1;
    }
    const std::optional<Options> o = Parse(args, err);
    if (!o) return 2;
    const std::uint64_t playoutsBefore = MctsCounted().playouts;
    const std::uint64_t nanosecondsBefore = MctsCounted().nanoseconds;
    std::vector<std::vector<SeatResult>> games(std::size_t(o->games));
    std::vector<std::string> saved(std::size_t(o->games));
    std::atomic<long long> next{0};
    auto worker = [&] {
        for (long long g; (g = next++) < o->games;) {
            PlayedGame played = PlayGame(*o, g);
            games[std::size_t(g)] = std::move(played.seats);
            saved[std::size_t(g)] = std::move(played.saved);
        }
    };
    std::vector<std::thread> threads;
    for (long long j = 1; j < o->jobs; ++j) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();
    if (!o->writeStopped.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o->writeStopped, ec);
        for (long long g = 0; g < o->games; ++g) {
            if (saved[std::size_t(g)].empty()) continue;
            const std::filesystem::path file = StoppedFile(*o, g);
            std::ofstream f(file, std::ios::binary);
            f << saved[std::size_t(g)];
            f.close();
            if (!f) {
                err << "gubra-match: cannot write the stopped game " << g << " to '"
                    << file.string() << "'\n";
                return 1;
            }
        }
    }

    std::map<int, Totals> totals;
    for (const auto& game : games) {
        const int players = int(game.size());
        for (const SeatResult& s : game) {
            Totals& t = totals[s.level];
            ++t.games;
            t.first += s.place == 1;
            t.ahead += s.ahead;
            t.finished += s.place > 0;
            t.resigned += s.resigned;
            t.lastResort += s.lastResort;
            t.stopped += s.stopped;
            // Those who did not finish share the last place.
            t.placeSum += s.place > 0 ? s.place : players;
            if (s.place > 0) t.finishMoves += s.moves;
            t.decisions.insert(t.decisions.end(), s.decisionsMs.begin(), s.decisionsMs.end());
        }
    }
    out << (o->square ? "square" : "star") << '/' << o->players << ", " << o->games << " games, "
        << o->openingPlies << " opening plies, seed " << o->seed << '\n';
    out << "strength         games  first  ahead  mean place  finished  resigned  last resort  "
           "stopped  "
           "moves to finish  decision ms median / max\n";
    for (auto& [level, t] : totals) {
        std::sort(t.decisions.begin(), t.decisions.end());
        const double median = t.decisions.empty() ? 0 : t.decisions[t.decisions.size() / 2];
        const double max = t.decisions.empty() ? 0 : t.decisions.back();
        char line[256];
        std::snprintf(
            line, sizeof line,
            "%-16s %5lld  %5lld  %5lld  %10.2f  %8lld  %8lld  %11lld  %7lld  %15.1f  %.2f / %.2f\n",
            (std::to_string(level) + ' ' + PlainName(StrengthNumbered(level, true)->caption))
                .c_str(),
            t.games, t.first, t.ahead, t.placeSum / double(t.games), t.finished, t.resigned,
            t.lastResort, t.stopped, t.finished ? t.finishMoves / double(t.finished) : 0.0, median,
            max);
        out << line;
    }
    // The tree search's speed, over all its decisions: a figure of one core,
    // however many games were played at once.
    if (const std::uint64_t playouts = MctsCounted().playouts - playoutsBefore; playouts > 0) {
        const double seconds = double(MctsCounted().nanoseconds - nanosecondsBefore) * 1e-9;
        char line[160];
        std::snprintf(line, sizeof line,
                      "tree search: %llu playouts in %.1f s of its decisions, %.0f a second\n",
                      static_cast<unsigned long long>(playouts), seconds,
                      seconds > 0 ? double(playouts) / seconds : 0.0);
        out << line;
    }
    // Games that ran into the move limit, so that they can be looked into.
    // Of these, those where somebody cannot finish unless another player
    // moves a piece out of his camp: a yardstick that stops moving its last
    // pieces leaves such games.
    auto listed = [&](bool SeatResult::*field) {
        std::string list;
        for (std::size_t g = 0; g < games.size(); ++g)
            if (std::any_of(games[g].begin(), games[g].end(),
                            [&](const SeatResult& s) { return s.*field; }))
                list += (list.empty() ? "" : ", ") + std::to_string(g);
        return list;
    };
    if (const std::string stopped = listed(&SeatResult::stopped); !stopped.empty())
        out << "stopped at the move limit: game " << stopped << '\n';
    if (const std::string shut = listed(&SeatResult::shut); !shut.empty())
        out << "of these, others' pieces in a camp need more walls than it has pieces: game "
            << shut << '\n';
    if (const std::string resorts = listed(&SeatResult::lastResort); !resorts.empty())
        out << "resigned by the last resort: game " << resorts << '\n';
    if (const std::string unblocked = listed(&SeatResult::unblocked); !unblocked.empty())
        out << "last resort taken while the pieces kept nobody from finishing: game " << unblocked
            << '\n';
    // How long a player may go without progress in a game that still ends
    // without the last resort: the yardstick for how long a computer waits
    // before he takes it.
    int longest = -1;
    long long longestGame = 0;
    for (std::size_t g = 0; g < games.size(); ++g) {
        const auto& game = games[g];
        if (std::any_of(game.begin(), game.end(),
                        [](const SeatResult& s) { return s.stopped || s.lastResort; }))
            continue;
        for (const SeatResult& s : game)
            if (s.longestStall > longest) {
                longest = s.longestStall;
                longestGame = static_cast<long long>(g);
            }
    }
    if (longest >= 0)
        out << "longest run of a player's moves without a new lowest total distance, in games "
               "that ended by themselves without the last resort: "
            << longest << " (game " << longestGame << ")\n";
    out.flush();
    if (!out) {
        err << "gubra-match: cannot write the table\n";
        return 1;
    }
    return 0;
}

} // namespace gubra
