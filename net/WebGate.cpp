#include "WebGate.h"

#include "WebFiles.h"

#include <algorithm>
#include <cctype>

namespace gubra::net {

namespace {

std::string_view TypeOf(std::string_view path) {
    static const std::pair<std::string_view, std::string_view> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".woff2", "font/woff2"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (const auto& [ending, type] : types)
        if (path.size() > ending.size() && path.substr(path.size() - ending.size()) == ending)
            return type;
    return "application/octet-stream";
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

} // namespace

WebReply AnswerRequest(std::string_view method, std::string_view target) {
    if (method != "GET" && method != "HEAD") return {405, "text/plain; charset=utf-8", "405\n"};
    // The query is the page's own business; the path alone is looked up,
    // exactly as written, among the embedded names.
    const std::string_view path = target.substr(0, target.find('?'));
    const std::string_view wanted = path == "/" ? std::string_view("/index.html") : path;
    for (const WebFile& f : WebFiles())
        if (f.path == wanted) return {200, TypeOf(f.path), f.bytes};
    return {404, "text/plain; charset=utf-8", "404\n"};
}

const std::vector<std::pair<std::string_view, std::string_view>>& SecurityHeaders() {
    static const std::vector<std::pair<std::string_view, std::string_view>> headers{
        {"Content-Security-Policy",
         "default-src 'self'; connect-src 'self'; img-src 'self' data:; style-src 'self'; "
         "script-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; "
         "frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-cache"},
    };
    return headers;
}

std::string PagePolicy(const std::vector<std::string>& origins) {
    const std::string_view standard = SecurityHeaders().front().second;
    const std::string_view self = "connect-src 'self'";
    std::string sockets;
    for (const std::string& o : origins) {
        const bool tls = o.rfind("https://", 0) == 0;
        if (!tls && o.rfind("http://", 0) != 0) continue;
        const std::string_view rest = std::string_view(o).substr(tls ? 8 : 7);
        const bool plain = !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' ||
                   ch == ':' || ch == '[' || ch == ']';
        });
        if (plain) (sockets += tls ? " wss://" : " ws://") += rest;
    }
    std::string policy(standard);
    const std::size_t at = policy.find(self);
    if (at != std::string::npos) policy.insert(at + self.size(), sockets);
    return policy;
}

bool OriginAllowed(std::string_view origin, std::string_view host, bool tls,
                   const std::vector<std::string>& more) {
    if (origin.empty()) return true;
    const std::string given = Lower(origin);
    if (!host.empty() && given == (tls ? "https://" : "http://") + Lower(host)) return true;
    return std::any_of(more.begin(), more.end(),
                       [&](const std::string& o) { return Lower(o) == given; });
}

} // namespace gubra::net
