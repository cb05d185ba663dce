/*
 * Plays one game from command-line arguments and writes its events as lines, with a picture of the
 * final board if asked. The arguments become Options, the header of a script is merged into them,
 * and a TurnFlow then runs the game while HeadlessView receives its events, counts moves and
 * decides whether a computer may go on. Scripted moves are read and parsed whole before the game
 * starts; with --human each line is read when a person's turn comes. The set-up can be checked
 * only once board and player count are both known, so that happens in the parser or after the
 * merge. Reaching a limit is a normal end with status 0.
 */
#include "SelfPlay.h"

#include "BoardPicture.h"
#include "GameFile.h"
#include "ToolOptions.h"
#include "Transcript.h"
#include "TurnFlow.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace gubra {

namespace {

const std::string Usage =
    "usage: gubra-selfplay --board square|star --players N [--moves FILE] [--max-moves M]\n"
    "                      [--level P=L]... [--human P]... [--png FILE [--cell 24|32|48]]\n"
    "  levels: " +
    StrengthLegend();

const std::string Help =
    "Plays one game without a window and prints a line per event.\n"
    "  --board square|star  the board: square for 1, 2 or 4 players, star for 1 or 3\n"
    "  --players N          the number of players\n"
    "  --moves FILE         moves played first, a line 'fromX fromY toX toY' each\n"
    "                       (- reads standard input); a saved game's header may lead\n"
    "  --max-moves M        stops the game after M moves (standard 10000)\n"
    "  --level P=L          seat P's strength; a seat that no --level and no computer\n"
    "                       line of the moves names plays 1 Začátečník\n"
    "  --human P            seat P is a person, playing through --moves\n"
    "  --png FILE           also draws the board where the game stopped\n"
    "  --cell 24|32|48      the picture's cell size (standard 48)\n"
    "  --help               this help\n";

// Answers every box with OK and writes the game's events as lines.
class HeadlessView : public PlayerView {
  public:
    // A negative searchedMoves means no bound, because HoldComputerMove counts down only from a
    // positive value and stops only at exactly 0.
    HeadlessView(std::ostream& out, long long maxMoves, long long searchedMoves)
        : out_(out), maxMoves_(maxMoves), searchedLeft_(searchedMoves) {}
    // The flow whose computers this view holds back.
    const TurnFlow* flow = nullptr;

    MessageButton ShowMessage(const Message&) override { return MessageButton::OK; }

    // Given to the flow's computers through ThinkWith: true holds the move back and writes the
    // stop line, false lets it go on. The search budget is spent here, while the move count grows
    // later in MoveMade.
    bool HoldComputerMove() {
        // Without a flow the strength is unknown, and the move then counts as one without a
        // search.
        const bool searches = flow && Searches(flow->Level[flow->Tahy.CurrentPlayer]);
        // With a budget of 1, the first searching move passes and leaves 0; the next searching
        // move stops the game, though a computer that does not search would still be let through.
        if (movesMade_ < maxMoves_ && !(searches && searchedLeft_ == 0)) {
            if (searches && searchedLeft_ > 0) --searchedLeft_;
            return false;
        }
        Stop();
        return true;
    }
    void MoveMade(int player, const MoveRecord& m) override {
        // Counted whoever made the move, so the limit covers the whole game and not just the
        // computers' part.
        ++movesMade_;
        out_ << MoveLine(player, m) << '\n';
    }
    void PlaceTaken(int player, int place) override { out_ << PlaceLine(player, place) << '\n'; }
    void Resigned(int player) override { out_ << ResignLine(player) << '\n'; }
    void GameOver() override { out_ << OverLine() << '\n'; }

    // The board picture, drawn by the same code as the window's, if wanted.
    std::unique_ptr<BoardPicture> picture;
    void DrawCell(int x, int y, Surface surface, int player) override {
        // Other surfaces are passed over, since the board bitmap is what ends up in the PNG.
        if (picture && surface == Surface::BoardImage)
            picture->DrawCell(x, y, picture->BoardBitmap, player);
    }
    // Null when no picture is wanted.
    SetUpObserver* BoardPainter() override { return picture.get(); }
    void RecolourPieces() override {
        if (picture && flow)
            for (int p = 1; p <= 4; ++p)
                picture->RecolourPiece(flow->Settings().colours[std::size_t(p)], p);
    }

    // True at the limit, not just past it: with a limit of 0 it holds before the first move.
    bool LimitReached() const { return movesMade_ >= maxMoves_; }
    // One game can come here twice, for example from HoldComputerMove and then from PlayHumans;
    // the flag keeps the transcript to a single "stopped" line.
    void Stop() {
        if (!stopped_) out_ << "stopped\n";
        stopped_ = true;
    }

  private:
    std::ostream& out_;
    long long maxMoves_;
    long long movesMade_ = 0;
    long long searchedLeft_;
    bool stopped_ = false;
};

// A whole number: digits with at most one sign in front.
struct Number {
    long long value = 0;
    std::string error; // empty when the text is a number
};

// On an error the value is 0, so a caller has to look at the error first. The last argument of
// NumberFault is a line number, 0 here because the text comes from an option.
Number ParseNumber(std::string_view text) {
    const Whole w = ReadWhole(text);
    if (const auto fault = NumberFault(text, w, 0)) return {0, fault->English()};
    return {w.value, {}};
}

// The have flags tell a given value from a default, which MergeHeader needs to choose between
// filling a value in and reporting a conflict.
struct Options {
    bool square = true;
    int players = 0;
    bool haveBoard = false;
    bool havePlayers = false;
    std::string movesFile;
    bool haveMoves = false;
    long long maxMoves = static_cast<long long>(MaxGameMoves);
    std::string png;
    int cell = 48;
    // Indexed by seat number, 1 to 4, with slot 0 as padding; `human` is laid out the same way.
    std::array<Strength, 5> levels{StandardStrength, StandardStrength, StandardStrength,
                                   StandardStrength, StandardStrength};
    std::array<bool, 5> human{};
    bool anyHuman = false;
    std::vector<int> levelSeats; // seats named by --level and --human
};

// Reports just the first fault found. The type of `fail` is a parameter because the two callers
// pass different lambdas, one returning nullopt and one returning nothing.
template <typename Fail>
bool CheckSetUp(const Options& o, const std::vector<int>& levelSeats, Fail& fail) {
    std::optional<FileFault> fault = SetUpFault(o.square, o.players, 0);
    for (std::size_t i = 0; i < levelSeats.size() && !fault; ++i)
        fault = SeatFault(levelSeats[i], o.players, 0);
    if (fault) fail(fault->English());
    return !fault;
}

// Parses the arguments; on failure writes the reason and returns nullopt.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::ostream& err) {
    Options o;
    bool& haveBoard = o.haveBoard;
    bool& havePlayers = o.havePlayers;
    // Returns nullopt so that a check can report and leave the parser in one return statement.
    auto fail = [&](const std::string& why) {
        err << "gubra-selfplay: " << why << '\n' << Usage << '\n';
        return std::nullopt;
    };
    std::vector<std::string> given;
    std::vector<int> levelSeats; // seats named by --level and --human
    bool haveCell = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool known = a == "--board" || a == "--players" || a == "--moves" ||
                           a == "--max-moves" || a == "--png" || a == "--cell";
        const bool repeatable = a == "--level" || a == "--human";
        if (!known && !repeatable) return fail("unknown option '" + a + "'");
        // --level and --human may come again for other seats; if --level names a seat twice, the
        // later one wins.
        if (!repeatable && std::find(given.begin(), given.end(), a) != given.end())
            return fail("option '" + a + "' is given twice");
        given.push_back(a);
        if (i + 1 >= args.size()) return fail("option '" + a + "' needs a value");
        // The next argument is taken as the value whatever it looks like: in "--moves --png" the
        // file name is "--png".
        const std::string& v = args[++i];
        if (a == "--level") {
            const auto level = SeatLevel(v);
            if (!level) return fail(SeatLevelError(v));
            // The seat is used as an index unchecked here, so SeatLevel must not return one above
            // 4.
            o.levels[std::size_t(level->first)] = level->second;
            levelSeats.push_back(level->first);
        } else if (a == "--human") {
            const auto p = OptionNumber(v);
            if (!p || *p < 1 || *p > 4) return fail("--human takes a seat 1 to 4: '" + v + "'");
            o.human[std::size_t(*p)] = true;
            o.anyHuman = true;
            levelSeats.push_back(int(*p));
        } else if (a == "--board") {
            if (v != "square" && v != "star") return fail("--board takes square or star");
            o.square = v == "square";
            haveBoard = true;
        } else if (a == "--players") {
            const auto n = OptionNumber(v);
            if (!n || *n < 1 || *n > 4) return fail("--players takes 1, 2, 3 or 4");
            o.players = static_cast<int>(*n);
            havePlayers = true;
        } else if (a == "--moves") {
            o.movesFile = v;
            o.haveMoves = true;
        } else if (a == "--png") {
            if (v.empty()) return fail("--png needs a file name");
            o.png = v;
        } else if (a == "--cell") {
            const auto n = OptionNumber(v);
            if (!n || (*n != 24 && *n != 32 && *n != 48)) return fail("--cell takes 24, 32 or 48");
            o.cell = static_cast<int>(*n);
            // The value cannot show whether --cell was given, because 48 is also the default.
            haveCell = true;
        } else {
            // Whatever is left is --max-moves. An option added to the known list needs a branch of
            // its own, or its value would be read as the move limit.
            const Number n = ParseNumber(v);
            if (!n.error.empty()) return fail("--max-moves: " + n.error);
            if (n.value < 0) return fail("--max-moves takes a whole number of 0 or more");
            o.maxMoves = n.value;
        }
    }
    if (haveCell && o.png.empty()) return fail("--cell goes with --png");
    if (o.anyHuman && !o.haveMoves) return fail("--human needs --moves");
    // A saved game's header may name the board and the players instead.
    const bool headerMayTell = o.haveMoves && !o.anyHuman;
    if (!haveBoard && !headerMayTell) return fail("--board is required");
    if (!havePlayers && !headerMayTell) return fail("--players is required");
    // If either is still missing, the header has to supply it, and MergeHeader makes this check
    // instead. With --human both are required above, so the check happens here.
    if (haveBoard && havePlayers && !CheckSetUp(o, levelSeats, fail)) return std::nullopt;
    o.levelSeats = levelSeats;
    return o;
}

// The next line that holds a move, or nothing at the end of the input;
// `number` counts every line read.
std::optional<std::string> NextMoveLine(std::istream& in, long long& number) {
    std::string line;
    while (std::getline(in, line)) {
        ++number;
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start != std::string::npos && line[start] != '#') return line;
    }
    return std::nullopt;
}

// Plays one recorded move for the player to move; returns 0, 1 when the
// move limit stopped the game first, or 2 after reporting a bad line.
int PlayMove(const RecordedMove& m, TurnFlow& flow, HeadlessView& view, std::ostream& err) {
    // Read before the move is played, so that an error names the seat that was to move.
    const int player = flow.Tahy.CurrentPlayer;
    // Stays in force when the game has already ended, so a surplus line of the script is reported
    // as a fault and not ignored.
    MoveFault fault = MoveFault::GameOver;
    if (flow.GameRunning()) {
        // Checked before the move: with a limit of 3, a fourth scripted move stops the game and is
        // never played.
        if (view.LimitReached()) {
            view.Stop();
            return 1;
        }
        fault = flow.PlayRecordedMove(m.move);
    }
    if (fault == MoveFault::None) return 0;
    err << "line " << m.line << ": " << MoveFaultText(fault, m.line, m.move, player).English()
        << '\n';
    return 2;
}

// Human seats read their moves, announced by "turn P", while the computers
// play the others; the end of the input stops the game.
int PlayHumans(std::istream& in, std::ostream& out, TurnFlow& flow, HeadlessView& view,
               std::ostream& err) {
    long long number = 0;
    while (flow.GameRunning()) {
        // When the game still runs but no person is to move, the computers have been held back,
        // and waiting for input would lead nowhere.
        if (view.LimitReached() || !flow.HumanToMove()) {
            view.Stop();
            return 0;
        }
        // endl flushes, so a program driving this through a pipe sees the prompt before it has to
        // send a move.
        out << "turn " << int(flow.Tahy.CurrentPlayer) << std::endl;
        const std::optional<std::string> line = NextMoveLine(in, number);
        if (!line) {
            view.Stop();
            return 0;
        }
        const auto move = ReadMoveLine(*line, number);
        if (const auto* fault = std::get_if<FileFault>(&move)) {
            err << "line " << number << ": " << fault->English() << '\n';
            return 2;
        }
        // PlayMove's 1, the move limit, is a normal end for the caller; only a bad line stays 2.
        if (const int status = PlayMove({number, std::get<MoveRecord>(move)}, flow, view, err))
            return status == 1 ? 0 : 2;
    }
    return 0;
}

// The whole of a saved game or move file, at most one byte past the limit.
std::optional<std::string> ReadAll(std::istream& in) {
    // Room for one byte beyond the limit: an oversized input then gives MaxGameFileBytes + 1 bytes
    // and can be told from one that just fits, without reading the rest.
    std::string text(MaxGameFileBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // Reaching the end early sets eof and fail but not bad, so a short input is no error.
    if (in.bad()) return std::nullopt;
    text.resize(std::size_t(in.gcount()));
    return text;
}

// A header and the options must agree where both speak.
bool MergeHeader(Options& o, const GameHeader& h, std::ostream& err) {
    auto fail = [&](long long line, const std::string& why) {
        err << "line " << line << ": " << why << '\n';
        return false;
    };
    // Each header value is compared only if the option was given too; otherwise it replaces the
    // default.
    if (h.square) {
        if (o.haveBoard && *h.square != o.square)
            return fail(h.boardLine, "the board differs from --board");
        o.square = *h.square;
        o.haveBoard = true;
    }
    if (h.players) {
        if (o.havePlayers && *h.players != o.players)
            return fail(h.playersLine, "the player count differs from --players");
        o.players = *h.players;
        o.havePlayers = true;
    }
    if (!o.haveBoard) {
        err << "gubra-selfplay: --board is required (the moves file names no board)\n"
            << Usage << '\n';
        return false;
    }
    if (!o.havePlayers) {
        err << "gubra-selfplay: --players is required (the moves file names no player count)\n"
            << Usage << '\n';
        return false;
    }
    if (auto fault = CheckHeader(h, o.square, o.players))
        return fail(fault->line, fault->English());
    auto failOption = [&](const std::string& why) {
        err << "gubra-selfplay: " << why << '\n' << Usage << '\n';
    };
    // Now that both values are settled, this makes up for the check ParseOptions had to put off.
    if (!CheckSetUp(o, o.levelSeats, failOption)) return false;
    for (int p = 1; p <= 4; ++p) {
        const auto level = h.computer[std::size_t(p)];
        if (!level) continue;
        // Scripts are not merged when --human is used, so these seats come from --level. Such a
        // seat must agree with the header, while an unnamed one takes the header's strength.
        const bool named =
            std::find(o.levelSeats.begin(), o.levelSeats.end(), p) != o.levelSeats.end();
        if (named && o.levels[std::size_t(p)] != *level)
            return fail(h.computerLine[std::size_t(p)], "the strength differs from --level");
        o.levels[std::size_t(p)] = *level;
    }
    return true;
}

// A file is written whole or not at all, so a full disk leaves no half
// picture behind; a device or a pipe is written to as it is, never replaced.
bool SavePng(const QImage& image, const std::string& path) {
    // Encoded in memory first, so a failed encoding never touches the target.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    // QSaveFile would put a new file in place of the name, which must not happen to something like
    // /dev/stdout.
    if (info.exists() && !info.isFile()) {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            return false;
        // Closing can still bring up a write error, so the file's error state is read afterwards.
        file.close();
        return file.error() == QFileDevice::NoError;
    }
    QSaveFile file(name);
    // Until commit() succeeds, a file already at that path keeps its old content.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int RunSelfPlay(const std::vector<std::string>& args, std::istream& input, std::ostream& out,
                std::ostream& err, const SelfPlayBounds& bounds) {
    if (HelpAsked(args)) {
        out << Usage << "\n\n" << Help << '\n' << StrengthBudgets << std::flush;
        return out ? 0 : 1;
    }
    const std::optional<Options> o = ParseOptions(args, err);
    if (!o) return 2;

    Options options = *o;
    std::ifstream file;
    std::istream* moves = nullptr;
    if (options.haveMoves) {
        if (options.movesFile == "-") {
            moves = &input;
        } else {
            std::error_code ec;
            // On some systems a directory opens like a file and fails only when read. With the
            // error code nothing is thrown, and a missing path goes on to the open below, which
            // reports it.
            if (std::filesystem::is_directory(options.movesFile, ec)) {
                err << "gubra-selfplay: the moves file '" << options.movesFile
                    << "' is a directory\n";
                return 2;
            }
            file.open(options.movesFile, std::ios::binary);
            if (!file) {
                err << "gubra-selfplay: cannot read the moves file '" << options.movesFile << "'\n";
                return 2;
            }
            moves = &file;
        }
    }
    // Scripted moves are read whole, with the saved game's header.
    GameFile script;
    // With --human the stream is left unread here, because PlayHumans takes it line by line.
    if (moves && !options.anyHuman) {
        const std::optional<std::string> text = ReadAll(*moves);
        if (!text) {
            err << "gubra-selfplay: reading the moves failed\n";
            return 2;
        }
        auto parsed = ParseGameFile(*text);
        if (const auto* fault = std::get_if<FileFault>(&parsed)) {
            if (fault->line > 0)
                err << "line " << fault->line << ": " << fault->English() << '\n';
            else
                err << "gubra-selfplay: the moves file: " << fault->English() << '\n';
            return 2;
        }
        script = std::move(std::get<GameFile>(parsed));
        if (!MergeHeader(options, script.header, err)) return 2;
    }

    // Declared before the flow, which is built on it, so the view also outlives the flow.
    HeadlessView view(out, options.maxMoves, bounds.searchedMoves);
    TurnFlow flow(view);
    flow.Computer().ThinkWith([&view] { return view.HoldComputerMove(); });
    view.flow = &flow;
    if (!options.png.empty()) {
        // The scale is chosen by screen width, so each cell size is turned into a width that
        // yields it.
        const ScaleSet scale = ScaleForScreenWidth(options.cell == 24   ? 799
                                                   : options.cell == 32 ? 1024
                                                                        : 1025);
        view.picture = std::make_unique<BoardPicture>(scale, flow.Tahy, flow.Tag);
        if (!view.picture->LoadImages()) {
            err << "gubra-selfplay: the embedded images are missing\n";
            return 2;
        }
    }
    flow.MMNactiStandardClick();
    // The flow's own settings are the base; board, players and any colours the header names are
    // laid over them.
    GameSettings settings = flow.Settings();
    settings.square = options.square;
    settings.players = options.players;
    for (int p = 1; p <= 4; ++p)
        if (const auto colour = script.header.colours[std::size_t(p)])
            settings.colours[std::size_t(p)] = *colour;
    flow.ApplySettings(settings);
    int status = 0;
    if (moves && !options.anyHuman) {
        // The file's computers play their recorded moves, everyone else as
        // a human; the computers take over all seats after the last move.
        const GameHeader& h = script.header;
        for (int p = 1; p <= 4; ++p) {
            flow.SetComputer(p, h.computer[std::size_t(p)].has_value());
            flow.Level[std::size_t(p)] = options.levels[std::size_t(p)];
        }
        // Opened before the new game starts, so that its start and every scripted move fall inside
        // the replay.
        flow.BeginReplay();
        flow.MMNovaHraClick();
        for (const RecordedMove& m : script.moves)
            if ((status = PlayMove(m, flow, view, err)) != 0) break;
        if (status == 1) status = 0;
        // The computers go on only after a script without a fault, in a game that neither ended
        // nor used up its moves.
        const bool goOn = status == 0 && flow.GameRunning() && !view.LimitReached();
        // Covers a script that ends exactly at the limit: with 3 moves and --max-moves 3 no
        // further PlayMove notices it. If PlayMove did stop the game, the second Stop writes
        // nothing.
        if (status == 0 && flow.GameRunning() && view.LimitReached()) view.Stop();
        // The seats are handed over before EndReplay, so the game resumes with computers
        // everywhere.
        if (goOn)
            for (int p = 1; p <= 4; ++p) flow.SetComputer(p, true);
        flow.EndReplay(goOn);
    } else {
        for (int p = 1; p <= 4; ++p) {
            flow.SetComputer(p, options.anyHuman ? !options.human[std::size_t(p)] : true);
            flow.Level[std::size_t(p)] = options.levels[std::size_t(p)];
        }
        // Levels and seats are set before this call because a game of computers alone is played
        // out within it; no loop follows here.
        flow.MMNovaHraClick();
        if (moves) status = PlayHumans(*moves, out, flow, view, err);
    }
    out.flush();
    // Write errors may show up only at the flush, so the stream is tested after it.
    if (!out) {
        err << "gubra-selfplay: cannot write the transcript\n";
        return 1;
    }
    // Reached after a bad move line as well, so the picture then shows the board before that move,
    // and status 2 is still returned.
    if (view.picture && !SavePng(view.picture->BoardBitmap.Image(), o->png)) {
        err << "gubra-selfplay: cannot write the picture '" << o->png << "'\n";
        return 1;
    }
    return status;
}

} // namespace gubra
