// The board image and the pictures it is made of: the square board's tiles
// and piece images, the piece template, the star board's colours; drawing a
// cell, drawing both boards while they are set up, and painting the window
// (board or preview, with the cursor and selection marks).
#pragma once

#include "Canvas.h"
#include "Geometry.h"
#include "UnitTahy.h"

#include <array>
#include <vector>

namespace gubra {

inline constexpr Colour StarSurroundColour = 0x008080; // olive
inline constexpr Colour StarFieldColour = 0x800000;    // navy
inline constexpr Colour StarLineColour = 0x808080;     // grey
inline constexpr Colour StarOutlineColour = 0x000000;  // black
inline constexpr Colour MarkColour = 0xFFFF00;         // aqua

// What the window shows on top of the board: the input state.
struct Marks {
    int SelX = 0, SelY = 0;
    int CursorX = 8, CursorY = 8;
    bool CursorShown = false;
    // Cells the selected piece may move to, marked when the player asks.
    std::vector<CellPos> Targets;
    // The last move, start to end through each landing, and its mover.
    std::vector<CellPos> Path;
    int PathPlayer = 0;
    // A suggested move: its start, each landing and its end.
    std::vector<CellPos> Hint;
};

// The last move's line on the star, where the players' colours would
// vanish into the camps of the same colour.
inline constexpr Colour StarPathColour = 0xFFFFFF; // white

// The marks of possible moves: round dots in two tones, unlike the square
// aqua keyboard cursor.
inline constexpr Colour TargetRingColour = 0x000000; // black
inline constexpr Colour TargetDotColour = 0x008CFF;  // orange
inline constexpr Colour HintColour = 0x00FFFF;       // yellow

// How the pieces are drawn: the specified pictures, or the clear look of
// "Výrazné figurky": discs ringed in black and white, so that one ring
// stands out on any tile, camp or colour, and larger on the star.
enum class PieceLook { Standard, Clear };
inline constexpr Colour ClearOuterRingColour = 0x000000; // black
inline constexpr Colour ClearInnerRingColour = 0xFFFFFF; // white

// A game's position as a picture of it needs it: the board, the players'
// colours and who stands where.
struct DrawnPosition {
    int board = 1; // 1 square, 2 star
    int players = 4;
    std::array<Colour, 5> colours{};
    Grid<std::uint8_t> owner{};
};

// What a board picture keeps of its board: the board image, the star's
// board without pieces in the clear look, and which board it is.
struct BoardImages {
    Canvas board;
    Canvas emptyLayer;
    int lastBoard = 0;
};

class BoardPicture : public SetUpObserver {
  public:
    // `tag` is the window's game state (0 none, 1 square, 2 star), read live.
    BoardPicture(const ScaleSet& scale, const UnitTahy& tahy, const BoardShape& tag,
                 PieceLook look = PieceLook::Standard);
    PieceLook Look() const { return look_; }
    // The clear look's measures on this board, in pixels: the piece's
    // radius (on the star at least 30 % of the distance between hole
    // centres) and the width of each of its two rings (at least 2).
    int ClearPieceRadius() const;
    int ClearRingWidth() const;
    // On a star of cells under 32 pixels the clear look's piece has one
    // ring, black or white, whichever stands out more from its body.
    bool OneRing() const;
    // Black or white, whichever stands out more from `colour` (WCAG
    // contrast): a small star piece's ring, the last-move line's casing.
    static Colour OutlineFor(Colour colour);

    // Loads the template and the tiles from the embedded images; false when
    // one is missing.
    bool LoadImages();
    void RecolourPiece(Colour colour, int player);

    void DrawCell(int x, int y, Canvas& surface, int player);
    void DrawSelectionMark(Canvas& window, int x, int y);
    // A possible destination: an orange dot in a black ring, visible on
    // every tile and colour, in the middle of the cell.
    void DrawTargetMark(Canvas& window, int x, int y);
    // The radius of the target mark's ring, in pixels.
    int TargetMarkRadius() const;
    // A suggested move: a yellow ring in a black one around each of its
    // cells, and a dot in the last; neither a line like the last move nor a
    // filled dot like the marks.
    void DrawHint(Canvas& window, const std::vector<CellPos>& path);
    int HintRadius() const;
    // The last move as a thin line from cell centre to cell centre; in the
    // clear look ClearPathWidth wide in a casing a pixel wider each side.
    void DrawPath(Canvas& window, const std::vector<CellPos>& path, int player);
    int ClearPathWidth() const;
    Pixel CellCentre(int x, int y) const;
    // The square board's piece colours, as the last set RecolourPiece.
    std::array<Colour, 5> PieceColours{};
    // Brings the window's image up to date. Onto the image it painted last,
    // it redraws only what changed since: the cells drawn anew and the
    // marks, old and new; onto any other, or one changed elsewhere, all.
    void Paint(Canvas& window, const Marks& marks);
    // The parts of the window's image drawn since the last call: all of it
    // after a whole paint. For the screen to show just those.
    std::vector<PixelRect> TakeWindowChanges();
    // The board as the last game left it, without marks; the preview when
    // no board was laid out yet.
    void PaintFinal(Canvas& window);
    // The board laid out last: 0 none yet, 1 square, 2 star. Unlike the
    // window's game state it stays when the game ends.
    int LastBoard() const { return lastBoard_; }
    // The board as a new game lays it out at this scale and look, then
    // every cell as it stands: the very pixels the moves would have drawn
    // on it. Touches nothing shared, so it may run on any thread.
    static BoardImages DrawPosition(const ScaleSet& scale, PieceLook look,
                                    const DrawnPosition& position);
    // Takes a board drawn elsewhere at this scale and look as its own.
    void AdoptBoard(BoardImages images) {
        BoardBitmap = std::move(images.board);
        EmptyLayer = std::move(images.emptyLayer);
        lastBoard_ = images.lastBoard;
        wholeBoard_ = true;
    }
    // Another scale's board, stretched to this one: shown while the board
    // is drawn anew at this scale.
    void StandIn(const BoardPicture& other);

    // Set-up drawing, called by the rules as the board is laid out.
    void CellKindSet(int x, int y) override;
    void CampCellMarked(int camp, int x, int y, int player) override;
    void StarBeforeCells() override;
    void StarBeforeCamps() override;
    void StarFinished() override;

    Canvas BoardBitmap;
    // The star in the clear look: the board without pieces, from which a
    // piece larger than its hole is erased. Null until the star is laid out.
    Canvas EmptyLayer;
    Canvas FiguraBitmap;
    std::array<Canvas, 5> FieldBitmaps;
    std::array<Canvas, 5> PieceBitmaps;
    std::array<Colour, 4> StarColours{0, 0x008000, 0x0000FF, 0x00FFFF};
    const ScaleSet& Scale() const { return scale_; }

  private:
    // The tiles at this scale's cell size, where it is not a fixed one.
    std::array<Canvas, 5> sizedFields_;
    Pixel Centre(int x, int y) const { return StarCellCentre(scale_, x, y); }
    void DrawClearPiece(Canvas& surface, Pixel centre, int player);
    // Each player's piece in the clear look, drawn once for this scale and
    // for the board of clearPiecesBoard_.
    std::array<QImage, 5> clearPieces_;
    int clearPiecesBoard_ = 0;
    void DrawStarHole(Canvas& surface, Pixel centre, int player);
    // The pixels a cell's drawing and its marks may touch.
    PixelRect CellBox(int x, int y) const;
    void DrawCellOnly(int x, int y, Canvas& surface, int player);
    void DrawSelectionMarkOnly(Canvas& window, int x, int y);
    // Records a drawing on the window's image painted last.
    void DrewOnWindow(const Canvas& window, PixelRect box);
    void WindowChanged(PixelRect box, const Canvas& window);
    // What a paint must redraw: cells of the board image drawn anew, and
    // what was drawn on the window's image besides the board.
    std::vector<PixelRect> boardChanged_;
    std::vector<PixelRect> windowDrawn_;
    std::vector<PixelRect> windowChanges_;
    // The whole board changed (laid out, adopted) or the window's image is
    // not the one painted last.
    bool wholeBoard_ = true;
    qint64 windowKey_ = 0;

    ScaleSet scale_;
    PieceLook look_;
    // The star's pieces as it is laid out in the clear look: drawn once the
    // empty board is complete, since the camps' fills start beside the holes.
    Grid<std::uint8_t> setUpPieces_{};
    int lastBoard_ = 0;
    const UnitTahy& tahy_;
    const BoardShape& tag_;
};

} // namespace gubra
