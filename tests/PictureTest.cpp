// The drawn boards, checked pixel by pixel at chosen points.
#include "BoardFixtures.h"
#include "BoardPicture.h"
#include "Tile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace gubra::test {
namespace {

constexpr Colour Black = 0x000000, Red = 0x0000FF, Grey = 0x808080, Maroon = 0x000080,
                 Olive = 0x008080, Yellow = 0x00FFFF, Green = 0x008000, Navy = 0x800000,
                 Fuchsia = 0xFF00FF, Template = 0x000020;

// A board drawn exactly as a new game draws it.
struct Drawn {
    UnitTahy tahy;
    BoardShape tag = BoardShape::None;
    ScaleSet scale;
    std::unique_ptr<BoardPicture> picture;

    Drawn(bool square, int players, int screenWidth)
        : Drawn(square, players, ScaleForScreenWidth(screenWidth)) {}
    Drawn(bool square, int players, const ScaleSet& s, PieceLook look = PieceLook::Standard,
          std::array<Colour, 5> colours = {0, Green, Navy, Red, Fuchsia})
        : scale(s) {
        picture = std::make_unique<BoardPicture>(scale, tahy, tag, look);
        EXPECT_TRUE(picture->LoadImages());
        for (int p = 1; p <= 4; ++p) picture->RecolourPiece(colours[std::size_t(p)], p);
        SetUp(square, players);
    }
    void SetUp(bool square, int players) {
        tahy.CurrentPlayer = 1;
        tag = square ? BoardShape::Square : BoardShape::Star;
        tahy.SetUpBoard(square, std::uint8_t(players), picture.get());
    }
    const Canvas& Image() const { return picture->BoardBitmap; }
    std::set<Colour> ColoursIn(int l, int t, int r, int b) const {
        std::set<Colour> c;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) c.insert(Image().Pixel(x, y));
        return c;
    }
};

const int Widths[3] = {799, 1024, 1025};

TEST(EmbeddedImages, AsDescribed) {
    UnitTahy tahy;
    BoardShape tag = BoardShape::None;
    BoardPicture p(ScaleForScreenWidth(1024), tahy, tag);
    ASSERT_TRUE(p.LoadImages());
    const Canvas& f = p.FiguraBitmap;
    ASSERT_EQ(f.Width(), 32);
    ASSERT_EQ(f.Height(), 32);
    auto expected = [](int x, int y) -> Colour {
        if (y == 1) return x >= 14 && x <= 17 ? Black : Template;
        if (y == 2) {
            if (x >= 14 && x <= 17) return 0xFFFFFF;
            return (x == 12 || x == 13 || x == 18 || x == 19) ? Black : Template;
        }
        if (y == 29) return x >= 9 && x <= 22 ? Black : Template;
        if (y < 3 || y > 28) return Template;
        const int a = y == 3    ? 13
                      : y <= 7  ? 12
                      : y <= 10 ? 13
                      : y <= 15 ? 14
                      : y <= 17 ? 13
                      : y <= 19 ? 12
                      : y <= 22 ? 11
                                : 10;
        if (x >= a && x <= 31 - a) return 0xFFFFFF;
        return (x == a - 1 || x == 32 - a) ? Black : Template;
    };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(f.Pixel(x, y), expected(x, y)) << x << "," << y;
    const Colour a[5] = {0, Black, Black, Maroon, Maroon};
    const Colour b[5] = {0, Red, Grey, Olive, Yellow};
    for (int k = 1; k <= 4; ++k)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(p.FieldBitmaps[k].Pixel(x, y), (x + y) % 2 == 0 ? a[k] : b[k]) << k;
}

TEST(SquarePicture, TilesByCellKind) {
    for (int w : Widths) {
        Drawn d(true, 2, w);
        struct Cell {
            int x, y;
            std::set<Colour> tile;
        };
        const Cell cells[] = {{16, 1, {Black, Red}},    // empty camp cell on a dark square
                              {15, 1, {Black, Grey}},   // empty camp cell on a light square
                              {8, 8, {Maroon, Yellow}}, // light square
                              {8, 9, {Maroon, Olive}}}; // dark square
        for (const Cell& c : cells) {
            const PixelRect r = SquareCellRect(d.scale, c.x, c.y);
            EXPECT_EQ(d.ColoursIn(r.Left, r.Top, r.Right, r.Bottom), c.tile)
                << Show({c.x, c.y}) << " at " << d.scale.CellSize;
        }
    }
}

TEST(SquarePicture, PiecesShowTheirColourOnTheTile) {
    for (int w : Widths) {
        Drawn d(true, 4, w);
        const struct {
            int x, y;
            Colour body;
        } pieces[] = {{1, 1, Green}, {16, 1, Navy}, {16, 16, Red}, {1, 16, Fuchsia}};
        for (const auto& p : pieces) {
            const PixelRect r = SquareCellRect(d.scale, p.x, p.y);
            const int c = d.scale.CellSize;
            // The body's middle (template pixel (15, 20)) and the cell's corner.
            EXPECT_EQ(d.Image().Pixel(r.Left + 15 * c / 32, r.Top + 20 * c / 32), p.body);
            const std::set<Colour> all = d.ColoursIn(r.Left, r.Top, r.Right, r.Bottom);
            EXPECT_EQ(all.count(Template), 0u) << "background of the template shows";
            EXPECT_TRUE(all.count(Black));
            const int kind = int(d.tahy.CellKind[p.x][p.y]);
            const Colour check = kind == 1 ? Red : Grey;
            EXPECT_TRUE(all.count(check)) << "the tile shows round the piece";
        }
    }
}

TEST(SquarePicture, PieceColoursThatMeetTheTemplate) {
    Drawn d(true, 1, 1024);
    d.picture->RecolourPiece(0xFFFFFF, 1);
    d.picture->RecolourPiece(Template, 2);
    Canvas cell(32, 32);
    cell.SetBrush(Yellow);
    cell.FillRect(0, 0, 32, 32);
    cell.StretchDraw(0, 0, 32, 32, d.picture->PieceBitmaps[1], true);
    EXPECT_EQ(cell.Pixel(15, 20), 0xFFFFFFu);
    cell.FillRect(0, 0, 32, 32);
    cell.StretchDraw(0, 0, 32, 32, d.picture->PieceBitmaps[2], true);
    EXPECT_EQ(cell.Pixel(15, 20), Yellow) << "a body in the template's background is clear";
}

TEST(StarPicture, PointsSurroundAndHoles) {
    for (int w : Widths) {
        Drawn d(false, 1, w);
        const ScaleSet& s = d.scale;
        const double h = Tan60() * s.CellSize;
        // The lattice triangle just above a cell's centre, in each point.
        auto above = [&](int x, int y) {
            const Pixel p = StarCellCentre(s, x, y);
            return d.Image().Pixel(p.X, p.Y - int(h / 3));
        };
        EXPECT_EQ(above(7, 3), Green);   // top
        EXPECT_EQ(above(7, 16), Green);  // bottom
        EXPECT_EQ(above(3, 7), Red);     // upper left
        EXPECT_EQ(above(11, 12), Red);   // lower right
        EXPECT_EQ(above(11, 7), Yellow); // upper right
        EXPECT_EQ(above(3, 12), Yellow); // lower left
        EXPECT_EQ(above(7, 9), Navy);    // the hexagon
        EXPECT_EQ(d.Image().Pixel(1, 1), Olive);
        const int last = s.ClientSize() - 1;
        EXPECT_EQ(d.Image().Pixel(last, last), Olive);
        EXPECT_EQ(d.Image().Pixel(0, last), Olive);
        // Pieces of player 1 in the bottom point; every other hole empty.
        const Pixel bottom = StarCellCentre(s, 7, 17);
        EXPECT_EQ(d.Image().Pixel(bottom.X, bottom.Y), Green);
        for (CellPos c : {CellPos{7, 1}, CellPos{1, 5}, CellPos{7, 9}, CellPos{5, 5}}) {
            const Pixel p = StarCellCentre(s, c.x, c.y);
            EXPECT_EQ(d.Image().Pixel(p.X, p.Y), Grey) << Show(c);
        }
        // Hole size and rim: 4u across, a black rim LineWidth wide.
        const Pixel p = StarCellCentre(s, 7, 9);
        const int r = 2 * s.HoleUnit;
        EXPECT_EQ(d.Image().Pixel(p.X - r, p.Y), Black);
        EXPECT_EQ(d.Image().Pixel(p.X + r - 1, p.Y), Black);
        EXPECT_NE(d.Image().Pixel(p.X - r - 1, p.Y), Black);
        EXPECT_NE(d.Image().Pixel(p.X + r, p.Y), Black);
        EXPECT_EQ(d.Image().Pixel(p.X - r + s.LineWidth - 1, p.Y), Black);
        EXPECT_EQ(d.Image().Pixel(p.X - r + s.LineWidth, p.Y), Grey);
    }
}

TEST(StarPicture, ThreePlayersPiecesInTheirPoints) {
    Drawn d(false, 3, 1025);
    const struct {
        int x, y;
        Colour c;
    } cells[] = {{7, 17, Green}, {1, 5, Red},    {13, 5, Yellow}, {7, 1, Grey},   {5, 5, Red},
                 {9, 5, Yellow}, {9, 13, Green}, {3, 9, Red},     {11, 9, Yellow}};
    for (const auto& c : cells) {
        const Pixel p = StarCellCentre(d.scale, c.x, c.y);
        EXPECT_EQ(d.Image().Pixel(p.X, p.Y), c.c) << Show({c.x, c.y});
    }
}

// Before any camp is filled, every seed lies on a navy pixel of the lattice
// triangle that it is meant to colour: its navy region holds that triangle's
// centroid.
class SeedCheck : public BoardPicture {
  public:
    using BoardPicture::BoardPicture;
    int checked = 0;
    std::vector<std::string> faults;
    Canvas before;
    void StarBeforeCamps() override {
        BoardPicture::StarBeforeCamps();
        before = Canvas(BoardBitmap.Image());
    }
    void CampCellMarked(int camp, int x, int y, int player) override {
        const ScaleSet& s = Scale();
        const Pixel c = StarCellCentre(s, x, y);
        const int u = s.HoleUnit;
        const double cs = s.CellSize, h = Tan60() * cs;
        struct Seed {
            int dx, dy;    // in HoleUnits
            double cx, cy; // the triangle's centroid from the cell centre
        };
        const Seed above{0, -3, 0, -h / 3}, below{0, 3, 0, h / 3};
        const Seed upRight{3, -2, cs / 2, -h / 6}, downRight{3, 2, cs / 2, h / 6};
        const Seed upLeft{-3, -2, -cs / 2, -h / 6}, downLeft{-3, 2, -cs / 2, h / 6};
        const std::vector<Seed> seeds[7] = {{},
                                            {below, downRight},
                                            {downLeft, upLeft},
                                            {upLeft, downLeft},
                                            {above, upRight},
                                            {upRight, downRight},
                                            {downRight, upRight}};
        for (const Seed& sd : seeds[camp]) {
            Canvas probe(before.Image());
            // This cell's own hole is drawn now; so are the holes drawn before.
            DrawCell(x, y, probe, 0);
            const int sx = c.X + sd.dx * u, sy = c.Y + sd.dy * u;
            ++checked;
            if (probe.Pixel(sx, sy) != StarFieldColour) {
                faults.push_back("seed of " + Show({x, y}) + " not navy");
                continue;
            }
            probe.SetBrush(0x123456);
            probe.FloodFill(sx, sy, StarFieldColour, FillMode::Surface);
            const int tx = c.X + int(std::lround(sd.cx)), ty = c.Y + int(std::lround(sd.cy));
            if (probe.Pixel(tx, ty) != 0x123456)
                faults.push_back("seed of " + Show({x, y}) + " camp " + std::to_string(camp) +
                                 " outside its triangle");
        }
        BoardPicture::CampCellMarked(camp, x, y, player);
        // Later seeds are judged with every hole drawn so far.
        DrawCell(x, y, before, 0);
    }
};

TEST(StarPicture, EverySeedFallsInItsTriangleAtEveryScale) {
    for (int w : Widths) {
        UnitTahy tahy;
        BoardShape tag = BoardShape::Star;
        const ScaleSet s = ScaleForScreenWidth(w);
        SeedCheck picture(s, tahy, tag);
        ASSERT_TRUE(picture.LoadImages());
        tahy.CurrentPlayer = 1;
        tahy.SetUpBoard(false, 3, &picture);
        EXPECT_EQ(picture.checked, 180);
        EXPECT_TRUE(picture.faults.empty())
            << s.CellSize << ": " << picture.faults.size() << " e.g. "
            << (picture.faults.empty() ? "" : picture.faults[0]);
    }
}

// A resizable window draws every even cell size from 16 to 128: the star's
// points and hexagon filled, its surround, the square's tiles and pieces,
// and every cell centre maps back to its cell.
TEST(Pictures, EveryCellSizeOfAResizableWindow) {
    for (int c = MinCellSize; c <= MaxCellSize; c += 2) {
        const ScaleSet s = ScaleForCellSize(c);
        SCOPED_TRACE(c);
        Drawn star(false, 3, s);
        const double h = Tan60() * c;
        auto above = [&](int x, int y) {
            const Pixel p = StarCellCentre(s, x, y);
            return star.Image().Pixel(p.X, p.Y - int(h / 3));
        };
        EXPECT_EQ(above(7, 3), Green);
        EXPECT_EQ(above(3, 7), Red);
        EXPECT_EQ(above(11, 7), Yellow);
        EXPECT_EQ(above(7, 9), Navy);
        const int last = s.ClientSize() - 1;
        for (Pixel corner : {Pixel{1, 1}, Pixel{last, last}, Pixel{0, last}, Pixel{last, 0}})
            EXPECT_EQ(star.Image().Pixel(corner.X, corner.Y), Olive);
        for (int y = 1; y <= 17; ++y)
            for (int x = 1; x <= 13; ++x) {
                if (star.tahy.CellKind[x][y] == Field::None) continue;
                const Pixel p = StarCellCentre(s, x, y);
                EXPECT_EQ(CellAtPixel(s, 2, p.X, p.Y), (CellXY{x, y}));
            }
        Drawn square(true, 4, s);
        for (int y = 1; y <= 16; ++y)
            for (int x = 1; x <= 16; ++x) {
                const PixelRect r = SquareCellRect(s, x, y);
                const Pixel mid{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
                EXPECT_EQ(CellAtPixel(s, 1, mid.X, mid.Y), (CellXY{x, y}));
            }
        const Pixel piece{c / 2, c / 2}; // (1, 1): player 1's piece
        EXPECT_EQ(square.Image().Pixel(piece.X, piece.Y), Green);
        EXPECT_EQ(square.Image().Pixel(8 * c + 1, 8 * c + 1),
                  Drawn(true, 4, 1024).Image().Pixel(8 * 32 + 1, 8 * 32 + 1));
    }
}

// The mean colour of a box of pixels, per channel (blue, green, red).
std::array<double, 3> MeanColour(const Canvas& c, int left, int top, int right, int bottom) {
    std::array<double, 3> sum{};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Colour p = c.Pixel(x, y);
            sum[0] += double(p >> 16 & 0xFF);
            sum[1] += double(p >> 8 & 0xFF);
            sum[2] += double(p & 0xFF);
        }
    for (double& s : sum) s /= double((right - left) * (bottom - top));
    return sum;
}

// At every cell size but the fixed ones each tile on the board keeps the
// 32-pixel tile's mean colour, and no part of it drifts from that mean (a
// dither sampled at 16 turned into one flat colour, at 18-22 into noise),
// so light and dark squares stay apart. The fixed sizes keep their pixels.
TEST(Pictures, TilesKeepTheirColourAtEveryCellSize) {
    Drawn at32(true, 2, ScaleForCellSize(32));
    const CellXY cells[] = {{16, 1}, {15, 1}, {8, 8}, {8, 9}}; // the four kinds of tile
    std::array<std::array<double, 3>, 4> own{};
    for (std::size_t k = 0; k < 4; ++k) {
        const int kind = int(at32.tahy.CellKind[cells[k].x][cells[k].y]);
        own[k] = MeanColour(at32.picture->FieldBitmaps[std::size_t(kind)], 0, 0, 32, 32);
    }
    for (int c = MinCellSize; c <= MaxCellSize; c += 2) {
        SCOPED_TRACE(c);
        Drawn d(true, 2, ScaleForCellSize(c));
        if (KeepsTilePixels(c)) {
            const PixelRect r = SquareCellRect(d.scale, 8, 8);
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    ASSERT_EQ(d.Image().Pixel(x, y),
                              ((x - r.Left) * 32 / c + (y - r.Top) * 32 / c) % 2 ? Yellow : Maroon);
            continue;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            const PixelRect r = SquareCellRect(d.scale, cells[k].x, cells[k].y);
            const auto mean = MeanColour(d.Image(), r.Left, r.Top, r.Right, r.Bottom);
            for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(mean[ch], own[k][ch], 6.0) << k;
            // Every two-by-two block is the tile in small: no beat, no noise.
            for (int y = r.Top; y + 2 <= r.Bottom; y += 2)
                for (int x = r.Left; x + 2 <= r.Right; x += 2) {
                    const auto block = MeanColour(d.Image(), x, y, x + 2, y + 2);
                    for (int ch = 0; ch < 3; ++ch)
                        ASSERT_NEAR(block[ch], own[k][ch], 6.0) << k << " at " << x << "," << y;
                }
        }
    }
}

// A tile that is no dither is resampled by area: its mean stays, and a
// sharp edge between two halves lands where it should.
TEST(Pictures, OtherTilesAreResampledByArea) {
    QImage halves(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) halves.setPixel(x, y, x < 16 ? 0xFF0000 : 0x0000FF);
    for (int size : {16, 20, 40, 128}) {
        const Canvas t = TileAtSize(Canvas(halves), size);
        ASSERT_EQ(t.Width(), size);
        const auto mean = MeanColour(t, 0, 0, size, size);
        EXPECT_NEAR(mean[0], 127.5, 1.0) << size;
        EXPECT_NEAR(mean[2], 127.5, 1.0) << size;
        EXPECT_EQ(t.Image().pixel(0, size - 1), qRgb(255, 0, 0)) << size;
        EXPECT_EQ(t.Image().pixel(size - 1, 0), qRgb(0, 0, 255)) << size;
    }
}

TEST(Pictures, ANewGameLeavesNoTraceOfTheLastBoard) {
    for (int w : Widths) {
        Drawn afterStar(false, 3, w);
        afterStar.SetUp(true, 4);
        Drawn fresh(true, 4, w);
        EXPECT_TRUE(afterStar.Image().Image() == fresh.Image().Image());
        Drawn afterSquare(true, 1, w);
        afterSquare.SetUp(false, 1);
        Drawn freshStar(false, 1, w);
        EXPECT_TRUE(afterSquare.Image().Image() == freshStar.Image().Image());
    }
}

TEST(Pictures, MarksOnTheWindow) {
    Drawn d(true, 4, 1025); // CellSize 48, LineWidth 3
    Canvas window(768, 768);
    // Cursor on (8, 8) and the selection on (1, 1).
    d.picture->Paint(window, {1, 1, 8, 8, true, {}, {}, 0, {}});
    EXPECT_EQ(window.Pixel(7 * 48 + 11, 7 * 48 + 11), MarkColour);
    EXPECT_EQ(window.Pixel(8 * 48 - 11, 8 * 48 - 11), MarkColour);
    EXPECT_NE(window.Pixel(7 * 48 + 10, 7 * 48 + 10), MarkColour);
    EXPECT_NE(window.Pixel(8 * 48 - 10, 8 * 48 - 10), MarkColour);
    // The frame keeps to its cell's pixels: 0..47.
    EXPECT_EQ(window.Pixel(0, 20), MarkColour);
    EXPECT_EQ(window.Pixel(47, 20), MarkColour);
    EXPECT_NE(window.Pixel(48, 20), MarkColour);
    // Redrawing the cell restores it exactly.
    d.picture->DrawCell(1, 1, window, 0);
    d.picture->DrawCell(1, 1, window, 1);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(window.Pixel(x, y), d.Image().Pixel(x, y)) << x << "," << y;
    // No game: the preview, the pawn over the whole area.
    d.tag = BoardShape::None;
    d.picture->Paint(window, {});
    EXPECT_EQ(window.Pixel(5, 5), Template);
    EXPECT_EQ(window.Pixel(16 * 24, 20 * 24), 0xFFFFFFu);
}

TEST(Pictures, StarSelectionRingIsCoveredByTheHole) {
    Drawn d(false, 1, 1024);
    Canvas window(512, 512);
    d.picture->Paint(window, {7, 17, 8, 8, false, {}, {}, 0, {}});
    const Pixel p = StarCellCentre(d.scale, 7, 17);
    EXPECT_EQ(window.Pixel(p.X - 2 * d.scale.HoleUnit, p.Y), MarkColour);
    d.picture->DrawCell(7, 17, window, 1);
    EXPECT_TRUE(window.Image() == d.Image().Image());
}

// A paint onto the image painted last redraws only what changed, with the
// same pixels as a whole paint: moves drawn on the board and the window,
// frames and selections drawn on the window alone, marks that come and go.
TEST(Pictures, APaintOfWhatChangedEqualsAWholePaint) {
    for (bool square : {true, false})
        for (PieceLook look : {PieceLook::Standard, PieceLook::Clear}) {
            SCOPED_TRACE(testing::Message() << square << int(look));
            const ScaleSet s = ScaleForCellSize(40);
            Drawn a(square, square ? 4 : 3, s, look), b(square, square ? 4 : 3, s, look);
            Canvas window(s.ClientSize(), s.ClientSize());
            std::uint32_t seed = 12345;
            auto next = [&seed](int n) {
                seed = seed * 1664525u + 1013904223u;
                return int((seed >> 8) % std::uint32_t(n));
            };
            std::vector<CellPos> cells;
            for (int x = 1; x <= a.tahy.BoardWidth; ++x)
                for (int y = 1; y <= a.tahy.BoardHeight; ++y)
                    if (a.tahy.CellKind[x][y] != Field::None) cells.push_back({x, y});
            auto cell = [&] { return cells[std::size_t(next(int(cells.size())))]; };
            Marks marks;
            a.picture->Paint(window, marks);
            for (int step = 0; step < 300; ++step) {
                const CellPos c = cell();
                const int player = next(4);
                switch (next(5)) {
                case 0: // a move's cell, on the board and the window
                    for (Drawn* d : {&a, &b})
                        d->picture->DrawCell(c.x, c.y, d->picture->BoardBitmap, player);
                    a.picture->DrawCell(c.x, c.y, window, player);
                    break;
                case 1: // an animation frame on the window alone
                    a.picture->DrawCell(c.x, c.y, window, 1 + next(3));
                    break;
                case 2:
                    a.picture->DrawSelectionMark(window, c.x, c.y);
                    break;
                case 3: { // other marks
                    marks = {};
                    if (next(2)) marks.SelX = c.x, marks.SelY = c.y;
                    const CellPos k = cell();
                    marks.CursorShown = next(2) != 0;
                    marks.CursorX = k.x, marks.CursorY = k.y;
                    for (int i = next(4); i > 0; --i) marks.Targets.push_back(cell());
                    for (int i = next(4); i > 0; --i) marks.Path.push_back(cell());
                    marks.PathPlayer = 1 + next(3);
                    for (int i = next(3); i > 0; --i) marks.Hint.push_back(cell());
                    break;
                }
                default:
                    a.picture->Paint(window, marks);
                    Canvas whole(s.ClientSize(), s.ClientSize());
                    b.picture->Paint(whole, marks);
                    ASSERT_TRUE(window.Image() == whole.Image()) << "step " << step;
                    for (const PixelRect& r : a.picture->TakeWindowChanges())
                        ASSERT_TRUE(r.Left < r.Right && r.Top < r.Bottom);
                }
            }
        }
}

// A line is the round pen tip stamped on every pixel of its 8-connected
// path; the canvas fills the tip's rows at once, with the same pixels as
// this pixel-by-pixel stamping.
TEST(CanvasLines, SameAsTheTipStampedPixelByPixel) {
    auto reference = [](Canvas& c, int w, Pixel a, Pixel b) {
        const int from = -(w / 2);
        const double shift = w % 2 == 0 ? 0.5 : 0.0, r2 = w * w / 4.0;
        int x0 = a.X, y0 = a.Y;
        const int dx = std::abs(b.X - x0), sx = x0 < b.X ? 1 : -1;
        const int dy = -std::abs(b.Y - y0), sy = y0 < b.Y ? 1 : -1;
        for (int err = dx + dy;;) {
            for (int v = from; v < from + w; ++v)
                for (int u = from; u < from + w; ++u)
                    if ((u + shift) * (u + shift) + (v + shift) * (v + shift) <= r2 &&
                        x0 + u >= 0 && y0 + v >= 0 && x0 + u < c.Width() && y0 + v < c.Height())
                        c.SetPixel(x0 + u, y0 + v, Red);
            if (x0 == b.X && y0 == b.Y) break;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    };
    const std::pair<Pixel, Pixel> lines[] = {
        {{5, 20}, {70, 20}}, {{20, 3}, {20, 77}},  {{2, 2}, {77, 77}},     {{70, 5}, {10, 60}},
        {{15, 4}, {40, 76}}, {{-9, 30}, {90, 45}}, {{40, -20}, {41, 100}}, {{33, 33}, {33, 33}},
    };
    for (int w = 1; w <= 25; ++w)
        for (const auto& [a, b] : lines) {
            Canvas fast(80, 80), slow(80, 80);
            fast.SetPen(Red, w);
            fast.MoveTo(a.X, a.Y);
            fast.LineTo(b.X, b.Y);
            reference(slow, w, a, b);
            ASSERT_TRUE(fast.Image() == slow.Image())
                << "width " << w << " from " << a.X << "," << a.Y << " to " << b.X << "," << b.Y;
        }
}

// ---- the clear look ----

// The contrast ratio of two colours as WCAG defines it, from 1 to 21.
double Contrast(Colour a, Colour b) {
    auto luminance = [](Colour c) {
        auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(int(c & 0xFF)) + 0.7152 * channel(int(c >> 8 & 0xFF)) +
               0.0722 * channel(int(c >> 16 & 0xFF));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A piece of the clear look read from its centre straight up: its body,
// then a white ring and a black one, each at least 2 pixels, then what it
// stands on; at least one ring stands out from the body and from the
// ground by 3:1. The edges are smoothed, so a pixel counts as a colour
// within a few steps of it.
void ExpectRingedPiece(const Canvas& image, Pixel centre, int radius, int ring, Colour body) {
    auto near = [](Colour c, Colour to) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(c >> shift & 0xFF) - int(to >> shift & 0xFF)) > 0x30) return false;
        return true;
    };
    int white = 0, black = 0, k = 0;
    if (radius - 2 * ring >= 2) {
        EXPECT_TRUE(near(image.Pixel(centre.X, centre.Y - 1), body));
    }
    for (; k < radius && !near(image.Pixel(centre.X, centre.Y - 1 - k), ClearInnerRingColour);
         ++k) {
    }
    for (; k < radius && near(image.Pixel(centre.X, centre.Y - 1 - k), ClearInnerRingColour); ++k)
        ++white;
    for (; k < radius && near(image.Pixel(centre.X, centre.Y - 1 - k), ClearOuterRingColour); ++k)
        ++black;
    EXPECT_GE(white, 2);
    EXPECT_GE(black, 2);
    EXPECT_GE(k, radius - 1) << "the rings end at the piece's edge";
    const Colour ground = image.Pixel(centre.X, centre.Y - radius - 2);
    for (Colour behind : {body, ground})
        EXPECT_GE(std::max(Contrast(behind, ClearOuterRingColour),
                           Contrast(behind, ClearInnerRingColour)),
                  3.0)
            << std::hex << behind;
}

// A small star's piece of the clear look read from its centre straight up:
// its body over all but the ring's width (a yellow piece stays yellow), then
// one ring reaching the piece's edge, standing out by 3:1 from the body and
// so from the camp of the body's colour the piece starts in.
void ExpectOneRingPiece(const Canvas& image, Pixel centre, int radius, int ring, Colour body) {
    auto near = [](Colour c, Colour to) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(c >> shift & 0xFF) - int(to >> shift & 0xFF)) > 0x30) return false;
        return true;
    };
    const Colour outline = BoardPicture::OutlineFor(body);
    int inBody = 0, inRing = 0, k = 0;
    for (; k < radius && near(image.Pixel(centre.X, centre.Y - 1 - k), body); ++k) ++inBody;
    for (; k < radius && near(image.Pixel(centre.X, centre.Y - 1 - k), outline); ++k) ++inRing;
    EXPECT_GE(inBody, radius - ring) << std::hex << body;
    EXPECT_GE(inRing, 2) << std::hex << body;
    EXPECT_GE(k, radius - 1) << "the ring ends at the piece's edge";
    EXPECT_GE(Contrast(body, outline), 3.0) << std::hex << body;
    const Colour ground = image.Pixel(centre.X, centre.Y - radius - 2);
    EXPECT_GE(std::max(Contrast(ground, outline), Contrast(ground, body)), 3.0)
        << std::hex << ground;
}

// On the square board, on each kind of tile, in colours a player may pick
// (mid-grey among them, where black and white stand out least).
TEST(ClearLook, SquarePiecesRingedOnEveryTile) {
    for (int c : {16, 24, 32, 48, 80, 128}) {
        SCOPED_TRACE(c);
        const ScaleSet s = ScaleForCellSize(c);
        const std::array<Colour, 5> colours = {0, 0x777777, 0xFFFFFF, 0x000000, 0x00FFFF};
        Drawn d(true, 4, s, PieceLook::Clear, colours);
        std::set<int> kinds;
        for (int x = 1; x <= 16; ++x)
            for (int y = 1; y <= 16; ++y) {
                const int kind = int(d.tahy.CellKind[x][y]);
                if (!kinds.insert(kind).second) continue;
                const QImage before = d.Image().Image().copy();
                for (int p = 1; p <= 4; ++p) {
                    d.picture->DrawCell(x, y, d.picture->BoardBitmap, p);
                    ExpectRingedPiece(d.Image(), {(x - 1) * c + c / 2, (y - 1) * c + c / 2},
                                      d.picture->ClearPieceRadius(), d.picture->ClearRingWidth(),
                                      colours[std::size_t(p)]);
                }
                // The cell as it was: a piece is always drawn on its whole tile.
                d.picture->DrawCell(x, y, d.picture->BoardBitmap, d.tahy.Occupied[x][y]);
                EXPECT_TRUE(d.Image().Image() == before);
            }
        EXPECT_EQ(kinds.size(), 4u);
    }
}

// On the star every piece, standing in its own camp's colour too, is ringed
// and at least 60 % of the distance between hole centres wide (below 32
// pixels with one ring, its body most of it); erasing every piece leaves
// exactly the board without pieces.
TEST(ClearLook, StarPiecesLargeRingedAndErasedExactly) {
    for (int c : {16, 18, 20, 22, 24, 31, 32, 48, 80, 128}) {
        SCOPED_TRACE(c);
        const ScaleSet s = ScaleForCellSize(c);
        Drawn d(false, 3, s, PieceLook::Clear);
        BoardPicture& p = *d.picture;
        EXPECT_GE(2 * p.ClearPieceRadius(), 0.6 * c);
        ASSERT_FALSE(p.EmptyLayer.IsNull());
        const QImage laidOut = d.Image().Image().copy();
        for (int player = 1; player <= 3; ++player)
            for (int i = 1; i <= d.tahy.PieceCount; ++i) {
                const CellPos at = d.tahy.Pieces[std::size_t(player)][std::size_t(i)];
                EXPECT_EQ(p.OneRing(), c < 32);
                (p.OneRing() ? ExpectOneRingPiece : ExpectRingedPiece)(
                    d.Image(), StarCellCentre(s, at.x, at.y), p.ClearPieceRadius(),
                    p.ClearRingWidth(), p.StarColours[std::size_t(player)]);
                // Drawn again, nothing changes; the neighbours keep their rings.
                p.DrawCell(at.x, at.y, p.BoardBitmap, player);
            }
        EXPECT_TRUE(d.Image().Image() == laidOut);
        for (int player = 1; player <= 3; ++player)
            for (int i = 1; i <= d.tahy.PieceCount; ++i) {
                const CellPos at = d.tahy.Pieces[std::size_t(player)][std::size_t(i)];
                p.DrawCell(at.x, at.y, p.BoardBitmap, 0);
            }
        EXPECT_TRUE(d.Image().Image() == p.EmptyLayer.Image());
    }
}

// The last move's line in the clear look, at the small cells of a resizable
// window: every pixel of its course in its colour and, along its straight
// runs, a casing that stands out from it on both sides, over every tile and
// camp. Without the casing a red line over a red and black tile, or a white
// one over a yellow point, falls apart.
TEST(ClearLook, LastMoveLineWholeAtSmallCells) {
    for (int c : {16, 18, 20, 22, 24}) {
        for (bool square : {true, false}) {
            SCOPED_TRACE(testing::Message() << c << (square ? " square" : " star"));
            const ScaleSet s = ScaleForCellSize(c);
            Drawn d(square, square ? 4 : 3, s, PieceLook::Clear);
            BoardPicture& p = *d.picture;
            // Straight, down and slanting runs over camps and the field.
            const std::vector<CellPos> path =
                square ? std::vector<CellPos>{{1, 1}, {1, 4}, {5, 4}, {8, 7}, {16, 7}, {16, 16}}
                       : std::vector<CellPos>{{10, 5}, {13, 5}, {7, 17}, {1, 5}};
            for (int player = 1; player <= (square ? 4 : 3); ++player) {
                SCOPED_TRACE(player);
                Canvas window(s.ClientSize(), s.ClientSize());
                Marks marks;
                marks.Path = path;
                marks.PathPlayer = player;
                p.Paint(window, marks);
                const Colour line = square ? p.PieceColours[std::size_t(player)] : StarPathColour;
                const Colour casing = BoardPicture::OutlineFor(line);
                EXPECT_GE(Contrast(line, casing), 3.0);
                const int w = p.ClearPathWidth();
                for (std::size_t i = 1; i < path.size(); ++i) {
                    const Pixel a = p.CellCentre(path[i - 1].x, path[i - 1].y);
                    const Pixel b = p.CellCentre(path[i].x, path[i].y);
                    const int steps = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
                    int broken = 0, uncased = 0;
                    for (int t = 0; t <= steps; ++t) {
                        const int x = a.X + int(std::lround(double(b.X - a.X) * t / steps));
                        const int y = a.Y + int(std::lround(double(b.Y - a.Y) * t / steps));
                        broken += window.Pixel(x, y) != line;
                        // Across a straight run, away from the turns: the
                        // core's rows, then the casing.
                        if (t < w + 2 || t > steps - w - 2) continue;
                        const int side = w / 2 + 1;
                        if (a.Y == b.Y)
                            uncased += window.Pixel(x, y - side) != casing ||
                                       window.Pixel(x, y + side - (w % 2 == 0)) != casing;
                        else if (a.X == b.X)
                            uncased += window.Pixel(x - side, y) != casing ||
                                       window.Pixel(x + side - (w % 2 == 0), y) != casing;
                    }
                    EXPECT_EQ(broken, 0) << "segment " << i;
                    EXPECT_EQ(uncased, 0) << "segment " << i;
                }
            }
        }
    }
}

// Off, the pieces are the specified ones and nothing else is laid out.
TEST(ClearLook, StandardLookHasNoLayer) {
    Drawn d(false, 3, 1024);
    EXPECT_TRUE(d.picture->EmptyLayer.IsNull());
    EXPECT_EQ(d.picture->Look(), PieceLook::Standard);
}

} // namespace
} // namespace gubra::test
