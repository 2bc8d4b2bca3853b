// panel-host serve on Boost.Beast: HTTP for the page, its clicks and its sounds,
// one WebSocket per page for the pictures. Everything runs on one thread: the
// simulated clock, the drawing and every connection take turns, so a slow or
// silent client holds a connection slot until its time-out and nothing else.
#include "host/front/serve.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

#include "host/sim/flight_profile.h"
#include "host/front/json.h"
#include "host/front/live_frames.h"
#include "host/front/live_page.h"
#include "host/render/render.h"
#include "host/front/run_session.h"
#include "platform/stand_in.h"

namespace host {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Bounds on what a client may send and hold.
constexpr size_t kMaxHeaderBytes = 8 * 1024;   // request line and every header line together
constexpr size_t kMaxBodyBytes = 4096;         // with Content-Length or chunked
constexpr size_t kMaxConnections = 256;        // HTTP and WebSocket together
constexpr size_t kMaxPages = 32;               // WebSockets
constexpr size_t kMaxViews = 8;                // different screens (window and scale) drawn at once
constexpr auto kRequestTime = std::chrono::seconds(5);   // to send a whole request
constexpr auto kIdleTime = std::chrono::seconds(5);      // between requests on a kept connection
constexpr auto kWriteTime = std::chrono::seconds(10);    // to take an answer
constexpr int kMaxFramesPerTick = 6;          // a stalled clock skips time rather than piling frames up
constexpr double kHeldWithoutPageS = 1.0;     // a press with no page connected is let go after this
constexpr int kMaxCoordinate = 100000;
constexpr int kFramesInFlight = 3;            // pictures sent to a page and not yet drawn by it
constexpr auto kHeartbeat = std::chrono::seconds(2);
constexpr size_t kHistory = 16;               // generations of changed boxes a view remembers
constexpr auto kFocusTime = std::chrono::seconds(1);  // the pressed gauge's changes go first for so long

// ---- request parameters --------------------------------------------------------------------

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

struct Query {
    std::string path;
    std::map<std::string, std::string> params;
    bool ok = true;  // false: a malformed or repeated parameter
    bool has(const std::string& k) const { return params.count(k) != 0; }
    std::string get(const std::string& k) const {
        auto it = params.find(k);
        return it == params.end() ? std::string() : it->second;
    }
};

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
// for measuring.
int deflate_level() {
    static const int level = [] {
        const char* v = std::getenv("PANEL_HOST_DEFLATE_LEVEL");
        auto n = v ? strict_int(v) : std::nullopt;
        return n && *n >= 0 && *n <= 12 ? *n : 1;
    }();
    return level;
}

// The sound buffer's contents (the WAVE data the module loaded from its own
// resources) as a WAVE file.
std::optional<std::string> wave_file(uint32_t buffer) {
    STAND_IN_BUFFER_INFO info{};
    if (!stand_in_buffer_info(buffer, &info) || info.bytes == nullptr) return std::nullopt;
    uint32_t size = info.description.dwBufferBytes;
    std::string out = "RIFF";
    put_u32(out, 36 + size);
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, info.format.wFormatTag);
    put_u16(out, info.format.nChannels);
    put_u32(out, info.format.nSamplesPerSec);
    put_u32(out, info.format.nAvgBytesPerSec);
    put_u16(out, info.format.nBlockAlign);
    put_u16(out, info.format.wBitsPerSample);
    out += "data";
    put_u32(out, size);
    out.append(reinterpret_cast<const char*>(info.bytes), size);
    return out;
}

std::string file_name_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_loopback(const std::string& address) {
    boost::system::error_code ec;
    auto a = net::ip::make_address(address, ec);
    return !ec && a.is_loopback();
}

// ---- who may ask ----------------------------------------------------------------------------

// The names a Host header may give. On the loopback: this machine's loopback
// names only, so a page of another site that a DNS name rebinds to 127.0.0.1
// is refused. Beyond it: any address literal and this machine's own name
// (pages there must show the token as well).
class HostCheck {
public:
    HostCheck(const std::string& listen, int port) : port_(std::to_string(port)), loopback_(is_loopback(listen)) {
        names_ = {"localhost", "127.0.0.1", "[::1]"};
        if (!loopback_) {
            char name[256] = {};
            if (gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') {
                names_.insert(lower(name));
                names_.insert(lower(name) + ".local");
            }
            names_.insert(lower(listen.find(':') != std::string::npos ? "[" + listen + "]" : listen));
        }
    }

    bool allows(std::string_view host_header) const {
        std::string h = lower(std::string(host_header));
        std::string name = h, port;
        size_t colon = h.rfind(':');
        if (colon != std::string::npos && h.find(']', colon) == std::string::npos) {
            name = h.substr(0, colon);
            port = h.substr(colon + 1);
        }
        if (port != port_) return false;  // the page's own address names its port
        if (names_.count(name)) return true;
        if (loopback_) return false;
        boost::system::error_code ec;
        std::string bare = name.size() > 2 && name.front() == '[' ? name.substr(1, name.size() - 2) : name;
        net::ip::make_address(bare, ec);
        return !ec;
    }

private:
    static std::string lower(std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }
    std::string port_;
    bool loopback_;
    std::set<std::string> names_;
};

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

// ---- the live panel ---------------------------------------------------------------------------

class LiveServer;

// One screen's picture: the whole panel, or one window at a scale. Pages
// showing the same share it.
struct View {
    std::optional<int> window;
    double scale = 1;
    Renderer* renderer = nullptr;
    std::unique_ptr<Renderer> own;
    int pages = 0;
    // This tick's picture: the renderer's own, kept up to date in place.
    cairo_surface_t* picture = nullptr;
    uint64_t frames_seen = 0;          // the renderer's frames_made() after the last tick
    uint64_t drawn_at = 0;             // the panel_changes_ it was drawn at
    uint64_t generation = 0;           // goes up when the picture changes
    std::vector<uint32_t> last;        // the picture at `generation`
    int last_w = 0, last_h = 0;
    // The boxes each recent generation changed, oldest first: a page a few
    // pictures behind is sent what changed in them, found without looking at the rest.
    std::deque<std::pair<uint64_t, std::vector<FrameBox>>> history;
    std::string refused;               // why there is no picture
};

struct Page;

class LiveServer {
public:
    LiveServer(net::io_context& io, Host& host, const ServeOptions& options, std::optional<FlightProfile> flight,
               std::string token, HostCheck hosts, std::ostream& err)
        : timer_(io), host_(host), session_(host), options_(options), flight_(std::move(flight)),
          token_(std::move(token)), hosts_(std::move(hosts)), err_(err) {
        host_.frame_seconds = 1.0 / std::clamp(options.rate, 1, 120);
        last_frame_ = last_page_ = Clock::now();
        sounds_seen_ = stand_in_sound_call_count();
        whole_.renderer = session_.renderer();
    }

    void start() { tick(); }

    size_t connections = 0;

    // -- HTTP ---------------------------------------------------------------------------------
    using Request = http::request<http::string_body>;
    using Response = http::response<http::string_body>;

    // Who is asking: 0 when the request may go on, or the status that refuses it.
    int check_caller(const Request& req, const Query& q, bool changes_state) const {
        auto host = req.find(http::field::host);
        if (host == req.end() || !hosts_.allows(sv(host->value()))) return 403;
        if (changes_state || websocket::is_upgrade(req)) {
            // A browser names the page a request comes from; only our own may
            // press, switch or watch. Clients that are not browsers send none.
            auto origin = req.find(http::field::origin);
            if (origin != req.end() && origin->value() != "http://" + std::string(host->value())) return 403;
        }
        if (!token_.empty() && !same_secret(q.get("token"), token_)) return 401;
        return 0;
    }

    Response handle(const Request& req);

    // -- pages ---------------------------------------------------------------------------------
    std::string attach(Page& page, const Query& q);
    void detach(Page& page);
    void page_ready(Page& page);
    void page_message(Page& page, const std::string& text);

private:
    Response text(const Request& req, http::status status, const std::string& body,
                  const char* type = "text/plain; charset=utf-8") const {
        Response res{status, req.version()};
        res.set(http::field::content_type, type);
        res.set(http::field::cache_control, "no-store");
        res.set("X-Content-Type-Options", "nosniff");
        res.keep_alive(req.keep_alive());
        res.body() = body;
        res.prepare_payload();
        return res;
    }
    Response bad(const Request& req, const std::string& why) const {
        return text(req, http::status::bad_request, why + "\n");
    }

    Json state_json() {
        Json j = Json::object();
        j["night"] = Json(whole_.renderer->night());
        j["demo"] = Json(demo_running_);
        j["demo_available"] = Json(flight_.has_value());
        j["paused"] = Json(options_.paused);
        Json units = session_.units(++line_, std::nullopt);
        j["units"] = Json(units.value("units", "") == "british" ? "british" : "metric");
        j["title"] = Json(file_name_of(host_.panel().path));
        Json windows = Json::array();
        for (const PanelWindow& w : host_.panel().windows) {
            Json one = Json::object();
            one["number"] = Json(double(w.number));
            one["title"] = Json(w.title);
            windows.push_back(std::move(one));
        }
        j["windows"] = std::move(windows);
        // The world behind the gauges, and for one fed from outside how its data come.
        std::optional<WorldLink> link = host_.world().link();
        j["world"] = Json(link ? link->world : "stand-in");
        if (link) {
            j["link"] = Json(link->state);
            j["link_message"] = Json(link->message);
        }
        return j;
    }

    // Buffers the module started playing since the last call.
    Json take_sounds() {
        Json ids = Json::array();
        size_t count = stand_in_sound_call_count();
        const STAND_IN_SOUND_CALL* calls = stand_in_sound_calls();
        for (size_t i = std::min(sounds_seen_, count); i < count; ++i)
            if (calls[i].call == STAND_IN_BUFFER_PLAY && calls[i].result == 0 && !calls[i].dead)
                ids.push_back(Json(double(calls[i].object)));
        sounds_seen_ = count;
        return ids;
    }

    // Every renderer draws the same panel: the same lighting for all.
    void set_night(bool on) {
        whole_.renderer->set_night(on);
        for (auto& v : views_) v->renderer->set_night(on);
    }

    int advance();
    void tick();
    void push();
    void render(View& v);
    void send_picture(Page& p);
    void broadcast(const std::string& text);

    // "NAME"#I, as a run names the gauge.
    std::string ref(const GaugeInstance& g) {
        return "\"" + g.name() + "\"#" + std::to_string(host_.instance_index(g) + 1);
    }
    // The page's answer: what was done, as a run would write its command, the
    // sounds started, and the session's answer to it.
    std::string answer(const std::string& command, std::optional<Json> run_answer) {
        Json out = Json::object();
        out["command"] = Json(command);
        out["sounds"] = take_sounds();
        if (run_answer) out["answer"] = std::move(*run_answer);
        return json_text(out);
    }
    static std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    // The gauge at a point of a screen: the whole panel, or a window at a scale.
    Renderer::PanelHit hit(const Query& q, int x, int y, std::string* why);
    Response mouse(const Request& req, const Query& q);
    std::string mouse_action(const Query& q, std::string* why, Page* from = nullptr);
    void release() {
        session_.release(++line_);
        held_gauge_ = nullptr;
    }
    Response frame_poll(const Request& req);

    net::steady_timer timer_;
    Host& host_;
    RunSession session_;
    ServeOptions options_;
    std::optional<FlightProfile> flight_;
    std::string link_state_;  // the world's link as the pages last heard it
    std::string token_;
    HostCheck hosts_;
    std::ostream& err_;
    std::set<std::string> told_;  // refusals already written to err_

    View whole_;
    std::list<std::unique_ptr<View>> views_;
    std::list<Page*> pages_;

    int line_ = 0;
    uint64_t panel_changes_ = 1;  // goes up when the panel may look different: an update, a click
    Clock::time_point last_frame_, last_page_;
    size_t sounds_seen_ = 0;
    bool demo_running_ = false;
    double demo_time_s_ = 0;
    GaugeInstance* held_gauge_ = nullptr;
    double held_origin_x_ = 0, held_origin_y_ = 0, held_scale_x_ = 1, held_scale_y_ = 1;
};

// One page's WebSocket: the latest picture of its view when it has drawn the
// ones before (never a queue of old ones), the short texts (sounds, state) in order.
struct Page : std::enable_shared_from_this<Page> {
    Page(LiveServer& s, tcp::socket socket) : server(s), ws(std::move(socket)) {}
    ~Page() {
        server.detach(*this);
        --server.connections;
    }

    LiveServer& server;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer in;
    View* view = nullptr;
    bool attached = false;
    // What the page shows: the pixels of the last picture sent.
    std::vector<uint32_t> shown;
    int shown_w = 0, shown_h = 0;
    uint64_t shown_generation = 0;
    std::string shown_refusal;
    int in_flight = 0;
    bool writing = false;
    bool open = false;  // the handshake is done
    bool closed = false;
    std::deque<std::string> texts;
    std::string rest_of_picture;  // the boxes sent after the part under the pointer
    // The gauge this page's pointer works, on its picture: what changes there
    // is sent first, in a message of its own, until a while after the pointer's last action.
    FrameBox focus;
    Clock::time_point focus_until;
    std::string out;
    Clock::time_point last_sent = Clock::now();

    http::request<http::string_body> upgrade;

    void run(http::request<http::string_body> req, const Query& q) {
        upgrade = std::move(req);
        ws.set_option(websocket::stream_base::timeout{kRequestTime, std::chrono::seconds(20), true});
        ws.read_message_max(1024);
        ws.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
            res.set(http::field::server, "panel-host");
        }));
        std::string first = server.attach(*this, q);
        auto self = shared_from_this();
        ws.async_accept(upgrade, [self, first](beast::error_code ec) {
            if (ec) return self->finish();
            self->open = true;
            if (!first.empty()) self->texts.push_back(first);
            self->read();
            self->flush();
        });
    }

    void read() {
        auto self = shared_from_this();
        ws.async_read(in, [self](beast::error_code ec, size_t) {
            if (ec) return self->finish();
            std::string text = beast::buffers_to_string(self->in.data());
            self->in.consume(self->in.size());
            if (self->ws.got_text()) self->server.page_message(*self, text);
            self->read();
        });
    }

    // Sends the next short text, or else `picture` when there is one.
    bool idle() const { return open && !writing && !closed; }
    void send(std::string message, bool binary) {
        writing = true;
        out = std::move(message);
        ws.binary(binary);
        last_sent = Clock::now();
        auto self = shared_from_this();
        ws.async_write(net::buffer(out), [self](beast::error_code ec, size_t) {
            self->writing = false;
            if (ec) return self->finish();
            self->flush();
        });
    }
    void flush() {
        if (!idle()) return;
        if (!texts.empty()) {
            std::string t = std::move(texts.front());
            texts.pop_front();
            send(std::move(t), false);
            return;
        }
        if (!rest_of_picture.empty()) {
            send(std::exchange(rest_of_picture, {}), true);
            return;
        }
        server.page_ready(*this);
    }
    void say(std::string text) {
        if (closed) return;
        if (texts.size() >= 64) texts.pop_front();  // a page that reads nothing loses old news
        texts.push_back(std::move(text));
        flush();
    }
    void finish() {
        if (closed) return;
        closed = true;
        server.detach(*this);
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    }
};

// One HTTP connection: requests one after the other, each within its time.
struct Connection : std::enable_shared_from_this<Connection> {
    Connection(LiveServer& s, tcp::socket socket) : server(s), stream(std::move(socket)) {}
    ~Connection() {
        if (!upgraded) --server.connections;
    }

    LiveServer& server;
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    http::response<http::string_body> res;
    bool upgraded = false;
    bool first = true;

    void read() {
        parser.emplace();
        parser->header_limit(kMaxHeaderBytes);
        parser->body_limit(kMaxBodyBytes);
        stream.expires_after(first ? kRequestTime : kIdleTime + kRequestTime);
        first = false;
        auto self = shared_from_this();
        http::async_read(stream, buffer, *parser, [self](beast::error_code ec, size_t) { self->on_read(ec); });
    }

    void on_read(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
            ec == net::error::connection_reset || ec == net::error::eof)
            return close();
        if (ec) {
            http::status status = ec == http::error::header_limit   ? http::status::request_header_fields_too_large
                                  : ec == http::error::body_limit   ? http::status::payload_too_large
                                                                    : http::status::bad_request;
            res = {status, 11};
            res.set(http::field::content_type, "text/plain; charset=utf-8");
            res.set(http::field::connection, "close");
            res.body() = std::string(http::obsolete_reason(status)) + "\n";
            res.prepare_payload();
            res.keep_alive(false);
            return write();
        }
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
            if (ec || !self->res.keep_alive()) return self->close();
            self->read();
        });
    }

    void close() {
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    }
};

// ---- requests ---------------------------------------------------------------------------------

LiveServer::Response LiveServer::handle(const Request& req) {
    Query q = parse_target(sv(req.target()));
    const bool post = req.method() == http::verb::post;
    if (req.version() != 10 && req.version() != 11) return bad(req, "HTTP/1.0 or HTTP/1.1");
    if (req.method() != http::verb::get && !post)
        return text(req, http::status::method_not_allowed, "GET or POST\n");
    if (int refused = check_caller(req, q, post)) {
        return text(req, refused == 401 ? http::status::unauthorized : http::status::forbidden,
                    refused == 401 ? "the address needs the token that panel-host serve printed\n"
                                   : "not this server's page\n");
    }
    if (!q.ok) return bad(req, "malformed parameters");

    const std::string& path = q.path;
    auto wants = [&](const char* p, bool want_post) {
        return path == p && post == want_post;
    };
    if (wants("/", false) || wants("/poll", false)) {
        Response res = text(req, http::status::ok, path == "/" ? kLivePageHtml : kPollPageHtml,
                            "text/html; charset=utf-8");
        res.set("Content-Security-Policy", "default-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                                           "img-src 'self' data:; connect-src 'self' data:; media-src 'self'");
        res.set("X-Frame-Options", "DENY");
        return res;
    }
    if (wants("/api/state", false)) return text(req, http::status::ok, json_text(state_json()), "application/json");
    if (wants("/api/frame", false)) return frame_poll(req);
    if (wants("/api/tooltip", false)) {
        auto x = int_param(q, "x"), y = int_param(q, "y");
        if (!x || !y) return bad(req, "x and y are whole numbers");
        std::string why;
        Renderer::PanelHit h = hit(q, *x, *y, &why);
        if (!why.empty()) return bad(req, why);
        if (h.gauge == nullptr) return text(req, http::status::ok, answer("", std::nullopt), "application/json");
        std::string command = "tooltip " + ref(*h.gauge) + " " + point(h.x, h.y);
        return text(req, http::status::ok, answer(command, session_.tooltip(++line_, *h.gauge, {h.x, h.y})),
                    "application/json");
    }
    if (wants("/api/mouse", true)) return mouse(req, q);
    if (wants("/api/units", true)) {
        std::string to = q.get("to");
        if (to != "metric" && to != "british") return bad(req, "to is metric or british");
        std::string body =
            answer("units " + to, session_.units(++line_, to == "british" ? Units::british : Units::metric));
        broadcast("{\"state\":" + json_text(state_json()) + "}");
        push();
        return text(req, http::status::ok, body, "application/json");
    }
    if (wants("/api/night", true)) {
        std::string on = q.get("on");
        if (on != "0" && on != "1") return bad(req, "on is 0 or 1");
        set_night(on == "1");
        std::string state = json_text(state_json());
        broadcast("{\"state\":" + state + "}");
        push();
        return text(req, http::status::ok, state, "application/json");
    }
    if (wants("/api/demo", true)) {
        std::string on = q.get("on");
        if (on != "0" && on != "1") return bad(req, "on is 0 or 1");
        if (!flight_) return text(req, http::status::conflict, "no flight profile (--flight FILE)\n");
        if (on == "1" && !demo_running_) {
            demo_time_s_ = 0;
            last_frame_ = Clock::now();
        }
        demo_running_ = on == "1";
        std::string state = json_text(state_json());
        broadcast("{\"state\":" + state + "}");
        return text(req, http::status::ok, state, "application/json");
    }
    if (wants("/api/sound", false)) {
        auto id = int_param(q, "id");
        if (!id || *id <= 0) return bad(req, "id is a sound number");
        auto wave = wave_file(uint32_t(*id));
        if (!wave) return text(req, http::status::not_found, "no such sound\n");
        Response res = text(req, http::status::ok, std::move(*wave), "audio/wav");
        res.set(http::field::cache_control, "max-age=3600");
        return res;
    }
    if (path.rfind("/api/", 0) == 0 && (path == "/api/mouse" || path == "/api/units" || path == "/api/night" ||
                                        path == "/api/demo"))
        return text(req, http::status::method_not_allowed, "POST\n");
    return text(req, http::status::not_found, "no such page\n");
}

Renderer::PanelHit LiveServer::hit(const Query& q, int x, int y, std::string* why) {
    if (!q.has("window")) return session_.renderer()->gauge_at(x, y);
    auto window = int_param(q, "window");
    auto quarters = int_param(q, "quarters");  // the view's scale in quarters
    if (!window || *window < 0 || !quarters || *quarters < 1 || *quarters > 16) {
        *why = "window is a window number, quarters a scale from 1 to 16";
        return {};
    }
    for (auto& v : views_)
        if (v->window == *window && std::lround(v->scale * 4) == *quarters) return v->renderer->gauge_in_window(*window, x, y);
    // A screen no page shows at the moment: the panel's own scale.
    Renderer::PanelHit h = session_.renderer()->gauge_in_window(*window, int(std::floor(x * 4.0 / *quarters)),
                                                                int(std::floor(y * 4.0 / *quarters)));
    const double k = *quarters / 4.0;
    h.scale_x *= k;
    h.scale_y *= k;
    h.box_left = int(std::floor(h.box_left * k));
    h.box_top = int(std::floor(h.box_top * k));
    h.box_width = int(std::ceil(h.box_width * k));
    h.box_height = int(std::ceil(h.box_height * k));
    return h;
}

LiveServer::Response LiveServer::mouse(const Request& req, const Query& q) {
    std::string why;
    std::string body = mouse_action(q, &why);
    if (!why.empty()) return bad(req, why);
    return text(req, http::status::ok, body, "application/json");
}

// A press, a drag step or a release, from a POST or from the page's WebSocket:
// the answer, or `why` the request is refused. Every page is sent the picture
// that shows it before the answer is.
std::string LiveServer::mouse_action(const Query& q, std::string* why, Page* from) {
    std::string kind = q.get("kind");
    auto x = int_param(q, "x"), y = int_param(q, "y");
    std::string button = q.has("button") ? q.get("button") : "left";
    auto refuse = [&](const char* text) {
        *why = text;
        return std::string();
    };
    if (kind != "down" && kind != "move" && kind != "up") return refuse("kind is down, move or up");
    if (kind != "up" && (!x || !y)) return refuse("x and y are whole numbers");
    if (button != "left" && button != "right") return refuse("button is left or right");
    auto json = [&](std::string body) {
        push();
        return body;
    };
    last_page_ = Clock::now();
    if (from) from->focus_until = last_page_ + kFocusTime;
    if (kind == "down") {
        Renderer::PanelHit h = hit(q, *x, *y, why);
        if (!why->empty()) return {};
        if (from) from->focus = {*x + h.box_left, *y + h.box_top, h.box_width, h.box_height};
        if (held_gauge_) release();
        if (h.gauge == nullptr) return json(answer("", std::nullopt));
        std::string command = "press " + ref(*h.gauge) + " " + point(h.x, h.y) + (button == "right" ? " right" : "");
        held_gauge_ = h.gauge;
        // Where the gauge's pixel 0,0 lies on the page's screen, to follow a drag
        // beyond the gauge (and beyond the picture: left of it and above it too).
        held_origin_x_ = *x - h.x * h.scale_x;
        held_origin_y_ = *y - h.y * h.scale_y;
        held_scale_x_ = h.scale_x;
        held_scale_y_ = h.scale_y;
        Json run_answer = session_.press(++line_, *h.gauge, {h.x, h.y}, button == "right");
        if (host_.held_gauge() == nullptr) held_gauge_ = nullptr;  // the press hit no area
        return json(answer(command, run_answer));
    }
    if (kind == "move") {
        if (!held_gauge_) return json(answer("", std::nullopt));
        int gx = int(std::floor((*x - held_origin_x_) / held_scale_x_));
        int gy = int(std::floor((*y - held_origin_y_) / held_scale_y_));
        return json(answer("move " + point(gx, gy), session_.move(++line_, {gx, gy})));
    }
    if (!held_gauge_) return json(answer("", std::nullopt));
    held_gauge_ = nullptr;
    std::string body = answer("release", session_.release(++line_));
    // A switch may have changed what the buttons above the panel show.
    broadcast("{\"state\":" + json_text(state_json()) + "}");
    return json(body);
}

// The old way of the page: the whole picture, raw, for each request.
LiveServer::Response LiveServer::frame_poll(const Request& req) {
    if (advance() > 0) push();  // the pushed pages see the same updates
    cairo_surface_t* s = whole_.renderer->panel_frame();
    if (s == nullptr) {
        std::string why = whole_.renderer->over_budget().value_or("the panel cannot be drawn");
        if (told_.insert(why).second) err_ << "panel-host: " << why << std::endl;
        Response res = text(req, http::status::service_unavailable, why + "\n");
        res.set("X-Sounds", json_text(take_sounds()));
        return res;
    }
    PictureView now{cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                    cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s)};
    const int w = now.width, h = now.height;
    std::string rgba = rgba_pixels(now, {{0, 0, w, h}});
    Response res = text(req, http::status::ok, std::move(rgba), "application/octet-stream");
    res.set("X-Width", std::to_string(w));
    res.set("X-Height", std::to_string(h));
    res.set("X-Sounds", json_text(take_sounds()));
    return res;
}

// ---- the clock and the pictures ----------------------------------------------------------

// The clock moves with the wall clock: as many gauge updates as have fallen due
// (the number made).
int LiveServer::advance() {
    Clock::time_point now = Clock::now();
    if (pages_.empty() && held_gauge_ && std::chrono::duration<double>(now - last_page_).count() > kHeldWithoutPageS)
        release();
    if (!pages_.empty()) last_page_ = now;
    double due = std::chrono::duration<double>(now - last_frame_).count() / host_.frame_seconds;
    if (options_.paused && !demo_running_) {
        last_frame_ = now;
        return 0;
    }
    int frames = int(std::min<double>(std::floor(due), kMaxFramesPerTick));
    if (due > kMaxFramesPerTick)
        last_frame_ = now;
    else
        last_frame_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frames * host_.frame_seconds));
    for (int i = 0; i < frames; ++i) {
        if (demo_running_ && flight_) {
            double t = std::fmod(demo_time_s_, std::max(flight_->duration_s(), host_.frame_seconds));
            for (const auto& [token, value] : flight_->values_at(t)) host_.vars().set_number(token, value);
            demo_time_s_ += host_.frame_seconds;
        }
        host_.frame();
    }
    return frames;
}

void LiveServer::tick() {
    const bool updated = advance() > 0;
    // A world's link that changed (data came, stopped, came back) goes to every page.
    if (std::optional<WorldLink> link = host_.world().link(); link && link->state != link_state_) {
        link_state_ = link->state;
        broadcast("{\"state\":" + json_text(state_json()) + "}");
    }
    Json sounds = take_sounds();
    if (!sounds.empty()) broadcast("{\"sounds\":" + json_text(sounds) + "}");
    if (updated) push();
    auto now = Clock::now();
    for (Page* p : pages_)
        if (p->idle() && now - p->last_sent > kHeartbeat) p->say("{\"beat\":1}");
    // The next tick at the next gauge update, and at least at 60 a second for
    // what clicks change.
    auto next = std::min(last_frame_ + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(host_.frame_seconds)),
                         now + std::chrono::milliseconds(16));
    timer_.expires_at(std::max(next, now + std::chrono::milliseconds(1)));
    timer_.async_wait([this](beast::error_code ec) {
        if (!ec) tick();
    });
}

void LiveServer::render(View& v) {
    v.picture = v.renderer->panel_frame();
    const bool in_step = v.renderer->frames_made() == v.frames_seen + 1;  // no one else drew with it since
    v.frames_seen = v.renderer->frames_made();
    if (v.picture == nullptr) {
        v.refused = v.renderer->over_budget(v.window).value_or(
            v.window ? "the panel has no window " + std::to_string(*v.window) : "the panel cannot be drawn");
        if (told_.insert(v.refused).second) err_ << "panel-host: " << v.refused << std::endl;
        return;
    }
    v.refused.clear();
    // Only where the renderer drew again can the picture differ.
    std::vector<FrameBox> drawn;
    for (const Renderer::Area& a : v.renderer->frame_changes()) drawn.push_back({a.x, a.y, a.width, a.height});
    if (in_step && drawn.empty()) return;
    cairo_surface_flush(v.picture);
    PictureView now{cairo_image_surface_get_data(v.picture), cairo_image_surface_get_width(v.picture),
                    cairo_image_surface_get_height(v.picture), cairo_image_surface_get_stride(v.picture)};
    auto boxes = changed_boxes(now, v.last, v.last_w, v.last_h, in_step ? &drawn : nullptr);
    if (boxes.empty()) return;
    keep_picture(now, boxes, v.last, &v.last_w, &v.last_h);
    ++v.generation;
    v.history.emplace_back(v.generation, std::move(boxes));
    if (v.history.size() > kHistory) v.history.pop_front();
}

// The panel may look different: each page is sent what changed when it has
// drawn what it had.
void LiveServer::push() {
    ++panel_changes_;
    for (Page* p : pages_) page_ready(*p);
}

void LiveServer::page_ready(Page& p) {
    if (!p.attached || !p.idle() || p.view == nullptr) return;
    View& v = *p.view;
    // A screen is drawn when a page of it can take a picture, once for each
    // change: pictures no page could take are not drawn.
    if (v.drawn_at != panel_changes_ && p.in_flight < kFramesInFlight && p.rest_of_picture.empty()) {
        render(v);
        v.drawn_at = panel_changes_;
    }
    if (!v.refused.empty()) {
        if (p.shown_refusal != v.refused) {
            p.shown_refusal = v.refused;
            Json j = Json::object();
            j["refused"] = Json(v.refused);
            p.say(json_text(j));
        }
        return;
    }
    if (!p.shown_refusal.empty()) {
        p.shown_refusal.clear();
        p.say("{\"refused\":null}");
        return;
    }
    if (p.in_flight >= kFramesInFlight || !p.rest_of_picture.empty() || v.picture == nullptr ||
        p.shown_generation == v.generation)
        return;
    PictureView now{cairo_image_surface_get_data(v.picture), cairo_image_surface_get_width(v.picture),
                    cairo_image_surface_get_height(v.picture), cairo_image_surface_get_stride(v.picture)};
    bool whole = p.shown_w != now.width || p.shown_h != now.height;
    // What changed since the page's picture, when the view still knows.
    std::vector<FrameBox> since;
    const bool known = !whole && p.shown_generation > 0 && !v.history.empty() &&
                       v.history.front().first <= p.shown_generation + 1;
    if (known)
        for (const auto& [generation, changed] : v.history)
            if (generation > p.shown_generation) since.insert(since.end(), changed.begin(), changed.end());
    auto boxes = changed_boxes(now, p.shown, p.shown_w, p.shown_h, known ? &since : nullptr);
    p.shown_generation = v.generation;
    if (boxes.empty()) return;
    keep_picture(now, boxes, p.shown, &p.shown_w, &p.shown_h);
    // What changed on the gauge under the page's pointer goes first: it is
    // small and shows the press at once; the rest follows (the part under the
    // pointer again with it, which costs little and keeps the boxes whole).
    std::vector<FrameBox> first;
    if (!whole && Clock::now() < p.focus_until) first = clip_boxes(boxes, p.focus);
    if (!first.empty() && pixel_count(first) < pixel_count(boxes)) {
        p.in_flight += 2;
        p.rest_of_picture = frame_message(now, boxes, false, deflate_level());
        p.send(frame_message(now, first, false, deflate_level()), true);
        return;
    }
    ++p.in_flight;
    p.send(frame_message(now, boxes, whole, deflate_level()), true);
}

void LiveServer::broadcast(const std::string& message) {
    for (Page* p : pages_) p->say(message);
}

// A page's screen from its address: /api/live?window=N&w=CSS_W&h=CSS_H&dpr=R
// fits window N to the screen; without `window`, the whole panel at its size.
std::string LiveServer::attach(Page& page, const Query& q) {
    page.attached = true;
    pages_.push_back(&page);
    last_page_ = Clock::now();
    auto refuse = [&](const std::string& why) {
        Json j = Json::object();
        j["refused"] = Json(why);
        return json_text(j);
    };
    if (pages_.size() > kMaxPages) return refuse("too many pages at once");
    if (!q.has("window")) {
        page.view = &whole_;
        ++whole_.pages;
        return {};
    }
    auto window = int_param(q, "window");
    auto w = int_param(q, "w"), h = int_param(q, "h"), ratio = int_param(q, "quarters");
    if (!window || !w || !h || !ratio || *w < 1 || *h < 1 || *ratio < 1 || *ratio > 16)
        return refuse("window, w, h and quarters are whole numbers");
    auto extent = session_.renderer()->window_extent(*window);
    if (!extent) return refuse("the panel has no window " + std::to_string(*window));
    // The largest quarter-step scale at which the window fits the screen's device pixels.
    double fit = std::min(double(*w) / extent->width, double(*h) / extent->height) * (*ratio / 4.0);
    double scale = std::clamp(std::floor(fit * 4.0) / 4.0, 0.25, 4.0);
    View* view = nullptr;
    for (auto& v : views_)
        if (v->window == *window && v->scale == scale) view = v.get();
    if (view == nullptr) {
        // Unused screens go first.
        views_.remove_if([](const std::unique_ptr<View>& v) { return v->pages == 0; });
        if (views_.size() >= kMaxViews) return refuse("too many different screens at once");
        auto v = std::make_unique<View>();
        v->window = *window;
        v->scale = scale;
        v->own = std::make_unique<Renderer>(host_);
        v->own->set_scale(scale);
        v->own->frame_window(*window);
        v->own->set_night(whole_.renderer->night());
        v->renderer = v->own.get();
        view = v.get();
        views_.push_back(std::move(v));
    }
    page.view = view;
    ++view->pages;
    // The page learns its scale: it sends clicks in the picture's pixels.
    return "{\"view\":{\"window\":" + std::to_string(*window) + ",\"quarters\":" +
           std::to_string(std::lround(scale * 4)) + "}}";
}

void LiveServer::detach(Page& page) {
    if (!page.attached) return;
    page.attached = false;
    pages_.remove(&page);
    if (page.view) --page.view->pages;
    page.view = nullptr;
    last_page_ = Clock::now();
}

// What a page tells: "drawn" when it has put a picture on its screen.
void LiveServer::page_message(Page& page, const std::string& message) {
    if (message == "drawn") {
        if (page.in_flight > 0) --page.in_flight;
        page_ready(page);
        return;
    }
    // The pointer, as /api/mouse takes it but without a request's round trip:
    // "/api/mouse?kind=down&x=..." answered by {"mouse": ANSWER} or {"mouse": null, "bad": WHY}.
    Query q = parse_target(message);
    if (q.path != "/api/mouse") return;
    std::string why = q.ok ? "" : "malformed parameters";
    std::string body = q.ok ? mouse_action(q, &why, &page) : "";
    if (why.empty()) {
        page.say("{\"mouse\":" + body + "}");
        return;
    }
    Json j = Json::object();
    j["mouse"] = Json();
    j["bad"] = Json(why);
    page.say(json_text(j));
}

void accept(net::io_context& io, tcp::acceptor& acceptor, LiveServer& live) {
    acceptor.async_accept([&io, &acceptor, &live](beast::error_code ec, tcp::socket socket) {
        if (!ec) {
            if (live.connections >= kMaxConnections) {
                beast::error_code ignored;
                socket.close(ignored);  // full: the client may come back when a slot is free
            } else {
                ++live.connections;
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<Connection>(live, std::move(socket))->read();
            }
        }
        accept(io, acceptor, live);
    });
}

}  // namespace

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
        std::ifstream f(options.token_file);
        if (!f || !std::getline(f, token)) {
            err << "panel-host: cannot read the token file " << options.token_file << '\n';
            return 1;
        }
        while (!token.empty() && (token.back() == '\r' || token.back() == ' ')) token.pop_back();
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
    LiveServer live(io, host, options, std::move(flight), token, HostCheck(options.listen, port), err);
    out << "panel-host: serving http://" << shown << ":" << port << "/" << (token.empty() ? "" : "?token=" + token)
        << std::endl;
    accept(io, acceptor, live);
    live.start();
    io.run();
    return 0;
}

}  // namespace host
