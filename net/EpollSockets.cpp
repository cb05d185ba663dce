// The sockets on an epoll loop of their own (Boost.Asio): a wake-up costs
// what is ready, not what is open, so thousands of quiet connections cost
// nothing between their moves. The lines told while handling one piece of
// news go out at once in one write a peer, without waiting for readiness,
// so that a relayed move costs what a hand-written epoll loop's does: one
// wait, one read, one write a peer.
#include "Sockets.h"

#include <utility> // before Asio: Debian's 1.74 needs it with g++ 12

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <map>
#include <optional>
#include <vector>

namespace gubra::net {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr Millis LingerMs = 5000;
constexpr Millis TickMs = 1000;
constexpr Millis LingerCheckMs = 250;
constexpr std::size_t ReadChunk = 4096;
// A failed accept (no file left) is tried again after this long, never in
// a busy loop.
constexpr Millis AcceptPauseMs = 100;

struct Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
    ConnectionId id = 0;
    tcp::socket socket;
    std::optional<asio::ssl::stream<tcp::socket&>> tls;
    // Told and not yet taken by the system; over TLS, `sending` is what a
    // write under way holds.
    std::string out, sending;
    bool writing = false, dirty = false, closing = false, shut = false;
    Millis until = 0;
    char in[ReadChunk];

    std::size_t Unsent() const { return out.size() + sending.size(); }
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
    std::size_t Held() const override { return open_.size() + closing_.size(); }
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
    void Write(const Conn& c);
    // The connection has gone, or its linger is over: forgotten.
    void Lost(const Conn& c);
    void Tick();
    void Reap();
    // After each piece of news: what is due, then every line told goes out.
    void Done();
    // The connection has lines to write, or has written some.
    void Touch(const Conn& c) {
        if (c->dirty) return;
        c->dirty = true;
        dirty_.push_back(c);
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
    ConnectionId next_ = 1;
};

EpollSockets::EpollSockets(SocketsUser& user) : user_(user) {}

EpollSockets::~EpollSockets() {
    error_code ignored;
    acceptor_.close(ignored);
    for (auto& [id, c] : open_) c->socket.close(ignored);
    for (auto& [id, c] : closing_) c->socket.close(ignored);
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
            if (c->socket.is_open()) WaitToRead(c);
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
    user_.Decider().Received(c->id, std::string_view(c->in, bytes));
    user_.Settle();
}

void EpollSockets::Send(ConnectionId id, std::string_view line) {
    const auto it = open_.find(id);
    if (it == open_.end()) return;
    const Conn& c = it->second;
    c->out.append(line);
    c->out += '\n';
    Touch(c);
}

void EpollSockets::Write(const Conn& c) {
    if (c->writing || !c->socket.is_open()) return;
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
        c->writing = true;
        asio::async_write(*c->tls, asio::buffer(c->sending),
                          [this, c](const error_code& e, std::size_t) {
                              c->writing = false;
                              c->sending.clear();
                              if (e == asio::error::operation_aborted) return;
                              if (e)
                                  Lost(c);
                              else
                                  Touch(c);
                              Done();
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
        c->writing = true;
        c->sending.swap(c->out);
        c->socket.async_write_some(asio::buffer(c->sending),
                                   [this, c](const error_code& e, std::size_t n) {
                                       c->writing = false;
                                       c->sending.erase(0, n);
                                       c->out.insert(0, c->sending);
                                       c->sending.clear();
                                       if (e == asio::error::operation_aborted) return;
                                       if (e)
                                           Lost(c);
                                       else
                                           Touch(c);
                                       Done();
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
    for (const auto& [id, c] : open_)
        if (c->Unsent() > over) backlog.emplace_back(id, c->Unsent());
    return backlog;
}

void EpollSockets::Tick() {
    tick_.expires_after(std::chrono::milliseconds(TickMs));
    tick_.async_wait([this](const error_code& e) {
        if (e || !acceptor_.is_open()) return;
        Tick();
        user_.Tick();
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
