#include "BoardPicture.h"

#include "Tile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gubra {

BoardPicture::BoardPicture(const ScaleSet& scale, const UnitTahy& tahy, const BoardShape& tag,
                           PieceLook look)
    : BoardBitmap(scale.ClientSize(), scale.ClientSize()), scale_(scale), look_(look), tahy_(tahy),
      tag_(tag) {
    for (int p = 1; p <= 4; ++p) PieceBitmaps[p] = Canvas(32, 32);
}

bool BoardPicture::LoadImages() {
    // A failed load leaves its target untouched, and the loop goes on after it, so one absent tile
    // does not keep the others from loading.
    auto load = [](const char* name, Canvas& into) {
        QImage image(QStringLiteral(":/") + QLatin1String(name) + QStringLiteral(".bmp"));
        if (image.isNull()) return false;
        into = Canvas(image);
        return true;
    };
    bool ok = load("FIGURA", FiguraBitmap);
    const char* const tiles[] = {nullptr, "POLEDOMTM", "POLEDOMSV", "POLETMAVE", "POLESVETE"};
    for (int k = 1; k <= 4; ++k) {
        ok &= load(tiles[k], FieldBitmaps[k]);
        // A null entry tells DrawCellOnly to stretch the tile itself; at other cell sizes the tile
        // is resized once here and later copied pixel for pixel.
        sizedFields_[std::size_t(k)] = KeepsTilePixels(scale_.CellSize)
                                           ? Canvas()
                                           : TileAtSize(FieldBitmaps[k], scale_.CellSize);
    }
    return ok;
}

// Builds the standard piece from a new copy of the template, so a second recolouring finds the
// white pixels again instead of the previous colour. Pixels that are not exactly 0xFFFFFF stay as
// they are.
void BoardPicture::RecolourPiece(Colour colour, int player) {
    if (player >= 0 && player <= 4) {
        PieceColours[std::size_t(player)] = colour;
        // The cached clear piece contains the old colour; emptying the entry makes DrawClearPiece
        // build it again.
        clearPieces_[std::size_t(player)] = QImage();
    }
    Canvas& image = PieceBitmaps[player];
    image = FiguraBitmap.IsNull() ? Canvas(32, 32) : Canvas(FiguraBitmap.Image());
    for (int x = 0; x < image.Width(); ++x)
        for (int y = 0; y < image.Height(); ++y)
            if (image.Pixel(x, y) == 0xFFFFFF) image.SetPixel(x, y, colour);
}

int BoardPicture::ClearPieceRadius() const {
    const int c = scale_.CellSize;
    if (tag_ == BoardShape::Square) return c * 2 / 5;
    // Small stars get all the room there is: the square a piece is erased
    // with stays clear of the diagonal neighbours' (0.87 of a cell away).
    if (OneRing()) return std::max(Round(0.32 * c), int(0.43 * c) - 1);
    return Round(0.32 * c);
}

bool BoardPicture::OneRing() const {
    return look_ == PieceLook::Clear && tag_ != BoardShape::Square && scale_.CellSize < 32;
}

Colour BoardPicture::OutlineFor(Colour body) {
    // The contrast ratio of black and of white with the body; a star's piece
    // stands in a camp of its own colour, so it is the ground's too.
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double l = 0.2126 * channel(int(body & 0xFF)) + 0.7152 * channel(int(body >> 8 & 0xFF)) +
                     0.0722 * channel(int(body >> 16 & 0xFF));
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? ClearOuterRingColour : ClearInnerRingColour;
}

int BoardPicture::ClearRingWidth() const {
    return std::max(2, Round(scale_.CellSize / 24.0));
}

void BoardPicture::DrawClearPiece(Canvas& surface, Pixel centre, int player) {
    if (player < 1 || player > 4) return;
    const int r = ClearPieceRadius();
    if (clearPiecesBoard_ != int(tag_)) {
        clearPieces_ = {};
        clearPiecesBoard_ = int(tag_);
    }
    QImage& sprite = clearPieces_[std::size_t(player)];
    if (sprite.isNull()) {
        const Colour body = tag_ == BoardShape::Square
                                ? PieceColours[std::size_t(player)]
                                : StarColours[std::size_t(player <= 3 ? player : 0)];
        const double w = ClearRingWidth();
        // Two rings would leave a small star's piece a speck of its colour,
        // a yellow one white: there it has one ring, the body the rest.
        sprite = OneRing() ? Canvas::SmoothDiscs(2 * r + 2,
                                                 {{double(r), OutlineFor(body)}, {r - w, body}})
                           : Canvas::SmoothDiscs(2 * r + 2, {{double(r), ClearOuterRingColour},
                                                             {r - w, ClearInnerRingColour},
                                                             {r - 2 * w, body}});
    }
    surface.Blend(sprite, centre.X - r - 1, centre.Y - r - 1);
}

void BoardPicture::DrawStarHole(Canvas& surface, Pixel c, int player) {
    const int r = 2 * scale_.HoleUnit;
    surface.SetPen(StarOutlineColour, scale_.LineWidth);
    surface.SetBrush(player == 0 ? StarLineColour : StarColours[player]);
    surface.Ellipse(c.X - r, c.Y - r, c.X + r, c.Y + r);
}

PixelRect BoardPicture::CellBox(int x, int y) const {
    if (tag_ == BoardShape::Square) return SquareCellRect(scale_, x, y);
    const Pixel c = Centre(x, y);
    const int r = std::max({2 * scale_.HoleUnit, ClearPieceRadius() + 1, HintRadius()}) +
                  2 * std::max(2, scale_.LineWidth) + 2;
    return {c.X - r, c.Y - r, c.X + r + 1, c.Y + r + 1};
}

// Called after a drawing on the followed window. The box goes into windowDrawn_ so that the next
// Paint restores it from the board, and the new key keeps the window recognised.
void BoardPicture::DrewOnWindow(const Canvas& window, PixelRect box) {
    windowDrawn_.push_back(box);
    WindowChanged(box, window);
    windowKey_ = window.Image().cacheKey();
}

void BoardPicture::WindowChanged(PixelRect box, const Canvas& window) {
    // Nobody took the changes for long (a caller without a screen): all of
    // it then, so the list stays short.
    if (windowChanges_.size() >= 512)
        windowChanges_.assign(1, {0, 0, window.Width(), window.Height()});
    windowChanges_.push_back(box);
}

// BoardBitmap is told apart by its address: its changes wait in boardChanged_ for the next Paint,
// whereas a drawing on the followed window is recorded at once.
void BoardPicture::DrawCell(int x, int y, Canvas& surface, int player) {
    if (&surface == &BoardBitmap) {
        DrawCellOnly(x, y, surface, player);
        // Many cells drawn without a paint (a replay): the whole board then.
        if (boardChanged_.size() < 512)
            boardChanged_.push_back(CellBox(x, y));
        else
            wholeBoard_ = true;
        return;
    }
    // Only the image painted last is followed; any other is painted whole.
    const bool followed = surface.Image().cacheKey() == windowKey_;
    DrawCellOnly(x, y, surface, player);
    if (followed) DrewOnWindow(surface, CellBox(x, y));
}

void BoardPicture::DrawCellOnly(int x, int y, Canvas& surface, int player) {
    const bool clear = look_ == PieceLook::Clear;
    if (tag_ == BoardShape::Square) {
        const PixelRect r = SquareCellRect(scale_, x, y);
        if (player == 0 || clear) {
            const int kind = int(tahy_.CellKind[x][y]);
            if (kind >= 1 && kind <= 4) {
                const Canvas& sized = sizedFields_[std::size_t(kind)];
                if (sized.IsNull())
                    surface.StretchDraw(r.Left, r.Top, r.Right, r.Bottom, FieldBitmaps[kind]);
                else
                    surface.Draw(r.Left, r.Top, sized);
            }
        }
        if (player == 0) return;
        if (clear)
            DrawClearPiece(surface, CellCentre(x, y), player);
        else
            surface.StretchDraw(r.Left, r.Top, r.Right, r.Bottom, PieceBitmaps[player], true);
        return;
    }
    const Pixel c = Centre(x, y);
    if (!clear) {
        DrawStarHole(surface, c, player);
        return;
    }
    if (EmptyLayer.IsNull()) {
        // Still being laid out: the empty hole now, the piece at the end.
        DrawStarHole(surface, c, 0);
        return;
    }
    const int h = ClearPieceRadius() + 1;
    surface.CopyRect(EmptyLayer, c.X - h, c.Y - h, c.X + h, c.Y + h);
    if (player > 0) DrawClearPiece(surface, c, player);
}

void BoardPicture::DrawSelectionMark(Canvas& window, int x, int y) {
    const bool followed = window.Image().cacheKey() == windowKey_;
    DrawSelectionMarkOnly(window, x, y);
    if (followed) DrewOnWindow(window, CellBox(x, y));
}

void BoardPicture::DrawSelectionMarkOnly(Canvas& window, int x, int y) {
    const int w = scale_.LineWidth;
    window.SetPen(MarkColour, w);
    window.SetBrush(MarkColour, BrushStyle::Clear);
    if (tag_ == BoardShape::Square) {
        const int c = scale_.CellSize, d = w / 2;
        window.Rectangle((x - 1) * c + d, (y - 1) * c + d, x * c - w + 1 + d, y * c - w + 1 + d);
    } else {
        const Pixel p = Centre(x, y);
        const int r = look_ == PieceLook::Clear ? ClearPieceRadius() + 1 : 2 * scale_.HoleUnit;
        window.Ellipse(p.X - r, p.Y - r, p.X + r, p.Y + r);
    }
}

int BoardPicture::TargetMarkRadius() const {
    return tag_ == BoardShape::Square ? scale_.CellSize / 6 : scale_.HoleUnit + 1;
}

Pixel BoardPicture::CellCentre(int x, int y) const {
    if (tag_ != BoardShape::Square) return Centre(x, y);
    const int c = scale_.CellSize;
    return {(x - 1) * c + c / 2, (y - 1) * c + c / 2};
}

void BoardPicture::DrawPath(Canvas& window, const std::vector<CellPos>& path, int player) {
    if (path.size() < 2) return;
    const Colour colour = tag_ == BoardShape::Square
                              ? PieceColours[player >= 1 && player <= 4 ? player : 0]
                              : StarPathColour;
    auto stroke = [&](Colour c, int width) {
        window.SetPen(c, width);
        const Pixel start = CellCentre(path[0].x, path[0].y);
        window.MoveTo(start.X, start.Y);
        for (std::size_t i = 1; i < path.size(); ++i) {
            const Pixel p = CellCentre(path[i].x, path[i].y);
            window.LineTo(p.X, p.Y);
        }
    };
    if (look_ != PieceLook::Clear) return stroke(colour, scale_.LineWidth);
    // A thin line in one of a dithered tile's colours, or white over a
    // yellow point, falls apart: the clear look's line is cased in black or
    // white, whichever stands out from it.
    const int w = ClearPathWidth();
    stroke(OutlineFor(colour), w + 2);
    stroke(colour, w);
}

int BoardPicture::ClearPathWidth() const {
    return std::max(2, scale_.LineWidth);
}

int BoardPicture::HintRadius() const {
    if (tag_ == BoardShape::Square) return scale_.CellSize * 3 / 8;
    const int hole = look_ == PieceLook::Clear ? ClearPieceRadius() : 2 * scale_.HoleUnit;
    return hole + scale_.LineWidth + 2;
}

void BoardPicture::DrawHint(Canvas& window, const std::vector<CellPos>& path) {
    const int r = HintRadius(), w = std::max(2, scale_.LineWidth);
    window.SetBrush(HintColour, BrushStyle::Clear);
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Pixel p = CellCentre(path[i].x, path[i].y);
        window.SetPen(TargetRingColour, 2 * w);
        window.Ellipse(p.X - r, p.Y - r, p.X + r + 1, p.Y + r + 1);
        // The yellow ring is inset by half its width into a black one twice as wide: w = 2 leaves
        // one black pixel on either side of two yellow ones.
        window.SetPen(HintColour, w);
        window.Ellipse(p.X - r + w / 2, p.Y - r + w / 2, p.X + r + 1 - w / 2, p.Y + r + 1 - w / 2);
    }
    if (path.empty()) return;
    const Pixel end = CellCentre(path.back().x, path.back().y);
    window.SetPen(TargetRingColour, 1);
    window.SetBrush(HintColour);
    window.Ellipse(end.X - w - 1, end.Y - w - 1, end.X + w + 2, end.Y + w + 2);
}

void BoardPicture::DrawTargetMark(Canvas& window, int x, int y) {
    const Pixel p = CellCentre(x, y);
    const int r = TargetMarkRadius();
    window.SetPen(TargetRingColour, 1);
    window.SetBrush(TargetRingColour);
    window.Ellipse(p.X - r, p.Y - r, p.X + r + 1, p.Y + r + 1);
    window.SetPen(TargetDotColour, 1);
    window.SetBrush(TargetDotColour);
    // Insetting the dot by 2 leaves a black ring of two pixels: r = 6 gives a black disc 13 pixels
    // wide and a dot of 9.
    window.Ellipse(p.X - r + 2, p.Y - r + 2, p.X + r - 1, p.Y + r - 1);
}

void BoardPicture::Paint(Canvas& window, const Marks& marks) {
    const PixelRect all{0, 0, window.Width(), window.Height()};
    if (tag_ == BoardShape::None) {
        window.StretchDraw(0, 0, window.Width(), window.Height(), FiguraBitmap);
        windowChanges_.assign(1, all);
        windowKey_ = 0; // the board, when it comes, is painted whole
        return;
    }
    const bool whole = wholeBoard_ || window.Image().cacheKey() != windowKey_ ||
                       window.Image().size() != BoardBitmap.Image().size();
    if (whole) {
        window.CopyFrom(BoardBitmap);
        windowChanges_.assign(1, all);
    } else {
        for (const auto* list : {&boardChanged_, &windowDrawn_})
            for (const PixelRect& r : *list) {
                window.CopyRect(BoardBitmap, r.Left, r.Top, r.Right, r.Bottom);
                WindowChanged(r, window);
            }
    }
    boardChanged_.clear();
    windowDrawn_.clear();
    wholeBoard_ = false;
    auto drawn = [&](PixelRect r) {
        windowDrawn_.push_back(r);
        WindowChanged(r, window);
    };
    if (marks.CursorShown) {
        // The cursor square keeps its fixed insets at the fixed scales.
        window.SetBrush(MarkColour);
        if (tag_ == BoardShape::Square) {
            const int c = scale_.CellSize;
            const int low = scale_.CursorInsetLow, high = scale_.CursorInsetHigh;
            window.FillRect((marks.CursorX - 1) * c + low, (marks.CursorY - 1) * c + low,
                            marks.CursorX * c - high, marks.CursorY * c - high);
        } else {
            const Pixel p = Centre(marks.CursorX, marks.CursorY);
            const int w = scale_.LineWidth;
            window.FillRect(p.X - w, p.Y - w, p.X + w, p.Y + w);
        }
        drawn(CellBox(marks.CursorX, marks.CursorY));
    }
    if (marks.SelX > 0) {
        DrawSelectionMarkOnly(window, marks.SelX, marks.SelY);
        drawn(CellBox(marks.SelX, marks.SelY));
    }
    DrawPath(window, marks.Path, marks.PathPlayer);
    const int w = scale_.LineWidth + 2;
    for (std::size_t i = 1; i < marks.Path.size(); ++i) {
        const Pixel a = CellCentre(marks.Path[i - 1].x, marks.Path[i - 1].y);
        const Pixel b = CellCentre(marks.Path[i].x, marks.Path[i].y);
        drawn({std::min(a.X, b.X) - w, std::min(a.Y, b.Y) - w, std::max(a.X, b.X) + w + 1,
               std::max(a.Y, b.Y) + w + 1});
    }
    DrawHint(window, marks.Hint);
    for (const CellPos& c : marks.Hint) drawn(CellBox(c.x, c.y));
    for (const CellPos& c : marks.Targets) {
        DrawTargetMark(window, c.x, c.y);
        drawn(CellBox(c.x, c.y));
    }
    windowKey_ = window.Image().cacheKey();
}

std::vector<PixelRect> BoardPicture::TakeWindowChanges() {
    // Leaves the list empty, so a change is handed out once.
    return std::exchange(windowChanges_, {});
}

void BoardPicture::PaintFinal(Canvas& window) {
    // Decides by lastBoard_ rather than tag_, because the finished board has to show after the
    // game state has returned to 0.
    if (lastBoard_ == 0)
        window.StretchDraw(0, 0, window.Width(), window.Height(), FiguraBitmap);
    else
        window.CopyFrom(BoardBitmap);
    windowChanges_.assign(1, {0, 0, window.Width(), window.Height()});
    // Makes the next Paint copy the whole board, as this image was drawn without updating the
    // lists.
    windowKey_ = 0;
}

BoardImages BoardPicture::DrawPosition(const ScaleSet& scale, PieceLook look,
                                       const DrawnPosition& position) {
    UnitTahy fresh;
    BoardShape tag = static_cast<BoardShape>(position.board);
    BoardPicture scratch(scale, fresh, tag, look);
    scratch.LoadImages();
    for (int p = 1; p <= 4; ++p) scratch.RecolourPiece(position.colours[std::size_t(p)], p);
    fresh.CurrentPlayer = 1;
    fresh.SetUpBoard(position.board == 1, std::uint8_t(position.players), &scratch);
    for (int x = 1; x <= fresh.BoardWidth; ++x)
        for (int y = 1; y <= fresh.BoardHeight; ++y) {
            if (fresh.CellKind[x][y] == Field::None) continue;
            scratch.DrawCell(x, y, scratch.BoardBitmap, 0);
            if (position.owner[x][y])
                scratch.DrawCell(x, y, scratch.BoardBitmap, position.owner[x][y]);
        }
    return {std::move(scratch.BoardBitmap), std::move(scratch.EmptyLayer), scratch.lastBoard_};
}

void BoardPicture::StandIn(const BoardPicture& other) {
    const int size = scale_.ClientSize();
    BoardBitmap = Canvas(other.BoardBitmap.Image().scaled(size, size));
    wholeBoard_ = true;
    // The layer of another look is not taken over. While it is null, DrawCellOnly draws empty
    // holes in the clear look on the star.
    EmptyLayer = other.EmptyLayer.IsNull() || look_ != other.look_
                     ? Canvas()
                     : Canvas(other.EmptyLayer.Image().scaled(size, size));
    lastBoard_ = other.lastBoard_;
}

// ---- set-up drawing ----

void BoardPicture::CellKindSet(int x, int y) {
    wholeBoard_ = true;
    lastBoard_ = tag_ == BoardShape::Square ? 1 : 2;
    DrawCell(x, y, BoardBitmap, 0);
}

void BoardPicture::CampCellMarked(int camp, int x, int y, int player) {
    if (tag_ == BoardShape::Square) {
        DrawCell(x, y, BoardBitmap, 0);
        if (player > 0) DrawCell(x, y, BoardBitmap, player);
        return;
    }
    if (look_ == PieceLook::Clear) {
        setUpPieces_[x][y] = std::uint8_t(player);
        player = 0;
    }
    DrawCell(x, y, BoardBitmap, player);
    const int k = int(tahy_.CellKind[x][y]);
    BoardBitmap.SetBrush(StarColours[k >= 1 && k <= 3 ? k : 0]);
    const Pixel c = Centre(x, y);
    const int u = scale_.HoleUnit;
    // Seeds beside the hole, in the lattice triangles that touch the cell.
    struct Seeds {
        int dx1, dy1, dx2, dy2;
    };
    static constexpr Seeds seeds[7] = {
        {0, 0, 0, 0},   {0, 3, 3, 2},  {-3, 2, -3, -2}, {-3, -2, -3, 2},
        {0, -3, 3, -2}, {3, -2, 3, 2}, {3, 2, 3, -2},
    };
    const Seeds& s = seeds[camp];
    BoardBitmap.FloodFill(c.X + s.dx1 * u, c.Y + s.dy1 * u, StarFieldColour, FillMode::Surface);
    BoardBitmap.FloodFill(c.X + s.dx2 * u, c.Y + s.dy2 * u, StarFieldColour, FillMode::Surface);
}

void BoardPicture::StarBeforeCells() {
    wholeBoard_ = true;
    // Without this a second set-up would copy cells from the previous star's layer.
    EmptyLayer = Canvas();
    setUpPieces_ = {};
    Canvas& b = BoardBitmap;
    b.SetBrush(StarFieldColour);
    b.FillRect(0, 0, b.Width(), b.Height());
    const int c = scale_.CellSize, ox = scale_.StarOffsetX, oy = scale_.StarOffsetY;
    const double h = Tan60();
    b.SetPen(StarLineColour, scale_.LineWidth);
    // Lays three families of parallel lines, two slanting and one horizontal, that form the
    // triangles. Horizontal lines are c * h / 2 apart, so i = 4 lies 2 * c * h below the offset.
    // Parts beyond the image are clipped by LineTo.
    for (int i = 1; i <= 21; ++i) {
        b.MoveTo(ox, oy + Round(i * c * h));
        b.LineTo(ox + i * c, oy);
        b.MoveTo(ox, oy + Round((11 - i) * c * h));
        b.LineTo(ox + i * c, oy + Round(11 * c * h));
        b.MoveTo(ox, oy + Round(i * c * h / 2));
        b.LineTo(ox + 16 * c, oy + Round(i * c * h / 2));
    }
}

void BoardPicture::StarBeforeCamps() {
    Canvas& b = BoardBitmap;
    // The thick outline is drawn over the lattice and closes the star, which keeps the fill in
    // StarFinished outside it.
    b.SetPen(StarOutlineColour, 3 * scale_.LineWidth);
    auto triangle = [&](CellPos a, CellPos m, CellPos z) {
        const Pixel pa = Centre(a.x, a.y), pm = Centre(m.x, m.y), pz = Centre(z.x, z.y);
        b.MoveTo(pa.X, pa.Y);
        b.LineTo(pm.X, pm.Y);
        b.LineTo(pz.X, pz.Y);
        b.LineTo(pa.X, pa.Y);
    };
    triangle({1, 13}, {7, 1}, {13, 13});
    triangle({1, 5}, {13, 5}, {7, 17});
}

void BoardPicture::StarFinished() {
    BoardBitmap.SetBrush(StarSurroundColour);
    // A border fill runs across the grey lattice lines and stops at the outline colour, so the
    // corner at (1, 1) is enough to cover the surroundings.
    BoardBitmap.FloodFill(1, 1, StarOutlineColour, FillMode::Border);
    if (look_ != PieceLook::Clear) return;
    // The copy must precede the pieces, as DrawCellOnly erases pieces with it.
    EmptyLayer = Canvas(BoardBitmap.Image());
    for (int x = 1; x <= GridColumns; ++x)
        for (int y = 1; y <= GridRows; ++y)
            if (setUpPieces_[x][y]) DrawClearPiece(BoardBitmap, Centre(x, y), setUpPieces_[x][y]);
}

} // namespace gubra
