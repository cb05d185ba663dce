/*
 * Hosts one network game from command-line arguments, or hands the arguments to RunLobby when
 * --lobby is among them. The options are parsed, a saved game is read and reconciled with them,
 * and the result fills a HostSetup for the HostServer, whose loop then runs until the game
 * finishes, the wait for players expires or a signal asks it to stop. These three endings share
 * one finish step, which sets the exit status once, tells the host to quit and gives the last
 * lines time to go out. The saved game has to be read before the setup is filled, because its
 * header may supply the board and the player count.
 */
#include "Server.h"

#include "HostServer.h"
#include "ToolOptions.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>

namespace gubra {

namespace {

const std::string Usage =
    "usage: gubra-server --board square|star --players N --remote P [--remote P]...\n"
    "                    [--level P=L]... [--port PORT] [--listen ADDRESS] [--code CODE]\n"
    "                    [--moves FILE] [--save FILE] [--wait SECONDS]\n"
    "                    [--web [--web-origin ORIGIN]...]\n"
    "       " +
    LobbyUsageLine() + "\n  levels: " + StrengthLegend();

const std::string Help =
    "Hosts one network game without a window; with --lobby, a server of many tables.\n"
    "  --board square|star  the board: square for 1, 2 or 4 players, star for 1 or 3\n"
    "  --players N          the number of players\n"
    "  --remote P           seat P is played by whoever joins with the code\n"
    "  --level P=L          computer seat P's strength; a seat that no --level and no\n"
    "                       computer line of the --moves file names plays 1 Začátečník\n"
    "  --port PORT          the port to listen on (standard 47474; 0: any free one)\n"
    "  --listen ADDRESS     the address to listen on (standard: all of this computer's)\n"
    "  --code CODE          the join code (standard: a random one)\n"
    "  --moves FILE         goes on with a saved game\n"
    "  --save FILE          keeps the game in FILE as it is played\n"
    "  --wait SECONDS       gives up when the remote seats are not all taken in time\n"
    "  --web                also serves the web client to browsers on the same port\n"
    "  --web-origin ORIGIN  (--web, --lobby) a page's origin (https://host[:port])\n"
    "                       whose browsers may play here besides the server's own;\n"
    "                       again for another\n"
    "  --lobby              a server of tables, which players open, join and watch,\n"
    "                       from windows and, on the same port, from browsers\n"
    "  --data DIR           (--lobby) keeps every table in DIR, back at the next start\n"
    "                       (SQLite, DIR/tables.db)\n"
    "  --db URI             (--lobby) keeps every table in PostgreSQL at URI,\n"
    "                       postgresql://USER@HOST:PORT/DB\n"
    "  --node NAME          (--lobby --db) one of several servers sharing that database\n"
    "                       as one lobby, under this name\n"
    "  --public HOST:PORT   (--node) where clients reach this server\n"
    "  --lease-seconds N    (--node) a table's lease runs out N s after its last\n"
    "                       renewal, when another server may take it (2 to 20,\n"
    "                       standard 20)\n"
    "  --tables N           (--lobby) the most tables held at once (standard 1000)\n"
    "  --tls-cert FILE --tls-key FILE\n"
    "                       (--lobby) speaks TLS only, with this certificate and key\n"
    "  --help               this help\n";

// Arrays are indexed by seat, 1 to 4. A level stays empty unless it was given, so that ReadStart
// can fill it from the saved game and RunServer can supply the standard strength last.
struct Options {
    bool square = true;
    int players = 0;
    bool haveBoard = false, havePlayers = false;
    std::array<bool, 5> remote{};
    std::array<std::optional<Strength>, 5> levels{};
    quint16 port = net::StandardPort;
    QHostAddress listen{QHostAddress::Any};
    std::string code, moves, save;
    // Negative means no deadline; RunServer then sets no timer.
    long long waitSeconds = -1;
    bool web = false;
    std::vector<std::string> origins;
};

// Shared between the signal handler and the polling in StopOnSignal; this type is one the language
// lets a handler write.
volatile std::sig_atomic_t stopAsked = 0;

// Does nothing but raise the flag, because very little may be called inside a signal handler; the
// real work waits for the next poll.
void AskStop(int) {
    stopAsked = 1;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::ostream& err) {
    Options o;
    auto fail = [&](const std::string& why) {
        err << "gubra-server: " << why << '\n' << Usage << '\n';
        return std::nullopt;
    };
    std::vector<std::string> given;
    std::vector<int> seats; // named by --remote and --level
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options that take a value and may come once. --web has no value and is dealt with before
        // the step that fetches one.
        static const char* const once[] = {"--board", "--players", "--port", "--listen",
                                           "--code",  "--moves",   "--save", "--wait"};
        const bool single = std::find(std::begin(once), std::end(once), a) != std::end(once);
        if (a == "--web") {
            if (o.web) return fail("option '--web' is given twice");
            o.web = true;
            continue;
        }
        const bool repeatable = a == "--remote" || a == "--level" || a == "--web-origin";
        if (!single && !repeatable) return fail("unknown option '" + a + "'");
        if (single && std::find(given.begin(), given.end(), a) != given.end())
            return fail("option '" + a + "' is given twice");
        // Repeatable options are recorded as well, but the duplicate test looks only at the single
        // ones.
        given.push_back(a);
        if (i + 1 >= args.size()) return fail("option '" + a + "' needs a value");
        // The next argument is the value even if it starts with dashes.
        const std::string& v = args[++i];
        if (a == "--board") {
            if (v != "square" && v != "star") return fail("--board takes square or star");
            o.square = v == "square";
            o.haveBoard = true;
        } else if (a == "--players") {
            const auto n = OptionNumber(v);
            if (!n || *n < 1 || *n > 4) return fail("--players takes 1, 2, 3 or 4");
            o.players = int(*n);
            o.havePlayers = true;
        } else if (a == "--remote") {
            const auto p = OptionNumber(v);
            if (!p || *p < 1 || *p > 4) return fail("--remote takes a seat 1 to 4: '" + v + "'");
            o.remote[std::size_t(*p)] = true;
            seats.push_back(int(*p));
        } else if (a == "--level") {
            const auto level = SeatLevel(v);
            if (!level) return fail(SeatLevelError(v));
            o.levels[std::size_t(level->first)] = level->second;
            seats.push_back(level->first);
        } else if (a == "--port" || a == "--listen") {
            if (const auto error = ReadPlace(a, v, o.port, o.listen)) return fail(*error);
        } else if (a == "--web-origin") {
            if (const auto error = ReadOrigin(v)) return fail(*error);
            o.origins.push_back(v);
        } else if (a == "--code") {
            if (!net::IsValidCode(v))
                return fail("--code takes 6 to 16 letters (A-Z, a-z) and digits, dashes and "
                            "spaces aside: '" +
                            v + "'");
            // Kept in normalized form, so the dashes and spaces allowed on the command line do not
            // matter later.
            o.code = net::NormalizeCode(v);
        } else if (a == "--moves") {
            o.moves = v;
        } else if (a == "--save") {
            if (v.empty()) return fail("--save needs a file name");
            o.save = v;
        } else {
            // What remains is --wait. A name added to the list above needs its own branch, or its
            // value would be read as seconds.
            const auto n = OptionNumber(v);
            if (!n || *n < 1 || *n > 24 * 3600)
                return fail("--wait takes 1 to 86400 seconds: '" + v + "'");
            o.waitSeconds = *n;
        }
    }
    // Checks that combine options come after the loop, so the order on the command line makes no
    // difference.
    if (!o.origins.empty() && !o.web) return fail("--web-origin goes with --web");
    if (std::none_of(o.remote.begin(), o.remote.end(), [](bool r) { return r; }))
        return fail("--remote is required: at least one seat is played over the network");
    // A remote seat is played by a person who joins, so a computer strength for it is a
    // contradiction.
    for (int p = 1; p <= 4; ++p)
        if (o.remote[std::size_t(p)] && o.levels[std::size_t(p)])
            return fail("seat " + std::to_string(p) + " is remote and has a --level");
    // A saved game may name the board and the players; ReadStart asks for them again if it does
    // not.
    const bool headerMayTell = !o.moves.empty();
    if (!o.haveBoard && !headerMayTell) return fail("--board is required");
    if (!o.havePlayers && !headerMayTell) return fail("--players is required");
    o.remote[0] = false;
    // Seats are judged against the player count, so this waits until both values are known;
    // otherwise ReadStart checks them against the merged values.
    if (o.haveBoard && o.havePlayers) {
        std::optional<FileFault> fault = SetUpFault(o.square, o.players, 0);
        for (std::size_t i = 0; i < seats.size() && !fault; ++i)
            fault = SeatFault(seats[i], o.players, 0);
        if (fault) return fail(fault->English());
    }
    return o;
}

// The saved game to go on with, agreeing with the options; nothing after
// telling why not.
std::optional<GameFile> ReadStart(Options& o, std::ostream& err) {
    auto fail = [&](long long line, const std::string& why) {
        err << "gubra-server: the saved game '" << o.moves << "'";
        if (line > 0) err << ", line " << line;
        err << ": " << why << '\n';
        return std::nullopt;
    };
    std::ifstream in(o.moves, std::ios::binary);
    if (!in) return fail(0, "cannot be read");
    // One byte more than the limit, so that an oversized file shows by its length without being
    // read to the end.
    std::string text(MaxGameFileBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets eof and fail, not bad, and counts as read.
    if (in.bad()) return fail(0, "cannot be read");
    text.resize(std::size_t(in.gcount()));
    auto parsed = ParseGameFile(text);
    if (const auto* fault = std::get_if<FileFault>(&parsed))
        return fail(fault->line, fault->English());
    GameFile file = std::move(std::get<GameFile>(parsed));
    GameHeader& h = file.header;
    // A conflict needs both sides to speak; a value given on one side alone is taken over below.
    if (h.square && o.haveBoard && *h.square != o.square)
        return fail(h.boardLine, "the board differs from --board");
    if (h.players && o.havePlayers && *h.players != o.players)
        return fail(h.playersLine, "the player count differs from --players");
    if (!h.square && !o.haveBoard) return fail(0, "names no board: --board is required");
    if (!h.players && !o.havePlayers)
        return fail(0, "names no player count: --players is required");
    // Gaps in the header are filled from the options, then the options are set from the header.
    // Both agree from here on, and CheckGame gets a header that names board and players.
    if (!h.square) h.square = o.square;
    if (!h.players) h.players = o.players;
    o.square = *h.square;
    o.players = *h.players;
    if (auto fault = CheckGame(file)) return fail(fault->line, fault->English());
    for (int p = 1; p <= 4; ++p) {
        const std::size_t s = std::size_t(p);
        // Repeats the seat check against the final player count, which ParseOptions may not have
        // known.
        if (auto fault = (o.remote[s] || o.levels[s]) ? SeatFault(p, o.players, 0) : std::nullopt)
            return fail(0, fault->English());
        // The saved game decides who is a computer, so such a seat cannot be given to somebody
        // joining.
        if (o.remote[s] && h.computer[s])
            return fail(h.computerLine[s], "seat " + std::to_string(p) +
                                               " is a computer there and cannot be --remote");
        // A --level on the command line wins over the strength in the file; the file fills only
        // seats without one.
        if (!o.levels[s]) o.levels[s] = h.computer[s];
    }
    return file;
}

} // namespace

// Returns the error text, or nothing on success. Any option other than --port is treated as
// --listen, so callers pass just these two.
std::optional<std::string> ReadPlace(const std::string& option, const std::string& value,
                                     quint16& port, QHostAddress& listen) {
    if (option == "--port") {
        const auto n = OptionNumber(value);
        // The range is tested before the cast, which would otherwise wrap: 65536 would become port
        // 0.
        if (!n || *n < 0 || *n > 65535) return "--port takes 0 to 65535: '" + value + "'";
        port = quint16(*n);
    } else if (!listen.setAddress(QString::fromStdString(value))) {
        return "--listen takes an IP address: '" + value + "'";
    }
    return std::nullopt;
}

std::optional<std::string> ReadOrigin(const std::string& value) {
    // A scheme, a host and perhaps a port, as a browser's Origin header has it.
    static const std::regex origin(
        R"(https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?|https?://\[[0-9A-Fa-f:.]+\](:[0-9]{1,5})?)");
    if (std::regex_match(value, origin)) return std::nullopt;
    return "--web-origin takes http:// or https:// with a host and perhaps a port: '" + value + "'";
}

void WriteNote(std::ostream& err, const QString& text) {
    err << QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() << ' '
        << text.toStdString() << std::endl;
}

// Runs `again` every ms milliseconds until it returns false. Each round is a new one-shot timer
// set after the call, so rounds never overlap; the first comes after ms, not at once. The server
// is held by reference and must outlive the rounds.
void Every(net::LineServer& server, net::Millis ms, std::function<bool()> again) {
    server.After(ms, [&server, ms, again = std::move(again)] {
        if (again()) Every(server, ms, again);
    });
}

void QuitWhenClosed(net::LineServer& server) {
    // The last lines go out, for a bounded while.
    auto rounds = std::make_shared<int>(0);
    Every(server, 50, [&server, rounds] {
        // The loop ends once the server is closed, or at the 61st check: 61 rounds of 50 ms, about
        // three seconds, so a client that does not read cannot hold up the exit for long.
        if (!server.Closed() && ++*rounds <= 60) return true;
        server.EndLoop();
        return false;
    });
}

// Turns the flag into an ordinary call on the server's loop, up to about 100 ms after the signal,
// where `stop` may do things a handler may not. It calls `stop` once and then ends the polling.
void StopOnSignal(net::LineServer& server, std::function<void()> stop) {
    std::signal(SIGINT, AskStop);
    std::signal(SIGTERM, AskStop);
    Every(server, 100, [stop = std::move(stop)] {
        if (!stopAsked) return true;
        stopAsked = 0;
        stop();
        return false;
    });
}

net::LineServer::Loop ServerLoop() {
    // Qt's loop only to measure it against the epoll loop (bench/).
    return qEnvironmentVariable("GUBRA_SERVER_LOOP") == QStringLiteral("qt")
               ? net::LineServer::Loop::Qt
               : net::LineServer::Loop::Epoll;
}

int RunServer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Comes before the --lobby test, so a request for help gets this text in either mode.
    if (HelpAsked(args)) {
        out << Usage << "\n\n" << Help << std::flush;
        return out ? 0 : 1;
    }
    // The full list is passed on with --lobby still in it; ParseOptions here does not know that
    // option.
    if (std::find(args.begin(), args.end(), "--lobby") != args.end())
        return RunLobby(args, out, err);
    std::optional<Options> parsed = ParseOptions(args, err);
    if (!parsed) return ServerBadOption;
    Options& o = *parsed;
    net::HostSetup setup;
    if (!o.moves.empty()) {
        // Also writes the merged board, players and levels back into `o`, so the setup fields
        // below must be filled after it.
        setup.start = ReadStart(o, err);
        if (!setup.start) return ServerBadOption;
    }
    setup.square = o.square;
    setup.players = o.players;
    setup.remote = o.remote;
    setup.code = o.code;
    for (int p = 1; p <= 4; ++p)
        setup.levels[std::size_t(p)] = o.levels[std::size_t(p)].value_or(StandardStrength);

    // The setup is moved from and must not be used after this line.
    net::HostServer host(std::move(setup), nullptr, nullptr, ServerLoop());
    // Saving and web service are arranged before Listen opens the port, so no client can connect
    // ahead of them.
    if (!o.save.empty()) host.SaveTo(o.save);
    if (o.web) host.ServeWeb(o.origins);
    QString error;
    if (!host.Listen(o.listen, o.port, &error)) {
        err << "gubra-server: cannot listen on " << o.listen.toString().toStdString() << " port "
            << o.port << ": " << error.toStdString() << '\n';
        return 1;
    }
    // The host is asked for the port because --port 0 lets the system choose one. endl flushes, so
    // a script that started the server can read port and code at once.
    out << "listening " << host.Port() << '\n'
        << "code " << net::FormatCode(host.Session().Code()) << std::endl;

    int status = 0;
    bool finishing = false;
    // The first ending decides the status. After a wait in vain, for example, a later `finished`
    // signal returns at the flag and cannot turn the status back to 0.
    auto finish = [&](int code) {
        if (finishing) return;
        finishing = true;
        status = code;
        host.Quit();
        QuitWhenClosed(host);
    };
    // The handlers use locals of this function by reference, and they are connected before Begin
    // so that the first lines of the game are not missed.
    QObject::connect(&host, &net::HostServer::transcriptLine,
                     [&](const QString& line) { out << line.toStdString() << std::endl; });
    QObject::connect(&host, &net::HostServer::note,
                     [&](const QString& text) { WriteNote(err, text); });
    QObject::connect(&host, &net::HostServer::finished, [&] { finish(0); });
    if (o.waitSeconds > 0)
        host.After(net::Millis(o.waitSeconds) * 1000, [&] {
            // The timer is not cancelled when the game starts, so it has to look for itself
            // whether there is still something to give up.
            if (host.Session().Started()) return;
            err << "gubra-server: the remote seats were not all taken within " << o.waitSeconds
                << " s\n";
            finish(ServerWaitedInVain);
        });
    // SIGINT and SIGTERM: the players are told that the host quits.
    StopOnSignal(host, [&] { finish(1); });

    host.Begin();
    host.RunLoop();
    out.flush();
    // A failed save turns a status of 0 into 1; a status that already tells of another ending is
    // kept.
    return host.SaveFailed() && status == 0 ? 1 : status;
}

} // namespace gubra
