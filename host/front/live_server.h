// The live server's parts, shared by its files: the connections and their
// limits (live_connections.cpp), the pages and their screens (live_pages.cpp),
// the requests, the clock and the drawing (live_server.cpp). Everything runs on
// one thread: the simulated clock, the drawing and every connection take turns,
// so a slow or silent client holds a connection slot until its time-out and
// nothing else.
#pragma once

#include <utility>  // before Asio, whose awaitable.hpp uses std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/files/plain_text.h"
#include "host/front/json.h"
#include "host/front/live_editor.h"
#include "host/front/live_frames.h"
#include "host/front/run_session.h"
#include "host/front/serve.h"
#include "host/render/render.h"
#include "host/sim/flight_profile.h"
#include "platform/stand_in.h"

namespace host::live {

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
constexpr size_t kMaxTurnedAway = 64;          // connections beyond those, answered 503 and closed
constexpr size_t kMaxPages = 32;               // WebSockets
constexpr size_t kMaxViews = 8;                // different screens (window and scale) drawn at once
constexpr auto kRequestTime = std::chrono::seconds(5);   // to send a whole request
constexpr auto kIdleTime = std::chrono::seconds(5);      // for the next request on a kept connection
constexpr auto kWriteTime = std::chrono::seconds(10);    // to take an answer
constexpr int kMaxFramesPerTick = 6;          // a stalled clock skips time rather than piling frames up
constexpr double kHeldWithoutPageS = 1.0;     // a press with no page connected is let go after this
constexpr int kMaxCoordinate = 100000;
constexpr int kFramesInFlight = 3;            // pictures sent to a page and not yet drawn by it
constexpr auto kHeartbeat = std::chrono::seconds(2);
constexpr size_t kHistory = 16;               // generations of changed boxes a view remembers
constexpr auto kFocusTime = std::chrono::seconds(1);  // the pressed gauge's changes go first for so long
// The pictures of the windows' screens together (each screen's renderer and
// the copy it is compared with), as the panel's own pictures have a budget.
// PANEL_HOST_SCREENS_MIB sets another (for a small machine, and for trying).
constexpr uint64_t kScreensMemoryBudget = 2 * kPanelMemoryBudget;
uint64_t screens_memory_budget();
// A token rides in every request line; half the header limit leaves the rest
// for the path and the browser's own header lines.
constexpr size_t kMaxTokenBytes = kMaxHeaderBytes / 2;
constexpr auto kStopTime = std::chrono::seconds(2);  // for the pages to take the close frame at a stop

// ---- request parameters (live_connections.cpp) ----------------------------------------------

std::string_view sv(beast::string_view s);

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

Query parse_target(std::string_view target);
// A whole number as the page writes one: an optional '-' and at most six
// digits, nothing else (no blanks, no '+', no leading zeros but "0").
std::optional<int> strict_int(const std::string& text);
std::optional<int> int_param(const Query& q, const char* name);
std::string file_name_of(const std::string& path);
bool is_loopback(const std::string& address);

// ---- who may ask (live_connections.cpp) -------------------------------------------------------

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
    std::string port_;
    bool loopback_;
    std::set<std::string> names_;
};

bool same_secret(const std::string& a, const std::string& b);
std::string make_token();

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
    uint64_t bytes = 0;                // what its pictures take: the renderer's and `last`
};

struct Page;

// A connection or page the server closes when it stops.
struct Closable {
    virtual ~Closable() = default;
    virtual void go_away() = 0;  // the polite close: a page is told 1001
    virtual void cut() = 0;      // the socket closed now
};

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
        remember_panel_path();
        // Throws PanelConfigError when the panel file cannot be opened for editing.
        if (options.edit) editor_ = std::make_unique<LiveEditor>(host_);
    }

    // serve --edit: the pages may edit the panel (live_editing.cpp).
    bool editing() const { return editor_ != nullptr; }
    // The live page, with the editor's script when the pages may edit.
    const std::string& page_html() const;
    // A page's editor message (JSON): answered to it, every page told the change.
    void editor_message(Page& page, const std::string& text);

    void start() { tick(); }
    // Ends every page (close code 1001) and connection; the io_context runs out
    // of work once they are gone, at the latest kStopTime later.
    void stop();
    bool stopping() const { return stopping_; }

    size_t connections = 0;  // counted against kMaxConnections
    size_t turned_away = 0;  // answered 503 beyond them
    std::set<Closable*> open;
    void opened(Closable* c) { open.insert(c); }
    void closed(Closable* c) {
        open.erase(c);
        if (stopping_ && open.empty()) timer_.cancel();  // nothing left to wait for
    }

    // Text for a page: the panel named by its file name, never by where it lies.
    std::string scrub(std::string text) const;
    // The memory the screens' pictures take (View::bytes of every screen).
    uint64_t picture_bytes() const;

    // -- HTTP ---------------------------------------------------------------------------------
    using Request = http::request<http::string_body>;
    using Response = http::response<http::string_body>;

    // Who is asking: 0 when the request may go on, or the status that refuses it.
    int check_caller(const Request& req, const Query& q, bool changes_state) const {
        // Two Host or Origin lines: which one a proxy or browser went by is unknown.
        if (req.count(http::field::host) > 1 || req.count(http::field::origin) > 1) return 400;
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
    // The page's first message; `refused` when it may not stay (it is then
    // told why and closed with 1013, try again later).
    std::string attach(Page& page, const Query& q, bool* refused);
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
        res.body() = scrub(body);
        res.prepare_payload();
        return res;
    }
    // A file's bytes as they are (text() takes the panel's folder out of a text),
    // kept by the browser for `max_age` seconds.
    Response bytes(const Request& req, std::string body, const char* type, int max_age) const {
        Response res{http::status::ok, req.version()};
        res.set(http::field::content_type, type);
        res.set(http::field::cache_control, "max-age=" + std::to_string(max_age));
        res.set("X-Content-Type-Options", "nosniff");
        res.keep_alive(req.keep_alive());
        res.body() = std::move(body);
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
        j["picture_bytes"] = Json(double(picture_bytes()));
        j["edit"] = Json(editing());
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
        held_by_ = nullptr;
    }
    Response frame_poll(const Request& req);
    void remember_panel_path();
    void forget_view(View& v);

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
    Page* held_by_ = nullptr;  // the page whose socket pressed it; none for a POST
    bool stopping_ = false;
    std::string panel_path_, panel_dir_, panel_path_abs_, panel_dir_abs_;  // what scrub() takes out
    double held_origin_x_ = 0, held_origin_y_ = 0, held_scale_x_ = 1, held_scale_y_ = 1;
    std::unique_ptr<LiveEditor> editor_;  // with --edit
};

// One page's WebSocket: the latest picture of its view when it has drawn the
// ones before (never a queue of old ones), the short texts (sounds, state) in
// order (live_pages.cpp).
struct Page : Closable, std::enable_shared_from_this<Page> {
    Page(LiveServer& s, tcp::socket socket) : server(s), ws(std::move(socket)) { server.opened(this); }
    ~Page() override;

    LiveServer& server;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer in;
    View* view = nullptr;
    bool attached = false;
    // What the page shows: its screen's picture of this generation and size
    // (the pixels are the screen's, shared by its pages).
    int shown_w = 0, shown_h = 0;
    uint64_t shown_generation = 0;
    std::string shown_refusal;
    int in_flight = 0;
    bool writing = false;
    bool open = false;     // the handshake is done
    bool closing = false;  // the close frame is sent or on its way
    bool closed = false;
    std::optional<websocket::close_reason> close_after_write;
    std::deque<std::string> texts;
    std::string rest_of_picture;  // the boxes sent after the part under the pointer
    // The gauge this page's pointer works, on its picture: what changes there
    // is sent first, in a message of its own, until a while after the pointer's last action.
    FrameBox focus;
    Clock::time_point focus_until;
    std::string out;
    Clock::time_point last_sent = Clock::now();

    http::request<http::string_body> upgrade;

    void run(http::request<http::string_body> req, const Query& q);
    void read();
    // Sends the next short text, or else the picture when there is one.
    bool idle() const { return open && !writing && !closing && !closed; }
    void send(std::string message, bool binary);
    void flush();
    void say(std::string text);
    // The close frame with `why`, after what is being written.
    void close_with(websocket::close_code code, const std::string& why);
    void finish();
    void go_away() override;
    void cut() override;
};


// ---- the server's own (live_server.cpp) ------------------------------------------------------

// DEFLATE level of the pictures; PANEL_HOST_DEFLATE_LEVEL sets another (0 to 12),
// for measuring.
int deflate_level();

// Takes connections until the io_context stops (live_connections.cpp).
void accept(net::io_context& io, tcp::acceptor& acceptor, LiveServer& live);

}  // namespace host::live
