// The window's network room: a game joined at a host (the join dialog, the
// host's game played on the window's board), a game hosted here (the
// hosting dialog, the session's seats) and the room's news for the note
// line and the table's chat. It keeps the player's own settings apart from
// the host's while a network game is shown, and reaches the rest of the
// window only through its hooks.
#pragma once

#include "GameFile.h"
#include "HostDialog.h"
#include "HostRequest.h"
#include "HostSession.h"
#include "JoinDialog.h"
#include "KeptNetwork.h"
#include "RoomWindow.h"
#include "TurnFlow.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

class QLabel;
class QWidget;

namespace gubra {

class HostedGame;
class MessageBoxes;
class NetworkGame;
class SavedGamesView;
class ServerTablesView;
class SettingsKeeper;
class SidePanels;
class TableChat;

class NetworkRoom : public QObject, public RoomWindow {
  public:
    // What the room asks of the window around it.
    struct Hooks {
        // The results window closes and the board shows what it shows without.
        std::function<void()> closeResults;
        // A game's settings and moves, shown once at the end.
        std::function<void(const GameFile&, const std::array<bool, 5>&)> showGame;
        // The game shown, ended at its host, gives way without a word.
        std::function<void()> endShownQuietly;
        std::function<void()> syncMenu;
        std::function<void()> updateTitle;
        std::function<void()> updateStatus;
        std::function<void()> updateMarks;
        // The computer's turn told for a seat the host's computer plays.
        std::function<void()> think;
        // Every search of the window stops.
        std::function<void()> stopThinking;
        // A move shown landing by landing, then `finish`.
        std::function<void(std::uint64_t, std::vector<CellPos>, std::function<void()>)> animate;
        std::function<void()> alert;
        // The window is resizable: the note line keeps its room.
        std::function<bool()> resizable;
    } hooks;

    NetworkRoom(QWidget& window, MessageBoxes& boxes, TurnFlow& flow, TableChat& chat,
                SidePanels& panels, SavedGamesView& games, ServerTablesView& tables,
                const SettingsKeeper& settings, QLabel& note, std::vector<int> rejoinPausesMs,
                int keptJoinWaitMs);

    // "Připojit se k síťové hře…": the dialog, then the connection.
    void MMPripojitSeClick();
    void JoinNetworkGame(const JoinRequest& request);
    // The joined game, once one was asked for.
    NetworkGame* Network() const { return network_; }
    // The game the host sent, played here with `seat` as the person at
    // this computer and every other seat moved by the host's lines. The
    // player's own settings stay as they are and come back when it ends.
    bool StartNetworkGame(const GameFile& game, int seat) override;
    void FollowHostVerdict(const GameEvent& verdict) override;
    // The same with the seats `here` played at this computer: the host's.
    bool StartNetworkGame(const GameFile& game, const std::array<bool, 5>& here);
    bool NetworkGameShown() const { return networkGame_; }
    // A move the host decided; false when it cannot be played here.
    bool PlayHostMove(int player, const MoveRecord& move);
    // The same, shown landing by landing first where the host's computer
    // made it and "Animace tahů" is on; `done` hears whether it was played.
    void ShowHostMove(int player, const MoveRecord& move, std::function<void(bool)> done) override;
    // The host gave a waiting seat to its computer.
    void SeatToComputer(int player) override;
    // Who took a seat of the network game.
    void SetSeatName(int player, const QString& name) override;
    // The computer's stand-ins and the table's clocks.
    QString SeatNameOf(int player) const override;
    void TableNews(const QString& text) override;
    void SeatBack(int player) override;
    void AlertPlayer() override;
    void ClocksChanged() override;
    // "ADA 4:32  BOB 5:00": each clocked seat's time left; empty for none.
    QString ClocksText() const;
    // The host did not take the player's move: he moves again.
    void MoveNotTaken() override;
    // A person's move here goes to the host, or to the session hosted here.
    void HandOverMove(const MoveRecord& move);

    // "Založit síťovou hru…": the hosting dialog, beside the board.
    void MMZalozitHruClick();
    // What became of a hosting asked for: hosting, no seat of the game is
    // played over the network, it cannot listen, or something else stood
    // in the way (a game running, a bad code), said in the dialog.
    enum class HostStart { Hosting, NoNetworkSeat, CannotListen, Refused };
    // Hosts at once as asked (--host), the first game laid out.
    HostStart HostNetworkGame(const HostRequest& request);
    // "Nová hra" while hosting: the next game with the same seats.
    HostStart NextHostedGame() { return StartHostedGame(lastHostRequest_); }
    // The game this window hosts, once hosting was asked for.
    HostedGame* Hosted() const { return hosted_; }
    HostDialog* HostPanel() const { return hostDialog_; }
    bool HostingNow() const;
    // The seats offered for hosting follow the board and the players.
    void ProposeSeats();
    // A computer's move for a seat the host's computer plays, thought of
    // here: decided by the session, whose news plays it. False when no game
    // is hosted here.
    bool PlayComputerMove(std::uint64_t game, std::optional<MoveRecord> chosen);
    // A person here may move now: in a hosted game the session has told
    // his turn, in a joined one the host has.
    bool TurnGiven() const;
    // The session's seats changed: names, notes, the dialog.
    void HostSeatsChanged() override;
    // The session told whose turn it is: a person here may now move, or
    // the host's computer thinks of its move.
    void HostTurn(int player) override;
    // The session and this window disagree: the game ends for everybody.
    void HostedGameFault() override;
    // The session ended the game at its limit of moves.
    void HostedGameAtLimit() override;

    // A note below the board that stops nobody.
    void ShowNote(const QString& text) override;
    void HideNote() override;
    // The note line is shown while a note is, and in a resizable window for
    // the whole network game, so that no note rescales the board.
    void UpdateNoteLine();
    // The joined game's host ended it, went or sent the next game: the
    // title and the status line are derived again (nobody is to move here
    // while the host has ended the game or gone).
    void NetworkStateChanged() override;
    // The host would not let him in, or could not be reached: a box.
    void RefuseJoin(const QString& text) override;
    // The table's chat hears the room's news.
    void ChatSaid(const QString& who, const QString& text) override;
    void WatcherCame(int number, const QString& name) override;
    void TableUnsaved() override;
    void TableOpened(const QString& code) override;
    void RematchOffered(bool offered, bool agree) override;
    void RematchAgreed(int seat) override;
    void RematchBegan() override;

    // The network game shown here is over or left: his own settings again.
    // `leave`: a joined player leaves the host, a host ends the game for
    // everybody; otherwise a joined player stays for the host's next game.
    void EndNetworkGame(bool leave);
    // A joined player between games who starts something else here.
    void LeaveFinishedNetworkGame();
    // The settings that are his own, also while a network game shows the
    // host's game: the game's from before it, the view's as they are now.
    GameSettings OwnSettings() const;
    // The kept game was hosted: hosted again with its seats, its code (a
    // new one where none was kept) and its seats' tokens. False when its
    // seats no longer fit it (then it opens as saved).
    bool HostsAgain(const GameFile& game, const KeptHost& kept);
    // Asked by the autosave as each game begins.
    std::optional<KeptHost> GameBegins();
    // The join of the network game shown, to keep beside it.
    std::optional<KeptJoin> JoinKept() const;
    // The kept game was joined: its host is joined again with the seat's
    // token, and the game it sends is played; the kept game waits meanwhile.
    void JoinsAgain(const GameFile& game, const KeptJoin& kept);
    // The window closes: the host is left, the hosting ends.
    void Close();

  private:
    void OpenHostDialog();
    std::array<HostDialog::SeatState, 5> ProposedSeats() const;
    GameSettings HostedSettings() const;
    net::HostSetup HostSetupFor(const HostRequest& request) const;
    // The hosting as the session has it now, to keep beside the game.
    std::optional<KeptHost> HostingKept() const;
    // The kept joined game's host is not there (or would not have him):
    // the kept game opens as a saved game, with `why` said.
    void ResumeWithoutHost(const QString& why);
    // The connection to the host as JoinNetworkGame asks; `token`: the
    // kept game's seat's, for this host alone.
    void BeginJoin(const JoinRequest& request, const QString& token);
    HostStart StartHostedGame(const HostRequest& request);
    void StopHosting();
    void GiveSeatToComputer(int seat);
    void UpdateHostDialog();
    // The session has told the turn of the position shown now.
    bool TurnTold() const;

    QWidget& window_;
    MessageBoxes& boxes_;
    TurnFlow& flow_;
    TableChat& chat_;
    SidePanels& panels_;
    SavedGamesView& games_;
    ServerTablesView& tables_;
    const SettingsKeeper& settings_;
    QLabel& note_;
    std::vector<int> rejoinPausesMs_;
    int keptJoinWaitMs_;

    NetworkGame* network_ = nullptr;
    HostedGame* hosted_ = nullptr;
    HostDialog* hostDialog_ = nullptr;
    HostRequest lastHostRequest_;
    // A kept hosted game, to be hosted again once listening succeeds, with
    // the code and seats' tokens it had.
    std::optional<GameFile> hostStart_;
    KeptHost hostKept_;
    // A kept joined game waiting for its host's answer, and which wait.
    std::optional<GameFile> rejoinKept_;
    int rejoinWait_ = 0;
    // The seats the session had taken at its last news.
    std::array<bool, 5> seatTaken_{};
    // The session's turn acted on last (game, moves made, seat): a turn
    // told again brings no second thought.
    std::tuple<std::uint64_t, std::size_t, int> hostTurn_{};
    bool networkGame_ = false;
    std::optional<GameSettings> ownSettings_;
};

} // namespace gubra
