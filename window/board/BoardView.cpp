// The board as the window shows it: the game drawn into the window image
// and shown where it changed, the marks, a past position, the pictures at
// a new scale or look, drawn off the window's thread, and a computer's move
// landing by landing.
#include "BoardView.h"

#include "AfterModal.h"
#include "BoardArea.h"
#include "MovesPanel.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

namespace gubra {

BoardView::BoardView(QWidget& window, TurnFlow& flow, int animationStepMs)
    : QObject(&window), windowWidget_(window), flow_(flow), animationStepMs_(animationStepMs) {}

BoardView::~BoardView() = default;

void BoardView::Build(const ScaleSet& scale) {
    logicalScale_ = scale;
    // Pictures and the board image, in the order a new window needs them.
    picture_ = std::make_unique<BoardPicture>(scale, flow_.Tahy, flow_.Tag);
    imagesLoaded_ = picture_->LoadImages();
    const int size = scale.ClientSize();
    window_ = Canvas(size, size);
    board_ = new BoardArea(windowWidget_, *this, window_, size);
}

QWidget* BoardView::Board() const {
    return board_;
}

void BoardView::ShowFinal(bool shown) {
    finalShown_ = shown;
    Paint();
}

// What the flow tells or asks the window beyond the board.
MessageButton BoardView::ShowMessage(const Message& message) {
    return hooks.showMessage(message);
}

void BoardView::StateChanged() {
    hooks.stateChanged();
}

void BoardView::ShowTitle(int, const std::string&) {
    hooks.updateTitle();
}

void BoardView::ShowHelp() {
    hooks.showHelp();
}

void BoardView::GameOver() {
    hooks.gameOver();
}

void BoardView::SettingsChanged() {
    hooks.settingsChanged();
}

void BoardView::DrawCell(int x, int y, Surface surface, int player) {
    if (surface == Surface::BoardImage) {
        picture_->DrawCell(x, y, picture_->BoardBitmap, player);
        return;
    }
    if (quiet_) return;
    picture_->DrawCell(x, y, window_, player);
    ShowBoard();
}

void BoardView::DrawSelectionMark(int x, int y) {
    lines_.Selected({x, y});
    picture_->DrawSelectionMark(window_, x, y);
    ShowBoard();
}

void BoardView::Paint() {
    if (previewing_ >= 0) {
        DrawPreview();
        return;
    }
    if (finalShown_ && !flow_.GameRunning()) {
        // The game that ended stays on the board while its results are shown.
        picture_->PaintFinal(window_);
        ShowBoard();
        return;
    }
    PaintWithTargets(ShownTargets());
}

void BoardView::ShowBoard() {
    // While quiet or hidden the changes wait for the next time: dropping them
    // would leave the screen showing what the image no longer holds.
    if (quiet_ || !board_->isVisible()) return;
    board_->ShowChanges(picture_->TakeWindowChanges());
}

std::vector<CellPos> BoardView::ShownTargets() const {
    if (!flow_.Settings().possibleMoves) return {};
    return flow_.PossibleMoves();
}

void BoardView::PaintWithTargets(std::vector<CellPos> targets) {
    Marks marks{flow_.Entry.SelX,
                flow_.Entry.SelY,
                flow_.Entry.CursorX,
                flow_.Entry.CursorY,
                flow_.Entry.CursorShown != 0,
                std::move(targets),
                {},
                0,
                lines_.Hint(flow_)};
    if (flow_.Settings().lastMove) {
        marks.Path = lines_.LastPath(flow_);
        marks.PathPlayer = lines_.LastPlayer();
    }
    shownTargets_ = marks.Targets;
    shownHint_ = marks.Hint;
    picture_->Paint(window_, marks);
    ShowBoard();
}

void BoardView::UpdateTargetMarks() {
    std::vector<CellPos> targets = ShownTargets();
    if (targets != shownTargets_ || lines_.Hint(flow_) != shownHint_)
        PaintWithTargets(std::move(targets));
}

void BoardView::RecolourPieces() {
    for (int n = 1; n <= 4; ++n)
        picture_->RecolourPiece(flow_.Settings().colours[std::size_t(n)], n);
}

void BoardView::SetCursorShape(CursorShape shape) {
    switch (shape) {
    case CursorShape::Arrow:
        board_->setCursor(Qt::ArrowCursor);
        break;
    case CursorShape::PointingHand:
        board_->setCursor(Qt::PointingHandCursor);
        break;
    case CursorShape::CrossHair:
        board_->setCursor(Qt::CrossCursor);
        break;
    }
}

void BoardView::MoveMade(int player, const MoveRecord&) {
    lines_.Moved(flow_, player);
    // The next move brings the game's own board back.
    if (previewing_ >= 0) {
        previewing_ = -1;
        if (MovesPanel* list = hooks.moveList()) list->Mark(0);
        if (!quiet_) Paint();
        if (!quiet_) hooks.updateTitle();
    }
    if (!quiet_) hooks.updateStatus();
    if (!quiet_ && (flow_.Settings().lastMove || !shownHint_.empty())) Paint();
}

void BoardView::ShowHint(const MoveRecord& move) {
    lines_.ShowHint(flow_, move);
    Paint();
}

void BoardView::ShowPreview(int moves) {
    // A game that has ended shows its final position only as a row chosen.
    const std::size_t last = flow_.History.size() - (flow_.GameRunning() ? 1 : 0);
    if (moves < 0 || flow_.History.empty() || std::size_t(moves) > last) {
        if (previewing_ < 0) return;
        previewing_ = -1;
        if (MovesPanel* list = hooks.moveList()) list->Mark(0);
        Paint();
        hooks.updateTitle();
        return;
    }
    previewing_ = moves;
    Paint();
    hooks.updateTitle();
}

void BoardView::DrawPreview() {
    // The game listed, not the board the menu sets up now nor the picture's
    // last, which a new scale after the game no longer knows.
    const MovesPanel* list = hooks.moveList();
    const int board = list ? list->GameBoard() : 0;
    if (board == 0) return;
    DrawnPosition position{board, list->GamePlayers(), flow_.Settings().colours,
                           flow_.OwnersAfter(std::size_t(previewing_), list->GamePlayers())};
    const BoardImages images = BoardPicture::DrawPosition(Scale(), ShownLook(), position);
    window_.CopyFrom(images.board);
    board_->update();
}

void BoardView::BoardMousePress(int x, int y) {
    if (previewing_ >= 0) return; // a past position takes no moves
    // While the host's computer plays his seat, a click says he is back.
    if (!hooks.takesInput()) return;
    const CellXY cell = CellAtPixel(Scale(), int(flow_.Tag), x, y);
    flow_.Entry.PressCell(cell.x, cell.y);
    UpdateTargetMarks();
}

void BoardView::BoardVirtualKey(std::uint16_t key) {
    if (previewing_ >= 0) return;
    if (!hooks.takesInput()) return;
    flow_.Entry.FormKeyDown(key);
    UpdateTargetMarks();
}

void BoardView::BoardResized() {
    if (!hooks.resizable()) {
        ApplyLook(); // the window may have moved to a screen of another pixel ratio
        return;
    }
    const ScaleSet s = ScaleToFit(board_->width(), board_->height());
    if (s.CellSize != logicalScale_.CellSize || DrawingScale(s).CellSize != Scale().CellSize)
        Rescale(s);
    const int size = s.ClientSize();
    board_->SetOffset(
        {std::max(0, (board_->width() - size) / 2), std::max(0, (board_->height() - size) / 2)});
    hooks.windowResized();
}

PieceLook BoardView::ShownLook() const {
    return flow_.Settings().clearPieces ? PieceLook::Clear : PieceLook::Standard;
}

// The clear look is drawn at the screen's own pixels; the specified look
// keeps the specified pixels, enlarged where the screen has more.
ScaleSet BoardView::DrawingScale(const ScaleSet& logical) const {
    const double ratio = windowWidget_.devicePixelRatioF();
    if (ShownLook() != PieceLook::Clear || ratio <= 1.0) return logical;
    return ScaleForCellSize(2 * Round(logical.CellSize * ratio / 2));
}

void BoardView::ApplyLook() {
    if (picture_->Look() != ShownLook() || DrawingScale(logicalScale_).CellSize != Scale().CellSize)
        Rescale(logicalScale_);
}

void BoardView::Rescale(const ScaleSet& scale) {
    const int board = flow_.GameRunning() ? int(flow_.Tag)
                      : finalShown_       ? picture_->LastBoard()
                                          : 0;
    logicalScale_ = scale;
    auto old = std::move(picture_);
    picture_ =
        std::make_unique<BoardPicture>(DrawingScale(scale), flow_.Tahy, flow_.Tag, ShownLook());
    imagesLoaded_ = picture_->LoadImages();
    RecolourPieces();
    window_ = Canvas(Scale().ClientSize(), Scale().ClientSize());
    board_->SetBoardSize(scale.ClientSize());
    ++boardRequest_;
    boardPending_ = board != 0;
    if (board) {
        // The old board stands in until the new one is drawn off this thread:
        // at the largest scales that takes a good part of a second.
        picture_->StandIn(*old);
        DrawnPosition position{board, flow_.Tahy.PlayerCount, flow_.Settings().colours,
                               PieceOwners(flow_.Tahy)};
        renderer_.Draw({boardRequest_, flow_.GameNumber(), Scale(), ShownLook(), position},
                       [this](const BoardRenderer::Job& job, BoardImages images) {
                           BoardDrawn(job, std::move(images));
                       });
    }
    Paint();
}

void BoardView::BoardDrawn(const BoardRenderer::Job& job, BoardImages images) {
    if (job.request != boardRequest_) return; // another scale or look since
    boardPending_ = false;
    // A new game has laid out its own board at this scale meanwhile.
    if (job.game != flow_.GameNumber()) return;
    picture_->AdoptBoard(std::move(images));
    // Moves made meanwhile.
    const Grid<std::uint8_t> now = PieceOwners(flow_.Tahy);
    for (int x = 1; x <= flow_.Tahy.BoardWidth; ++x)
        for (int y = 1; y <= flow_.Tahy.BoardHeight; ++y)
            if (now[x][y] != job.position.owner[x][y]) {
                picture_->DrawCell(x, y, picture_->BoardBitmap, 0);
                if (now[x][y]) picture_->DrawCell(x, y, picture_->BoardBitmap, now[x][y]);
            }
    Paint();
}

void BoardView::AnimateMove(std::uint64_t game, std::vector<CellPos> path, std::size_t step,
                            std::function<void()> finish) {
    if (step == 1) animated_.clear();
    // A game ended meanwhile: `finish` finds it so and makes no move.
    if (game != flow_.GameNumber() || !flow_.GameRunning()) return finish();
    if (QApplication::activeModalWidget()) {
        WhenNoBox(this, [this, game, path = std::move(path), step, finish]() mutable {
            AnimateMove(game, std::move(path), step, std::move(finish));
        });
        return;
    }
    if (step >= path.size()) return finish();
    // One frame: the piece on this landing, its start empty; the board image
    // itself keeps the position until the move is made.
    Paint();
    const CellPos start = path.front(), at = path[step];
    picture_->DrawCell(start.x, start.y, window_, 0);
    picture_->DrawCell(at.x, at.y, window_, flow_.Tahy.CurrentPlayer);
    ShowBoard();
    animated_.push_back(at);
    ++animationFrames_;
    QTimer::singleShot(animationStepMs_, this,
                       [this, game, path = std::move(path), step, finish]() mutable {
                           AnimateMove(game, std::move(path), step + 1, std::move(finish));
                       });
}

} // namespace gubra
