// The host's answer to `targets X Y` (see Targets.h).
#include "HostLines.h"
#include "HostSession.h"
#include "Targets.h"

namespace gubra::net {

void HostSession::AnswerTargets(ConnectionId id, CellPos from) {
    // Out of turn, a watcher or a seat the computer plays: no cell, so a
    // browser marks nothing rather than something the host would refuse.
    const int seat = conns_.at(id).seat;
    Out(id, host::Targets{from, game_.SeatToMove(seat) ? LegalTargets(flow_, from)
                                                       : std::vector<CellPos>{}}
                .Write());
}

} // namespace gubra::net
