// gubra-soak: plays many games through the turn flow, each from a random
// legal opening (seeded, so any failure replays with gubra-selfplay --moves),
// then computer against computer, and checks the position after every move.
//
//   gubra-soak [--games N] [--seed S] [--max-moves M] [--failure-dir DIR]
#include "TurnFlow.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace gubra;

namespace {

// Plays seeded games one after another and stops at the first one with a fault. PlayGame builds a
// TurnFlow, which calls back into its SoakView: HoldComputerMove stores the position before a
// computer's move, and MoveMade judges the move against that copy, then checks the whole board and
// the places. A second board, the checker, lists the legal moves of the opening and later judges
// the computers' moves, so the game's own board is only read. The view's pointers to flow and
// checker must be set before a computer moves. Faults are gathered as text, and main writes the
// opening to a file for the replay.
struct SetUpKind {
    bool square;
    int players;
};
// PlayGame draws from this table with rng() % 5, so its length and that 5 must change together.
// Reordering the entries gives every seed a different game.
constexpr SetUpKind SetUps[] = {{true, 1}, {true, 2}, {true, 4}, {false, 1}, {false, 3}};

class SoakView : public PlayerView {
  public:
    TurnFlow* flow = nullptr;
    // Points to a local board of PlayGame. CheckComputerMove overwrites its Occupied, Pieces and
    // CurrentPlayer, so nothing may rely on those between moves.
    UnitTahy* checker = nullptr;
    std::vector<std::string> faults;
    long long moves = 0;
    long long maxMoves = 2000;
    // Set from a granted computer move until the next MoveMade. Opening moves come through Entry
    // and leave it false, so they are not judged as computer moves.
    bool computerPending = false;
    Grid<std::uint8_t> occupiedBefore{};
    std::array<std::array<CellPos, MaxPieces + 1>, 5> piecesBefore{};

    MessageButton ShowMessage(const Message&) override { return MessageButton::OK; }

    // Returning true holds the computer, which is how a game ends at the move limit. The copies
    // must be taken here, because by the time MoveMade runs the live board already shows the move.
    bool HoldComputerMove() {
        if (moves >= maxMoves) return true;
        computerPending = true;
        occupiedBefore = flow->Tahy.Occupied;
        piecesBefore = flow->Tahy.Pieces;
        return false;
    }
    void MoveMade(int player, const MoveRecord& m) override {
        ++moves;
        if (computerPending) CheckComputerMove(player, m);
        computerPending = false;
        CheckPosition("after move " + std::to_string(moves));
    }
    void PlaceTaken(int, int) override { CheckPlaces("place"); }
    void Resigned(int) override { CheckPlaces("resignation"); }

    void Fault(const std::string& what) { faults.push_back(what); }

    // Counts the pieces on each cell from the piece lists, then compares the counts with Occupied,
    // so the two records of the position check each other.
    void CheckPosition(const std::string& when) {
        const UnitTahy& t = flow->Tahy;
        Grid<int> count{};
        for (int p : Players()) {
            for (int i = 1; i <= t.PieceCount; ++i) {
                const CellPos c = t.Pieces[p][i];
                if (c.x < 1 || c.x > t.BoardWidth || c.y < 1 || c.y > t.BoardHeight) {
                    Fault(when + ": piece off the board");
                    // Skipping the rest keeps a bad coordinate from indexing count and CellKind
                    // out of range.
                    continue;
                }
                ++count[c.x][c.y];
                if (t.CellKind[c.x][c.y] == Field::None) Fault(when + ": piece on no cell");
                if (Forbidden(p, c)) Fault(when + ": piece in a forbidden camp");
            }
        }
        for (int x = 1; x <= t.BoardWidth; ++x)
            for (int y = 1; y <= t.BoardHeight; ++y) {
                if (count[x][y] > 1) Fault(when + ": two pieces share a cell");
                // Works in both directions: a marked cell without a piece and a piece on an
                // unmarked cell are both faults. Occupied must be exactly 0 or 1, even where two
                // pieces share a cell.
                if (t.Occupied[x][y] != (count[x][y] > 0 ? 1 : 0))
                    Fault(when + ": Occupied disagrees with the pieces");
            }
        CheckPlaces(when);
    }

    // A positive Place is a finishing rank, a negative one a resignation numbered downwards from
    // -1, and 0 means neither yet. With FinishedCount 2 and ResignCount -1, the places must be {1,
    // 2} and the resignations {-1}.
    void CheckPlaces(const std::string& when) {
        std::set<int> places, resigns;
        for (int p = 1; p <= 4; ++p) {
            const int v = flow->Place[p];
            const bool plays = IsPlaying(p);
            if (!plays && v != 0) Fault(when + ": a player outside the game has a place");
            if (v > 0 && !places.insert(v).second) Fault(when + ": a place given twice");
            if (v < 0 && !resigns.insert(v).second) Fault(when + ": a resignation counted twice");
        }
        if (int(places.size()) != flow->FinishedCount) Fault(when + ": places and FinishedCount");
        if (int(resigns.size()) != -flow->ResignCount)
            Fault(when + ": resignations and ResignCount");
        // The size check alone would accept places {1, 3} with FinishedCount 2; here 3 > 2 is
        // caught. Distinct, positive, as many as the count and none above it leaves exactly 1 to
        // FinishedCount.
        for (int v : places)
            if (v > flow->FinishedCount) Fault(when + ": place beyond FinishedCount");
        // The same bound mirrored: with ResignCount -2, the set {-1, -3} has the right size, but
        // -3 < -2 is a fault.
        for (int v : resigns)
            if (v < flow->ResignCount) Fault(when + ": resignation beyond ResignCount");
    }

  private:
    std::vector<int> Players() const {
        std::vector<int> p;
        for (int k = 1; k <= 4; ++k)
            if (IsPlaying(k)) p.push_back(k);
        return p;
    }
    bool IsPlaying(int p) const {
        const int n = flow->Tahy.PlayerCount;
        // Two players sit at 1 and 3, not at 1 and 2; other counts fill the seats from 1 upwards.
        if (n == 2) return p == 1 || p == 3;
        return p <= n;
    }
    // By the camp tables, independently of the rules' own lookup.
    bool Forbidden(int p, CellPos c) const {
        const UnitTahy& t = flow->Tahy;
        const bool square = t.BoardWidth == 16;
        // The row is chosen by `square` (0 star, 1 square) and the column by player. On the star,
        // player 2 starts in camp 3 and heads for camp 6. The zeros are padding and match no camp,
        // since camps count from 1.
        const int home[2][5] = {{0, 1, 3, 5, 0}, {0, 1, 2, 3, 4}};
        const int target[2][5] = {{0, 4, 6, 2, 0}, {0, 3, 4, 1, 2}};
        for (int camp = 1; camp <= (square ? 4 : 6); ++camp) {
            if (camp == home[square][p] || camp == target[square][p]) continue;
            for (int i = 1; i <= t.PieceCount; ++i)
                if (t.Camps[camp][i] == c) {
                    // On the square board any cell of a foreign camp is forbidden. On the star a
                    // foreign camp's cell is still allowed when it is one of the 24 RimCells.
                    if (square) return true;
                    for (int k = 1; k <= 24; ++k)
                        if (t.RimCells[k] == c) return false;
                    return true;
                }
        }
        return false;
    }

    void CheckComputerMove(int player, const MoveRecord& m) {
        UnitTahy& c = *checker;
        // Puts the checker back to the position before the move; on the live board the piece has
        // already left its starting cell.
        c.Occupied = occupiedBefore;
        c.Pieces = piecesBefore;
        c.CurrentPlayer = static_cast<std::uint8_t>(player);
        if (m.FromX == m.ToX && m.FromY == m.ToY) {
            // The empty move is allowed only to a player without any move.
            for (int i = 1; i <= c.PieceCount; ++i)
                for (std::uint8_t d = 1; d <= c.DirectionCount; ++d) {
                    const CellPos a = c.Pieces[player][i];
                    std::int32_t nx = 0, ny = 0;
                    // Single steps and single jumps are enough to test, because every longer chain
                    // of jumps begins with a single one.
                    if (c.StepTarget(d, a.x, a.y, nx, ny) || c.JumpTarget(d, a.x, a.y, nx, ny)) {
                        Fault("an empty move while a move was possible");
                        return;
                    }
                }
            return;
        }
        bool own = false;
        for (int i = 1; i <= c.PieceCount; ++i)
            own |= c.Pieces[player][i] == CellPos{m.FromX, m.FromY};
        if (!own) Fault("a computer moved a piece that is not its own");
        // IsUsableCell comes first, so IsLegalMove is asked only about target cells that have
        // passed it.
        if (!c.IsUsableCell(m.ToX, m.ToY) || !c.IsLegalMove(m.FromX, m.FromY, m.ToX, m.ToY))
            Fault("a computer move that IsLegalMove refuses");
    }
};

struct Options {
    long long games = 2000;
    std::uint64_t seed = 1;
    long long maxMoves = 2000;
    std::string failureDir = ".";
};

// The whole text must be a number of 0 or more: "12x" fails because p stops before the end, "-1"
// fails on the sign, and empty text fails in from_chars. `out` may have been changed even when the
// result is false.
bool ParseNumber(const char* text, long long& out) {
    const char* end = text + std::char_traits<char>::length(text);
    const auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end && out >= 0;
}

// One game; returns the faults found (empty when it ran clean).
std::vector<std::string> PlayGame(std::uint64_t gameSeed, const Options& o, long long& moves,
                                  std::vector<MoveRecord>& opening, SetUpKind& kind) {
    // Every random choice of the game comes from this generator in a fixed order: set-up, opening
    // length, then one draw per opening move. An added draw would change the games of all seeds.
    std::mt19937_64 rng(gameSeed);
    kind = SetUps[rng() % 5];
    SoakView view;
    view.maxMoves = o.maxMoves;
    TurnFlow flow(view);
    flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
    view.flow = &flow;
    flow.MMNactiStandardClick();
    // The specified computer, as gubra-selfplay plays a seat nobody names:
    // a failure replays there.
    flow.MMSilaClick(Strength::Zacatecnik);
    flow.ChooseSettings(kind.square, kind.players);
    flow.MMNovaHraClick();

    UnitTahy checker;
    checker.SetUpBoard(kind.square, flow.Tahy.PlayerCount);
    view.checker = &checker;
    view.CheckPosition("at the start");

    // A random legal opening, entered as a person would.
    const int length = int(rng() % 41);
    for (int k = 0; k < length && flow.GameRunning() && view.moves < o.maxMoves; ++k) {
        // The jump trees are grown on the checker, set to the game's position.
        UnitTahy& t = checker;
        t.Occupied = flow.Tahy.Occupied;
        t.Pieces = flow.Tahy.Pieces;
        t.CurrentPlayer = flow.Tahy.CurrentPlayer;
        const int p = t.CurrentPlayer;
        std::vector<MoveRecord> legal;
        // Every legal move: the steps, and the jump tree's cells.
        t.UpdateTargetPoint();
        for (int i = 1; i <= t.PieceCount; ++i) {
            const CellPos a = t.Pieces[p][i];
            for (std::uint8_t d = 1; d <= t.DirectionCount; ++d) {
                std::int32_t nx = 0, ny = 0;
                if (t.StepTarget(d, a.x, a.y, nx, ny)) legal.push_back({a.x, a.y, nx, ny});
            }
            t.CreateJumpRoot(a.x, a.y);
            // Grows the tree of cells this piece can reach by jumps; the stack below then visits
            // each node.
            t.ExpandJumpNode(t.JumpTreeRoot);
            std::vector<const JumpNode*> stack{t.JumpTreeRoot};
            while (!stack.empty()) {
                const JumpNode* n = stack.back();
                stack.pop_back();
                // The root is the cell the piece stands on, so listing it would offer a move to
                // nowhere.
                if (n != t.JumpTreeRoot) legal.push_back({a.x, a.y, n->X, n->Y});
                for (std::uint8_t d = 1; d <= t.DirectionCount; ++d)
                    if (n->Child[d]) stack.push_back(n->Child[d]);
            }
            // The nodes must be released before the next piece gets its own root; the
            // LiveJumpNodes check at the end of the game would report any left over.
            t.FreeJumpTree(t.JumpTreeRoot);
        }
        // A player without any move ends the opening here; the computers take over and may make
        // the empty move.
        if (legal.empty()) break;
        const MoveRecord m = legal[rng() % legal.size()];
        // Recorded before it is played, so a move the flow refuses still reaches the replay file.
        opening.push_back(m);
        const long long before = view.moves;
        flow.Entry.SelectCell(m.FromX, m.FromY);
        flow.Entry.HraClovek(m.ToX, m.ToY);
        // MoveMade raises the count for an accepted move, so an unchanged count means a refusal.
        if (view.moves == before) view.Fault("a legal move was refused");
    }
    if (flow.GameRunning()) {
        for (int p = 1; p <= 4; ++p) flow.SetComputer(p, true);
        flow.HraPocitac();
    }
    view.CheckPosition("at the end");
    // Running into the move limit is no fault; stopping below it with the game still running is.
    if (flow.GameRunning() && view.moves < o.maxMoves)
        view.Fault("the computers stopped before the game ended");
    if (!flow.GameRunning() && !flow.GameOver()) view.Fault("the game ended with players left");
    if (checker.LiveJumpNodes() != 0 || flow.Tahy.LiveJumpNodes() != 0)
        view.Fault("jump-tree nodes left unreleased");
    moves = view.moves;
    return view.faults;
}

} // namespace

int main(int argc, char* argv[]) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        long long v = 0;
        if (i + 1 >= argc) {
            std::fprintf(stderr, "gubra-soak: option '%s' needs a value\n", a.c_str());
            return 2;
        }
        const char* value = argv[++i];
        if (a == "--failure-dir") {
            o.failureDir = value;
            continue;
        }
        if (!ParseNumber(value, v)) {
            std::fprintf(stderr, "gubra-soak: '%s' is not a whole number for %s\n", value,
                         a.c_str());
            return 2;
        }
        if (a == "--games")
            o.games = v;
        else if (a == "--seed")
            o.seed = std::uint64_t(v);
        else if (a == "--max-moves")
            o.maxMoves = v;
        else {
            std::fprintf(stderr, "gubra-soak: unknown option '%s'\n", a.c_str());
            return 2;
        }
    }

    long long totalMoves = 0;
    for (long long g = 0; g < o.games; ++g) {
        // Seed 1 gives game 5 the seed 1000008. Runs with neighbouring seeds share no games while
        // --games stays at 1000003 or below.
        const std::uint64_t gameSeed = o.seed * 1000003ULL + std::uint64_t(g);
        long long moves = 0;
        std::vector<MoveRecord> opening;
        SetUpKind kind{};
        const std::vector<std::string> faults = PlayGame(gameSeed, o, moves, opening, kind);
        totalMoves += moves;
        if (!faults.empty()) {
            const std::string file =
                o.failureDir + "/soak-failure-" + std::to_string(gameSeed) + ".moves";
            std::ofstream out(file);
            out << "# gubra-soak game seed " << gameSeed << "\n";
            // Only the opening is written; the computers' moves have to come out the same again in
            // the replay, which is why it is given the same --max-moves.
            for (const MoveRecord& m : opening)
                out << m.FromX << ' ' << m.FromY << ' ' << m.ToX << ' ' << m.ToY << '\n';
            std::fprintf(stderr, "gubra-soak: game %lld (seed %llu) failed: %s\n", g,
                         static_cast<unsigned long long>(gameSeed), faults.front().c_str());
            std::fprintf(
                stderr,
                "replay: gubra-selfplay --board %s --players %d --moves %s --max-moves %lld\n",
                kind.square ? "square" : "star", kind.players, file.c_str(), o.maxMoves);
            return 1;
        }
    }
    std::printf("gubra-soak: %lld games, %lld moves, every check held (seed %llu)\n", o.games,
                totalMoves, static_cast<unsigned long long>(o.seed));
    return 0;
}
