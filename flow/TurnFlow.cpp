// Settings, new and ended games, the order of turns, finishing and resigning,
// computer turns, move execution and take-back.
#include "TurnFlow.h"

namespace gubra {

TurnFlow::TurnFlow(PlayerView& view) : view_(view) {
    Menu.SetView(&view);
}

// ---- settings ----

void TurnFlow::MMDeskaClick(MenuItem sender) {
    if (!Menu.Enabled(MenuItem::MMNastaveni)) return;
    if (sender == MenuItem::MMDeskaCtverec) {
        Menu.Enable(MenuItem::MMHraci4, true);
        Menu.Enable(MenuItem::MMHraci2, true);
        if (Menu.Checked(MenuItem::MMHraci3)) {
            Menu.Check(MenuItem::MMHraci4);
            Tahy.PlayerCount = 4;
        }
        Menu.Enable(MenuItem::MMHraci3, false);
        Menu.Check(MenuItem::MMDeskaCtverec);
    } else {
        Menu.Enable(MenuItem::MMHraci3, true);
        if (Menu.Checked(MenuItem::MMHraci2) || Menu.Checked(MenuItem::MMHraci4)) {
            Menu.Check(MenuItem::MMHraci3);
            Tahy.PlayerCount = 3;
        }
        Menu.Enable(MenuItem::MMHraci2, false);
        Menu.Enable(MenuItem::MMHraci4, false);
        Menu.Check(MenuItem::MMDeskaHvezda);
    }
    OfferComputerSeats();
}

void TurnFlow::OfferComputerSeats() {
    constexpr MenuItem items[] = {MenuItem::MMPocitac1, MenuItem::MMPocitac2, MenuItem::MMPocitac3,
                                  MenuItem::MMPocitac4};
    for (int p = 1; p <= 4; ++p) Menu.Enable(items[p - 1], TakesPart(p, Tahy.PlayerCount));
}

void TurnFlow::MMHraciClick(MenuItem sender) {
    if (!Menu.Enabled(MenuItem::MMNastaveni) || !Menu.Enabled(sender)) return;
    switch (sender) {
    case MenuItem::MMHraci1:
        Tahy.PlayerCount = 1;
        break;
    case MenuItem::MMHraci2:
        Tahy.PlayerCount = 2;
        break;
    case MenuItem::MMHraci3:
        Tahy.PlayerCount = 3;
        break;
    default:
        Tahy.PlayerCount = 4;
        sender = MenuItem::MMHraci4;
        break;
    }
    Menu.Check(sender);
    OfferComputerSeats();
}

void TurnFlow::MMNactiStandardClick() {
    if (!Menu.Enabled(MenuItem::MMNactiStandard)) return;
    Menu.Enable(MenuItem::MMHraci4, true);
    Menu.Check(MenuItem::MMHraci4);
    Menu.Enable(MenuItem::MMHraci3, false);
    Menu.Check(MenuItem::MMDeskaCtverec);
    Tahy.PlayerCount = 4;
    Menu.Check(MenuItem::MMUkladatNastaveni, false);
    view_.SetStandardColours({0, Rgb(0, 128, 0), Rgb(0, 0, 128), Rgb(255, 0, 0), Rgb(255, 0, 255)});
    view_.RecolourPieces();
    for (int p = 1; p <= 4; ++p) SetComputer(p, false);
    OfferComputerSeats();
    MMSilaClick(MenuItem::MMSilaZacatecnik);
    view_.SetPlayerNames({"", "HRÁČ1", "HRÁČ2", "HRÁČ3", "HRÁČ4"});
    for (MenuItem m : {MenuItem::MMMozneTahy, MenuItem::MMPosledniTah, MenuItem::MMAnimace})
        Menu.Check(m, false);
}

void TurnFlow::MMZobrazeniClick(MenuItem sender) {
    if (sender != MenuItem::MMMozneTahy && sender != MenuItem::MMPosledniTah &&
        sender != MenuItem::MMAnimace)
        return;
    Menu.Check(sender, !Menu.Checked(sender));
}

std::vector<CellPos> TurnFlow::PossibleMoves() const {
    std::vector<CellPos> cells;
    const std::uint8_t p = Tahy.CurrentPlayer;
    if (!GameRunning() || SelX == 0 || p < 1 || p > 4 || !geometry_) return cells;
    const SearchBoard board(Tahy, geometry_);
    const Cell from = CellOf(SelX, SelY);
    if (board.Owner(from) != p) return cells;
    MoveGenScratch gen;
    MoveList list;
    gen.PieceMoves(board, p, from, list);
    for (SearchMove m : list) cells.push_back(PosOf(m.to));
    return cells;
}

void TurnFlow::ChooseSettings(bool square, int players) {
    constexpr MenuItem counts[] = {MenuItem::MMHraci1, MenuItem::MMHraci1, MenuItem::MMHraci2,
                                   MenuItem::MMHraci3, MenuItem::MMHraci4};
    MMDeskaClick(square ? MenuItem::MMDeskaCtverec : MenuItem::MMDeskaHvezda);
    if (players >= 1 && players <= 4) MMHraciClick(counts[players]);
}

void TurnFlow::MMSilaClick(MenuItem sender) {
    if (!Menu.Enabled(MenuItem::MMNastaveni)) return;
    Strength strength = Strength::Zacatecnik;
    if (sender == MenuItem::MMSilaPokrocily) strength = Strength::Pokrocily;
    if (sender == MenuItem::MMSilaMistr) strength = Strength::Mistr;
    if (strength == Strength::Zacatecnik) sender = MenuItem::MMSilaZacatecnik;
    for (int p = 1; p <= 4; ++p) Level[p] = strength;
    Menu.Check(sender);
}

void TurnFlow::SetComputer(int player, bool computer) {
    if (player < 1 || player > 4) return;
    IsComputer[player] = computer ? 1 : 0;
    constexpr MenuItem items[] = {MenuItem::MMPocitac1, MenuItem::MMPocitac1, MenuItem::MMPocitac2,
                                  MenuItem::MMPocitac3, MenuItem::MMPocitac4};
    Menu.Check(items[player], computer);
}

// ---- games ----

void TurnFlow::MMNovaHraClick() {
    if (!Menu.Enabled(MenuItem::MMNovaHra)) return;
    ++gameNumber_;
    Menu.Enable(MenuItem::MMNastaveni, false);
    Menu.Enable(MenuItem::MMNactiStandard, false);
    Menu.Enable(MenuItem::MMNovaHra, false);
    Menu.Enable(MenuItem::MMUkoncitHra, true);
    WithdrawTakeBack();
    Menu.Enable(MenuItem::MMUlozitHru, true);
    Menu.Enable(MenuItem::MMOtevritHru, false);
    History.clear();
    undone_.clear();
    script_.clear();
    finalMoves_ = 0;
    Tahy.CurrentPlayer = 1;
    SelX = SelY = 0;
    CursorX = CursorY = 8;
    CursorShown = 0;
    for (int p = 1; p <= 4; ++p) {
        Place[p] = 0;
        Tahy.LastMoves[p] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    }
    FinishedCount = 0;
    ResignCount = 0;
    LastPath.clear();
    if (!IsComputer[1]) view_.SetCursorShape(CursorShape::PointingHand);
    SetUpBoard();
    geometry_ = SearchGeometry::From(Tahy);
    view_.Paint();
    UpdateTitle();
    HraPocitac();
}

void TurnFlow::SetUpBoard() {
    const bool square =
        Tahy.PlayerCount == 4 || (Tahy.PlayerCount != 3 && Menu.Checked(MenuItem::MMDeskaCtverec));
    Tag = square ? 1 : 2; // the drawing reads it while the board is laid out
    Tahy.SetUpBoard(square, Tahy.PlayerCount, view_.BoardPainter());
}

void TurnFlow::MMUkoncitHraClick(bool fromWindow) {
    if (!fromWindow) {
        if (!Menu.Enabled(MenuItem::MMUkoncitHra)) return;
        if (view_.ShowMessage(MessageKind::Confirmation, "Opravdu ukončit hru?") !=
            MessageButton::OK)
            return;
    }
    Tag = 0;
    view_.SetCursorShape(CursorShape::Arrow);
    WithdrawTakeBack();
    Menu.Enable(MenuItem::MMUlozitHru, false);
    Menu.Enable(MenuItem::MMOtevritHru, true);
    Menu.Enable(MenuItem::MMUkoncitHra, false);
    Menu.Enable(MenuItem::MMNovaHra, true);
    Menu.Enable(MenuItem::MMNastaveni, true);
    Menu.Enable(MenuItem::MMNactiStandard, true);
    view_.Paint();
    UpdateTitle();
    if (fromWindow) view_.GameOver();
}

void TurnFlow::MMHelpClick() {
    view_.ShowHelp();
}

void TurnFlow::MMAboutClick() {
    view_.ShowMessage(MessageKind::Plain,
                      "Gubra - Preview\r"
                      "Závod figurek do protějšího tábora (halma) pro jednoho až čtyři "
                      "hráče u jednoho počítače, na čtvercové desce nebo na hvězdě.");
}

bool TurnFlow::FormCloseQuery() {
    return view_.ShowMessage(MessageKind::Confirmation, "Opravdu ukončit Gubru?") ==
           MessageButton::OK;
}

std::string TurnFlow::PlayerName(int player) {
    return player >= 1 && player <= 4 ? view_.PlayerName(player) : std::string();
}

bool TurnFlow::HumanToMove() const {
    const std::uint8_t p = Tahy.CurrentPlayer;
    return p >= 1 && p <= 4 && !IsComputer[p] && Place[p] == 0;
}

// ---- turns ----

void TurnFlow::DalsiHrac() {
    const std::uint8_t p = Tahy.CurrentPlayer;
    if (Place[p] == 0) {
        const LastMovesEntry& e = Tahy.LastMoves[p];
        const bool reverses =
            e.PrevMove.FromX == e.LastMove.ToX && e.PrevMove.FromY == e.LastMove.ToY &&
            e.PrevMove.ToX == e.LastMove.FromX && e.PrevMove.ToY == e.LastMove.FromY;
        auto resign = [&] {
            MovesSoFarFinal();
            ResignCount = static_cast<std::int8_t>(ResignCount - 1);
            Place[p] = ResignCount;
            Tahy.Resigned[p] = true;
            view_.Resigned(p);
        };
        if (reverses) {
            if (IsComputer[p]) {
                Ask(MessageKind::Information, PlayerName(p) + " vzdal.");
                resign();
            } else if (Ask(MessageKind::Confirmation, PlayerName(p) + " vzdává?") ==
                       MessageButton::OK) {
                resign();
            } else {
                FigTahZpet(true);
            }
            if (!GameOver())
                WithdrawTakeBack();
            else
                MMUkoncitHraClick(true);
        } else if (Tahy.HasFinished()) {
            MovesSoFarFinal();
            ++FinishedCount;
            Place[p] = static_cast<std::int8_t>(FinishedCount);
            view_.PlaceTaken(p, FinishedCount);
            const std::string text =
                "Na " + std::to_string(FinishedCount) + ". místě se umístil " + PlayerName(p) + ".";
            if (!GameOver()) {
                Ask(MessageKind::Information, text);
                WithdrawTakeBack();
            } else {
                Ask(MessageKind::Information, text + "\r" + "Konec hry.");
                MMUkoncitHraClick(true);
            }
        }
    }

    std::uint8_t& cp = Tahy.CurrentPlayer;
    cp = NextPlayer(cp, Tahy.PlayerCount);

    if (Place[cp] == 0)
        view_.SetCursorShape(IsComputer[cp] ? CursorShape::Arrow : CursorShape::PointingHand);
    UpdateTitle();
}

std::string TurnFlow::Title() {
    std::string title = "Gubra - Preview";
    const std::uint8_t p = Tahy.CurrentPlayer;
    if (GameRunning() && p >= 1 && p <= 4 && Place[p] == 0) title += " – na tahu " + PlayerName(p);
    return title;
}

void TurnFlow::UpdateTitle() {
    std::string title = Title();
    if (title == shownTitle_) return;
    shownTitle_ = std::move(title);
    view_.ShowTitle(shownTitle_);
}

void TurnFlow::HraPocitac() {
    RunComputerTurns(false, std::nullopt);
}

// `resumed`: the view already held the next computer move and now lets it
// go, with the move if it was chosen meanwhile.
void TurnFlow::RunComputerTurns(bool resumed, std::optional<ComputerMove> chosen) {
    for (;;) {
        const std::uint8_t cp = Tahy.CurrentPlayer;
        if (!((IsComputer[cp] || Place[cp] != 0) && !GameOver())) return;
        if (IsComputer[cp] && Place[cp] == 0) {
            if (!script_.empty() && script_.front().player == cp) {
                // A round played again: the computer's move as it was.
                const MoveRecord m = script_.front().move;
                script_.erase(script_.begin());
                PlayMove(m);
            } else {
                script_.clear();
                if (replaying_) return; // its recorded move comes next
                if (!resumed && view_.HoldComputerMove()) return;
                resumed = false;
                const ComputerMove m = chosen ? *chosen : ChooseComputerMove();
                chosen.reset();
                PlayMove({m.fromX, m.fromY, m.toX, m.toY});
            }
        }
        DalsiHrac();
    }
}

void TurnFlow::ContinueComputerTurns(std::uint64_t game, std::optional<ComputerMove> chosen) {
    if (game != gameNumber_ || !GameRunning()) return;
    RunComputerTurns(true, chosen);
}

SearchBoard TurnFlow::SearchPosition() const {
    SearchBoard board = geometry_ ? SearchBoard(Tahy, geometry_) : SearchBoard(Tahy);
    for (std::uint8_t p = 1; p <= 4; ++p)
        board.SetActive(p, TakesPart(p, Tahy.PlayerCount) && Place[p] == 0);
    return board;
}

SearchMove TurnFlow::LastSearchMove(std::uint8_t p) const {
    const MoveRecord& m = Tahy.LastMoves[p].LastMove;
    return {CellOf(m.FromX, m.FromY), CellOf(m.ToX, m.ToY)};
}

ComputerMove TurnFlow::ChooseComputerMove() {
    const std::uint8_t p = Tahy.CurrentPlayer;
    if (Level[p] == Strength::Zacatecnik) return Tahy.ChooseComputerMove();
    if (Level[p] == Strength::NoReverse) {
        const ComputerMove m = Tahy.ChooseComputerMove();
        const MoveRecord& last = Tahy.LastMoves[p].LastMove;
        if (!(m.fromX == last.ToX && m.fromY == last.ToY && m.toX == last.FromX &&
              m.toY == last.FromY))
            return m;
        const SearchBoard board = SearchPosition();
        MoveGenScratch gen;
        MoveList list;
        gen.Generate(board, list);
        const auto& cost = board.Geometry().cost[p];
        std::optional<SearchMove> best;
        for (SearchMove s : list) {
            if (s.from == CellOf(last.ToX, last.ToY) && s.to == CellOf(last.FromX, last.FromY))
                continue;
            if (!best || cost[s.from] - cost[s.to] > cost[best->from] - cost[best->to]) best = s;
        }
        return best ? ToComputerMove(*best) : m;
    }
    if (!engine_) engine_ = std::make_unique<Engine>();
    const SearchMove m = engine_->Choose(SearchPosition(), Level[p], LastSearchMove(p)).move;
    return ToComputerMove(m);
}

ComputerMove ToComputerMove(SearchMove m) {
    const CellPos a = PosOf(m.from), b = PosOf(m.to);
    return {a.x, a.y, b.x, b.y};
}

namespace {

// The cells a move passes on `board`, as the search's jump chains find them.
std::vector<CellPos> PathCells(const SearchBoard& board, Cell from, Cell to) {
    std::array<Cell, 128> path{};
    const int n = MoveGenScratch().Path(board, {from, to}, path);
    std::vector<CellPos> cells;
    for (int i = 0; i < n; ++i) cells.push_back(PosOf(path[std::size_t(i)]));
    return cells;
}

} // namespace

std::vector<CellPos> TurnFlow::MovePath(const ComputerMove& m) const {
    if (!geometry_) return {};
    return PathCells(SearchBoard(Tahy, geometry_), CellOf(m.fromX, m.fromY), CellOf(m.toX, m.toY));
}

void TurnFlow::PlayMove(const MoveRecord& m) {
    FigTah(m.FromX, m.FromY, m.ToX, m.ToY);
    RecordMove(m);
}

MessageButton TurnFlow::Ask(MessageKind kind, const std::string& text) {
    // A replayed game was answered when it was played: a reversing move on
    // record is a resignation that was confirmed.
    if (replaying_) return MessageButton::OK;
    return view_.ShowMessage(kind, text);
}

void TurnFlow::EndReplay(bool goOn) {
    replaying_ = false;
    if (goOn && GameRunning()) HraPocitac();
}

MoveFault TurnFlow::PlayRecordedMove(const MoveRecord& m) {
    if (!GameRunning()) return MoveFault::GameOver;
    if (!InGridInUse(m.FromX, m.FromY)) return MoveFault::FromOutside;
    if (!InGridInUse(m.ToX, m.ToY)) return MoveFault::ToOutside;
    if (!HoldsPiece(m.FromX, m.FromY)) return MoveFault::NoPiece;
    const bool computer = IsComputer[Tahy.CurrentPlayer] != 0;
    if (m.FromX == m.ToX && m.FromY == m.ToY) {
        // Only a computer stays put, and only when it has no move at all.
        MoveGenScratch gen;
        MoveList list;
        if (computer) gen.Generate(SearchPosition(), list);
        if (!computer || list.size != 0) return MoveFault::Illegal;
    } else if (!Tahy.IsUsableCell(m.ToX, m.ToY) ||
               !Tahy.IsLegalMove(m.FromX, m.FromY, m.ToX, m.ToY)) {
        return MoveFault::Illegal;
    }
    if (!computer) {
        // As the player made it: select the piece, then name the target.
        if (SelX != 0) SelectCell(SelX, SelY);
        SelectCell(m.FromX, m.FromY);
        HraClovek(m.ToX, m.ToY);
        return MoveFault::None;
    }
    PlayMove(m);
    DalsiHrac();
    HraPocitac();
    return MoveFault::None;
}

void TurnFlow::RecordMove(const MoveRecord& move) {
    // The way the piece went, found on the position before the move.
    LastPath.clear();
    LastPathPlayer = Tahy.CurrentPlayer;
    if (geometry_) {
        SearchBoard before(Tahy, geometry_);
        const Cell from = CellOf(move.FromX, move.FromY), to = CellOf(move.ToX, move.ToY);
        before.Make({to, from});
        LastPath = PathCells(before, from, to);
    }
    LastMovesEntry& e = Tahy.LastMoves[Tahy.CurrentPlayer];
    History.push_back({Tahy.CurrentPlayer, move, e});
    e.PrevMove = e.LastMove;
    e.LastMove = move;
    view_.MoveMade(Tahy.CurrentPlayer, move);
}

// ---- moves ----

void TurnFlow::FigTah(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY) {
    const std::uint8_t p = Tahy.CurrentPlayer;
    Tahy.Occupied[fromX][fromY] = 0;
    view_.DrawCell(fromX, fromY, Surface::BoardImage, 0);
    view_.DrawCell(fromX, fromY, Surface::Window, 0);
    Tahy.Occupied[toX][toY] = 1;
    view_.DrawCell(toX, toY, Surface::BoardImage, p);
    view_.DrawCell(toX, toY, Surface::Window, p);
    for (int i = 1; i <= Tahy.PieceCount; ++i) {
        if (Tahy.Pieces[p][i] == CellPos{fromX, fromY}) {
            Tahy.Pieces[p][i] = {toX, toY};
            break;
        }
    }
}

void TurnFlow::FigTahZpet(bool ownMove) {
    auto takeBack = [&] {
        const std::uint8_t p = Tahy.CurrentPlayer;
        LastMovesEntry& e = Tahy.LastMoves[p];
        FigTah(e.LastMove.ToX, e.LastMove.ToY, e.LastMove.FromX, e.LastMove.FromY);
        if (!History.empty() && History.back().player == p) {
            // The memory as it was before the move, so that a take-back
            // never makes or hides a resignation.
            e = History.back().before;
            if (!ownMove) undone_.push_back(History.back());
            History.pop_back();
        } else {
            e.LastMove = e.PrevMove;
        }
    };
    if (ownMove) takeBack();
    std::uint8_t& cp = Tahy.CurrentPlayer;
    cp = PreviousPlayer(cp, Tahy.PlayerCount);
    if (!ownMove && Place[cp] == 0) takeBack();
    LastPath.clear();
    UpdateTitle();
}

void TurnFlow::MMZpetTahClick() {
    if (!Menu.Enabled(MenuItem::MMZpetTah) || !GameRunning()) return;
    // The walk goes once round the turn order back to the one human; the
    // bound only guards against a position where no human is left.
    int steps = 0;
    do {
        FigTahZpet(false);
    } while ((IsComputer[Tahy.CurrentPlayer] || Place[Tahy.CurrentPlayer] != 0) && ++steps < 4);
    OfferTakeBackAndRedo();
}

void TurnFlow::MMVpredTahClick() {
    if (!Menu.Enabled(MenuItem::MMVpredTah) || !InputAllowed() || SelX != 0) return;
    Menu.Enable(MenuItem::MMVpredTah, false);
    if (undone_.empty() || undone_.back().player != Tahy.CurrentPlayer) {
        undone_.clear();
        return;
    }
    // The human's own move is on top, the computers' replies under it.
    const PlayedMove own = undone_.back();
    undone_.pop_back();
    script_.clear();
    while (!undone_.empty() && IsComputer[undone_.back().player]) {
        script_.push_back(undone_.back());
        undone_.pop_back();
    }
    PlayMove(own.move);
    OfferTakeBack();
    DalsiHrac();
    HraPocitac();
    script_.clear();
    if (InputAllowed() && !undone_.empty()) Menu.Enable(MenuItem::MMVpredTah, true);
}

bool TurnFlow::LoneHuman() const {
    int humans = 0;
    for (int p = 1; p <= 4; ++p) humans += TakesPart(p, Tahy.PlayerCount) && !IsComputer[p];
    return humans == 1;
}

bool TurnFlow::CanTakeBack() const {
    if (!InputAllowed() || SelX != 0 || !LoneHuman()) return false;
    for (std::size_t i = finalMoves_; i < History.size(); ++i)
        if (History[i].player == Tahy.CurrentPlayer) return true;
    return false;
}

void TurnFlow::OfferTakeBackAndRedo() {
    Menu.Enable(MenuItem::MMZpetTah, CanTakeBack());
    Menu.Enable(MenuItem::MMVpredTah, InputAllowed() && !undone_.empty());
}

void TurnFlow::OfferTakeBack() {
    if (LoneHuman()) Menu.Enable(MenuItem::MMZpetTah, true);
}

void TurnFlow::WithdrawTakeBack() {
    Menu.Enable(MenuItem::MMZpetTah, false);
    Menu.Enable(MenuItem::MMVpredTah, false);
}

void TurnFlow::MovesSoFarFinal() {
    finalMoves_ = History.size();
    undone_.clear();
}

} // namespace gubra
