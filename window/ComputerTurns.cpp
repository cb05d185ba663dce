// The computer's turns in the window: chosen on a thread of their own for
// the stronger strengths, made after a pause, and animated where the view
// asks for it.
#include "AfterModal.h"
#include "BoardView.h"
#include "ComputerThinker.h"
#include "NetworkRoom.h"
#include "TGubraForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace gubra {

// Every computer move waits for the event loop, so the window stays alive
// and the players can follow the moves, even in a game that never ends. The
// stronger players think on a thread of their own within that pause.
bool TGubraForm::HoldComputerMove() {
    // The seats of a network game move when the host says so; a host's
    // window thinks for its own computers when its session tells it their
    // turn (HostTurn).
    if (room_->NetworkGameShown()) return true;
    ThinkForComputer();
    return true;
}

void TGubraForm::ThinkForComputer() {
    const std::uint64_t game = flow_.GameNumber();
    const std::uint8_t p = flow_.Tahy.CurrentPlayer;
    const Strength strength = flow_.Level[p];
    if (!Searches(strength)) {
        ScheduleComputerMove(game, options_.computerDelayMs, std::nullopt);
        return;
    }
    // A computer that gives up does not think: the move is known.
    if (const auto resign = flow_.LastResortMove()) {
        ScheduleComputerMove(game, options_.computerDelayMs, ToMoveRecord(*resign));
        return;
    }
    QElapsedTimer clock;
    clock.start();
    thinker_->Start(flow_.SearchPosition(), strength, flow_.LastSearchMove(p),
                    flow_.ProgressOf(p).since, [this, game, clock](SearchMove m) {
                        const int rest = options_.computerDelayMs - int(clock.elapsed());
                        ScheduleComputerMove(game, std::max(rest, 0), ToMoveRecord(m));
                    });
}

// While a question is open (quitting, ending the game) the computers wait, so
// that "Storno" finds the game exactly as it was.
void TGubraForm::ScheduleComputerMove(std::uint64_t game, int delay,
                                      std::optional<MoveRecord> chosen) {
    QTimer::singleShot(delay, this, [this, game, chosen] {
        if (QApplication::activeModalWidget()) {
            // The pause again once the box has gone.
            WhenNoBox(this, [this, game, chosen] {
                ScheduleComputerMove(game, options_.computerDelayMs, chosen);
            });
            return;
        }
        if (flow_.Settings().animation && game == flow_.GameNumber() && flow_.GameRunning()) {
            const MoveRecord move = chosen ? *chosen : flow_.ChooseComputerMove();
            std::vector<CellPos> path = flow_.MovePath(move);
            if (path.size() >= 2) {
                view_->AnimateMove(game, std::move(path), 1,
                                   [this, game, move] { FinishComputerMove(game, move); });
                return;
            }
            FinishComputerMove(game, move);
            return;
        }
        FinishComputerMove(game, chosen);
    });
}

void TGubraForm::FinishComputerMove(std::uint64_t game, std::optional<MoveRecord> chosen) {
    if (!room_->PlayComputerMove(game, chosen)) flow_.ContinueComputerTurns(game, chosen);
}

} // namespace gubra
