// The rules unit: one game's board state, the set-up of both boards, the move
// rules, the jump tree, the computer player and the move memory. Standard
// library only, so the window, the headless tools and the tests share it.
//
// Tables are 1-based like the board itself: index 0 is never a cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace gubra {

struct CellPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

struct MoveRecord {
    std::int32_t FromX = 0;
    std::int32_t FromY = 0;
    std::int32_t ToX = 0;
    std::int32_t ToY = 0;
    friend bool operator==(const MoveRecord&, const MoveRecord&) = default;
};

// A move that takes the piece straight back along the player's previous
// move: made by a person it resigns, so the computers avoid it.
constexpr bool Reverses(const MoveRecord& m, const MoveRecord& previous) {
    return m.FromX == previous.ToX && m.FromY == previous.ToY && m.ToX == previous.FromX &&
           m.ToY == previous.FromY;
}

// A player's two latest moves; none before he has made them.
struct LastMovesEntry {
    std::optional<MoveRecord> PrevMove;
    std::optional<MoveRecord> LastMove;
};

// One node of a jump tree; also used for a piece's one-step neighbours.
struct JumpNode {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool InTarget = false;
    double Progress = 0.0;            // nearer to CampTip than the root by this much
    double Distance = 0.0;            // from TargetPoint
    std::array<JumpNode*, 9> Child{}; // by direction 1..8; [0] unused
    bool Live = false;                // handed out by the pool and not yet released
};

// Grid sized for both boards: columns 1..16, rows 1..17.
inline constexpr int GridColumns = 16;
inline constexpr int GridRows = 17;
inline constexpr int MaxPieces = 19;

template <typename T> using Grid = std::array<std::array<T, GridRows + 1>, GridColumns + 1>;

// The board a game is played on (none once it has ended), by the numbers
// the drawing takes.
enum class BoardShape : std::uint8_t { None = 0, Square = 1, Star = 2 };

// What a cell of the grid is, by the numbers the drawing's fields and
// colours are indexed by: no cell; on the square a camp's dark or light
// field and the dark or light field outside the camps; on the star the
// colours of its three pairs of opposite camps, and the middle.
enum class Field : std::uint8_t {
    None = 0,
    DarkCamp = 1,
    LightCamp = 2,
    Dark = 3,
    Light = 4,
    FirstCamps = 1,
    SecondCamps = 2,
    ThirdCamps = 3,
    Middle = 4,
};

// Receives the drawing points of a set-up, in the order the board is built,
// so a picture can be drawn cell by cell alongside the data.
class SetUpObserver {
  public:
    virtual ~SetUpObserver() = default;
    // A cell outside the camps got its kind (every square cell; the star's
    // interior block).
    virtual void CellKindSet(int /*x*/, int /*y*/) {}
    // A camp cell was marked; player is the owner of the piece now standing
    // there, or 0 when it stays empty.
    virtual void CampCellMarked(int /*camp*/, int /*x*/, int /*y*/, int /*player*/) {}
    // Star board only: before its cell loop, before its camps, at the end.
    virtual void StarBeforeCells() {}
    virtual void StarBeforeCamps() {}
    virtual void StarFinished() {}
};

class UnitTahy {
  public:
    UnitTahy();
    // Every jump tree must have been released by now (checked in debug and
    // sanitizer builds).
    ~UnitTahy();
    UnitTahy(const UnitTahy&) = delete;
    UnitTahy& operator=(const UnitTahy&) = delete;

    // ---- game state ----
    std::uint8_t CurrentPlayer = 0;
    std::uint8_t PlayerCount = 0;
    std::uint8_t PieceCount = 0;
    std::int32_t BoardWidth = 0;
    std::int32_t BoardHeight = 0;
    Grid<Field> CellKind{};
    Grid<std::uint8_t> Occupied{};
    std::array<std::array<CellPos, MaxPieces + 1>, 5> Pieces{};
    std::array<std::array<CellPos, MaxPieces + 1>, 7> Camps{};
    std::array<CellPos, 25> RimCells{};
    std::array<LastMovesEntry, 5> LastMoves{};
    std::uint8_t DirectionCount = 0;
    // Players who have resigned in this game: their pieces stay where they
    // are, and a target cell one of them holds counts as filled.
    std::array<bool, 5> Resigned{};

    CellPos CampTip;
    CellPos TargetPoint;
    JumpNode* JumpTreeRoot = nullptr;

    // ---- set-up (data steps; the observer draws) ----
    void SetUpSquareBoard(SetUpObserver* observer = nullptr);
    void SetUpStarBoard(SetUpObserver* observer = nullptr);
    // A new board for a player count: PlayerCount and PieceCount (19 on the
    // square board for 1 or 2 players, 13 for 4, 15 on the star), then the
    // board's set-up. CurrentPlayer is left alone.
    void SetUpBoard(bool square, std::uint8_t players, SetUpObserver* observer = nullptr);
    // Recomputes the cell tables (neighbours, and per player usable cells and
    // target camp) from BoardWidth, BoardHeight, CellKind, Camps and
    // RimCells; the set-ups call it, and so must anyone who edits those by
    // hand.
    void RefreshCellTables();

    // ---- move rules ----
    bool StepTarget(std::uint8_t d, std::int32_t x, std::int32_t y, std::int32_t& nx,
                    std::int32_t& ny) const;
    bool JumpTarget(std::uint8_t d, std::int32_t x, std::int32_t y, std::int32_t& nx,
                    std::int32_t& ny) const;
    bool IsUsableCell(std::int32_t x, std::int32_t y) const;
    std::uint8_t TargetCampOf(std::uint8_t p) const;
    bool InTargetCamp(std::int32_t x, std::int32_t y) const;
    bool HasFinished() const;
    bool IsSquareBoard() const { return BoardWidth == 16; }
    // The tables behind the rules, for any player: the step cell of (x, y)
    // in direction d inside the board in play ((0, 0) for none), and the
    // usable and target cells of player p.
    CellPos StepCellAt(std::uint8_t d, std::int32_t x, std::int32_t y) const {
        return step_[d][x][y];
    }
    bool UsableFor(std::uint8_t p, std::int32_t x, std::int32_t y) const {
        return usable_[p][x][y] != 0;
    }
    bool InTargetOf(std::uint8_t p, std::int32_t x, std::int32_t y) const {
        return inTarget_[p][x][y] != 0;
    }

    // ---- jump tree ----
    void UpdateTargetPoint();
    void CreateJumpRoot(std::int32_t x, std::int32_t y);
    void ExpandJumpNode(JumpNode* node);
    bool JumpTreeContains(const JumpNode* node, std::int32_t x, std::int32_t y) const;
    void FreeJumpTree(JumpNode* node);
    bool IsLegalMove(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by);

    // ---- computer player ----
    void ChooseComputerMove(std::int32_t& fromX, std::int32_t& fromY, std::int32_t& toX,
                            std::int32_t& toY);
    MoveRecord ChooseComputerMove() {
        MoveRecord m;
        ChooseComputerMove(m.FromX, m.FromY, m.ToX, m.ToY);
        return m;
    }

    // Nodes handed out and not yet released (for leak checks).
    std::size_t LiveJumpNodes() const { return live_; }

  private:
    void ClearBoard();
    bool OwnedBy(CellPos c, std::uint8_t player) const;
    bool StepCell(std::uint8_t d, std::int32_t x, std::int32_t y, std::int32_t& nx,
                  std::int32_t& ny) const;
    bool StepCellByRule(std::uint8_t d, std::int32_t x, std::int32_t y, std::int32_t& nx,
                        std::int32_t& ny) const;
    // JumpTarget for a direction in range and a cell of the grid, from the
    // tables alone: the hot path of the jump tree.
    // `land` is set whenever the jump stays inside the grid.
    bool JumpFromTables(std::uint8_t d, std::int32_t x, std::int32_t y, CellPos& land) const {
        const CellPos over = step_[d][x][y];
        if (over.x == 0) return false;
        const CellPos l = step_[d][over.x][over.y];
        if (l.x == 0) return false;
        land = l;
        if (Occupied[over.x][over.y] == 0 || Occupied[l.x][l.y] != 0) return false;
        return CurrentPlayer >= 1 && CurrentPlayer <= 4 ? usable_[CurrentPlayer][l.x][l.y] != 0
                                                        : IsUsableCell(l.x, l.y);
    }
    bool IsUsableCellByScan(std::int32_t x, std::int32_t y, std::uint8_t player) const;
    // root == nullptr makes n a root; otherwise Progress is measured from root.
    void FillNode(JumpNode& n, std::int32_t x, std::int32_t y, const JumpNode* root) const;
    JumpNode* NewNode();
    void BuildStepNode(std::uint8_t piece, JumpNode& stepNode, JumpNode* children) const;

    bool InTargetCampByScan(std::int32_t x, std::int32_t y, std::uint8_t player) const;
    void NextTreeStamp();
    void MarkJumpReach(std::int32_t x, std::int32_t y);

    // step_[d][x][y]: the step cell in direction d inside the grid in use,
    // or (0, 0) where there is none.
    std::array<Grid<CellPos>, 9> step_{};
    // IsUsableCell and InTargetCamp for each player 1..4, per set-up.
    std::array<Grid<std::uint8_t>, 5> usable_{};
    std::array<Grid<std::uint8_t>, 5> inTarget_{};
    // Distance from CampTip to the root of the tree under construction.
    long double rootTipDistance_ = 0;

    // Node pool: chunks keep their addresses. Fresh slots go first; once the
    // chunks are used up, released nodes are handed out again, so a tree
    // that is never released costs only its own nodes. The pool rewinds once
    // every node handed out has been released.
    static constexpr std::size_t ChunkSize = 256;
    std::vector<std::unique_ptr<JumpNode[]>> chunks_;
    std::vector<JumpNode*> released_;
    std::size_t top_ = 0;
    std::size_t live_ = 0;

    std::unique_ptr<JumpNode[]> stepNodes_ = std::make_unique<JumpNode[]>(MaxPieces + 1);
    std::unique_ptr<JumpNode[]> stepChildren_ = std::make_unique<JumpNode[]>(9 * (MaxPieces + 1));

    // Cells already in the tree under construction: stamp == current stamp.
    Grid<std::uint32_t> inTree_{};
    std::uint32_t treeStamp_ = 0;
};

// Board and player-count combinations that a game may be set up with.
bool IsAllowedSetUp(bool square, int players);

// The order of turns: players 1..count in turn, except that two players are
// seated opposite each other as players 1 and 3.
constexpr std::uint8_t NextPlayer(std::uint8_t p, std::uint8_t count) {
    if (count == 2) return p == 3 ? 1 : 3;
    return p == count ? 1 : static_cast<std::uint8_t>(p + 1);
}
constexpr std::uint8_t PreviousPlayer(std::uint8_t p, std::uint8_t count) {
    if (count == 2) return p == 3 ? 1 : 3;
    return p == 1 ? count : static_cast<std::uint8_t>(p - 1);
}
// Whether player p takes part in a game of `count` players.
constexpr bool TakesPart(int p, int count) {
    return count == 2 ? p == 1 || p == 3 : p >= 1 && p <= count;
}

// Who stands where in `tahy`: each taking part player's number on his
// pieces' cells, 0 elsewhere.
Grid<std::uint8_t> PieceOwners(const UnitTahy& tahy);

} // namespace gubra
