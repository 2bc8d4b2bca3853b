// The live server's connections and their limits: request parameters, who may
// ask, one HTTP connection after another, and the start (listening, the token).
#include "host/front/live_server.h"

#include <csignal>
#include <fstream>
#include <random>
#include <unistd.h>

namespace host::live {

std::string_view sv(beast::string_view s) { return {s.data(), s.size()}; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX and '+' decoded; none for a broken escape or a control character (NUL
// included) in the result.
std::optional<std::string> url_decode(std::string_view in) {
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            if (i + 2 >= in.size()) return std::nullopt;
            int hi = hex_digit(in[i + 1]), lo = hex_digit(in[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = char(hi * 16 + lo);
            i += 2;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
        out += c;
    }
    return out;
}

Query parse_target(std::string_view target) {
    Query q;
    size_t mark = target.find('?');
    auto path = url_decode(target.substr(0, mark));
    if (!path) q.ok = false;
    else q.path = *path;
    if (mark == std::string_view::npos) return q;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        auto key = url_decode(pair.substr(0, eq));
        auto value = url_decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!key || !value || !q.params.emplace(*key, *value).second) q.ok = false;
    }
    return q;
}

// A whole number as the page writes one: an optional '-' and at most six
// digits, nothing else (no blanks, no '+', no leading zeros but "0").
std::optional<int> strict_int(const std::string& text) {
    size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (text.size() == i || text.size() - i > 6) return std::nullopt;
    if (text[i] == '0' && text.size() - i > 1) return std::nullopt;
    int v = 0;
    for (size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
        v = v * 10 + (text[k] - '0');
    }
    if (i == 1 && v == 0) return std::nullopt;  // "-0"
    if (v > kMaxCoordinate) return std::nullopt;
    return i == 1 ? -v : v;
}

std::optional<int> int_param(const Query& q, const char* name) {
    if (!q.has(name)) return std::nullopt;
    return strict_int(q.get(name));
}

// DEFLATE level of the pictures; PANEL_HOST_DEFLATE_LEVEL sets another (0 to 12),
std::string file_name_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_loopback(const std::string& address) {
    boost::system::error_code ec;
    auto a = net::ip::make_address(address, ec);
    return !ec && a.is_loopback();
}

bool same_secret(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char d = 0;
    for (size_t i = 0; i < a.size(); ++i) d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

std::string make_token() {
    std::random_device random;
    static const char digits[] = "0123456789abcdef";
    std::string t;
    for (int i = 0; i < 32; ++i) t += digits[random() & 15];
    return t;
}


namespace {

// One HTTP connection: requests one after the other, each within its time.
// One taken beyond the connection limit reads its request and is answered 503.
struct Connection : Closable, std::enable_shared_from_this<Connection> {
    Connection(LiveServer& s, tcp::socket socket, bool full)
        : server(s), stream(std::move(socket)), turned_away(full) {
        server.opened(this);
    }
    ~Connection() override {
        if (turned_away) --server.turned_away;
        else if (!upgraded) --server.connections;
        server.closed(this);
    }

    LiveServer& server;
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    http::response<http::string_body> res;
    bool turned_away = false;
    bool upgraded = false;
    bool first = true;
    char drain[512];

    void read() {
        parser.emplace();
        parser->header_limit(kMaxHeaderBytes);
        parser->body_limit(kMaxBodyBytes);
        // A kept connection waits kIdleTime for the whole next request.
        stream.expires_after(first ? kRequestTime : kIdleTime);
        first = false;
        auto self = shared_from_this();
        http::async_read(stream, buffer, *parser, [self](beast::error_code ec, size_t) { self->on_read(ec); });
    }

    // An error answer, and the connection closed after it.
    void refuse(http::status status, const std::string& body) {
        res = {status, 11};
        res.set(http::field::content_type, "text/plain; charset=utf-8");
        res.set(http::field::connection, "close");
        if (status == http::status::service_unavailable) res.set(http::field::retry_after, "2");
        res.body() = body;
        res.prepare_payload();
        res.keep_alive(false);
        write();
    }

    void on_read(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
            ec == net::error::connection_reset || ec == net::error::eof)
            return close();
        if (ec) {
            http::status status = ec == http::error::header_limit   ? http::status::request_header_fields_too_large
                                  : ec == http::error::body_limit   ? http::status::payload_too_large
                                                                    : http::status::bad_request;
            return refuse(status, std::string(http::obsolete_reason(status)) + "\n");
        }
        if (turned_away)
            return refuse(http::status::service_unavailable,
                          "panel-host is serving as many connections as it may (" + std::to_string(kMaxConnections) +
                              "); try again in a moment\n");
        // A body whose length the last coding does not give (not chunked) would be
        // read as the next request: refused, and the connection closed.
        if (parser->get().count(http::field::transfer_encoding) > 0 && !parser->chunked())
            return refuse(http::status::bad_request, "Transfer-Encoding must end with chunked\n");
        // Which of two Host or Origin lines a proxy or browser went by is unknown.
        if (parser->get().count(http::field::host) > 1 || parser->get().count(http::field::origin) > 1)
            return refuse(http::status::bad_request, "one Host and at most one Origin\n");
        http::request<http::string_body> req = parser->release();
        if (websocket::is_upgrade(req)) {
            Query q = parse_target(sv(req.target()));
            int refused = server.check_caller(req, q, true);
            if (refused == 0 && q.ok && q.path == "/api/live") {
                upgraded = true;
                stream.expires_never();
                auto page = std::make_shared<Page>(server, stream.release_socket());
                page->run(std::move(req), q);
                return;
            }
        }
        res = server.handle(req);
        write();
    }

    void write() {
        stream.expires_after(kWriteTime);
        auto self = shared_from_this();
        http::async_write(stream, res, [self](beast::error_code ec, size_t) {
            if (ec) return self->close();
            if (!self->res.keep_alive() || self->server.stopping()) return self->linger();
            self->read();
        });
    }

    // After the last answer: no more to send, and what the client still sends
    // is read and dropped for a moment, so that its answer is not lost to a reset.
    void linger() {
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream.expires_after(std::chrono::seconds(1));
        auto self = shared_from_this();
        stream.async_read_some(net::buffer(drain), [self](beast::error_code ec, size_t) {
            if (ec) return self->close();
            self->linger();
        });
    }

    void close() {
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

    void go_away() override { cut(); }
    void cut() override {
        if (upgraded) return;
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream.socket().close(ignored);
    }
};

}  // namespace

void accept(net::io_context& io, tcp::acceptor& acceptor, LiveServer& live) {
    acceptor.async_accept([&io, &acceptor, &live](beast::error_code ec, tcp::socket socket) {
        if (!acceptor.is_open() || live.stopping()) return;
        if (!ec) {
            beast::error_code ignored;
            if (live.connections < kMaxConnections) {
                ++live.connections;
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<Connection>(live, std::move(socket), false)->read();
            } else if (live.turned_away < kMaxTurnedAway) {
                // Full: told so (503), so that the client may come back.
                ++live.turned_away;
                std::make_shared<Connection>(live, std::move(socket), true)->read();
            } else {
                socket.close(ignored);
            }
        }
        accept(io, acceptor, live);
    });
}

}  // namespace host::live

namespace host {

using namespace live;

int serve_panel(Host& host, const ServeOptions& options, std::ostream& out, std::ostream& err) {
    std::optional<FlightProfile> flight;
    if (!options.flight.empty()) {
        try {
            flight = read_flight_profile(options.flight);
        } catch (const FlightProfileError& e) {
            err << "panel-host: " << e.what() << '\n';
            return 1;
        }
    }
    boost::system::error_code ec;
    auto address = net::ip::make_address(options.listen, ec);
    if (ec) {
        err << "panel-host: --listen takes an address such as 127.0.0.1 or 0.0.0.0, not '" << options.listen << "'\n";
        return 1;
    }
    // Beyond the loopback every request shows a secret: the one in --token-file
    // (which asks for it on the loopback too), or one made now.
    std::string token;
    if (!options.token_file.empty()) {
        std::ifstream f(options.token_file, std::ios::binary);
        // The first line, read no further than a token may be long.
        bool whole_line = false;
        for (char c; f.get(c);) {
            if (c == '\n') {
                whole_line = true;
                break;
            }
            token += c;
            if (token.size() > kMaxTokenBytes + 1) break;
        }
        if (!f && !whole_line && token.empty()) {
            err << "panel-host: cannot read the token file " << options.token_file << '\n';
            return 1;
        }
        while (!token.empty() && (token.back() == '\r' || token.back() == ' ')) token.pop_back();
        if (token.size() > kMaxTokenBytes) {
            err << "panel-host: the token in " << options.token_file << " is longer than " << kMaxTokenBytes
                << " characters: every request carries it, and a request's header may hold "
                << kMaxHeaderBytes / 1024 << " KiB in all\n";
            return 1;
        }
        if (token.size() < 16 ||
            token.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_") !=
                std::string::npos) {
            err << "panel-host: the token in " << options.token_file
                << " must be at least 16 letters, digits, '-' or '_'\n";
            return 1;
        }
    } else if (!is_loopback(options.listen)) {
        token = make_token();
    }

    net::io_context io(1);
    tcp::acceptor acceptor(io);
    tcp::endpoint endpoint(address, uint16_t(options.port));
    acceptor.open(endpoint.protocol(), ec);
    // Reuse an address in TIME_WAIT after a restart, but never share a port
    // that another server is listening on.
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(64, ec);
    if (ec) {
        err << "panel-host: cannot listen on " << options.listen << ":" << options.port << ": " << ec.message()
            << (ec == net::error::address_in_use ? " (another server is on that port; choose another with --port)" : "")
            << '\n';
        return 1;
    }
    int port = acceptor.local_endpoint().port();
    std::string shown = address.is_v6() ? "[" + options.listen + "]" : options.listen;
    std::unique_ptr<LiveServer> made;
    try {
        made = std::make_unique<LiveServer>(io, host, options, std::move(flight), token, HostCheck(options.listen, port), err);
    } catch (const PanelConfigError& e) {
        err << "panel-host: cannot edit the panel: " << e.what() << '\n';
        return 1;
    }
    LiveServer& live = *made;
    // Whoever started the server may stop reading what it prints (a script that
    // took the first line and closed the pipe): the server serves on.
    std::signal(SIGPIPE, SIG_IGN);
    out << "panel-host: serving http://" << shown << ":" << port << "/" << (token.empty() ? "" : "?token=" + token)
        << std::endl;
    accept(io, acceptor, live);
    // SIGTERM and SIGINT end the server cleanly: the pages are told it goes away
    // (close code 1001), and the run ends when every connection has.
    net::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](beast::error_code e, int) {
        if (e) return;
        beast::error_code ignored;
        acceptor.close(ignored);
        live.stop();
    });
    live.start();
    io.run();
    return 0;
}

}  // namespace host
