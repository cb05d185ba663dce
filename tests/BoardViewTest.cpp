// The board's view on its own, without the main window: presses reach the
// move entry and draw the move where it landed, a press the window takes
// or a past position shown goes nowhere, and a computer's move shown
// landing by landing leaves the game as it was until it is made.
#include "BoardView.h"
#include "Geometry.h"
#include "MovesPanel.h"
#include "TurnFlow.h"

#include <QtTest>

#include <memory>

using namespace gubra;

namespace {

// A view, the game it shows and a window to stand in: the game is made
// after the view, which it tells everything, as in the main window.
struct Rig {
    QWidget window;
    BoardView* view;
    TurnFlow flow;
    bool takesInput = true;
    int titles = 0;

    Rig() : view(new BoardView(window, flow, 0)), flow(*view) {
        view->hooks = {[](const Message&) { return MessageButton::OK; },
                       [] {},
                       [this] { ++titles; },
                       [] {},
                       [] {},
                       [] {},
                       [] {},
                       [this] { return takesInput; },
                       [] { return false; },
                       [] {},
                       [] { return nullptr; }};
        view->Build(ScaleForCellSize(32));
        flow.MMNactiStandardClick();
        GameSettings s = flow.Settings();
        s.square = true;
        s.players = 2;
        s.computer = {};
        flow.ApplySettings(s);
        flow.MMNovaHraClick();
    }
    // The window image's pixel at a cell's centre.
    Colour At(int x, int y) const {
        const PixelRect r = SquareCellRect(view->Scale(), x, y);
        return view->WindowImage().Pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void Press(int x, int y) {
        const PixelRect r = SquareCellRect(view->Scale(), x, y);
        view->BoardMousePress((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
};

} // namespace

class BoardViewTest : public QObject {
    Q_OBJECT

  private slots:
    void pressesMakeTheMoveUnlessRefused() {
        struct Case {
            const char* name;
            bool takesInput;
            bool preview;
            bool moved;
        };
        for (const Case c : {Case{"a move", true, false, true},
                             Case{"the window takes the press", false, false, false},
                             Case{"a past position shown", true, true, false}}) {
            Rig rig;
            QVERIFY(rig.flow.GameRunning());
            const MoveRecord m = rig.flow.ChooseComputerMove();
            if (c.preview) {
                // A first move so that there is a past position to show.
                rig.Press(m.FromX, m.FromY);
                rig.Press(m.ToX, m.ToY);
                QCOMPARE(rig.flow.History.size(), std::size_t(1));
                rig.view->ShowPreview(0);
                QCOMPARE(rig.view->Previewed(), 0);
            }
            const std::size_t before = rig.flow.History.size();
            const MoveRecord next = rig.flow.ChooseComputerMove();
            const Colour from = rig.At(next.FromX, next.FromY), to = rig.At(next.ToX, next.ToY);
            QVERIFY(from != to);
            rig.takesInput = c.takesInput;
            rig.Press(next.FromX, next.FromY);
            rig.Press(next.ToX, next.ToY);
            QVERIFY2(rig.flow.History.size() == before + (c.moved ? 1 : 0), c.name);
            if (!c.moved) QVERIFY2(rig.At(next.ToX, next.ToY) == to, c.name);
            if (c.moved) {
                // The piece is drawn where it landed and gone where it stood.
                QVERIFY2(rig.At(next.ToX, next.ToY) == from, c.name);
                QVERIFY2(rig.At(next.FromX, next.FromY) != from, c.name);
            }
            if (c.preview) {
                rig.view->ShowPreview(-1);
                QCOMPARE(rig.view->Previewed(), -1);
            }
        }
    }

    void animationShowsLandingsThenMakesTheMove() {
        Rig rig;
        const MoveRecord m = rig.flow.ChooseComputerMove();
        const std::vector<CellPos> path = rig.flow.MovePath(m);
        QVERIFY(path.size() >= 2);
        bool finished = false;
        rig.view->AnimateMove(rig.flow.GameNumber(), path, 1, [&] { finished = true; });
        QTRY_VERIFY_WITH_TIMEOUT(finished, 5000);
        QCOMPARE(rig.view->AnimatedLandings(), std::vector<CellPos>(path.begin() + 1, path.end()));
        QCOMPARE(rig.view->AnimationFrames(), int(path.size() - 1));
        // Only the window image showed it: the game has not moved.
        QVERIFY(rig.flow.History.empty());
        // A game ended meanwhile draws nothing more and is told so.
        finished = false;
        rig.view->AnimateMove(rig.flow.GameNumber() + 1, path, 1, [&] { finished = true; });
        QVERIFY(finished);
        QVERIFY(rig.view->AnimatedLandings().empty());
    }
};

QTEST_MAIN(BoardViewTest)
#include "BoardViewTest.moc"
