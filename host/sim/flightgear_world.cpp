/*
 * Links the panel's tokens to FlightGear. On each advance, a non-blocking UDP socket bound to the
 * configured port is read, datagrams from any other address are dropped, and accepted readings are
 * applied to the variables while update_link moves the link among no data, live and lost. A key
 * event is worked out by the base model on the tokens, and the property changes are found by
 * comparing a copy taken before with the tokens after. Those changes are queued for a Sender
 * thread that posts each one as JSON to FlightGear's HTTP server. The Sender shares a
 * mutex-guarded queue, a dropped count and a problem list with the gauges' thread, which reports
 * problems during advance; the destructor stops and joins that thread.
 */
#include "host/sim/flightgear_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>
#include <utility>

#include <sys/ioctl.h>
#include <sys/time.h>
#include <linux/sockios.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "host/files/number_text.h"
#include "host/sim/window_events.h"

namespace host {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using udp = net::ip::udp;
using tcp = net::ip::tcp;

namespace {

// Token and event numbers used as they stand: the running time advanced each update, the starter
// token cleared on release, and the starter event that starts the release timer.
constexpr uint32_t TOKEN_RUNNING_TIME_S = 604;
constexpr uint32_t TOKEN_STARTER = 401;
constexpr uint32_t EVENT_STARTER = 0x102FC;
// The starter button repeats its event while held; this long without one, it is let go.
constexpr double STARTER_RELEASE_S = 0.3;
// Datagrams read per gauge update: FlightGear sends 20 a second, so a flood
// waits in the socket (and past its buffer is lost) rather than holding up the page.
constexpr int kDatagramsPerUpdate = 256;
// The socket's receive buffer: a few seconds of FlightGear's datagrams, so that
// what waits while nobody reads (between a script's commands) is read in one
// update and a flood cannot pile up more.
constexpr int kReceiveBufferBytes = 64 * 1024;
// Writes waiting for FlightGear's HTTP server; past this the oldest go.
constexpr size_t kWritesWaiting = 256;
// Set afresh before each of connect, write and read in post, so one write can take up to three
// times this.
constexpr std::chrono::milliseconds kHttpTimeout{1500};
// Refusal messages given in all before they are only counted.
constexpr size_t kRefusalsTold = 5;
// With no datagram yet, how long before the start message is said again.
constexpr double kRemindAfterS = 15.0;

net::ip::address resolve_peer(const std::string& host) {
    if (host == "localhost") return net::ip::make_address("127.0.0.1");
    boost::system::error_code ec;
    auto a = net::ip::make_address(host, ec);
    if (ec) throw std::invalid_argument("FlightGear's address must be an IP address or localhost, not '" + host + "'");
    if (a.is_v6() && a.to_v6().is_v4_mapped()) a = net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6());
    return a;
}

// %.10g gives at most ten significant digits with trailing zeros dropped: 0.5 gives "0.5", and
// 1234.5678901234 gives "1234.56789".
std::string number_text(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

}  // namespace

FlightGearOptions parse_flightgear_address(const std::string& text) {
    FlightGearOptions o;
    if (text.empty()) return o;
    std::string host = text, port;
    if (text.front() == '[') {
        auto close = text.find(']');
        if (close == std::string::npos) throw std::invalid_argument("'" + text + "' has no closing ]");
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') throw std::invalid_argument("'" + text + "': a port follows ]:");
            port = text.substr(close + 2);
        }
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        auto colon = text.find(':');
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (host.empty()) host = "127.0.0.1";
    // Called only to throw on a host that is not a literal address or localhost; the text, not the
    // address, is kept.
    resolve_peer(host);
    o.host = host;
    // A trailing colon with nothing after it still goes through the port check, so "host:" is
    // refused rather than keeping the default port. The top is 65534 so the HTTP port, one above,
    // stays within 65535.
    if (!port.empty() || text.back() == ':') {
        auto p = parse_whole_in(port, 1, 65534);
        if (!p) throw std::invalid_argument("the port in '" + text + "' must be 1 to 65534");
        o.port = int(*p);
        o.http_port = o.port + 1;
    }
    return o;
}

std::string flightgear_command_options(const FlightGearOptions& o) {
    // FlightGear sends to the host's machine; on the loopback both stay on it.
    bool loopback = resolve_peer(o.host).is_loopback();
    std::string to = loopback ? "127.0.0.1" : "HOST_OF_PANEL";
    return "--generic=socket,out,20," + to + "," + std::to_string(o.port) + ",udp,panelhost --httpd=" +
           (loopback ? std::string("127.0.0.1:") : std::string()) + std::to_string(o.http_port);
}

// ---- the UDP socket ----------------------------------------------------------------------------

struct FlightGearWorld::Net {
    net::io_context io;
    udp::socket socket{io};
    net::ip::address peer;
    // One byte above kFgDatagramLimit, so an oversized datagram shows as longer than the limit
    // instead of being cut to exactly it.
    std::array<char, kFgDatagramLimit + 1> buffer{};
};

// ---- the property writes, on a thread of their own ----------------------------------------------

struct FlightGearWorld::Sender {
    // The constructor sets host and port before the thread starts, and only the thread reads them
    // afterwards. The queue, stopping, dropped and problems are guarded by m.
    std::string host;
    int port = 0;
    std::mutex m;
    std::condition_variable wake;
    std::deque<FgWrite> queue;
    bool stopping = false;
    size_t dropped = 0;
    std::vector<std::string> problems;  // for the gauges' thread to say
    std::thread thread;

    // Waits on wake for work or a stop. A stop wins over a non-empty queue, so writes still
    // waiting at destruction are not posted. Each write is posted outside the lock, so the gauges'
    // thread can keep queueing during a slow post; a non-empty result is kept for advance to say.
    void run() {
        net::io_context io;
        for (;;) {
            FgWrite w;
            {
                std::unique_lock<std::mutex> lock(m);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping) return;
                w = std::move(queue.front());
                queue.pop_front();
            }
            std::string problem = post(io, w);
            if (!problem.empty()) {
                std::lock_guard<std::mutex> lock(m);
                problems.push_back(std::move(problem));
            }
        }
    }

    // POST /json/PROPERTY {"value": V}: FlightGear's JSON interface sets the property.
    std::string post(net::io_context& io, const FgWrite& w) {
        try {
            // A new connection for every write; nothing stays open between writes.
            beast::tcp_stream stream(io);
            stream.expires_after(kHttpTimeout);
            stream.connect(tcp::endpoint(resolve_peer(host), uint16_t(port)));
            // w.property is appended to /json with no separator, so it is expected to begin with a
            // slash; 11 is HTTP/1.1.
            http::request<http::string_body> req{http::verb::post, "/json" + w.property, 11};
            req.set(http::field::host, host + ":" + std::to_string(port));
            req.set(http::field::content_type, "application/json");
            // A value of 1 gives the body {"value":1}.
            req.body() = "{\"value\":" + number_text(w.value) + "}";
            req.prepare_payload();
            stream.expires_after(kHttpTimeout);
            http::write(stream, req);
            beast::flat_buffer buffer;
            http::response<http::string_body> res;
            stream.expires_after(kHttpTimeout);
            http::read(stream, buffer, res);
            beast::error_code ec;
            // Shutdown errors are ignored because the answer has already been read.
            stream.socket().shutdown(tcp::socket::shutdown_both, ec);
            if (res.result() != http::status::ok)
                return "FlightGear's HTTP server answered " + std::to_string(res.result_int()) + " to setting " +
                       w.property;
            return "";
        } catch (const std::exception& e) {
            return "cannot set " + w.property + " on FlightGear's HTTP server at " + host + ":" +
                   std::to_string(port) + " (" + e.what() + "): is fgfs running with --httpd=" +
                   std::to_string(port) + "?";
        }
    }
};

// ---- the world ---------------------------------------------------------------------------------

FlightGearWorld::FlightGearWorld(Variables& vars, const FlightGearOptions& options, std::ostream& err)
    : AircraftModel(vars), options_(options), err_(err), net_(std::make_unique<Net>()),
      sender_(std::make_unique<Sender>()) {
    // A bad address becomes a FlightGearError, the type this constructor is declared to throw.
    try {
        net_->peer = resolve_peer(options_.host);
    } catch (const std::invalid_argument& e) {
        throw FlightGearError(e.what());
    }
    peer_ = net_->peer.to_string();
    // On the loopback only, unless FlightGear runs on another machine.
    net::ip::address bind_to = net_->peer.is_loopback()
                                   ? net_->peer
                                   : (net_->peer.is_v6() ? net::ip::address(net::ip::address_v6::any())
                                                         : net::ip::address(net::ip::address_v4::any()));
    // Each step runs only while no error has come, so the first failure skips the rest and is the
    // one reported. Non-blocking mode makes receive_from in advance return would_block once the
    // socket is empty.
    boost::system::error_code ec;
    udp::endpoint local(bind_to, uint16_t(options_.port));
    net_->socket.open(local.protocol(), ec);
    if (!ec) net_->socket.bind(local, ec);
    if (!ec) net_->socket.non_blocking(true, ec);
    if (!ec) net_->socket.set_option(net::socket_base::receive_buffer_size(kReceiveBufferBytes), ec);
    if (ec)
        throw FlightGearError("cannot take UDP port " + std::to_string(options_.port) + " on " +
                              bind_to.to_string() + " for FlightGear's datagrams: " + ec.message() +
                              " (another panel-host on it? choose another with --flightgear HOST:PORT)");
    // Paced updates count from construction, and the 15 s reminder is timed from here.
    started_ = next_frame_ = Clock::now();
    sender_->host = options_.host;
    sender_->port = options_.http_port;
    // The thread holds the raw Sender pointer, which stays valid because the destructor joins the
    // thread before members are destroyed.
    sender_->thread = std::thread([s = sender_.get()] { s->run(); });
    say("waiting for FlightGear's datagrams on " + bind_to.to_string() + ":" + std::to_string(udp_port()) +
        " (fgfs " + flightgear_command_options(options_) + " --data=DIR with flightgear/Protocol); "
        "the page shows \"no data\" until they come");
}

// stopping is set under the lock before the notify, so run cannot miss the wake between its check
// and its wait. The join waits for any post in flight, bounded by the HTTP timeouts.
FlightGearWorld::~FlightGearWorld() {
    {
        std::lock_guard<std::mutex> lock(sender_->m);
        sender_->stopping = true;
    }
    sender_->wake.notify_all();
    if (sender_->thread.joinable()) sender_->thread.join();
}

int FlightGearWorld::udp_port() const {
    boost::system::error_code ec;
    auto e = net_->socket.local_endpoint(ec);
    // The port actually bound, read back from the socket, or 0 when there is none.
    return ec ? 0 : e.port();
}

// When the datagram just read came: the kernel's time stamp of it, on the steady clock.
FlightGearWorld::Clock::time_point FlightGearWorld::arrival_time() const {
    // SIOCGSTAMP gives the kernel's wall-clock receive time of the last datagram read. Its age,
    // wall time now minus the stamp, is taken off the steady clock's now. Example: stamped at
    // 12.400 s with the wall clock at 12.450 s, the arrival is 50 ms before now.
    const Clock::time_point now = Clock::now();
    struct timeval stamp {};
    if (ioctl(net_->socket.native_handle(), SIOCGSTAMP, &stamp) != 0) return now;
    struct timeval wall {};
    gettimeofday(&wall, nullptr);
    const double age_s = double(wall.tv_sec - stamp.tv_sec) + double(wall.tv_usec - stamp.tv_usec) * 1e-6;
    // A failed ioctl, an age that is zero, negative or NaN, or one above an hour all fall back to
    // now.
    if (!(age_s > 0.0) || age_s > 3600.0) return now;
    return now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(age_s));
}

void FlightGearWorld::say(const std::string& line) { err_ << "panel-host: " << line << std::endl; }

const std::set<uint32_t>& FlightGearWorld::tokens() const {
    // Built once, on the first call: the base model's tokens with FlightGear's added. Every
    // instance shares the one set.
    static const std::set<uint32_t> all = [] {
        std::set<uint32_t> t = model_tokens();
        t.insert(flightgear_tokens().begin(), flightgear_tokens().end());
        return t;
    }();
    return all;
}

std::optional<WorldLink> FlightGearWorld::link() const {
    WorldLink l;
    l.world = "flightgear";
    std::string where = peer_ + ":" + std::to_string(options_.port);
    switch (state_) {
    case LinkState::no_data:
        l.state = "no data";
        l.message = "no datagram from FlightGear on " + where + " yet";
        break;
    case LinkState::live:
        l.state = "live";
        l.message = "FlightGear's flight on " + where;
        break;
    case LinkState::lost:
        l.state = "link lost";
        l.message = "no datagram from FlightGear for " + number_text(options_.lost_after_s) +
                    " s; the gauges keep their last values";
        break;
    }
    return l;
}

bool FlightGearWorld::take_datagram(std::string_view bytes, const std::string& from, Clock::time_point arrived) {
    if (from != peer_) {
        ++dropped_foreign_;
        // Each foreign address is said at most once, and only while told_ holds fewer than 64
        // messages.
        if (told_.insert("foreign " + from).second && told_.size() < 64)
            say("datagrams from " + from + " dropped: only FlightGear at " + peer_ + " is read");
        return false;
    }
    std::string why;
    auto reading = read_flightgear_datagram(bytes, &why);
    if (!reading) {
        ++refused_;
        // Only the first kRefusalsTold refusals are said, the last with a note; refused_ counts
        // every one.
        if (refusals_told_ < kRefusalsTold) {
            ++refusals_told_;
            say("a datagram from FlightGear refused: " + why +
                (refusals_told_ == kRefusalsTold ? " (further refusals are counted only)" : ""));
        }
        return false;
    }
    apply_flightgear_reading(*reading, vars_);
    ++taken_;
    // max keeps last_datagram_ from moving back when a stamp is older than the one before.
    last_datagram_ = std::max(last_datagram_, arrived);
    // Checked at once, so the first taken datagram turns the link live.
    update_link(Clock::now());
    return true;
}

void FlightGearWorld::update_link(Clock::time_point now) {
    // Live while the last datagram is fresh: one that waited in the socket since
    // before FlightGear stopped brings its values, not the link.
    const bool fresh = taken_ > 0 && std::chrono::duration<double>(now - last_datagram_).count() <= options_.lost_after_s;
    // Fresh moves no data or lost to live, and ageing moves live to lost; lost never goes back to
    // no data. Example: with lost_after_s at 0.5 and the last datagram 0.6 s old, live becomes
    // lost.
    if (fresh && state_ != LinkState::live) {
        say(state_ == LinkState::no_data ? "FlightGear linked: its flight drives the gauges"
                                         : "FlightGear linked again");
        state_ = LinkState::live;
    } else if (!fresh && state_ == LinkState::live) {
        state_ = LinkState::lost;
        say("link to FlightGear lost: no datagram for " + number_text(options_.lost_after_s) +
            " s; the gauges keep their last values until it comes back");
    }
    // Said once, only while no datagram has ever been taken, after 15 s.
    if (state_ == LinkState::no_data && !reminded_ &&
        std::chrono::duration<double>(now - started_).count() > kRemindAfterS) {
        reminded_ = true;
        say("still no datagram from FlightGear (it takes a minute or more to start)");
    }
}

void FlightGearWorld::advance(double seconds) {
    // next_frame_ advances by each update's seconds and the thread sleeps until then, so 0.05 s
    // updates run twenty a second. More than a second late, the schedule restarts from now instead
    // of rushing to catch up.
    if (options_.paced && std::isfinite(seconds) && seconds > 0) {
        next_frame_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        auto now = Clock::now();
        if (next_frame_ > now)
            std::this_thread::sleep_until(next_frame_);
        else if (now - next_frame_ > std::chrono::seconds(1))
            next_frame_ = now;  // far behind: start again from now
    }
    // The running time accumulates seconds and drops to 0 if the sum is not finite.
    double t = vars_.number(TOKEN_RUNNING_TIME_S) + seconds;
    vars_.set_number(TOKEN_RUNNING_TIME_S, std::isfinite(t) ? t : 0.0);

    for (int i = 0; i < kDatagramsPerUpdate; ++i) {
        udp::endpoint from;
        boost::system::error_code ec;
        size_t n = net_->socket.receive_from(net::buffer(net_->buffer), from, 0, ec);
        // The loop ends early once the non-blocking socket has nothing left.
        if (ec == net::error::would_block || ec == net::error::try_again) break;
        if (ec) continue;  // an ICMP error for an earlier datagram and the like
        net::ip::address a = from.address();
        if (a.is_v6() && a.to_v6().is_v4_mapped()) a = net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6());
        // arrival_time runs straight after each receive, so its stamp is of this datagram.
        take_datagram(std::string_view(net_->buffer.data(), n), a.to_string(), arrival_time());
    }
    auto now = Clock::now();
    // Checked even when nothing came, so a silent link ages into lost.
    update_link(now);

    // The starter springs back once its button no longer sends.
    if (starter_pressed_ && std::chrono::duration<double>(now - *starter_pressed_).count() > STARTER_RELEASE_S) {
        starter_pressed_.reset();
        // The writes are the difference made by clearing the starter alone, so only the release is
        // sent.
        Variables before = vars_;
        vars_.set_number(TOKEN_STARTER, 0.0);
        send(flightgear_writes(before, vars_));
    }

    std::vector<std::string> problems;
    size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(sender_->m);
        problems.swap(sender_->problems);
        dropped = std::exchange(sender_->dropped, 0);
    }
    for (const std::string& p : problems)
        if (told_.insert(p).second && told_.size() < 64) say(p);
    // Said only once in the world's life, with the count at that time; later counts are reset but
    // not said.
    if (dropped > 0 && told_.insert("writes dropped").second)
        say(std::to_string(dropped) + " property writes to FlightGear dropped: more were waiting than it took");
}

void FlightGearWorld::send(const std::vector<FgWrite>& writes) {
    if (writes.empty()) return;
    {
        std::lock_guard<std::mutex> lock(sender_->m);
        for (const FgWrite& w : writes) {
            // A full queue loses its oldest write for each new one, so the newest writes always
            // get in.
            if (sender_->queue.size() >= kWritesWaiting) {
                sender_->queue.pop_front();
                ++sender_->dropped;
            }
            sender_->queue.push_back(w);
        }
    }
    // Counts every write handed over, including any dropped later.
    writes_sent_ += writes.size();
    sender_->wake.notify_one();
}

bool FlightGearWorld::trigger(uint32_t id, uint32_t value) {
    // Windows and views are the panel's own.
    if (find_cockpit_event_rule(id) != nullptr) return AircraftModel::trigger(id, value);
    Variables before = vars_;
    const bool known = AircraftModel::trigger(id, value);  // logged, and worked out on the tokens
    std::vector<FgWrite> writes = flightgear_writes(before, vars_);
    // What FlightGear feeds stays FlightGear's: its next datagram brings the
    // effect of the writes, and a token it feeds that no write sets (a bearing
    // the stand-in would point at its own stations) goes back as it was. The
    // tokens it does not feed keep the event's effect: they are the panel's.
    bool panel_only = false;
    const auto& fed = flightgear_tokens();
    const auto& written = flightgear_writable_tokens();
    std::vector<std::pair<uint32_t, VAR_VALUE>> restore;
    // Each token the event changed falls into one of three cases. One FlightGear does not feed
    // marks the event as acting on the panel. One it feeds and can be written keeps its new value
    // until the next datagram. One it feeds but cannot be written is put back. NaN to NaN counts
    // as unchanged, and both lists must be sorted for binary_search.
    for (const auto& [token, v] : vars_.all()) {
        const VAR_VALUE was = before.get(token);
        bool same = token_is_integer(token) ? was.u == v.u
                                            : (was.n == v.n || (std::isnan(was.n) && std::isnan(v.n)));
        if (same) continue;
        if (!std::binary_search(fed.begin(), fed.end(), token))
            panel_only = true;
        else if (!std::binary_search(written.begin(), written.end(), token))
            restore.emplace_back(token, was);
    }
    for (const auto& [token, was] : restore) {
        if (token_is_integer(token))
            vars_.set_unsigned(token, was.u);
        else
            vars_.set_number(token, was.n);
    }
    // The release timer starts, and restarts on each repeat, only when the event left the starter
    // token above 0.
    if (id == EVENT_STARTER && vars_.number(TOKEN_STARTER) > 0) starter_pressed_ = Clock::now();
    send(writes);
    if (!known) {
        // Unknown and panel-only events share the key "event ID" in told_, so each event is said
        // once either way.
        if (told_.insert("event " + std::to_string(id)).second) {
            char hex[16];
            // Printed in hex, so event 65532 shows as 0xFFFC.
            std::snprintf(hex, sizeof hex, "0x%X", id);
            say(std::string("key event ") + hex + " is not performed on FlightGear: the host has no such event");
        }
    } else if (writes.empty() && panel_only) {
        if (told_.insert("event " + std::to_string(id)).second) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%X", id);
            const KeyEventRule* rule = find_key_event_rule(id);
            say(std::string("key event ") + hex + " (" + (rule ? rule->name : "?") +
                ") is not performed on FlightGear: FlightGear has nothing for it, it acts on the panel only");
        }
    }
    return known;
}

}  // namespace host
