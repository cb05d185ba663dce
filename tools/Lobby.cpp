// gubra-server --lobby: a server of many tables.
#include "HostLines.h"
#include "LobbyServer.h"
#include "Server.h"
#include "ToolOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <iostream>
#include <optional>

namespace gubra {

// Turns the --lobby command line into LobbyOptions, then sets up one LobbyServer and runs its loop
// until it is told to quit. RunLobby opens the port last, after web origins, TLS and the table
// store, so nobody can connect before the kept tables are attached. Bad options and a TLS failure
// return ServerBadOption, a store or listen failure returns 1, and a finished loop returns 0.
// Errors and notes go to err, while out carries just the "listening" and "pin" lines.
std::string LobbyUsageLine() {
    return "gubra-server --lobby [--port PORT] [--listen ADDRESS] [--data DIR] [--tables N]\n"
           "                            [--db postgresql://USER@HOST:PORT/DB\n"
           "                             [--node NAME --public HOST:PORT [--lease-seconds N]]]\n"
           "                            [--tls-cert FILE --tls-key FILE] [--web-origin ORIGIN]...";
}

namespace {

const std::string LobbyUsage = "usage: " + LobbyUsageLine();

struct LobbyOptions {
    quint16 port = net::StandardPort;
    QHostAddress listen{QHostAddress::Any};
    net::LobbySetup setup;
    QString data, certificate, key;
    std::string db;
    std::vector<std::string> origins;
    // Has a value once any of --node, --public or --lease-seconds is given; RunLobby shares its
    // store with other servers only then.
    std::optional<net::ClusterSetup> cluster;
};

std::optional<LobbyOptions> ParseLobbyOptions(const std::vector<std::string>& args,
                                              std::ostream& err) {
    LobbyOptions o;
    // Returns std::nullopt, so each `return fail(...)` both reports the reason with the usage and
    // ends the parsing with no options.
    auto fail = [&](const std::string& why) {
        err << "gubra-server: " << why << '\n' << LobbyUsage << '\n';
        return std::nullopt;
    };
    std::vector<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--lobby") continue;
        static const char* const known[] = {
            "--port", "--listen", "--tables", "--data",          "--tls-cert",  "--tls-key",
            "--db",   "--node",   "--public", "--lease-seconds", "--web-origin"};
        if (std::find(std::begin(known), std::end(known), a) == std::end(known))
            return fail("unknown option '" + a + "' with --lobby");
        // Handled before the duplicate check because this option may be repeated, each time adding
        // one origin.
        if (a == "--web-origin") {
            if (i + 1 >= args.size()) return fail("option '" + a + "' needs a value");
            if (const auto error = ReadOrigin(args[++i])) return fail(*error);
            o.origins.push_back(args[i]);
            continue;
        }
        if (std::find(given.begin(), given.end(), a) != given.end())
            return fail("option '" + a + "' is given twice");
        given.push_back(a);
        if (i + 1 >= args.size()) return fail("option '" + a + "' needs a value");
        const std::string& v = args[++i];
        if (a == "--port" || a == "--listen") {
            if (const auto error = ReadPlace(a, v, o.port, o.listen)) return fail(*error);
        } else if (a == "--tls-cert" || a == "--tls-key") {
            if (v.empty()) return fail("option '" + a + "' needs a file");
            (a == "--tls-cert" ? o.certificate : o.key) = QString::fromStdString(v);
        } else if (a == "--data") {
            if (v.empty()) return fail("--data needs a folder");
            o.data = QString::fromStdString(v);
        } else if (a == "--node") {
            if (!net::IsNodeName(v))
                return fail("--node takes 1 to 32 letters (A-Z, a-z), digits, '-', '_' or '.': '" +
                            v + "'");
            // The three cluster options may come in any order, so whichever is first creates the
            // set-up and the others fill it in.
            if (!o.cluster) o.cluster.emplace();
            o.cluster->node = v;
        } else if (a == "--public") {
            if (!net::host::IsServerAddress(v))
                return fail("--public takes HOST:PORT, where clients reach this server: '" + v +
                            "'");
            if (!o.cluster) o.cluster.emplace();
            o.cluster->address = v;
        } else if (a == "--lease-seconds") {
            const auto n = OptionNumber(v);
            if (!n || *n < 2 || *n > 20) return fail("--lease-seconds takes 2 to 20: '" + v + "'");
            if (!o.cluster) o.cluster.emplace();
            o.cluster->leaseSeconds = int(*n);
        } else if (a == "--db") {
            std::string why;
            // This store is made just to test the address and is dropped at once; RunLobby makes
            // the one that is used. A null result means the address was refused, with the reason
            // in `why`.
            if (!net::PostgresStore(v, &why)) return fail("--db " + why + ": '" + v + "'");
            o.db = v;
        } else {
            // Only --tables can get here, since the list of known names has refused everything
            // else. A name added to that list without a branch of its own would be read as a table
            // count.
            const auto n = OptionNumber(v);
            if (!n || *n < 1 || *n > 100000) return fail("--tables takes 1 to 100000: '" + v + "'");
            o.setup.maxTables = int(*n);
        }
    }
    // The checks across options wait until the loop is done, because a partner may come later on
    // the command line.
    if (o.certificate.isEmpty() != o.key.isEmpty())
        return fail("--tls-cert and --tls-key go together");
    if (o.cluster) {
        // Servers share what they keep only through PostgreSQL.
        if (o.db.empty())
            return fail("--node, --public and --lease-seconds need --db postgresql://");
        // Also catches --lease-seconds given alone, which creates a cluster with neither a name
        // nor an address.
        if (o.cluster->node.empty() || o.cluster->address.empty())
            return fail("--node and --public go together");
        o.cluster->uri = o.db;
    }
    return o;
}

} // namespace

int RunLobby(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::optional<LobbyOptions> o = ParseLobbyOptions(args, err);
    if (!o) return ServerBadOption;
    // Each connection and each kept table holds a file: as many as allowed.
    rlimit files{};
    // Raises the soft limit to the hard one, which a process may do without special rights. If
    // either call fails, the server carries on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    net::LobbyServer server(o->setup, 0, nullptr, ServerLoop());
    QObject::connect(&server, &net::LobbyServer::note,
                     [&](const QString& text) { WriteNote(err, text); });
    // Browsers play at the same tables, on the same port.
    server.ServeWeb(o->origins);
    QString error;
    // UseTls is tried only when a certificate was given; the parser has made sure that a key came
    // with it.
    if (!o->certificate.isEmpty() && !server.UseTls(o->certificate, o->key, &error)) {
        err << "gubra-server: cannot speak TLS: " << error.toStdString() << '\n';
        return ServerBadOption;
    }
    if (!o->db.empty()) {
        // The database is the store: a --data beside it keeps no tables.
        std::unique_ptr<net::TableStore> store = net::PostgresStore(o->db, nullptr);
        // Read now because `store` is moved into KeepIn below and is empty by the time the error
        // message needs its place. It is not null here: the parser accepts --db only if
        // PostgresStore made a store from the same text.
        const std::string where = store->Where();
        if (o->cluster) {
            // The name and lease time must be set while `store` is still owned here, before KeepIn
            // takes it.
            store->ShareAs(o->cluster->node, o->cluster->leaseSeconds);
            server.ShareStore(*o->cluster);
        }
        // The || makes JoinOthers run only after KeepIn has succeeded, and only for a cluster; a
        // failure of either leaves its reason in `error`.
        if (!server.KeepIn(std::move(store), {}, &error) ||
            (o->cluster && !server.JoinOthers(&error))) {
            err << "gubra-server: cannot keep the tables in " << where << ": "
                << error.toStdString() << '\n';
            return 1;
        }
    } else if (!o->data.isEmpty()) {
        const QString file = QDir(o->data).filePath(QStringLiteral("tables.db"));
        // mkpath also creates missing parent folders and succeeds if the folder exists. KeepIn is
        // skipped when it fails, so the database is not opened in a folder that is not there.
        if (!QDir().mkpath(o->data) ||
            !server.KeepIn(net::SqliteStore(QFile::encodeName(file).toStdString()), o->data,
                           &error)) {
            // mkpath gives no reason of its own, so an empty `error` is taken to mean that the
            // folder could not be made.
            if (error.isEmpty()) error = QStringLiteral("cannot make the folder");
            err << "gubra-server: cannot keep the tables in '" << o->data.toStdString()
                << "': " << error.toStdString() << '\n';
            return 1;
        }
    }
    if (!server.Listen(o->listen, o->port, &error)) {
        err << "gubra-server: cannot listen on " << o->listen.toString().toStdString() << " port "
            << o->port << ": " << error.toStdString() << '\n';
        return 1;
    }
    // std::endl flushes, so a program reading this through a pipe sees the line at once and not
    // when a buffer fills.
    out << "listening " << server.Port() << std::endl;
    if (!o->certificate.isEmpty()) out << "pin " << server.Pin().toStdString() << std::endl;
    // The handler refers to `server` on this stack frame, which stays alive while RunLoop below is
    // running.
    StopOnSignal(server, [&] {
        server.Quit();
        QuitWhenClosed(server);
    });
    server.RunLoop();
    out.flush();
    return 0;
}

} // namespace gubra
