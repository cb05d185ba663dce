// The host's answer to `targets X Y` (see Targets.h).
#include "HostSession.h"
#include "Targets.h"

namespace gubra::net {

void HostSession::AnswerTargets(ConnectionId id, std::string_view fields) {
    const std::optional<CellPos> from = ParseTargetsFields(fields);
    if (!from) return Out(id, "illegal " + std::string(Reason::Line));
    // Out of turn, a watcher or a seat the computer plays: no cell, so a
    // browser marks nothing rather than something the host would refuse.
    const int seat = conns_.at(id).seat;
    Out(id,
        TargetsLine(*from, SeatToMove(seat) ? LegalTargets(flow_, *from) : std::vector<CellPos>{}));
}

} // namespace gubra::net
