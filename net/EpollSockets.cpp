// The sockets on an epoll loop of their own (Boost.Asio): a wake-up costs
// what is ready, not what is open, so thousands of quiet connections cost
// nothing between their moves. The lines told while handling one piece of
// news go out at once in one write a peer, without waiting for readiness,
// so that a relayed move costs what a hand-written epoll loop's does: one
// wait, one read, one write a peer.
// With the web on, a connection whose first byte is a capital letter speaks
// HTTP (a line client greets in small letters): it is no line connection
// to the decider from then on, until its upgrade to a WebSocket at the
// socket's path makes it one again, one line a text message.
#include "Sockets.h"
#include "WebGate.h"

#include <utility> // before Asio: Debian's 1.74 needs it with g++ 12

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace gubra::net {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

constexpr Millis LingerMs = 5000;
constexpr Millis TickMs = 1000;
constexpr Millis LingerCheckMs = 250;
constexpr std::size_t ReadChunk = 4096;
// A failed accept (no file left) is tried again after this long, never in
// a busy loop.
constexpr Millis AcceptPauseMs = 100;
// Refused and broken web requests noted a second; the rest are counted in
// one note, so that a flood of them cannot flood the log.
constexpr int WebNotesPerSecond = 16;
// What of a request's own text a note shows.
constexpr std::size_t NotedBytes = 64;

// A peer's text as a note may show it: printable, one line, short.
std::string Shown(std::string_view text) {
    std::string out;
    for (const char ch : text.substr(0, NotedBytes)) out += ch > ' ' && ch < 0x7f ? ch : '?';
    if (text.size() > NotedBytes) out += "...";
    return out;
}

struct Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
    ConnectionId id = 0;
    std::string address;
    tcp::socket socket;
    std::optional<asio::ssl::stream<tcp::socket&>> tls;
    // Told and not yet taken by the system; over TLS, `sending` is what a
    // write under way holds.
    std::string out, sending;
    bool writing = false, dirty = false, closing = false, shut = false;
    // Until when a closing connection lingers, or an HTTP request may come.
    Millis until = 0;
    char in[ReadChunk];
    // HTTP, before an upgrade: its place among those speaking HTTP.
    bool decided = false;
    std::uint64_t web = 0;
    beast::flat_buffer request;
    std::optional<http::request_parser<http::empty_body>> parser;
    std::optional<http::response<http::string_body>> reply;
    bool answered = false;
    // After the upgrade: the lines to send, a message each.
    std::optional<websocket::stream<tcp::socket&>> ws;
    std::optional<websocket::stream<asio::ssl::stream<tcp::socket&>&>> wss;
    beast::flat_buffer message;
    std::deque<std::string> messages;
    std::size_t queued = 0;
    websocket::close_code closeCode = websocket::close_code::normal;

    bool Socket() const { return ws || wss; }
    std::size_t Unsent() const { return out.size() + sending.size() + queued; }
};
using Conn = std::shared_ptr<Connection>;

class EpollSockets : public Sockets {
  public:
    explicit EpollSockets(SocketsUser& user);
    ~EpollSockets() override;

    bool UseTls(const QList<QSslCertificate>& chain, const QSslKey& key, QString* error) override;
    bool Tls() const override { return tls_.has_value(); }
    bool Listen(const QHostAddress& address, quint16 port, QString* error) override;
    quint16 Port() const override { return port_; }
    bool Listening() const override { return acceptor_.is_open(); }
    void StopListening() override;
    std::size_t Held() const override { return open_.size() + closing_.size() + web_.size(); }
    bool ServeWeb(std::vector<std::string> origins) override {
        webOn_ = true;
        origins_ = std::move(origins);
        policy_ = PagePolicy(origins_);
        return true;
    }
    bool Closed() const override { return !acceptor_.is_open() && closing_.empty(); }
    void Send(ConnectionId id, std::string_view line) override;
    void Close(ConnectionId id) override;
    std::vector<std::pair<ConnectionId, std::size_t>> Backlog(std::size_t over) const override;
    void Later(Millis ms, std::function<void()> what) override;
    std::function<void(std::function<void()>)> Poster() override {
        return [this](std::function<void()> what) {
            asio::post(io_, [this, what = std::move(what)] {
                what();
                Done();
            });
        };
    }
    void Run() override;
    void End() override { io_.stop(); }

  private:
    void Accept();
    void Admit(tcp::socket socket);
    void WaitToRead(const Conn& c);
    void Received(const Conn& c, std::size_t bytes);
    // The web: a request read, answered, and an upgrade made.
    void SpeakHttp(const Conn& c, std::size_t bytes);
    void ReadRequest(const Conn& c);
    void Answer(const Conn& c);
    // `head`: the headers of the answer alone, its length that of `body`.
    void Reply(const Conn& c, int status, std::string_view type, std::string_view body,
               bool head = false);
    // A refused or broken request or WebSocket, noted a few a second.
    void WebNote(const Conn& c, std::string_view what);
    void Upgrade(const Conn& c, const http::request<http::empty_body>& request);
    // Whatever comes after the answer is read and dropped until the peer
    // closes, so that the close is a plain one.
    void Drain(const Conn& c);
    void ReadMessage(const Conn& c);
    // A WebSocket that broke the rules: closed with `why`, gone for the decider.
    void Reject(const Conn& c, websocket::close_code why);
    void WriteMessages(const Conn& c);
    void Unweb(const Conn& c);
    template <class F> void WithStream(const Conn& c, F f) {
        if (c->tls)
            f(*c->tls);
        else
            f(c->socket);
    }
    template <class F> void WithSocket(const Conn& c, F f) {
        if (c->wss)
            f(*c->wss);
        else
            f(*c->ws);
    }
    void Write(const Conn& c);
    // The connection has gone, or its linger is over: forgotten.
    void Lost(const Conn& c);
    void Tick();
    void Reap();
    // After each piece of news: what is due, then every line told goes out.
    void Done();
    // A write waits for the peer to read, or no longer: only such a
    // connection can hold more than the system took, so the look once a
    // second for peers that read nothing is at them alone.
    void Writing(const Conn& c, bool writing) {
        c->writing = writing;
        if (writing)
            writers_[c.get()] = c;
        else
            writers_.erase(c.get());
    }
    // The connection has lines to write, or has written some.
    void Touch(const Conn& c) {
        if (c->dirty) return;
        c->dirty = true;
        dirty_.push_back(c);
    }
    // The end of a read or write: a cancelled one is quiet, as only a
    // connection already forgotten has its operations cancelled.
    void Ended(const Conn& c, const error_code& e, void (EpollSockets::*next)(const Conn&)) {
        if (e == asio::error::operation_aborted) return;
        if (e)
            Lost(c);
        else
            (this->*next)(c);
        Done();
    }

    SocketsUser& user_;
    asio::io_context io_{1};
    tcp::acceptor acceptor_{io_};
    quint16 port_ = 0;
    asio::steady_timer tick_{io_}, linger_{io_}, acceptPause_{io_};
    bool lingerArmed_ = false;
    std::optional<asio::ssl::context> tls_;
    std::map<ConnectionId, Conn> open_, closing_;
    std::vector<Conn> dirty_;
    std::map<const Connection*, Conn> writers_;
    ConnectionId next_ = 1;
    bool webOn_ = false;
    std::vector<std::string> origins_;
    std::string policy_;
    // Connections speaking HTTP, oldest first, and each address key's
    // allowance of requests.
    std::map<std::uint64_t, Conn> web_;
    std::uint64_t nextWeb_ = 1;
    std::map<std::string, LineAllowance> requests_;
    int webNotes_ = 0;
    long webNotesHeld_ = 0;
};

EpollSockets::EpollSockets(SocketsUser& user) : user_(user) {}

EpollSockets::~EpollSockets() {
    error_code ignored;
    acceptor_.close(ignored);
    for (auto& [id, c] : open_) c->socket.close(ignored);
    for (auto& [id, c] : closing_) c->socket.close(ignored);
    for (auto& [id, c] : web_) c->socket.close(ignored);
}

bool EpollSockets::UseTls(const QList<QSslCertificate>& chain, const QSslKey& key, QString* error) {
    try {
        asio::ssl::context context(asio::ssl::context::tls_server);
        context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                            asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                            asio::ssl::context::no_tlsv1_1);
        QByteArray pem;
        for (const QSslCertificate& c : chain) pem += c.toPem();
        context.use_certificate_chain(asio::buffer(pem.constData(), std::size_t(pem.size())));
        const QByteArray keyPem = key.toPem();
        context.use_private_key(asio::buffer(keyPem.constData(), std::size_t(keyPem.size())),
                                asio::ssl::context::pem);
        tls_.emplace(std::move(context));
    } catch (const boost::system::system_error& e) {
        if (error) *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

bool EpollSockets::Listen(const QHostAddress& address, quint16 port, QString* error) {
    error_code ec;
    // Every address, IPv4 ones too, on one socket of both kinds, as Qt's
    // QHostAddress::Any; on a system without IPv6, IPv4's alone.
    const bool any = address == QHostAddress(QHostAddress::Any);
    asio::ip::address ip = any ? asio::ip::address(asio::ip::address_v6::any())
                               : asio::ip::make_address(address.toString().toStdString(), ec);
    if (ec) {
        if (error) *error = QStringLiteral("no IP address: ") + address.toString();
        return false;
    }
    auto open = [&](const asio::ip::address& at) {
        acceptor_.close(ec);
        const tcp::endpoint endpoint(at, port);
        if (acceptor_.open(endpoint.protocol(), ec)) return false;
        if (at.is_v6() && any) acceptor_.set_option(asio::ip::v6_only(false), ec);
        acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
        // Bad peers cost a socket each until refused; the system's queue is
        // long enough that a storm of refused connections leaves room for
        // a newcomer.
        return !acceptor_.bind(endpoint, ec) && !acceptor_.listen(1024, ec);
    };
    if (!open(ip) && !(any && open(asio::ip::address_v4::any()))) {
        acceptor_.close();
        if (error) *error = QString::fromStdString(ec.message());
        return false;
    }
    port_ = acceptor_.local_endpoint(ec).port();
    Accept();
    Tick();
    return true;
}

void EpollSockets::StopListening() {
    error_code ignored;
    acceptor_.close(ignored);
    acceptPause_.cancel();
    tick_.cancel();
}

void EpollSockets::Run() {
    auto work = asio::make_work_guard(io_);
    io_.restart();
    io_.run();
}

void EpollSockets::Accept() {
    acceptor_.async_accept([this](const error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
        if (ec) {
            acceptPause_.expires_after(std::chrono::milliseconds(AcceptPauseMs));
            acceptPause_.async_wait([this](const error_code& e) {
                if (!e && acceptor_.is_open()) Accept();
            });
            return;
        }
        Admit(std::move(socket));
        Accept();
        Done();
    });
}

void EpollSockets::Admit(tcp::socket socket) {
    error_code ec;
    const tcp::endpoint peer = socket.remote_endpoint(ec);
    if (ec) return; // gone already
    const std::string address = peer.address().to_string();
    if (user_.RefusedAtDoor(socket.native_handle(), address, tls_.has_value())) return;
    socket.set_option(tcp::no_delay(true), ec);
    socket.non_blocking(true, ec);
    auto c = std::make_shared<Connection>(std::move(socket));
    c->id = next_++;
    c->address = address;
    c->decided = !webOn_;
    open_[c->id] = c;
    user_.Decider().Opened(c->id, address);
    if (!open_.count(c->id)) return; // refused as it came
    if (!tls_) {
        WaitToRead(c);
        return user_.Settle();
    }
    c->tls.emplace(c->socket, *tls_);
    c->tls->async_handshake(asio::ssl::stream_base::server, [this, c](const error_code& e) {
        if (e) {
            if (e != asio::error::operation_aborted) Lost(c);
        } else {
            WaitToRead(c);
            Touch(c);
        }
        Done();
    });
    user_.Settle();
}

void EpollSockets::WaitToRead(const Conn& c) {
    auto read = [this, c](const error_code& e, std::size_t n) {
        if (e == asio::error::operation_aborted) return;
        if (e || n == 0) {
            Lost(c);
        } else {
            Received(c, n);
            if (c->socket.is_open() && !c->web) WaitToRead(c);
        }
        Done();
    };
    // Asio reads once the socket is ready, in its own wake-up, and again at
    // once only when the last read filled the buffer: one read a piece of
    // news, and one handler a chunk, so that no peer holds the loop.
    if (c->tls)
        c->tls->async_read_some(asio::buffer(c->in), std::move(read));
    else
        c->socket.async_read_some(asio::buffer(c->in), std::move(read));
}

void EpollSockets::Received(const Conn& c, std::size_t bytes) {
    // A closing connection's bytes are read only so that its close is a
    // plain one.
    if (c->closing) return;
    if (!c->decided) {
        c->decided = true;
        if (c->in[0] >= 'A' && c->in[0] <= 'Z') return SpeakHttp(c, bytes);
    }
    user_.Decider().Received(c->id, std::string_view(c->in, bytes));
    user_.Settle();
}

void EpollSockets::Send(ConnectionId id, std::string_view line) {
    const auto it = open_.find(id);
    if (it == open_.end()) return;
    const Conn& c = it->second;
    if (c->Socket()) {
        // A server's list comes in one piece: a message a line.
        for (std::size_t start = 0;;) {
            const std::size_t end = line.find('\n', start);
            c->messages.emplace_back(line.substr(start, end - start));
            c->queued += c->messages.back().size() + 1;
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    } else {
        c->out.append(line);
        c->out += '\n';
    }
    Touch(c);
}

void EpollSockets::Write(const Conn& c) {
    if (c->writing || !c->socket.is_open()) return;
    if (c->Socket()) return WriteMessages(c);
    if (c->tls) {
        // Until the handshake is done nothing is written; it resumes then.
        if (!SSL_is_init_finished(c->tls->native_handle())) return;
        if (c->out.empty()) {
            if (c->closing && !c->shut) {
                c->shut = true;
                error_code ignored;
                c->socket.shutdown(tcp::socket::shutdown_send, ignored);
            }
            return;
        }
        c->sending.swap(c->out);
        Writing(c, true);
        asio::async_write(*c->tls, asio::buffer(c->sending),
                          [this, c](const error_code& e, std::size_t) {
                              Writing(c, false);
                              c->sending.clear();
                              Ended(c, e, &EpollSockets::Touch);
                          });
        return;
    }
    if (!c->out.empty()) {
        error_code e;
        const std::size_t n = c->socket.write_some(asio::buffer(c->out), e);
        if (e && e != asio::error::would_block) return Lost(c);
        c->out.erase(0, n);
    }
    if (!c->out.empty()) {
        // The rest once the peer has read: held in `sending` meanwhile.
        Writing(c, true);
        c->sending.swap(c->out);
        c->socket.async_write_some(asio::buffer(c->sending),
                                   [this, c](const error_code& e, std::size_t n) {
                                       Writing(c, false);
                                       c->sending.erase(0, n);
                                       c->out.insert(0, c->sending);
                                       c->sending.clear();
                                       Ended(c, e, &EpollSockets::Touch);
                                   });
    } else if (c->closing && !c->shut) {
        // All told: the peer sees the end, and the socket goes when it
        // closes its side or the linger is over.
        c->shut = true;
        error_code ignored;
        c->socket.shutdown(tcp::socket::shutdown_send, ignored);
    }
}

void EpollSockets::Done() {
    // Telling how much is unsent may release lines the session held back:
    // a few rounds, the rest with the next news.
    for (int round = 0; round < 8 && !dirty_.empty(); ++round) {
        std::vector<Conn> now;
        now.swap(dirty_);
        for (const Conn& c : now) {
            c->dirty = false;
            Write(c);
        }
        // Told after every write, as the session counts what it hands out
        // until it hears how much is left.
        bool told = false;
        for (const Conn& c : now) {
            if (c->closing || !c->socket.is_open() || !open_.count(c->id)) continue;
            user_.Decider().Unsent(c->id, c->Unsent());
            told = true;
        }
        if (told) user_.Settle();
    }
    if (!dirty_.empty()) asio::post(io_, [this] { Done(); });
}

void EpollSockets::Close(ConnectionId id) {
    const auto it = open_.find(id);
    if (it == open_.end()) return;
    const Conn c = it->second;
    open_.erase(it);
    c->closing = true;
    c->until = user_.Now() + LingerMs;
    closing_[id] = c;
    // A peer that never reads would keep the socket for ever.
    if (c->Unsent() > MaxUnreadOutput) c->until = user_.Now();
    Touch(c);
    if (!lingerArmed_) {
        lingerArmed_ = true;
        linger_.expires_after(
            std::chrono::milliseconds(c->until > user_.Now() ? LingerCheckMs : 0));
        linger_.async_wait([this](const error_code& e) {
            lingerArmed_ = false;
            if (!e) Reap();
        });
    }
}

void EpollSockets::Lost(const Conn& c) {
    error_code ignored;
    c->socket.close(ignored);
    if (c->web) return Unweb(c);
    if (closing_.erase(c->id)) return;
    if (open_.erase(c->id) == 0) return;
    user_.Decider().Closed(c->id);
    user_.Settle();
}

void EpollSockets::Reap() {
    const Millis now = user_.Now();
    std::vector<Conn> over;
    for (const auto& [id, c] : closing_)
        if (c->until <= now) over.push_back(c);
    for (const auto& [serial, c] : web_)
        if (c->until <= now) {
            if (!c->answered && !c->Socket()) WebNote(c, "closed: a request not sent within 10 s");
            over.push_back(c);
        }
    for (const Conn& c : over) Lost(c);
    if (closing_.empty() || lingerArmed_) return;
    lingerArmed_ = true;
    linger_.expires_after(std::chrono::milliseconds(LingerCheckMs));
    linger_.async_wait([this](const error_code& e) {
        lingerArmed_ = false;
        if (!e) Reap();
    });
}

std::vector<std::pair<ConnectionId, std::size_t>> EpollSockets::Backlog(std::size_t over) const {
    std::vector<std::pair<ConnectionId, std::size_t>> backlog;
    for (const auto& [at, c] : writers_)
        if (!c->closing && open_.count(c->id) && c->Unsent() > over)
            backlog.emplace_back(c->id, c->Unsent());
    return backlog;
}

void EpollSockets::SpeakHttp(const Conn& c, std::size_t bytes) {
    // No line connection, and no failed greeting: the decider forgets it.
    open_.erase(c->id);
    user_.Decider().SpeaksHttp(c->id);
    user_.Settle();
    c->web = nextWeb_++;
    c->until = user_.Now() + RequestTimeout;
    const std::string key = AddressKey(c->address);
    std::map<std::string, int> held;
    for (const auto& [serial, w] : web_) ++held[AddressKey(w->address)];
    const WaitingPlace place = PlaceFor(held, key, MaxWebPerAddress, MaxWeb);
    if (!place.allowed) {
        WebNote(c, "refused: no place for another request");
        error_code ignored;
        c->socket.close(ignored);
        return;
    }
    if (!place.giveWay.empty())
        for (const auto& [serial, w] : web_)
            if (AddressKey(w->address) == place.giveWay) {
                Lost(w);
                break;
            }
    web_[c->web] = c;
    // Every request counts against its address's allowance, a wrong path or
    // a malformed request as much as the page: none of them is a greeting.
    if (!requests_[key].Spend(user_.Now())) {
        WebNote(c, "429: too many requests");
        return Reply(c, 429, "text/plain; charset=utf-8", "429\n");
    }
    const auto to = c->request.prepare(bytes);
    std::memcpy(to.data(), c->in, bytes);
    c->request.commit(bytes);
    c->parser.emplace();
    c->parser->header_limit(std::uint32_t(MaxRequestBytes));
    c->parser->body_limit(0);
    ReadRequest(c);
}

void EpollSockets::ReadRequest(const Conn& c) {
    WithStream(c, [&](auto& stream) {
        http::async_read(
            stream, c->request, *c->parser, [this, c](const error_code& e, std::size_t) {
                // A peer that went is no error of the request's.
                if (e && e != asio::error::operation_aborted && e != http::error::end_of_stream &&
                    e != asio::error::eof && e != asio::error::connection_reset)
                    WebNote(c, "closed: " +
                                   std::string(e == http::error::header_limit
                                                   ? "a request over 8 kB"
                                                   : "a malformed request (" + e.message() + ")"));
                Ended(c, e, &EpollSockets::Answer);
            });
    });
}

void EpollSockets::Answer(const Conn& c) {
    const http::request<http::empty_body>& request = c->parser->get();
    const std::string_view target(request.target().data(), request.target().size());
    if (websocket::is_upgrade(request)) {
        if (target != SocketPath) {
            WebNote(c, "404: an upgrade at " + Shown(target.substr(0, target.find('?'))));
            return Reply(c, 404, "text/plain; charset=utf-8", "404\n");
        }
        const auto origin = request[http::field::origin];
        const auto host = request[http::field::host];
        if (!OriginAllowed(std::string_view(origin.data(), origin.size()),
                           std::string_view(host.data(), host.size()), c->tls.has_value(),
                           origins_)) {
            WebNote(c, "403: an upgrade from the origin " +
                           Shown(std::string_view(origin.data(), origin.size())));
            return Reply(c, 403, "text/plain; charset=utf-8", "403\n");
        }
        return Upgrade(c, request);
    }
    const std::string_view method(request.method_string().data(), request.method_string().size());
    const WebReply reply = AnswerRequest(method, target);
    // The query is left out: the page's own business, a secret perhaps.
    if (reply.status != 200)
        WebNote(c, std::to_string(reply.status) + ": " + Shown(method) + " " +
                       Shown(target.substr(0, target.find('?'))));
    Reply(c, reply.status, reply.type, reply.body, method == "HEAD");
}

void EpollSockets::Reply(const Conn& c, int status, std::string_view type, std::string_view body,
                         bool head) {
    c->answered = true;
    c->reply.emplace(http::status(status), 11);
    c->reply->set(http::field::server, "gubra");
    c->reply->set(http::field::content_type, beast::string_view(type.data(), type.size()));
    for (const auto& [name, value] : SecurityHeaders())
        c->reply->set(beast::string_view(name.data(), name.size()),
                      beast::string_view(value.data(), value.size()));
    // A page of one lobby's server reaches the others' sockets too.
    if (!origins_.empty()) c->reply->set("Content-Security-Policy", policy_);
    if (!head) c->reply->body().assign(body);
    c->reply->keep_alive(false);
    c->reply->prepare_payload();
    if (head) c->reply->content_length(body.size());
    WithStream(c, [&](auto& stream) {
        http::async_write(stream, *c->reply, [this, c](const error_code& e, std::size_t) {
            if (e == asio::error::operation_aborted) return;
            // All said: the peer reads to the end, and the socket goes when
            // it closes its side or the request's time is over.
            error_code ignored;
            c->socket.shutdown(tcp::socket::shutdown_send, ignored);
            c->reply.reset();
            if (e)
                Lost(c);
            else
                Drain(c);
            Done();
        });
    });
}

void EpollSockets::Drain(const Conn& c) {
    WithStream(c, [&](auto& stream) {
        stream.async_read_some(asio::buffer(c->in), [this, c](const error_code& e, std::size_t) {
            if (e == asio::error::operation_aborted) return;
            if (e)
                Lost(c);
            else
                Drain(c);
        });
    });
}

void EpollSockets::Upgrade(const Conn& c, const http::request<http::empty_body>& request) {
    auto upgraded = [this, c](const error_code& e) {
        if (e == asio::error::operation_aborted) return;
        if (e) {
            Lost(c);
            return Done();
        }
        // A line connection from now on, with every rule of one.
        web_.erase(c->web);
        c->web = 0;
        c->id = next_++;
        open_[c->id] = c;
        user_.Decider().Opened(c->id, c->address);
        if (open_.count(c->id)) ReadMessage(c);
        user_.Settle();
        Done();
    };
    auto set = [&](auto& ws) {
        ws.read_message_max(MaxMessageBytes);
        ws.auto_fragment(false);
        ws.text(true);
        ws.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& r) { r.set(http::field::server, "gubra"); }));
        ws.async_accept(request, upgraded);
    };
    if (c->tls)
        set(c->wss.emplace(*c->tls));
    else
        set(c->ws.emplace(c->socket));
}

void EpollSockets::ReadMessage(const Conn& c) {
    WithSocket(c, [&](auto& ws) {
        ws.async_read(c->message, [this, c, &ws](const error_code& e, std::size_t) {
            if (e == asio::error::operation_aborted) return;
            if (e) {
                if (e == websocket::error::message_too_big)
                    WebNote(c, "closed: a WebSocket message over 4 kB");
                Lost(c);
                return Done();
            }
            const std::string text = beast::buffers_to_string(c->message.data());
            c->message.consume(c->message.size());
            if (!c->closing) {
                // One line a text message: a binary one, or one with a line
                // end inside, breaks the rules.
                if (!ws.got_text()) {
                    Reject(c, websocket::close_code::unknown_data);
                    return Done();
                }
                if (text.find_first_of("\r\n") != std::string::npos) {
                    Reject(c, websocket::close_code::policy_error);
                    return Done();
                }
                user_.Decider().Received(c->id, text + '\n');
                user_.Settle();
            }
            if (c->socket.is_open()) ReadMessage(c);
            Done();
        });
    });
}

void EpollSockets::Reject(const Conn& c, websocket::close_code why) {
    WebNote(c, why == websocket::close_code::unknown_data
                   ? "closed: a binary WebSocket message"
                   : "closed: a WebSocket message with a line end");
    const ConnectionId id = c->id;
    Close(id);
    // Nothing more is said, but a message under way is written whole first:
    // the socket closes only after it (one write at a time).
    while (c->messages.size() > (c->writing ? 1u : 0u)) {
        c->queued -= c->messages.back().size() + 1;
        c->messages.pop_back();
    }
    c->closeCode = why;
    Touch(c);
    user_.Decider().Closed(id);
    user_.Settle();
}

void EpollSockets::WriteMessages(const Conn& c) {
    if (c->messages.empty()) {
        if (c->closing && !c->shut) {
            c->shut = true;
            WithSocket(c, [&](auto& ws) {
                ws.async_close(c->closeCode, [this, c](const error_code&) {
                    Lost(c);
                    Done();
                });
            });
        }
        return;
    }
    Writing(c, true);
    WithSocket(c, [&](auto& ws) {
        ws.async_write(asio::buffer(c->messages.front()),
                       [this, c](const error_code& e, std::size_t) {
                           Writing(c, false);
                           if (e == asio::error::operation_aborted) return;
                           if (e) {
                               Lost(c);
                               return Done();
                           }
                           c->queued -= c->messages.front().size() + 1;
                           c->messages.pop_front();
                           Touch(c);
                           Done();
                       });
    });
}

void EpollSockets::WebNote(const Conn& c, std::string_view what) {
    if (webNotes_ >= WebNotesPerSecond) {
        ++webNotesHeld_;
        return;
    }
    ++webNotes_;
    user_.WebNote("web: " + c->address + " " + std::string(what));
}

void EpollSockets::Unweb(const Conn& c) {
    web_.erase(c->web);
    c->web = 0;
}

void EpollSockets::Tick() {
    tick_.expires_after(std::chrono::milliseconds(TickMs));
    tick_.async_wait([this](const error_code& e) {
        if (e || !acceptor_.is_open()) return;
        Tick();
        user_.Tick();
        // Slow requests end, and full allowances are forgotten.
        Reap();
        if (webNotesHeld_ > 0)
            user_.WebNote("web: " + std::to_string(webNotesHeld_) +
                          " more refused or broken requests in the last second");
        webNotes_ = 0;
        webNotesHeld_ = 0;
        for (auto it = requests_.begin(); it != requests_.end();) {
            LineAllowance probe = it->second;
            probe.Spend(user_.Now());
            it = probe.thousandths >= (LineBurst - 1) * 1000 ? requests_.erase(it) : std::next(it);
        }
        Done();
    });
}

void EpollSockets::Later(Millis ms, std::function<void()> what) {
    if (ms <= 0) {
        asio::post(io_, [this, what = std::move(what)] {
            what();
            Done();
        });
        return;
    }
    auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(ms));
    timer->async_wait([this, timer, what = std::move(what)](const error_code& e) {
        if (e) return;
        what();
        Done();
    });
}

} // namespace

std::unique_ptr<Sockets> MakeEpollSockets(SocketsUser& user) {
    return std::make_unique<EpollSockets>(user);
}

} // namespace gubra::net
