// What the network's part of the window (the joined game, the hosted game
// and their queues) needs of the window, and no more: the room depends on
// this small interface, never on the window itself.
#pragma once

#include "GameFile.h"
#include "Referee.h"

#include <QString>

#include <array>
#include <functional>

namespace gubra {

class RoomWindow {
  public:
    virtual ~RoomWindow() = default;

    // The host's game, played here with `seat` as the person at this
    // computer and every other seat moved by the host.
    virtual bool StartNetworkGame(const GameFile& game, int seat) = 0;
    // A move the host decided, shown and played; `done` hears whether it
    // could be played here.
    virtual void ShowHostMove(int player, const MoveRecord& move,
                              std::function<void(bool)> done) = 0;
    // A place, a resignation or the end the host decided, shown as such.
    virtual void FollowHostVerdict(const GameEvent& /*verdict*/) {}
    // The host gave a waiting seat to its computer.
    virtual void SeatToComputer(int player) = 0;
    // Who took a seat of the network game.
    virtual void SetSeatName(int player, const QString& name) = 0;
    // The host did not take the player's move: he moves again.
    virtual void MoveNotTaken() = 0;
    // A note below the board that stops nobody.
    virtual void ShowNote(const QString& text) = 0;
    virtual void HideNote() = 0;
    // The host would not let him in, or could not be reached: a box.
    virtual void RefuseJoin(const QString& text) = 0;
    // The joined game's host ended it, went or sent the next game.
    virtual void NetworkStateChanged() = 0;
    // The table's chat: a line (`who` a seat's number, or `w` and a
    // watcher's), a watcher come, the table opened here with its code.
    virtual void ChatSaid(const QString& /*who*/, const QString& /*text*/) {}
    virtual void WatcherCame(int /*number*/, const QString& /*name*/) {}
    // The server can no longer keep the table's game: said in the note
    // line and the chat.
    virtual void TableUnsaved() {}
    virtual void TableOpened(const QString& /*code*/) {}
    // The name a seat plays under here.
    virtual QString SeatNameOf(int player) const { return QString::number(player); }
    // News of the table for everybody there: in the note line and the chat.
    virtual void TableNews(const QString& /*text*/) {}
    // The computer no longer stands in for a seat's player elsewhere.
    virtual void SeatBack(int /*player*/) {}
    // The player here must act: "your turn" and the taskbar's alert.
    virtual void AlertPlayer() {}
    // The table's clocks changed or ticked (NetworkGame::ClockLeft).
    virtual void ClocksChanged() {}
    // A server's finished table offers a rematch (`offered` false: it began,
    // or he left); `agree`: he plays a seat there and may agree. A seat
    // agreed to it.
    virtual void RematchOffered(bool /*offered*/, bool /*agree*/) {}
    virtual void RematchAgreed(int /*seat*/) {}
    // The rematch has begun: its game comes as the host's next game.
    virtual void RematchBegan() {}

    // Hosting: the session's seats changed; it told whose turn it is (a
    // person here may now move, or the host's computer thinks); it and the
    // window disagree, and the game ends for everybody; it ended the game
    // at its limit of moves.
    virtual void HostSeatsChanged() = 0;
    virtual void HostTurn(int player) = 0;
    virtual void HostedGameFault() = 0;
    virtual void HostedGameAtLimit() = 0;
};

} // namespace gubra
