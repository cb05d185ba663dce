/*
 * Turns the raw argument list into a game to open, join, host or resume, or a server to visit, and
 * prints the help, the version or an error itself. ParseCommandLine first drops Qt's own options,
 * then settles the language, since the option descriptions are fixed in it as the parser is built.
 * Combinations are checked next, host before join and server, and `result` is filled only after
 * the last check. HostAndPort splits the addresses for --join and --server. Nothing here may rely
 * on an application object or installed translators, so Words looks its texts up directly.
 */
#include "CommandLine.h"

#include "GameSettings.h"
#include "Languages.h"
#include "NetClient.h"
#include "Protocol.h"
#include "Settings.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

#include <algorithm>
#include <iterator>
#include <optional>

#ifndef GUBRA_VERSION
// Has to be a string literal: --version joins it to its neighbours at compile time.
#define GUBRA_VERSION "0"
#endif

namespace gubra {

namespace {

// Options that QApplication takes for itself, with and without a value.
constexpr const char* QtOptionsWithValue[] = {"-platform",        "-platformpluginpath",
                                              "-platformtheme",   "-plugin",
                                              "-qwindowgeometry", "-qwindowicon",
                                              "-qwindowtitle",    "-display",
                                              "-geometry",        "-style",
                                              "-stylesheet",      "-session"};
// These stand alone, so only the argument itself is dropped, while those above take the next one
// with them.
constexpr const char* QtFlags[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};

// Compares the whole argument, dash included: "-sync" is found, "--sync" is not and goes on to the
// game's own parser.
bool Among(const QString& arg, const auto& names) {
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* n) { return arg == QLatin1String(n); });
}

// Writes UTF-8 whatever the locale, though the arguments themselves are read in the local 8-bit
// encoding.
void Print(std::FILE* f, const QString& text) {
    std::fputs(text.toUtf8().constData(), f);
}

// The command line's texts in one language, before the application (and so
// its translators) exists.
class Words {
  public:
    // The source texts are already in the standard language, so nothing is loaded for it. If
    // loading fails for another one, `loaded_` stays false and the source texts are shown.
    explicit Words(const std::string& code) {
        if (code != StandardLanguage)
            loaded_ =
                translator_.load(QStringLiteral(":/i18n/gubra_") + QString::fromStdString(code));
    }
    // The context "CommandLine" has to match the one in the QT_TRANSLATE_NOOP marks, or the lookup
    // finds nothing. A text without a translation comes back empty and is replaced by its source,
    // so a message is not lost.
    QString operator()(const char* source) const {
        const QString text = loaded_ ? translator_.translate("CommandLine", source) : QString();
        return text.isEmpty() ? QString::fromUtf8(source) : text;
    }

  private:
    // Asked directly and not installed anywhere, as there is no application yet to install it in.
    QTranslator translator_;
    bool loaded_ = false;
};

// An empty path means this user's own settings; a path given by the caller is read in its place,
// in the same INI format.
std::string StoredLanguage(const QString& settingsFile) {
    const QSettings stored(settingsFile.isEmpty() ? SettingsPath() : settingsFile,
                           QSettings::IniFormat);
    return ReadStoredSettings(stored, StandardSettings()).language;
}

// The value of --lang, where it is given: "--lang X" or "--lang=X".
std::optional<QString> LanguageArgument(const QStringList& args) {
    // Looks ahead of the real parser, which cannot be built before the language is known. Counting
    // starts at 1 because args[0] is the program's name. A "--lang" at the very end has no value
    // and is passed over here; the parser reports it later.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lang") && i + 1 < args.size()) return args[i + 1];
        // 7 is the length of "--lang=", so "--lang=xy" gives "xy".
        if (args[i].startsWith(QLatin1String("--lang="))) return args[i].mid(7);
    }
    return std::nullopt;
}

} // namespace

// HOST, HOST:PORT, [IPV6] or [IPV6]:PORT; nothing when it is none of them.
std::optional<std::pair<QString, quint16>> HostAndPort(const QString& typed) {
    // `tls:` stays in front of the host: it says how to connect.
    const auto [text, tls] = net::NetClient::SplitTls(typed);
    // The rest is parsed by the same rules and the prefix put back on the host alone:
    // "tls:[::1]:5000" becomes host "tls:::1" and port 5000. A fault in the rest makes the whole
    // address fail.
    if (tls) {
        auto where = HostAndPort(text);
        if (where) where->first.prepend(QStringLiteral("tls:"));
        return where;
    }
    // `port` stays null until a port is found, and that is how the code below knows to use the
    // standard one.
    QString host = text, port;
    if (text.startsWith(QLatin1Char('['))) {
        // The brackets keep the colons of an IPv6 address apart from the one before the port. In
        // "[::1]:5000" the closing bracket is at 4, so the host is the 3 characters from 1, "::1",
        // and the rest is ":5000".
        const qsizetype end = text.indexOf(QLatin1Char(']'));
        if (end < 0) return std::nullopt;
        host = text.mid(1, end - 1);
        const QString rest = text.mid(end + 1);
        if (!rest.isEmpty()) {
            // After the bracket only a colon may follow: "[::1]5000" is refused.
            if (!rest.startsWith(QLatin1Char(':'))) return std::nullopt;
            port = rest.mid(1);
        }
    } else if (text.count(QLatin1Char(':')) == 1) {
        // Exactly one colon parts host and port. With two or more and no brackets, as in "::1",
        // the text is taken whole as the host and gets the standard port.
        host = text.section(QLatin1Char(':'), 0, 0);
        port = text.section(QLatin1Char(':'), 1);
    }
    // Catches ":5000" and "[]", which leave no host. Whether the host exists is not looked at
    // here.
    if (host.isEmpty() || host.contains(QLatin1Char(' '))) return std::nullopt;
    if (port.isNull()) return std::pair{host, net::StandardPort};
    bool ok = false;
    const uint number = port.toUInt(&ok);
    // The range is checked before the narrowing to 16 bits, where 65536 would turn into 0. Port 0
    // is refused, as nobody can connect to it; --port, which is for listening, allows it.
    if (!ok || number < 1 || number > 65535) return std::nullopt;
    return std::pair{host, quint16(number)};
}

// Errors go to `err` with status 2, the help and version to `out` with status 0. `result` may be
// null, and it is left untouched unless -1 is returned.
int ParseCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                     CommandLine* result, const QString& settingsFile) {
    // The parser takes the first entry for the program's name and skips it, so a fixed one stands
    // in for argv[0].
    QStringList args{QStringLiteral("gubra")};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // The value goes together with its option; left behind, the "offscreen" of "-platform
        // offscreen" would be taken for a saved game to open.
        if (Among(a, QtOptionsWithValue) && i + 1 < argc) {
            ++i;
            continue;
        }
        if (!Among(a, QtFlags)) args << a;
    }

    // The language of the help: --lang's where it names one the game
    // speaks, else the stored one.
    const std::optional<QString> asked = LanguageArgument(args);
    // With an unknown --lang the texts use the stored language, so that the error about it,
    // printed further down, can still be read.
    const bool askedKnown = asked && FindLanguage(asked->toStdString());
    const Words say(askedKnown ? asked->toStdString() : StoredLanguage(settingsFile));

    QCommandLineParser parser;
    parser.setApplicationDescription(say(QT_TRANSLATE_NOOP(
        "CommandLine", "Gubra – halma pro jednoho až čtyři hráče u jednoho počítače.")));
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")},
        say(QT_TRANSLATE_NOOP("CommandLine", "Vypíše tuto nápovědu a skončí.")));
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        say(QT_TRANSLATE_NOOP("CommandLine", "Vypíše verzi programu a skončí.")));
    // Joins the codes of all languages with "|" as the name of the value in the help. The length
    // is passed along, so the code's text need not end in a zero.
    QString codes;
    for (const Language& l : Languages)
        codes += (codes.isEmpty() ? QString() : QStringLiteral("|")) +
                 QString::fromLatin1(l.code.data(), qsizetype(l.code.size()));
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        say(QT_TRANSLATE_NOOP("CommandLine",
                              "Jazyk hry pro toto spuštění; uložené nastavení se nemění.")),
        codes);
    const QCommandLineOption join(
        QStringLiteral("join"),
        say(QT_TRANSLATE_NOOP("CommandLine",
                              "Připojí se k síťové hře hostitele na adrese (standardní port "
                              "47474).")),
        say(QT_TRANSLATE_NOOP("CommandLine", "adresa[:port]")));
    const QCommandLineOption server(
        QStringLiteral("server"),
        say(QT_TRANSLATE_NOOP("CommandLine",
                              "Otevře „Hrát na serveru…“ se stoly serveru Gubry na adrese "
                              "(standardní port 47474).")),
        say(QT_TRANSLATE_NOOP("CommandLine", "adresa[:port]")));
    const QCommandLineOption pin(
        QStringLiteral("pin"),
        say(QT_TRANSLATE_NOOP("CommandLine",
                              "S --join nebo --server tls:adresa: důvěřuje jen certifikátu "
                              "serveru s tímto otiskem SHA-256 (jak ho vypíše gubra-server).")),
        say(QT_TRANSLATE_NOOP("CommandLine", "otisk")));
    const QCommandLineOption code(
        QStringLiteral("code"),
        say(QT_TRANSLATE_NOOP("CommandLine",
                              "Kód síťové hry (6 až 16 písmen a číslic, velikost písmen ani "
                              "pomlčky nerozhodují); bez této volby se vezme z proměnné "
                              "prostředí GUBRA_CODE.")),
        say(QT_TRANSLATE_NOOP("CommandLine", "kód")));
    const QCommandLineOption name(
        QStringLiteral("name"), say(QT_TRANSLATE_NOOP("CommandLine", "Jméno hráče v síťové hře.")),
        say(QT_TRANSLATE_NOOP("CommandLine", "jméno")));
    const QCommandLineOption host(
        QStringLiteral("host"),
        say(QT_TRANSLATE_NOOP("CommandLine",
                              "Založí síťovou hru podle nastavení; místa hrající přes síť určí "
                              "--remote.")));
    // May be given several times, once for each network seat; the values are collected with
    // values() below.
    const QCommandLineOption remote(
        QStringLiteral("remote"),
        say(QT_TRANSLATE_NOOP("CommandLine", "Místo hráče, které se hraje přes síť (k --host).")),
        say(QT_TRANSLATE_NOOP("CommandLine", "hráč")));
    const QCommandLineOption port(
        QStringLiteral("port"),
        say(QT_TRANSLATE_NOOP("CommandLine",
                              "Port, na kterém hostitel čeká (standardně 47474; 0 vybere "
                              "systém).")),
        QStringLiteral("port"));
    const QCommandLineOption listen(
        QStringLiteral("listen"),
        say(QT_TRANSLATE_NOOP("CommandLine",
                              "Adresa, na které hostitel čeká (standardně všechny adresy).")),
        say(QT_TRANSLATE_NOOP("CommandLine", "adresa")));
    // Called `resume` because `continue` is a C++ keyword.
    const QCommandLineOption resume(
        QStringLiteral("continue"),
        say(QT_TRANSLATE_NOOP("CommandLine", "Pokračuje v rozehrané hře, kterou si hra uložila.")));
    // The help lists the options in the order they are added.
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(lang);
    parser.addOption(join);
    parser.addOption(server);
    parser.addOption(pin);
    parser.addOption(code);
    parser.addOption(name);
    parser.addOption(host);
    parser.addOption(remote);
    parser.addOption(port);
    parser.addOption(listen);
    parser.addOption(resume);
    // Serves the help only: the parser does not limit the number of positional arguments, so they
    // are counted by hand after parsing.
    parser.addPositionalArgument(
        say(QT_TRANSLATE_NOOP("CommandLine", "soubor")),
        say(QT_TRANSLATE_NOOP("CommandLine", "Uložená hra (.gubra), která se otevře.")),
        say(QT_TRANSLATE_NOOP("CommandLine", "[soubor]")));
    // Qt's first line and headings are English; ours are the game's own.
    QString usage = parser.helpText();
    // Swaps everything before the first line break for the game's own usage line; the break itself
    // is kept, as mid() starts at it.
    usage = say(QT_TRANSLATE_NOOP("CommandLine", "Použití: gubra [volby] [soubor]")) +
            usage.mid(usage.indexOf(QLatin1Char('\n')));
    usage.replace(QStringLiteral("Options:"), say(QT_TRANSLATE_NOOP("CommandLine", "Volby:")));
    usage.replace(QStringLiteral("Arguments:"),
                  say(QT_TRANSLATE_NOOP("CommandLine", "Argumenty:")));

    // Unlike process(), parse() only reports a failure and leaves the printing and the exit status
    // to this function.
    if (!parser.parse(args)) {
        const QStringList unknown = parser.unknownOptionNames();
        QString why = parser.errorText();
        // Unknown options are reported in the game's language; for other faults, such as a missing
        // value, Qt's own text stays. Qt gives the names without dashes, so they are put back: "x"
        // becomes "-x", "foo" becomes "--foo". Only the first is named.
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            why = say(QT_TRANSLATE_NOOP("CommandLine", "neznámá volba '%1'"))
                      .arg((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        }
        Print(err, QStringLiteral("gubra: ") + why + QLatin1Char('\n') + usage);
        return 2;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        Print(err,
              QStringLiteral("gubra: ") +
                  say(QT_TRANSLATE_NOOP("CommandLine", "nečekaný argument '%1'")).arg(files[1]) +
                  QLatin1Char('\n') + usage);
        return 2;
    }
    if (parser.isSet(lang) && !FindLanguage(parser.value(lang).toStdString())) {
        Print(err, QStringLiteral("gubra: ") +
                       say(QT_TRANSLATE_NOOP("CommandLine", "neznámý jazyk '%1'"))
                           .arg(parser.value(lang)) +
                       QLatin1Char('\n') + usage);
        return 2;
    }
    // Returns the exit status, so that a check can print its error and leave in one statement.
    auto fail = [&](const QString& why) {
        Print(err, QStringLiteral("gubra: ") + why + QLatin1Char('\n') + usage);
        return 2;
    };
    // Both stay empty unless their option is given and its branch gets through its checks; later
    // checks read them as "a game was asked for".
    std::optional<JoinRequest> joining;
    std::optional<HostRequest> hosting;
    // The code given, or the one in the environment (kept out of the
    // process list).
    const QString given =
        parser.isSet(code) ? parser.value(code) : qEnvironmentVariable("GUBRA_CODE");
    if (parser.isSet(join) && parser.isSet(host))
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "volby --join a --host nejdou spolu")));
    if (parser.isSet(host)) {
        if (!files.isEmpty())
            return fail(
                say(QT_TRANSLATE_NOOP("CommandLine", "nečekaný argument '%1'")).arg(files.first()));
        if (parser.isSet(name))
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "volba --name patří k --join")));
        HostRequest r;
        // A host without a code gets a random one, while --join below insists on being given one.
        r.code = given.isEmpty() ? QString::fromStdString(net::RandomCode()) : given;
        if (!net::IsValidCode(r.code.toStdString()))
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "neplatný kód hry '%1'")).arg(r.code));
        const QStringList seats = parser.values(remote);
        if (seats.isEmpty())
            return fail(say(
                QT_TRANSLATE_NOOP("CommandLine", "chybí místo hrající přes síť: --remote HRÁČ")));
        for (const QString& seat : seats) {
            bool ok = false;
            const int p = seat.toInt(&ok);
            if (!ok || p < 1 || p > 4)
                return fail(say(QT_TRANSLATE_NOOP("CommandLine", "neplatný hráč '%1'")).arg(seat));
            // Indexed by the player's number itself, 1 to 4, with no shift to 0. Naming a seat
            // twice changes nothing.
            r.remote[std::size_t(p)] = true;
        }
        if (parser.isSet(port)) {
            bool ok = false;
            const uint number = parser.value(port).toUInt(&ok);
            // 0 passes, for the system to choose a port. The limit is checked before the cast to
            // 16 bits.
            if (!ok || number > 65535)
                return fail(say(QT_TRANSLATE_NOOP("CommandLine", "neplatný port '%1'"))
                                .arg(parser.value(port)));
            r.port = quint16(number);
        }
        if (parser.isSet(listen)) {
            // QHostAddress reads numeric addresses only, so a host name is refused here.
            if (QHostAddress(parser.value(listen)).isNull())
                return fail(say(QT_TRANSLATE_NOOP("CommandLine", "neplatná adresa '%1'"))
                                .arg(parser.value(listen)));
            r.listen = parser.value(listen);
        }
        hosting = r;
    } else if (parser.isSet(remote) || parser.isSet(port) || parser.isSet(listen)) {
        return fail(say(
            QT_TRANSLATE_NOOP("CommandLine", "volby --remote, --port a --listen patří k --host")));
    }
    // The pin of a TLS server's certificate, into `digest`; false once
    // the fault is printed.
    QString serving, servingPin;
    const auto readPin = [&](const QString& address, QString* digest) {
        // Lowered before the match, so capital digits are accepted and the digest handed on is in
        // lower case; the error shows it as typed.
        const QString typed = parser.value(pin).toLower();
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        // Needs the host as HostAndPort returns it, with `tls:` still in front. Without TLS there
        // is no certificate to compare with the pin.
        if (!address.startsWith(QStringLiteral("tls:"))) {
            fail(say(QT_TRANSLATE_NOOP("CommandLine",
                                       "volba --pin patří k --join nebo --server tls:adresa")));
            return false;
        }
        if (!hex.match(typed).hasMatch()) {
            fail(say(QT_TRANSLATE_NOOP("CommandLine",
                                       "neplatný otisk '%1': čekám 64 šestnáctkových číslic"))
                     .arg(parser.value(pin)));
            return false;
        }
        *digest = typed;
        return true;
    };
    if (parser.isSet(join)) {
        const auto where = HostAndPort(parser.value(join));
        if (!where)
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "neplatná adresa hostitele '%1'"))
                            .arg(parser.value(join)));
        if (!files.isEmpty())
            return fail(
                say(QT_TRANSLATE_NOOP("CommandLine", "nečekaný argument '%1'")).arg(files.first()));
        if (parser.isSet(server))
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "volba --server nejde s jinou hrou")));
        if (given.isEmpty())
            return fail(
                say(QT_TRANSLATE_NOOP("CommandLine", "chybí kód hry: --code KÓD nebo GUBRA_CODE")));
        if (!net::IsValidCode(given.toStdString()))
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "neplatný kód hry '%1'")).arg(given));
        // The name is empty when --name is missing. The pin starts empty and is filled in on the
        // next line, if one is given.
        joining = JoinRequest{where->first, where->second, given, parser.value(name), {}};
        if (parser.isSet(pin) && !readPin(where->first, &joining->pin)) return 2;
    } else if (parser.isSet(server)) {
        const QString typed = parser.value(server);
        const auto where = HostAndPort(typed);
        if (!where)
            return fail(
                say(QT_TRANSLATE_NOOP("CommandLine", "neplatná adresa serveru '%1'")).arg(typed));
        // --join with --server was refused in the branch above, so only a file or --host remains
        // to be ruled out.
        if (!files.isEmpty() || hosting)
            return fail(say(QT_TRANSLATE_NOOP("CommandLine", "volba --server nejde s jinou hrou")));
        // Asks whether the options were typed and not whether `given` is filled: GUBRA_CODE left
        // in the environment must not stop a visit to a server.
        if (parser.isSet(code) || parser.isSet(name))
            return fail(
                say(QT_TRANSLATE_NOOP("CommandLine", "volby --code a --name patří k --join")));
        // Kept as typed; the split address served only for the checks.
        serving = typed;
        if (parser.isSet(pin) && !readPin(where->first, &servingPin)) return 2;
    } else if (parser.isSet(pin)) {
        return fail(say(QT_TRANSLATE_NOOP("CommandLine",
                                          "volba --pin patří k --join nebo --server tls:adresa")));
    } else if (!hosting && (parser.isSet(code) || parser.isSet(name))) {
        // Here too GUBRA_CODE alone is no error, so an ordinary start works with it set.
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "volby --code a --name patří k --join")));
    }
    if (parser.isSet(resume) && (!files.isEmpty() || joining || hosting || !serving.isEmpty()))
        return fail(say(QT_TRANSLATE_NOOP("CommandLine", "volba --continue nejde s jinou hrou")));
    // Comes after the checks, so --help beside a wrong combination ends with the error and 2. With
    // --version as well, the help wins.
    if (parser.isSet(help)) {
        Print(out, usage);
        return 0;
    }
    if (parser.isSet(version)) {
        Print(out, QStringLiteral("gubra " GUBRA_VERSION "\n"));
        return 0;
    }
    if (result) {
        // The file and language are set only when given, so the caller's values survive otherwise;
        // the fields below are overwritten each time.
        if (!files.isEmpty()) result->gameFile = files.first();
        if (parser.isSet(lang)) result->language = parser.value(lang).toStdString();
        result->join = joining;
        result->host = hosting;
        result->resume = parser.isSet(resume);
        result->server = serving;
        result->serverPin = servingPin;
    }
    return -1;
}

} // namespace gubra
