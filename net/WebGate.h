// What the server answers a browser over HTTP, before any WebSocket: the web
// client's few embedded files, nothing else, with their content types and a
// content security policy; and whether an upgrade's origin may speak.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gubra::net {

// HTTP's own limits: a request line with its headers, and the time it may
// take to arrive (a slow request is closed at it).
constexpr std::size_t MaxRequestBytes = 8 * 1024;
constexpr std::int64_t RequestTimeout = 10'000;
// Connections speaking HTTP at once, per address key and in all; when all
// are taken the key holding the most gives up its oldest.
constexpr int MaxWebPerAddress = 8;
constexpr int MaxWeb = 256;
// The longest WebSocket message read: longer than any line, so that a long
// line is refused as a line is; anything longer is closed by the socket.
constexpr std::size_t MaxMessageBytes = 4 * 1024;
// The path of the WebSocket.
constexpr std::string_view SocketPath = "/ws";

struct WebReply {
    int status = 404;
    std::string_view type; // the content type
    std::string_view body;
};
// The answer to `method` (GET or HEAD) of `target`, the request's path:
// an embedded file (`/` the page), or 404 for anything else, `..` and its
// encoded forms included; 405 for another method.
WebReply AnswerRequest(std::string_view method, std::string_view target);
// The headers every answer carries.
const std::vector<std::pair<std::string_view, std::string_view>>& SecurityHeaders();
// The Content-Security-Policy of a server that takes pages of `origins`
// (--web-origin): the servers of its lobby, whose sockets its own page
// connects to as well (`http://H:P` as `ws://H:P`, `https://` as `wss://`).
// An origin that is no scheme, host and port alone adds nothing.
std::string PagePolicy(const std::vector<std::string>& origins);
// An upgrade's `origin` may speak: none (no browser), the server's own (the
// scheme with the host and port its `host` header names), or one of `more`.
bool OriginAllowed(std::string_view origin, std::string_view host, bool tls,
                   const std::vector<std::string>& more);

} // namespace gubra::net
