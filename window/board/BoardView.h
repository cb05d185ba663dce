// The board as the window shows it: the game's view (what the turn flow
// draws and asks), the board's picture at the window's scale and look, the
// marks of a selection, the cursor and the hint, a computer's move shown
// landing by landing and a past position chosen in the move list. The rest
// of the window is reached only through its hooks.
#pragma once

#include "BoardMarks.h"
#include "BoardPicture.h"
#include "BoardRenderer.h"
#include "Geometry.h"
#include "PlayerView.h"
#include "TurnFlow.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;
class QWidget;

namespace gubra {

class BoardArea;
class MovesPanel;

class BoardView : public QObject, public PlayerView {
  public:
    // What the board asks of the window around it.
    struct Hooks {
        std::function<MessageButton(const Message&)> showMessage;
        std::function<void()> stateChanged;
        std::function<void()> updateTitle;
        std::function<void()> updateStatus;
        std::function<void()> showHelp;
        std::function<void()> gameOver;
        std::function<void()> settingsChanged;
        // A press or a key on the board goes on to the move entry; false
        // when the window has taken it (or nobody may move now).
        std::function<bool()> takesInput;
        // The window is resizable: the board takes the largest scale that
        // fits its area, and the window's size is kept.
        std::function<bool()> resizable;
        std::function<void()> windowResized;
        // "Seznam tahů", once made: the game it lists.
        std::function<MovesPanel*()> moveList;
    } hooks;

    // `flow` is the game this view shows; it may still be under
    // construction, and is first used by Build.
    BoardView(QWidget& window, TurnFlow& flow, int animationStepMs);
    ~BoardView() override;

    // The picture and the board's widget at the specified window's scale.
    void Build(const ScaleSet& scale);
    // False when the embedded images could not be loaded.
    bool ImagesLoaded() const { return imagesLoaded_; }
    BoardPicture& Picture() { return *picture_; }
    const Canvas& WindowImage() const { return window_; }
    // The cell size in the window's own pixels; the picture's may be larger.
    int CellSizeOnScreen() const { return logicalScale_.CellSize; }
    // The board's scale in the window's own pixels.
    const ScaleSet& LogicalScale() const { return logicalScale_; }
    // The scale the board is drawn at, in the picture's own pixels.
    const ScaleSet& Scale() const { return picture_->Scale(); }
    // A new board is still being drawn off the window's thread.
    bool BoardPending() const { return boardPending_; }
    // The one thread that draws new boards; a test may hold it.
    QThreadPool& BoardDrawing() { return renderer_.Pool(); }
    QWidget* Board() const;
    BoardArea* Area() const { return board_; }
    // The number of moves whose position the board shows instead of the
    // game's own, -1 for none.
    int Previewed() const { return previewing_; }
    // The board after `moves` moves while the list asks for it; -1: the
    // game's own board again.
    void ShowPreview(int moves);
    // While quiet (a saved game replayed) the screen waits for the last move.
    bool Quiet() const { return quiet_; }
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // The final position stays on the board beside the results.
    bool FinalShown() const { return finalShown_; }
    void ShowFinal(bool shown);
    void SetAnimationStep(int ms) { animationStepMs_ = ms; }
    // The landings the last animation showed, in order.
    const std::vector<CellPos>& AnimatedLandings() const { return animated_; }
    int AnimationFrames() const { return animationFrames_; }
    // Shows a move landing by landing, from path[step] on, then `finish`
    // makes it; `finish` also hears of a game ended meanwhile, and must
    // make no move then.
    void AnimateMove(std::uint64_t game, std::vector<CellPos> path, std::size_t step,
                     std::function<void()> finish);
    // The last move's line and the hint, as the board draws them.
    const BoardMarks& Lines() const { return lines_; }
    // "Poradit tah": `move` shown as the hint for the position now.
    void ShowHint(const MoveRecord& move);
    // Repaints when the marks of the selected piece's moves should change.
    void UpdateTargetMarks();
    // A new picture of the board at this scale (in the window's own pixels).
    void Rescale(const ScaleSet& scale);
    // "Výrazné figurky": the pieces' look, and the scale it is drawn at.
    void ApplyLook();

    // Input from the board area.
    void BoardMousePress(int x, int y);
    // The board area changed its size: a resizable window takes the largest
    // scale that fits it.
    void BoardResized();
    void BoardVirtualKey(std::uint16_t key);

    // PlayerView.
    MessageButton ShowMessage(const Message& message) override;
    void StateChanged() override;
    void SetCursorShape(CursorShape shape) override;
    void ShowTitle(int player, const std::string& name) override;
    void ShowHelp() override;
    void MoveMade(int player, const MoveRecord& move) override;
    void GameOver() override;
    void DrawCell(int x, int y, Surface surface, int player) override;
    void DrawSelectionMark(int x, int y) override;
    void Paint() override;
    SetUpObserver* BoardPainter() override { return picture_.get(); }
    void RecolourPieces() override;
    void SettingsChanged() override;

  private:
    PieceLook ShownLook() const;
    ScaleSet DrawingScale(const ScaleSet& logical) const;
    // A board drawn anew off the window's thread, for this scale and look.
    void BoardDrawn(const BoardRenderer::Job& job, BoardImages images);
    void ShowBoard(); // the window image to the screen, now
    // The cells to mark now: the selected piece's moves when they are asked for.
    std::vector<CellPos> ShownTargets() const;
    void PaintWithTargets(std::vector<CellPos> targets);
    void DrawPreview();

    QWidget& windowWidget_;
    TurnFlow& flow_;
    int animationStepMs_;
    std::unique_ptr<BoardPicture> picture_;
    Canvas window_;
    BoardArea* board_ = nullptr;
    bool imagesLoaded_ = false;
    // The board's scale in the window's own pixels; the picture's own
    // (Scale()) is larger on a screen of more device pixels.
    ScaleSet logicalScale_;
    std::uint64_t boardRequest_ = 0;
    bool boardPending_ = false;
    std::vector<CellPos> shownTargets_;
    std::vector<CellPos> shownHint_;
    BoardMarks lines_;
    std::vector<CellPos> animated_;
    int animationFrames_ = 0;
    int previewing_ = -1;
    bool finalShown_ = false;
    bool quiet_ = false;
    // Declared last: destroyed first, so no drawing outlives the view.
    BoardRenderer renderer_;
};

} // namespace gubra
