#include "HostServer.h"

namespace gubra::net {

HostServer::HostServer(HostSetup setup, QObject* parent, ComputerService* service, Loop loop)
    : LineServer(parent, loop), session_(std::move(setup), *this, [this] { return Now(); }),
      pool_(service ? *service : ComputerService::Shared()) {
    Serve(session_);
    pool_.DeliverBy(Poster());
}

void HostServer::SaveTo(const std::string& path) {
    journal_.emplace(path);
    journalDue_ = true;
}

void HostServer::Begin() {
    session_.Begin();
    Settle();
}

void HostServer::Quit() {
    session_.Shutdown();
    StopListening();
}

void HostServer::Told(const host::GameEvent& event, std::string_view line) {
    if (!std::holds_alternative<host::Turn>(event)) {
        journalDue_ = true;
        emit transcriptLine(QString::fromUtf8(line.data(), qsizetype(line.size())));
    }
    emit told(event);
}

void HostServer::Note(std::string_view text) {
    emit note(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void HostServer::Said(std::string_view who, std::string_view text) {
    emit said(QString::fromUtf8(who.data(), qsizetype(who.size())),
              QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void HostServer::SeatsChanged() {
    journalDue_ = true;
    emit seatsChanged();
}

void HostServer::Settle() {
    if (journal_ && journalDue_) {
        journalDue_ = false;
        const TurnFlow& flow = session_.Flow();
        if (!journal_->Update(flow, flow.Settings().names, flow.Settings().colours) &&
            !saveFailed_) {
            saveFailed_ = true;
            Note("cannot write the saved game '" + journal_->Path() + "'");
        }
    }
    const bool searches = session_.ComputerToMove() &&
                          Searches(session_.Flow().Level[session_.Flow().Tahy.CurrentPlayer]);
    if (asked_ && (!searches || *asked_ != TurnNow())) {
        // The turn asked for has passed (a seat given away, the next game).
        pool_.Stop(ticket_);
        asked_.reset();
    }
    if (!session_.ComputersByOwner() && searches) {
        Think();
    } else if (!session_.ComputersByOwner() && session_.ComputerToMove() && !stepQueued_) {
        stepQueued_ = true;
        // Each computer move leaves the event loop first, so that the lines
        // of the move before are sent and nobody waits for a whole round.
        Later([this] {
            stepQueued_ = false;
            session_.PlayComputerMove();
            Settle();
        });
    }
    if (!session_.Finished()) finishedTold_ = false; // the next game
    if (session_.Finished() && !finishedTold_) {
        finishedTold_ = true;
        Later([this] { emit finished(); });
    }
}

HostServer::Turn HostServer::TurnNow() const {
    return {session_.Flow().GameNumber(), session_.Flow().History.size()};
}

void HostServer::Think() {
    if (asked_) return;
    const Turn turn = TurnNow();
    asked_ = turn;
    ticket_ = pool_.Think(AskFor(session_.Flow()), [this, turn](const ComputerAnswer& a) {
        if (asked_ != turn) return;
        asked_.reset();
        if (!session_.ComputerToMove() || TurnNow() != turn) return;
        // Chosen on this very position; should the rules refuse it, the
        // turn flow chooses again rather than stall.
        if (session_.PlayComputerMove(ToMoveRecord(a.move)) != MoveFault::None)
            session_.PlayComputerMove();
        Settle();
    });
}

} // namespace gubra::net
