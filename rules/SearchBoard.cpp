/*
 * Turns a game into lookup tables and a small board on which moves are made, undone and listed.
 * The tables are computed once, per player where the rules differ by player, and shared by
 * pointer, while each board holds only what moves change. A board is counted in full when it is
 * built; after that Make adjusts its sums, target counts and hash by differences, and Unmake is
 * the same step backwards. Neither changes the side to move, so the caller pairs them with
 * SetSideToMove. The move generator reads the board and the tables and keeps only its own visit
 * marks.
 */
#include "SearchBoard.h"

#include "BitBoard.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace gubra {

namespace {

// The far tips of the target camps, as the target point uses them.
constexpr std::array<CellPos, 5> SquareTips{{{0, 0}, {16, 16}, {1, 16}, {1, 1}, {16, 1}}};
// A tip of (0, 0) means there is none: SearchGeometry::From then leaves that player's costs at 0.
constexpr std::array<CellPos, 5> StarTips{{{0, 0}, {7, 1}, {13, 13}, {1, 13}, {0, 0}}};

// Advances the state and returns the next number of a fixed sequence. The keys therefore depend on
// the order of the calls as well as on the seed.
std::uint64_t SplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

std::shared_ptr<const SearchGeometry> SearchGeometry::From(const UnitTahy& game) {
    auto g = std::make_shared<SearchGeometry>();
    g->square = game.IsSquareBoard();
    g->directions = game.DirectionCount;
    g->playerCount = game.PlayerCount;
    g->pieceCount = game.PieceCount;
    for (auto& row : g->step) row.fill(NoCell);
    for (std::uint8_t d = 1; d <= g->directions; ++d)
        for (int x = 1; x <= GridColumns; ++x)
            for (int y = 1; y <= GridRows; ++y) {
                const CellPos n = game.StepCellAt(d, x, y);
                // The step rule knows only the board's bounds, so cells that do not exist are cut
                // out here, as start and as end. Later code can then follow `step` without looking
                // at CellKind.
                if (n.x != 0 && game.CellKind[n.x][n.y] != Field::None &&
                    game.CellKind[x][y] != Field::None)
                    g->step[d][CellOf(x, y)] = CellOf(n.x, n.y);
            }
    std::uint64_t seed = 0x6775627261ull; // the same keys on every machine
    for (std::uint8_t p = 1; p <= 4; ++p) {
        for (int x = 1; x <= GridColumns; ++x)
            for (int y = 1; y <= GridRows; ++y) {
                const Cell c = CellOf(x, y);
                const bool exists = x <= game.BoardWidth && y <= game.BoardHeight &&
                                    game.CellKind[x][y] != Field::None;
                g->usable[p][c] = exists && game.UsableFor(p, x, y);
                g->inTarget[p][c] = exists && game.InTargetOf(p, x, y);
                g->zobrist[p][c] = SplitMix(seed);
            }
        // sideKey[0] is never drawn and stays 0, so a board with no side to move adds nothing to
        // its hash.
        g->sideKey[p] = SplitMix(seed);
        // Runs after the player's usable cells are complete, because a neighbour or landing may
        // lie on a cell with a higher number than c.
        for (Cell c = 0; c < CellCount; ++c) {
            SearchGeometry::Moves& m = g->moves[p][c];
            for (std::uint8_t d = 1; d <= g->directions; ++d) {
                const Cell n = g->step[d][c];
                if (n == NoCell) continue;
                if (g->usable[p][n]) m.neighbours[m.neighbourCount++] = n;
                const Cell land = g->step[d][n];
                // Only the landing has to be usable; a player may jump over a piece on a cell
                // closed to him.
                if (land != NoCell && g->usable[p][land]) m.jumps[m.jumpCount++] = {n, land};
            }
        }
    }

    // Square: the camps are staircases around the corner, so four quarter
    // steps per row or column plus the distance from the diagonal rank the
    // camp's cells first. Star: cells from the tip, counted in steps.
    for (std::uint8_t p = 1; p <= 4; ++p) {
        auto& cost = g->cost[p];
        cost.fill(0);
        const CellPos tip = g->square ? SquareTips[p] : StarTips[p];
        if (tip.x == 0) continue;
        if (g->square) {
            for (int x = 1; x <= 16; ++x)
                for (int y = 1; y <= 16; ++y) {
                    const int dx = std::abs(x - tip.x), dy = std::abs(y - tip.y);
                    // With the tip at (16, 16), cell (15, 15) costs 4 * 2 + 0 = 8 and (14, 16)
                    // costs 4 * 2 + 2 = 10: equally many rows and columns away, but the one on the
                    // diagonal ranks first.
                    cost[CellOf(x, y)] =
                        static_cast<std::int16_t>(4 * (dx + dy) + std::abs(dx - dy));
                }
        } else {
            std::array<int, CellCount> dist;
            // -1 marks a cell not reached yet. The search crosses cells the player may not use as
            // well, so a cost is the plain distance over the board; three steps from the tip cost
            // 12. Cells it never reaches keep cost 0.
            dist.fill(-1);
            std::deque<Cell> queue{CellOf(tip.x, tip.y)};
            dist[queue.front()] = 0;
            while (!queue.empty()) {
                const Cell c = queue.front();
                queue.pop_front();
                cost[c] = static_cast<std::int16_t>(4 * dist[c]);
                for (std::uint8_t d = 1; d <= g->directions; ++d) {
                    const Cell n = g->step[d][c];
                    if (n == NoCell || dist[n] >= 0) continue;
                    dist[n] = dist[c] + 1;
                    queue.push_back(n);
                }
            }
        }
        const std::uint8_t camp = game.TargetCampOf(p);
        g->homeCost[p] = 0;
        for (int i = 1; i <= g->pieceCount && camp != 0; ++i) {
            const CellPos c = game.Camps[camp][i];
            g->homeCost[p] += cost[CellOf(c.x, c.y)];
            // Camps count from 1, targetCells from 0.
            g->targetCells[p][std::size_t(i - 1)] = CellOf(c.x, c.y);
            g->targetEdgeCost[p] = std::max(g->targetEdgeCost[p], cost[CellOf(c.x, c.y)]);
        }
    }
    // Comes last because it is handed the whole geometry, whose tables have to be filled by then.
    g->bits = BitGeometry::From(*g);
    return g;
}

SearchBoard::SearchBoard(const UnitTahy& game) : SearchBoard(game, SearchGeometry::From(game)) {}

// The geometry must come from a game with the same board, players and piece count; passing it in
// saves building the tables again.
SearchBoard::SearchBoard(const UnitTahy& game, std::shared_ptr<const SearchGeometry> geometry)
    : geo_(std::move(geometry)) {
    // Slot 0 and the slots of absent players stay NoCell, which CountFilled relies on to skip
    // them.
    for (auto& column : pieces_) column.fill(NoCell);
    for (std::uint8_t p = 1; p <= 4; ++p) {
        if (!TakesPart(p, game.PlayerCount)) continue;
        active_[p] = !game.Resigned[p];
        resigned_[p] = game.Resigned[p];
        for (int i = 1; i <= game.PieceCount; ++i) {
            const CellPos at = game.Pieces[p][i];
            const Cell c = CellOf(at.x, at.y);
            pieces_[p][i] = c;
            owner_[c] = p;
            index_[c] = static_cast<std::uint8_t>(i);
            costSum_[p] += geo_->cost[p][c];
            outside_[p] += geo_->inTarget[p][c] ? 0 : 1;
            hash_ ^= geo_->zobrist[p][c];
        }
    }
    // Needs every player's pieces and resignations in place, since anyone's piece can stand in
    // anyone's target camp.
    CountFilled();
    SetSideToMove(game.CurrentPlayer);
}

// Leaves the hash and the target counts alone: two boards that differ only in who is active have
// the same hash.
void SearchBoard::SetActive(std::uint8_t p, bool on) {
    active_[p] = on;
}

void SearchBoard::CountFilled() {
    targetFilled_ = {};
    targetOccupied_ = {};
    // By the pieces, not the cells: a board is made for every move a game
    // replays, and most cells are empty.
    for (std::uint8_t o = 1; o <= 4; ++o)
        for (const Cell c : pieces_[o]) {
            if (c == NoCell) continue;
            for (std::uint8_t q = 1; q <= 4; ++q) {
                // A resigned player's piece counts as filling the cell for every q, any other
                // piece only for its owner. Make applies the same rule to its differences, so the
                // two must change together.
                targetFilled_[q] += geo_->inTarget[q][c] && (o == q || resigned_[o]);
                targetOccupied_[q] += geo_->inTarget[q][c];
            }
        }
}

int SearchBoard::ForeignExits(std::uint8_t p) const {
    return ForeignExits(p, false);
}

// The rules' test of the pieces in p's target camp that are neither his nor
// a resigned player's, with the steps and jumps that p himself could make from
// their cells. `any`: stop at the first open one.
int SearchBoard::ForeignExits(std::uint8_t p, bool any) const {
    const SearchGeometry& g = *geo_;
    int open = 0;
    for (int i = 0; i < g.pieceCount; ++i) {
        const Cell c = g.targetCells[p][std::size_t(i)];
        if (!Foreign(p, c)) continue;
        const SearchGeometry::Moves& m = g.moves[p][c];
        // The lists hold only cells p may use, so emptiness is all that is left to test. A foreign
        // piece with two empty neighbours and one open jump adds 3.
        for (int k = 0; k < m.neighbourCount; ++k) open += owner_[m.neighbours[k]] == 0;
        for (int k = 0; k < m.jumpCount; ++k)
            open += owner_[m.jumps[k].over] != 0 && owner_[m.jumps[k].land] == 0;
        // With `any` the result is a partial count; only whether it is zero means something.
        if (any && open > 0) return open;
    }
    return open;
}

void SearchBoard::SetSideToMove(std::uint8_t p) {
    // Takes the old side's key out and puts the new one in. Sides above 4 share key 0, which
    // changes nothing.
    hash_ ^= geo_->sideKey[side_ <= 4 ? side_ : 0] ^ geo_->sideKey[p <= 4 ? p : 0];
    side_ = p;
}

// The mover is read from the cell, not from side_, so this also works once the turn has passed on.
// `from` must hold a piece and `to` must be empty. Cells passed in a chain of jumps need no
// update, as nothing is captured.
void SearchBoard::Make(SearchMove m) {
    const std::uint8_t p = owner_[m.from];
    const std::uint8_t i = index_[m.from];
    const SearchGeometry& g = *geo_;
    owner_[m.from] = 0;
    owner_[m.to] = p;
    index_[m.to] = i;
    pieces_[p][i] = m.to;
    costSum_[p] += g.cost[p][m.to] - g.cost[p][m.from];
    // Leaving the target camp gives 1 - 0 = +1 piece outside, entering it -1, and a move within it
    // 0.
    outside_[p] += int(g.inTarget[p][m.from]) - int(g.inTarget[p][m.to]);
    for (std::uint8_t q = 1; q <= 4; ++q) {
        const int change = int(g.inTarget[q][m.to]) - int(g.inTarget[q][m.from]);
        targetOccupied_[q] += change;
        if (q == p || resigned_[p]) targetFilled_[q] += change;
    }
    hash_ ^= g.zobrist[p][m.from] ^ g.zobrist[p][m.to];
}

void SearchBoard::Unmake(SearchMove m) {
    // Each sum moves by a difference and each key is combined by exclusive or, so the reverse move
    // cancels both exactly. Several moves must be undone last first.
    Make({m.to, m.from});
}

std::uint32_t MoveGenScratch::NextStamp() {
    // A fresh stamp makes all old marks stale without clearing the array. When the counter wraps
    // to 0, the value of an unmarked cell, the marks are cleared once and counting restarts at 1.
    if (++stamp_ == 0) {
        seen_.fill(0);
        stamp_ = 1;
    }
    return stamp_;
}

void MoveGenScratch::PieceMoves(const SearchBoard& board, std::uint8_t p, Cell from,
                                MoveList& list) {
    const auto& moves = board.Geometry().moves[p];
    const SearchGeometry::Moves& here = moves[from];
    // Locals, not members, in the loops: a store to the marks could
    // otherwise alias the list's size and force it back to memory.
    SearchMove* out = list.moves.data() + list.size;
    for (int k = 0; k < here.neighbourCount; ++k) {
        const Cell n = here.neighbours[k];
        if (board.Owner(n) == 0) *out++ = {from, n};
    }
    // The piece stays on its cell while its chains are searched, as in the
    // rules' jump tree: it may be jumped over and is never landed on.
    const std::uint32_t stamp = NextStamp();
    std::uint32_t* seen = seen_.data();
    Cell* stack = stack_.data();
    seen[from] = stamp;
    int top = 0;
    stack[top++] = from;
    while (top > 0) {
        const SearchGeometry::Moves& at = moves[stack[--top]];
        for (int k = 0; k < at.jumpCount; ++k) {
            const SearchGeometry::Jump j = at.jumps[k];
            // The stamp lets each landing be listed and pushed once, which ends circular chains
            // and keeps the stack within CellCount. On the square board a jump shifts each
            // coordinate by 0 or 2, so a landing never repeats a plain step.
            if (board.Owner(j.over) == 0 || board.Owner(j.land) != 0 || seen[j.land] == stamp)
                continue;
            seen[j.land] = stamp;
            *out++ = {from, j.land};
            // From here the chain goes on: a jump from A to C and another from C to E yield the
            // moves A to C and A to E, both starting at A.
            stack[top++] = j.land;
        }
    }
    list.size = static_cast<int>(out - list.moves.data());
}

void MoveGenScratch::Generate(const SearchBoard& board, MoveList& list) {
    list.size = 0;
    const std::uint8_t p = board.SideToMove();
    // The side to move must take part in the game, since an absent player's slots hold NoCell,
    // which is no valid index.
    for (int i = 1; i <= board.Geometry().pieceCount; ++i)
        PieceMoves(board, p, board.PieceCell(p, i), list);
}

int MoveGenScratch::Path(const SearchBoard& board, SearchMove m, std::array<Cell, 128>& path) {
    const SearchGeometry& g = board.Geometry();
    const std::uint8_t p = board.Owner(m.from);
    if (p == 0 || board.Owner(m.to) != 0 || !g.usable[p][m.to]) return 0;
    path[0] = m.from;
    for (std::uint8_t d = 1; d <= g.directions; ++d)
        if (g.step[d][m.from] == m.to) {
            path[1] = m.to;
            return 2;
        }
    // Breadth first over the landings, so the chain shown is a shortest one.
    std::array<Cell, CellCount> parent;
    // Shares the marks and the stack array with PieceMoves, here used as a queue, so the two
    // cannot be interleaved on one scratch object.
    const std::uint32_t stamp = NextStamp();
    seen_[m.from] = stamp;
    int head = 0, tail = 0;
    stack_[tail++] = m.from;
    while (head < tail) {
        const Cell c = stack_[head++];
        if (c == m.to) {
            int n = 0;
            std::array<Cell, 128> reversed;
            // `parent` is set only for cells reached in this search, and the walk back meets no
            // others. For a chain from S over A to B it collects B, A; turned round behind S that
            // gives S, A, B and a length of 3.
            for (Cell k = c; k != m.from; k = parent[k]) reversed[n++] = k;
            path[0] = m.from;
            for (int i = 0; i < n; ++i) path[1 + i] = reversed[n - 1 - i];
            return n + 1;
        }
        for (std::uint8_t d = 1; d <= g.directions; ++d) {
            const Cell over = g.step[d][c];
            if (over == NoCell || board.Owner(over) == 0) continue;
            const Cell land = g.step[d][over];
            // The same conditions as in PieceMoves, tested on the step table instead of the
            // ready-made jump lists, so a chain listed there is also found here.
            if (land == NoCell || board.Owner(land) != 0 || !g.usable[p][land] ||
                seen_[land] == stamp)
                continue;
            seen_[land] = stamp;
            parent[land] = c;
            stack_[tail++] = land;
        }
    }
    return 0;
}

} // namespace gubra
