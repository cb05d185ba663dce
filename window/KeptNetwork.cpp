/*
 * Turns the state of a hosted or joined network game into short UTF-8 text of "key value" lines
 * and back. Reading splits the text into numbered lines, checks each value strictly, and then
 * checks what only the whole file can show, such as missing keys. The first thing that does not
 * fit ends the reading with its line number, or 0 for the file as a whole, and no partial result
 * is handed out. The writer of the file works on bytes alone and knows nothing of the format.
 */
#include "KeptNetwork.h"

#include "GameJournal.h"
#include "HostLines.h"
#include "Protocol.h"

#include <QFile>
#include <QHostAddress>
#include <QStringDecoder>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <vector>

namespace gubra {

namespace {

// One line of a side file: its key and the rest after one space.
struct Line {
    int number = 0;
    QString key, value;
};

// Nothing when the text is too long or not valid UTF-8. Decoding happens as the result becomes a
// QString, so the error can be asked for only after that.
std::optional<std::vector<Line>> Lines(const QByteArray& text) {
    if (text.size() > MaxKeptNetworkBytes) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(text);
    if (utf8.hasError()) return std::nullopt;
    std::vector<Line> lines;
    const QStringList rows = decoded.split(QLatin1Char('\n'));
    // Only the last empty row is dropped. In "port 5\n\n" row 2 stays as a line with an empty key,
    // which both parsers refuse as unknown, giving fault 2.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The last newline ends the last line; it begins none.
        if (i + 1 == rows.size() && rows[i].isEmpty()) break;
        Line l;
        l.number = int(i + 1);
        const qsizetype space = rows[i].indexOf(QLatin1Char(' '));
        l.key = space < 0 ? rows[i] : rows[i].left(space);
        l.value = space < 0 ? QString() : rows[i].mid(space + 1);
        lines.push_back(std::move(l));
    }
    return lines;
}

bool Unprintable(QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

bool Printable(const QString& s) {
    return std::none_of(s.begin(), s.end(), Unprintable);
}

// In UTF-16 units. The writer cuts a name to this length and the reader refuses a longer one, so
// both have to share the limit.
constexpr qsizetype MaxName = 100;

// One spelling for each port: "0", "080" and "+80" are refused. Five digits at most keep the
// number far from overflowing, so "65536" is turned away by the range and not by a failed
// conversion.
std::optional<quint16> Port(const QString& s) {
    if (s.isEmpty() || s.size() > 5 || s.startsWith(QLatin1Char('0'))) return std::nullopt;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const uint n = s.toUInt();
    if (n < 1 || n > 65535) return std::nullopt;
    return quint16(n);
}

// The code must already be in its normalized form: a valid code in another spelling is refused.
bool IsCode(const QString& s) {
    const std::string code = s.toStdString();
    return net::IsValidCode(code) && net::NormalizeCode(code) == code;
}

bool IsToken(const QString& s) {
    if (s.isEmpty() || s.size() > 64) return false;
    for (const QChar c : s)
        if (!(c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    return true;
}

bool IsPin(const QString& s) {
    if (s.size() != 64) return false;
    for (const QChar c : s)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    return true;
}

// The seat 1 to 4, or 0 for anything else, so that callers can test the result as a truth value.
// It also serves as an index into the arrays of five, whose element 0 is unused.
int SeatNumber(const QString& s) {
    return s.size() == 1 && s[0] >= QLatin1Char('1') && s[0] <= QLatin1Char('4') ? s[0].digitValue()
                                                                                 : 0;
}

} // namespace

QByteArray FormatKeptHost(const KeptHost& kept) {
    QStringList seats;
    for (int p = 1; p <= 4; ++p)
        if (kept.request.remote[std::size_t(p)]) seats << QString::number(p);
    // Address and seats go in with one call, which fills both places in a single pass: a percent
    // sign in the address is not taken for a place of its own.
    QString text = QStringLiteral("port %1\nlisten %2\nremote %3\n")
                       .arg(kept.request.port)
                       .arg(kept.request.listen, seats.join(QLatin1Char(' ')));
    // Written as it stands, so the caller must hand over a normalized code, or the file will not
    // read back.
    if (!kept.request.code.isEmpty()) text += QStringLiteral("code %1\n").arg(kept.request.code);
    for (int p = 1; p <= 4; ++p)
        if (!kept.tokens[std::size_t(p)].isEmpty())
            text += QStringLiteral("token %1 %2\n").arg(p).arg(kept.tokens[std::size_t(p)]);
    return text.toUtf8();
}

std::variant<KeptHost, KeptFault> ParseKeptHost(const QByteArray& text) {
    const std::optional<std::vector<Line>> lines = Lines(text);
    if (!lines) return KeptFault{0};
    KeptHost kept;
    std::set<QString> seen;
    // The line each seat's token stood on, 0 for none. It finds a second token for a seat and lets
    // a fault found after the loop still name its line.
    std::array<int, 5> tokenLine{};
    for (const Line& l : *lines) {
        const KeptFault fault{l.number};
        // Each line once; a token line once a seat.
        if (l.key != QLatin1String("token") && !seen.insert(l.key).second) return fault;
        if (l.key == QLatin1String("port")) {
            const std::optional<quint16> port = Port(l.value);
            if (!port) return fault;
            kept.request.port = *port;
        } else if (l.key == QLatin1String("listen")) {
            if (!l.value.isEmpty() && QHostAddress(l.value).isNull()) return fault;
            kept.request.listen = l.value;
        } else if (l.key == QLatin1String("remote")) {
            // An empty value splits into one empty string, which is no seat, so the line must name
            // at least one. "remote 2 2" fails at the second 2.
            const QStringList seats = l.value.split(QLatin1Char(' '));
            for (const QString& s : seats) {
                const int p = SeatNumber(s);
                if (!p || kept.request.remote[std::size_t(p)]) return fault;
                kept.request.remote[std::size_t(p)] = true;
            }
        } else if (l.key == QLatin1String("code")) {
            if (!IsCode(l.value)) return fault;
            kept.request.code = l.value;
        } else if (l.key == QLatin1String("token")) {
            const int p = SeatNumber(l.value.section(QLatin1Char(' '), 0, 0));
            // All that follows the first space: a further space stays in the token, and IsToken
            // refuses it.
            const QString token = l.value.section(QLatin1Char(' '), 1);
            if (!p || tokenLine[std::size_t(p)] || !IsToken(token)) return fault;
            tokenLine[std::size_t(p)] = l.number;
            kept.tokens[std::size_t(p)] = token;
        } else {
            return fault;
        }
    }
    // Without its port or seats the file says nothing that can be hosted.
    if (!seen.count(QStringLiteral("port")) || !seen.count(QStringLiteral("remote")))
        return KeptFault{0};
    // A token belongs to a seat played over the network.
    for (int p = 1; p <= 4; ++p)
        if (tokenLine[std::size_t(p)] && !kept.request.remote[std::size_t(p)])
            return KeptFault{tokenLine[std::size_t(p)]};
    return kept;
}

QByteArray FormatKeptJoin(const KeptJoin& kept) {
    const JoinRequest& r = kept.request;
    // As typed, on one line: the host cleans it as he greets.
    QString name = r.name;
    // Line breaks are control characters too: left in, one would end the name's line and make the
    // rest read as another key.
    name.removeIf(Unprintable);
    QString text = QStringLiteral("host %1\nport %2\ncode %3\nname %4\n")
                       .arg(r.host)
                       .arg(r.port)
                       .arg(QString::fromStdString(net::NormalizeCode(r.code.toStdString())),
                            name.left(MaxName));
    // A player who takes a seat needs a token here, since the reader refuses an empty one.
    text += r.at == JoinRequest::At::Watch ? QStringLiteral("watch\n")
                                           : QStringLiteral("token %1\n").arg(kept.token);
    if (!r.pin.isEmpty()) text += QStringLiteral("pin %1\n").arg(r.pin);
    // As many as one list holds and half the file, the first the latest.
    QStringList servers;
    // Counts each address with its separator. With four addresses of 600 characters the sums are
    // 601, 1202, 1803 and 2404; the last passes 2048, so three are written.
    qsizetype bytes = 0;
    for (const QString& s : kept.servers) {
        bytes += s.size() + 1;
        if (servers.size() == qsizetype(net::host::Servers::Most) ||
            bytes > MaxKeptNetworkBytes / 2)
            break;
        servers << s;
    }
    if (!servers.isEmpty())
        text += QStringLiteral("servers %1\n").arg(servers.join(QLatin1Char(' ')));
    return text.toUtf8();
}

std::variant<KeptJoin, KeptFault> ParseKeptJoin(const QByteArray& text) {
    const std::optional<std::vector<Line>> lines = Lines(text);
    if (!lines) return KeptFault{0};
    KeptJoin kept;
    std::set<QString> seen;
    for (const Line& l : *lines) {
        const KeptFault fault{l.number};
        if (!seen.insert(l.key).second) return fault;
        if (l.key == QLatin1String("host")) {
            if (l.value.isEmpty() || l.value.size() > 260 || l.value.contains(QLatin1Char(' ')) ||
                !Printable(l.value))
                return fault;
            kept.request.host = l.value;
        } else if (l.key == QLatin1String("port")) {
            const std::optional<quint16> port = Port(l.value);
            if (!port) return fault;
            kept.request.port = *port;
        } else if (l.key == QLatin1String("code")) {
            if (!IsCode(l.value)) return fault;
            kept.request.code = l.value;
        } else if (l.key == QLatin1String("name")) {
            if (l.value.size() > MaxName || !Printable(l.value)) return fault;
            kept.request.name = l.value;
        } else if (l.key == QLatin1String("token")) {
            // Token and watch exclude each other. Each looks for the other among the keys seen, so
            // the later of the two is the fault, whatever their order.
            if (!IsToken(l.value) || seen.count(QStringLiteral("watch"))) return fault;
            kept.token = l.value;
        } else if (l.key == QLatin1String("watch")) {
            if (!l.value.isEmpty() || seen.count(QStringLiteral("token"))) return fault;
            kept.request.at = JoinRequest::At::Watch;
        } else if (l.key == QLatin1String("pin")) {
            if (!IsPin(l.value)) return fault;
            kept.request.pin = l.value;
        } else if (l.key == QLatin1String("servers")) {
            const QStringList servers = l.value.split(QLatin1Char(' '));
            if (servers.size() > qsizetype(net::host::Servers::Most)) return fault;
            for (const QString& s : servers)
                if (!net::host::IsServerAddress(s.toStdString()) || servers.count(s) > 1)
                    return fault;
            kept.servers = servers;
        } else {
            return fault;
        }
    }
    // The name may be missing and then stays empty; without any of these three there is no game to
    // join again.
    for (const char* needed : {"host", "port", "code"})
        if (!seen.count(QLatin1String(needed))) return KeptFault{0};
    if (!seen.count(QStringLiteral("token")) && !seen.count(QStringLiteral("watch")))
        return KeptFault{0};
    return kept;
}

bool WriteSecretFile(const QString& path, const QByteArray& text) {
    const QByteArray final = QFile::encodeName(path);
    const QByteArray temp = final + ".new";
    // A file left by a write that broke off is no one's: made anew, so that
    // nobody holds it open from before.
    ::unlink(temp.constData());
    // O_EXCL makes the open fail if the name exists again after the unlink, so the text goes only
    // into a file created by this call.
    const int fd =
        ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The user's umask may take more away, never less: exactly the owner's.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
              WriteAll(fd, std::string_view(text.constData(), std::size_t(text.size())));
    // The call stands before `ok` so that it runs even after a failed write; the same order below
    // makes sure the descriptor is closed. Syncing before the rename keeps the final name from
    // pointing at data that has not reached the disk.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // The temporary file lies in the same directory, so the rename replaces the old file in one
    // step. After an earlier failure it is skipped, and the old file stays as it was.
    ok = ok && ::rename(temp.constData(), final.constData()) == 0;
    if (!ok) ::unlink(temp.constData());
    return ok;
}

} // namespace gubra
