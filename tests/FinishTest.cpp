// Games against players who resigned at once, leaving their pieces at home,
// where they hold cells of another player's target camp. Played out through
// the turn flow to make a move file, then replayed by gubra-selfplay: the
// player who fills the free cells takes his place and the game ends.
#include "RecordingView.h"
#include "RefereeEvents.h"
#include "SelfPlay.h"
#include "TurnFlow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <sstream>

namespace gubra::test {
namespace {

bool InCamp(const UnitTahy& t, int camp, CellPos c) {
    for (int i = 1; i <= t.PieceCount; ++i)
        if (t.Camps[camp][i] == c) return true;
    return false;
}

bool Owns(const UnitTahy& t, int player, CellPos c) {
    for (int i = 1; i <= t.PieceCount; ++i)
        if (t.Pieces[player][i] == c) return true;
    return false;
}

// The cells the player to move reaches from c in one move: the steps, and
// every landing of a chain of jumps.
std::vector<CellPos> OneMove(const UnitTahy& t, CellPos c) {
    std::vector<CellPos> out;
    for (std::uint8_t d = 1; d <= t.DirectionCount; ++d) {
        std::int32_t nx = 0, ny = 0;
        if (t.StepTarget(d, c.x, c.y, nx, ny)) out.push_back({nx, ny});
    }
    Grid<std::uint8_t> seen{};
    seen[c.x][c.y] = 1;
    std::vector<CellPos> chain{c};
    while (!chain.empty()) {
        const CellPos j = chain.back();
        chain.pop_back();
        for (std::uint8_t d = 1; d <= t.DirectionCount; ++d) {
            std::int32_t nx = 0, ny = 0;
            if (!t.JumpTarget(d, j.x, j.y, nx, ny) || seen[nx][ny]) continue;
            seen[nx][ny] = 1;
            out.push_back({nx, ny});
            chain.push_back({nx, ny});
        }
    }
    return out;
}

// How far a cell lies from the middle of the board, in cell widths.
double Depth(const UnitTahy& t, CellPos c) {
    if (t.IsSquareBoard()) return std::hypot(c.x - 8.5, c.y - 8.5);
    const double x = c.x + (c.y % 2 != 0 ? 0.5 : 0.0);
    return std::hypot(x - 7.5, (c.y - 9) * 0.866);
}

bool Reverses(const UnitTahy& t, const MoveRecord& m) {
    if (!t.LastMoves[t.CurrentPlayer].LastMove) return false;
    const MoveRecord last = *t.LastMoves[t.CurrentPlayer].LastMove;
    return m.FromX == last.ToX && m.FromY == last.ToY && m.ToX == last.FromX && m.ToY == last.FromY;
}

// The next move of a player who fills his target camp deepest cell first:
// the first move of the shortest way (in moves) of any of his pieces that
// does not yet stand deeper in the camp.
std::optional<MoveRecord> FillingMove(const UnitTahy& t) {
    const std::uint8_t p = t.CurrentPlayer;
    const int camp = t.TargetCampOf(p);
    std::vector<CellPos> empty;
    for (int i = 1; i <= t.PieceCount; ++i) {
        const CellPos c = t.Camps[camp][i];
        if (t.Occupied[c.x][c.y] == 0) empty.push_back(c);
    }
    std::stable_sort(empty.begin(), empty.end(),
                     [&](CellPos a, CellPos b) { return Depth(t, a) > Depth(t, b); });
    for (const CellPos goal : empty) {
        // Breadth-first from all free pieces at once; first[c] is the first
        // move's landing on the way to c.
        Grid<CellPos> first{}, from{};
        Grid<std::uint8_t> seen{};
        std::deque<CellPos> queue;
        for (int i = 1; i <= t.PieceCount; ++i) {
            const CellPos c = t.Pieces[p][i];
            if (InCamp(t, camp, c) && Depth(t, c) >= Depth(t, goal) - 1e-9) continue;
            seen[c.x][c.y] = 1;
            from[c.x][c.y] = c;
            queue.push_back(c);
        }
        while (!queue.empty()) {
            const CellPos c = queue.front();
            queue.pop_front();
            if (c == goal) {
                const CellPos a = from[c.x][c.y], b = first[c.x][c.y];
                const MoveRecord m{a.x, a.y, b.x, b.y};
                if (!Reverses(t, m)) return m;
                break;
            }
            const bool start = from[c.x][c.y] == c && first[c.x][c.y] == CellPos{};
            for (const CellPos n : OneMove(t, c)) {
                if (seen[n.x][n.y]) continue;
                seen[n.x][n.y] = 1;
                from[n.x][n.y] = from[c.x][c.y];
                first[n.x][n.y] = start ? n : first[c.x][c.y];
                queue.push_back(n);
            }
        }
    }
    // Nothing to fill yet: a step nearer to the camp's first cell, which
    // never reverses the step before it.
    const CellPos corner = t.Camps[camp][1];
    auto dist = [&](std::int32_t x, std::int32_t y) {
        return std::hypot(double(x - corner.x), double(y - corner.y));
    };
    for (int i = 1; i <= t.PieceCount; ++i) {
        const CellPos c = t.Pieces[p][i];
        if (InCamp(t, camp, c)) continue;
        for (std::uint8_t d = 1; d <= t.DirectionCount; ++d) {
            std::int32_t nx = 0, ny = 0;
            if (t.StepTarget(d, c.x, c.y, nx, ny) && dist(nx, ny) < dist(c.x, c.y))
                return MoveRecord{c.x, c.y, nx, ny};
        }
    }
    return std::nullopt;
}

// A resigner's first step. On the star it leaves the home corners that are
// also other players' target cells, so that those stay held; on the square
// the whole home camp is another player's target, and the cell it frees
// is one he must fill himself.
std::optional<MoveRecord> StepOut(const UnitTahy& t) {
    const std::uint8_t p = t.CurrentPlayer;
    for (int i = 1; i <= t.PieceCount; ++i) {
        const CellPos c = t.Pieces[p][i];
        bool corner = false;
        for (int q = 1; q <= 4 && !t.IsSquareBoard(); ++q)
            corner |= q != p && TakesPart(q, t.PlayerCount) && InCamp(t, t.TargetCampOf(q), c);
        if (corner) continue;
        for (std::uint8_t d = 1; d <= t.DirectionCount; ++d) {
            std::int32_t nx = 0, ny = 0;
            if (t.StepTarget(d, c.x, c.y, nx, ny)) return MoveRecord{c.x, c.y, nx, ny};
        }
    }
    return std::nullopt;
}

struct Case {
    const char* name;
    bool square;
    int players;
    std::vector<int> resigners;
    std::vector<std::string> endEvents; // the transcript's last lines
};

void PrintTo(const Case& k, std::ostream* os) {
    *os << k.name;
}

class FinishAgainstResigned : public ::testing::TestWithParam<Case> {};

// Plays the game through the turn flow: resigners step out, step on and step
// back (a reversing move); everybody else fills his target camp.
std::string PlayOut(const Case& k) {
    RecordingView view;
    TurnFlow flow(view);
    flow.MMNactiStandardClick();
    flow.ChooseSettings(k.square, k.players);
    flow.MMNovaHraClick();
    const UnitTahy& t = flow.Tahy;
    std::array<int, 5> resignMoves{};
    std::ostringstream script;
    for (int turn = 0; flow.GameRunning() && turn < 2000; ++turn) {
        const int p = t.CurrentPlayer;
        std::optional<MoveRecord> m;
        const bool resigner =
            std::find(k.resigners.begin(), k.resigners.end(), p) != k.resigners.end();
        if (resigner && resignMoves[p] == 2) {
            const MoveRecord last = t.LastMoves[p].LastMove.value();
            m = MoveRecord{last.ToX, last.ToY, last.FromX, last.FromY};
        } else if (resigner) {
            if (resignMoves[p] == 0) {
                m = StepOut(t);
            } else {
                const MoveRecord last = t.LastMoves[p].LastMove.value();
                // On from where the first step went, not back.
                for (std::uint8_t d = 1; d <= t.DirectionCount && !m; ++d) {
                    std::int32_t nx = 0, ny = 0;
                    if (t.StepTarget(d, last.ToX, last.ToY, nx, ny) &&
                        !(CellPos{nx, ny} == CellPos{last.FromX, last.FromY}))
                        m = MoveRecord{last.ToX, last.ToY, nx, ny};
                }
            }
        } else {
            m = FillingMove(t);
        }
        if (!m) {
            std::ostringstream b;
            for (int y = 1; y <= t.BoardHeight; ++y) {
                for (int x = 1; x <= t.BoardWidth; ++x) {
                    int o = 0;
                    for (int q = 1; q <= 4; ++q)
                        if (TakesPart(q, k.players) && Owns(t, q, {x, y})) o = q;
                    b << (t.CellKind[x][y] == Field::None ? ' ' : o ? char('0' + o) : '.');
                }
                b << '\n';
            }
            ADD_FAILURE() << k.name << ": player " << p << " has no move at turn " << turn << '\n'
                          << b.str();
            break;
        }
        if (resigner) ++resignMoves[p];
        script << m->FromX << ' ' << m->FromY << ' ' << m->ToX << ' ' << m->ToY << '\n';
        EXPECT_TRUE(flow.Entry.SelectCell(m->FromX, m->FromY));
        flow.Entry.HraClovek(m->ToX, m->ToY);
    }
    EXPECT_FALSE(flow.GameRunning()) << k.name;
    // The finish relied on a resigned player's piece in a target camp.
    bool reliedOnResigned = false;
    for (int p = 1; p <= 4; ++p) {
        if (!TakesPart(p, k.players) || flow.Place[p] <= 0) continue;
        const int camp = t.TargetCampOf(static_cast<std::uint8_t>(p));
        for (int i = 1; i <= t.PieceCount; ++i)
            for (int r : k.resigners) reliedOnResigned |= Owns(t, r, t.Camps[camp][i]);
    }
    EXPECT_TRUE(reliedOnResigned) << k.name;
    // While a place is told, the finisher is no longer named as to move.
    int placeBoxes = 0;
    for (std::size_t i = 0; i < view.messages.size(); ++i)
        if (view.messages[i].find(": place") != std::string::npos) {
            ++placeBoxes;
            EXPECT_EQ(view.titleAtMessage[i], "-") << k.name << ": " << view.messages[i];
        }
    EXPECT_GT(placeBoxes, 0) << k.name;
    // A bare referee given the moves decides the same places, in order.
    Referee game;
    game.SetPlayerCount(k.players);
    game.Start(k.square);
    std::vector<std::string> decided;
    for (const PlayedMove& m : flow.History)
        for (const std::string& line : EventLines(game.Apply(m.move)))
            if (line.rfind("turn ", 0) != 0) decided.push_back(line);
    EXPECT_EQ(decided, view.events) << k.name;
    // The results: finishers by place, then those who resigned, the latest
    // first.
    const auto results = flow.Results();
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto& r = results[i];
        EXPECT_EQ(r.place, int(i) + 1) << k.name;
        const bool resigner =
            std::find(k.resigners.begin(), k.resigners.end(), r.player) != k.resigners.end();
        EXPECT_EQ(r.resigned, resigner) << k.name << ": player " << r.player;
    }
    return script.str();
}

TEST_P(FinishAgainstResigned, ThePlaceIsTakenAndTheGameEnds) {
    const Case& k = GetParam();
    const std::string script = PlayOut(k);
    std::istringstream in(script);
    std::ostringstream out, err;
    const int status = RunSelfPlay({"--board", k.square ? "square" : "star", "--players",
                                    std::to_string(k.players), "--moves", "-"},
                                   in, out, err);
    ASSERT_EQ(status, 0) << err.str();
    std::vector<std::string> lines;
    std::istringstream o(out.str());
    for (std::string l; std::getline(o, l);) lines.push_back(l);
    // Every scripted move was made and nothing came after the end.
    const auto moves = std::count_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind("move ", 0) == 0; });
    EXPECT_EQ(moves, std::count(script.begin(), script.end(), '\n'));
    ASSERT_GE(lines.size(), k.endEvents.size());
    const std::vector<std::string> tail(lines.end() - std::ptrdiff_t(k.endEvents.size()),
                                        lines.end());
    EXPECT_EQ(tail, k.endEvents) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Boards, FinishAgainstResigned,
                         ::testing::Values(Case{"square2", true, 2, {3}, {"place 1 1", "over"}},
                                           Case{"star3", false, 3, {2, 3}, {"place 1 1", "over"}},
                                           Case{"square4", true, 4, {3, 4}, {"place 2 2", "over"}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace gubra::test
