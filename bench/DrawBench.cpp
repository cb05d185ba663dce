// Drawing: a whole new board at each scale, one move's redraw, one paint,
// and the paints of the view options: marks of possible moves, the last
// move's line, one frame of an animated move.
#include "BoardPicture.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using namespace gubra;

struct Board {
    UnitTahy tahy;
    BoardShape tag = BoardShape::None;
    ScaleSet scale;
    BoardPicture picture;
    explicit Board(int width) : Board(ScaleForScreenWidth(width)) {}
    explicit Board(const ScaleSet& s, PieceLook look = PieceLook::Standard)
        : scale(s), picture(scale, tahy, tag, look) {
        picture.LoadImages();
        const Colour colours[] = {0, 0x008000, 0x800000, 0x0000FF, 0xFF00FF};
        for (int p = 1; p <= 4; ++p) picture.RecolourPiece(colours[p], p);
    }
    void SetUp(bool square) {
        tahy.CurrentPlayer = 1;
        tag = square ? BoardShape::Square : BoardShape::Star;
        tahy.SetUpBoard(square, square ? 4 : 3, &picture);
    }
};

// A new game's board at the fixed window's cell sizes (24, 32, 48) and at a
// resizable window's (16 to 128, also its redraw after a resize);
// range(0): the cell size, range(1): 1 square, 0 star.
void BM_NewGameDrawn(benchmark::State& state) {
    Board b(ScaleForCellSize(int(state.range(0))));
    const bool square = state.range(1) != 0;
    for (auto _ : state) {
        b.SetUp(square);
        benchmark::DoNotOptimize(b.picture.BoardBitmap.Pixel(0, 0));
    }
    state.SetLabel(std::string(square ? "square/4" : "star/3") + " cell " +
                   std::to_string(b.scale.CellSize));
}
BENCHMARK(BM_NewGameDrawn)
    ->ArgsProduct({{24, 32, 48, 16, 64, 80, 128}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// A board drawn anew for a resize or a change of look, off the window's
// thread, in mid-game: range(0) the cell size in device pixels (256: 128 at
// a device pixel ratio of 2), range(1) 1 square, 0 star, range(2) 1 the
// clear look.
void BM_BoardDrawnAnew(benchmark::State& state) {
    const bool square = state.range(1) != 0;
    const PieceLook look = state.range(2) != 0 ? PieceLook::Clear : PieceLook::Standard;
    Board b(ScaleForCellSize(48));
    b.SetUp(square);
    const DrawnPosition position{square ? 1 : 2, square ? 4 : 3, b.picture.PieceColours,
                                 PieceOwners(b.tahy)};
    const ScaleSet s = ScaleForCellSize(int(state.range(0)));
    for (auto _ : state) {
        BoardImages images = BoardPicture::DrawPosition(s, look, position);
        benchmark::DoNotOptimize(images.board.Pixel(0, 0));
    }
    state.SetLabel(std::string(square ? "square/4" : "star/3") + " cell " +
                   std::to_string(s.CellSize) + (state.range(2) ? " clear" : ""));
}
BENCHMARK(BM_BoardDrawnAnew)
    ->ArgsProduct({{48, 128, 256}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The four draws of a move (source empty, target with the piece, each into
// the board image and onto the window), at cell size range(1): 48, the
// fixed window's largest, 128, a resizable window's, or 256, that at a device
// pixel ratio of 2; range(2) 1 the clear look.
void BM_MoveRedraw(benchmark::State& state) {
    Board b(ScaleForCellSize(int(state.range(1))),
            state.range(2) != 0 ? PieceLook::Clear : PieceLook::Standard);
    const bool square = state.range(0) != 0;
    b.SetUp(square);
    Canvas window(b.scale.ClientSize(), b.scale.ClientSize());
    const int fx = square ? 4 : 7, fy = square ? 2 : 13, tx = square ? 5 : 7, ty = square ? 3 : 12;
    for (auto _ : state) {
        b.picture.DrawCell(fx, fy, b.picture.BoardBitmap, 0);
        b.picture.DrawCell(fx, fy, window, 0);
        b.picture.DrawCell(tx, ty, b.picture.BoardBitmap, 1);
        b.picture.DrawCell(tx, ty, window, 1);
        benchmark::DoNotOptimize(window.Pixel(0, 0));
    }
    state.SetLabel(std::string(square ? "square" : "star") + " cell " +
                   std::to_string(b.scale.CellSize) + (state.range(2) ? " clear" : ""));
}
BENCHMARK(BM_MoveRedraw)
    ->ArgsProduct({{1, 0}, {48, 128}, {0}})
    ->ArgsProduct({{1, 0}, {128, 256}, {1}})
    ->Unit(benchmark::kMicrosecond);

// Everything a move costs the window after it is made, but the X server:
// the four draws of the move, the repaint with the last move's line, and the
// changed parts of the image put on the screen's backing store. range(0)
// 1 square, 0 star; range(1) the cell size in device pixels (256: 128 at a
// device pixel ratio of 2); range(2) 1 the clear look. The move goes there
// and back, so every iteration moves a piece.
void BM_MoveRepaint(benchmark::State& state) {
    const bool square = state.range(0) != 0;
    Board b(ScaleForCellSize(int(state.range(1))),
            state.range(2) != 0 ? PieceLook::Clear : PieceLook::Standard);
    b.SetUp(square);
    const int size = b.scale.ClientSize();
    Canvas window(size, size);
    QImage screen(size, size, QImage::Format_ARGB32_Premultiplied);
    CellPos from = square ? CellPos{4, 2} : CellPos{7, 13},
            to = square ? CellPos{5, 3} : CellPos{7, 12};
    Marks marks;
    marks.PathPlayer = 1;
    b.picture.Paint(window, marks);
    b.picture.TakeWindowChanges();
    for (auto _ : state) {
        for (Canvas* c : {&b.picture.BoardBitmap, &window})
            b.picture.DrawCell(from.x, from.y, *c, 0);
        for (Canvas* c : {&b.picture.BoardBitmap, &window}) b.picture.DrawCell(to.x, to.y, *c, 1);
        marks.Path = {from, to};
        b.picture.Paint(window, marks);
        QPainter painter(&screen);
        for (const PixelRect& r : b.picture.TakeWindowChanges()) {
            const QRect rect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
            painter.drawImage(rect, window.Image(), rect);
        }
        std::swap(from, to);
    }
    state.SetLabel(std::string(square ? "square" : "star") + " cell " +
                   std::to_string(b.scale.CellSize) + (state.range(2) ? " clear" : ""));
}
BENCHMARK(BM_MoveRepaint)
    ->ArgsProduct({{1, 0}, {24, 48, 128}, {0}})
    ->ArgsProduct({{1, 0}, {48, 128, 256}, {1}})
    ->Unit(benchmark::kMicrosecond);

// Repaints with the given marks at CellSize 48; range(0): 1 square, 0 star.
// `after` draws whatever the window adds to the paint.
template <typename After> void PaintLoop(benchmark::State& state, const Marks& marks, After after) {
    Board b(1025);
    const bool square = state.range(0) != 0;
    b.SetUp(square);
    Canvas window(b.scale.ClientSize(), b.scale.ClientSize());
    for (auto _ : state) {
        b.picture.Paint(window, marks);
        after(b.picture, window);
        benchmark::DoNotOptimize(window.Pixel(0, 0));
    }
    state.SetLabel(square ? "square cell 48" : "star cell 48");
}
void PaintLoop(benchmark::State& state, const Marks& marks) {
    PaintLoop(state, marks, [](BoardPicture&, Canvas&) {});
}

// A paint with both marks.
void BM_Paint(benchmark::State& state) {
    PaintLoop(state, {4, 2, 8, 8, true, {}, {}, 0, {}});
}
BENCHMARK(BM_Paint)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Marking a selected piece's destinations: the whole repaint the window does
// for it, with a dozen marks.
void BM_PaintWithTargets(benchmark::State& state) {
    const bool square = state.range(0) != 0;
    Marks marks{square ? 4 : 7, square ? 2 : 13, 8, 8, false, {}, {}, 0, {}};
    for (int k = 0; k < 12; ++k)
        marks.Targets.push_back(square ? CellPos{5 + k % 6, 3 + k / 6}
                                       : CellPos{5 + k % 6, 9 + k / 6});
    PaintLoop(state, marks);
}
BENCHMARK(BM_PaintWithTargets)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The last move's line over a repaint: a chain of four jumps.
void BM_PaintWithLastMove(benchmark::State& state) {
    Marks marks{0, 0, 8, 8, false, {}, {}, 1, {}};
    marks.Path = state.range(0) != 0
                     ? std::vector<CellPos>{{3, 3}, {5, 5}, {7, 5}, {9, 7}, {9, 9}}
                     : std::vector<CellPos>{{7, 13}, {6, 11}, {7, 9}, {9, 9}, {10, 7}};
    PaintLoop(state, marks);
}
BENCHMARK(BM_PaintWithLastMove)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One frame of an animated move: a repaint, the start drawn empty and the
// piece on its landing.
void BM_AnimationFrame(benchmark::State& state) {
    const bool square = state.range(0) != 0;
    const CellPos from = square ? CellPos{4, 2} : CellPos{7, 13};
    const CellPos at = square ? CellPos{6, 4} : CellPos{7, 11};
    PaintLoop(state, {0, 0, 8, 8, false, {}, {}, 0, {}},
              [&](BoardPicture& picture, Canvas& window) {
                  picture.DrawCell(from.x, from.y, window, 0);
                  picture.DrawCell(at.x, at.y, window, 1);
              });
}
BENCHMARK(BM_AnimationFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
