/*
 * Serves a live instrument panel over HTTP. A LiveServer registers its routes on an httplib
 * server, and its handlers lock one mutex before they touch the host, the renderer or the run
 * session. A frame request drives simulated time: advance runs the host frames that wall time has
 * made due, then the panel picture goes out as raw RGBA bytes, with its size and the newly played
 * sound ids in headers. Mouse, tooltip and units requests become text commands run by the session,
 * each with the next line number. serve_panel loads an optional flight profile, applies size and
 * timeout limits, binds, and blocks while listening.
 */
#include "host/serve.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <ostream>

#include "host/flight_profile.h"
#include "host/json.h"
#include "host/live_page.h"
#include "host/render.h"
#include "host/run_session.h"
#include "platform/stand_in.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// Bounds on what a page may ask for.
constexpr size_t kMaxBodyBytes = 4096;
constexpr int kMaxFramesPerRequest = 6;        // a slow page skips time rather than piling frames up
constexpr double kHeldWithoutPageS = 1.0;      // a press with no page asking for frames is let go
// Bounds the x, y and id query parameters alike.
constexpr int kMaxCoordinate = 100000;

// Gives nullopt when the parameter is absent, empty, longer than seven characters, followed by any
// text after the number, or outside ±kMaxCoordinate. For example, "12a" leaves end on 'a' and is
// refused, while "-100000" is exactly seven characters and is accepted.
std::optional<int> int_param(const httplib::Request& req, const char* name) {
    if (!req.has_param(name)) return std::nullopt;
    std::string text = req.get_param_value(name);
    if (text.empty() || text.size() > 7) return std::nullopt;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || v < -kMaxCoordinate || v > kMaxCoordinate) return std::nullopt;
    return int(v);
}

// Writes the low byte first (little-endian), as RIFF headers need. put_u32 writes its low half
// first, so 0x12345678 comes out as 78 56 34 12.
void put_u16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put_u32(std::string& s, uint32_t v) {
    put_u16(s, v & 0xFFFF);
    put_u16(s, v >> 16);
}

// The sound buffer's contents (the WAVE data the module loaded from its own
// resources) as a WAVE file.
std::optional<std::string> wave_file(uint32_t buffer) {
    STAND_IN_BUFFER_INFO info{};
    // An unknown buffer, or one without sample bytes, yields nullopt, which sound turns into a
    // 404.
    if (!stand_in_buffer_info(buffer, &info) || info.bytes == nullptr) return std::nullopt;
    uint32_t size = info.description.dwBufferBytes;
    std::string out = "RIFF";
    // The RIFF length counts everything after this field: 4 bytes for "WAVE", 8 + 16 for the fmt
    // chunk and 8 for the data chunk header make 36, plus the samples.
    put_u32(out, 36 + size);
    out += "WAVEfmt ";
    // The fmt chunk body is the six fields below: 2+2+4+4+2+2 = 16 bytes.
    put_u32(out, 16);
    put_u16(out, info.format.wFormatTag);
    put_u16(out, info.format.nChannels);
    put_u32(out, info.format.nSamplesPerSec);
    put_u32(out, info.format.nAvgBytesPerSec);
    put_u16(out, info.format.nBlockAlign);
    put_u16(out, info.format.wBitsPerSample);
    out += "data";
    put_u32(out, size);
    // The samples follow the 44-byte header unchanged.
    out.append(reinterpret_cast<const char*>(info.bytes), size);
    return out;
}

class LiveServer {
public:
    // renderer_ is bound to the session's renderer, so session_ must stay declared before
    // renderer_. sounds_seen_ starts at the current call count, so sounds played before serving
    // began are never reported.
    LiveServer(Host& host, const ServeOptions& options, std::optional<FlightProfile> flight, std::ostream& err)
        : err_(err), host_(host), session_(host), renderer_(*session_.renderer()), options_(options),
          flight_(std::move(flight)) {
        // Both clocks start now, so the first frame request owes no backlog and a held press is
        // not released at once.
        last_frame_ = last_page_ = Clock::now();
        sounds_seen_ = stand_in_sound_call_count();
    }

    // The state handler locks inside its lambda, and the other /api handlers lock in their
    // methods. The input-taking handlers (tooltip, mouse, units, night, demo, sound) check their
    // parameters before they lock, so a malformed request never waits on the mutex.
    void routes(httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kLivePageHtml, "text/html; charset=utf-8");
        });
        s.Get("/api/frame", [this](const httplib::Request&, httplib::Response& res) { frame(res); });
        s.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            res.set_content(state_json().dump(), "application/json");
        });
        s.Get("/api/tooltip", [this](const httplib::Request& req, httplib::Response& res) { tooltip(req, res); });
        s.Post("/api/mouse", [this](const httplib::Request& req, httplib::Response& res) { mouse(req, res); });
        s.Post("/api/units", [this](const httplib::Request& req, httplib::Response& res) { units(req, res); });
        s.Post("/api/night", [this](const httplib::Request& req, httplib::Response& res) { night(req, res); });
        s.Post("/api/demo", [this](const httplib::Request& req, httplib::Response& res) { demo(req, res); });
        s.Get("/api/sound", [this](const httplib::Request& req, httplib::Response& res) { sound(req, res); });
    }

private:
    // Callers must hold mutex_. The unit system is learned by running a "units" command and
    // looking for "british" in its answer; an empty answer or any other answer reports metric.
    // Each call uses up one line number.
    Json state_json() {
        Json j = Json::object();
        j.set("night", Json::boolean(renderer_.night()));
        j.set("demo", Json::boolean(demo_running_));
        j.set("demo_available", Json::boolean(flight_.has_value()));
        j.set("paused", Json::boolean(options_.paused));
        auto units = session_.execute("units", ++line_);
        j.set("units", Json(units && units->find("\"british\"") != std::string::npos ? "british" : "metric"));
        j.set("title", Json(host_.panel().path));
        return j;
    }

    // Buffers the module started playing since the last call.
    Json take_sounds() {
        Json ids = Json::array();
        size_t count = stand_in_sound_call_count();
        const STAND_IN_SOUND_CALL* calls = stand_in_sound_calls();
        // min keeps the start at or below count should the call log hold fewer entries than were
        // seen before. Only successful plays of buffers that are not dead are reported.
        for (size_t i = std::min(sounds_seen_, count); i < count; ++i)
            if (calls[i].call == STAND_IN_BUFFER_PLAY && calls[i].result == 0 && !calls[i].dead)
                ids.push(Json(double(calls[i].object)));
        sounds_seen_ = count;
        return ids;
    }

    // The clock moves with the wall clock: as many frames as have fallen due.
    void advance() {
        Clock::time_point now = Clock::now();
        // due is the number of frames owed. For example, 0.1 s elapsed at frame_seconds 1/30 gives
        // 3.0.
        double due = std::chrono::duration<double>(now - last_frame_).count() / host_.frame_seconds;
        // Every frame request counts as the page being alive. A press held while no request
        // arrived for more than a second is released here.
        if (held_gauge_ && std::chrono::duration<double>(now - last_page_).count() > kHeldWithoutPageS)
            release();
        last_page_ = now;
        // While paused and no demo runs, the frame clock follows now, so no frames pile up.
        if (options_.paused && !demo_running_) {
            last_frame_ = now;
            return;
        }
        int frames = int(std::min<double>(std::floor(due), kMaxFramesPerRequest));
        // Within the limit, last_frame_ moves by exactly the frames run, so a fractional remainder
        // carries into the next request. Past six, six frames run, the rest are dropped, and the
        // clock restarts at now.
        if (due > kMaxFramesPerRequest)
            last_frame_ = now;
        else
            last_frame_ += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(frames * host_.frame_seconds));
        for (int i = 0; i < frames; ++i) {
            if (demo_running_ && flight_) {
                // The demo loops over the profile's duration. The max with frame_seconds keeps
                // fmod from dividing by zero when the profile is empty. Profile values are written
                // before each host frame so that frame sees them.
                double t = std::fmod(demo_time_s_, std::max(flight_->duration_s(), host_.frame_seconds));
                for (const auto& [token, value] : flight_->values_at(t)) host_.vars().set_number(token, value);
                demo_time_s_ += host_.frame_seconds;
            }
            host_.frame();
        }
    }

    void frame(httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        advance();
        Surface picture = renderer_.panel_picture();
        cairo_surface_t* s = picture.get();
        if (s == nullptr) {
            // Over the picture budget (a window opened that is too large): the
            // page says so, the server goes on, and the panel returns when it
            // fits again.
            std::string why = renderer_.over_budget().value_or("the panel cannot be drawn");
            // A refusal is logged only when its text changes, so a page polling over budget does
            // not flood err_.
            if (why != refused_) err_ << "panel-host: " << why << std::endl;
            refused_ = why;
            res.status = 503;
            res.set_header("X-Sounds", take_sounds().dump());
            res.set_content(why + "\n", "text/plain; charset=utf-8");
            return;
        }
        // Clearing the message means a later refusal is logged again, even if its text is the
        // same.
        refused_.clear();
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        std::string rgba(size_t(w) * size_t(h) * 4, '\0');
        for (int y = 0; y < h; ++y) {
            // Rows are stepped by stride, which may be wider than w*4. Each pixel is read as a
            // native 32-bit word, with red in bits 16–23, green in 8–15 and blue in 0–7. Output
            // alpha is always 255.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            char* out = rgba.data() + size_t(y) * size_t(w) * 4;
            for (int x = 0; x < w; ++x) {
                uint32_t p = row[x];
                out[4 * x + 0] = char((p >> 16) & 0xFF);
                out[4 * x + 1] = char((p >> 8) & 0xFF);
                out[4 * x + 2] = char(p & 0xFF);
                out[4 * x + 3] = char(0xFF);
            }
        }
        res.set_header("X-Width", std::to_string(w));
        res.set_header("X-Height", std::to_string(h));
        res.set_header("X-Sounds", take_sounds().dump());
        res.set_header("Cache-Control", "no-store");
        res.set_content(std::move(rgba), "application/octet-stream");
    }

    // "NAME"#I, as a run names the gauge.
    std::string ref(const GaugeInstance& g) {
        std::string out = "\"";
        out += g.name();
        out += "\"#";
        out += std::to_string(host_.instance_index(g) + 1);
        return out;
    }

    void answer(httplib::Response& res, const std::string& command, std::optional<std::string> run_answer) {
        Json out = Json::object();
        out.set("command", Json(command));
        out.set("sounds", take_sounds());
        std::string body = out.dump();
        // The dumped object ends in '}'. That brace is cut off and the run's answer is spliced in
        // as raw JSON, giving {"command":…,"sounds":[…],"answer":…}. run_answer must therefore
        // already be JSON text.
        if (run_answer) body = body.substr(0, body.size() - 1) + ",\"answer\":" + *run_answer + "}";
        res.set_content(body, "application/json");
    }

    void tooltip(const httplib::Request& req, httplib::Response& res) {
        auto x = int_param(req, "x"), y = int_param(req, "y");
        if (!x || !y) return bad(res, "x and y are whole numbers");
        std::lock_guard<std::mutex> lock(mutex_);
        Renderer::PanelHit hit = renderer_.gauge_at(*x, *y);
        // If no gauge is under the point, the reply has an empty command and no answer.
        if (hit.gauge == nullptr) return answer(res, "", std::nullopt);
        std::string command = "tooltip " + ref(*hit.gauge) + " " + std::to_string(hit.x) + "," + std::to_string(hit.y);
        answer(res, command, session_.execute(command, ++line_));
    }

    // Callers hold mutex_. The local hold is cleared whatever the session answers.
    void release() {
        session_.execute("release", ++line_);
        held_gauge_ = nullptr;
    }

    void mouse(const httplib::Request& req, httplib::Response& res) {
        std::string kind = req.get_param_value("kind");
        auto x = int_param(req, "x"), y = int_param(req, "y");
        std::string button = req.has_param("button") ? req.get_param_value("button") : "left";
        if (kind != "down" && kind != "move" && kind != "up") return bad(res, "kind is down, move or up");
        // An "up" needs no coordinates. A "down" or "move" without both is refused.
        if (kind != "up" && (!x || !y)) return bad(res, "x and y are whole numbers");
        if (button != "left" && button != "right") return bad(res, "button is left or right");
        std::lock_guard<std::mutex> lock(mutex_);
        // A mouse event also counts as the page being alive, so advance does not let go of a drag.
        last_page_ = Clock::now();
        std::string command;
        if (kind == "down") {
            // A new press first releases any earlier one, so at most one gauge is held.
            if (held_gauge_) release();
            Renderer::PanelHit hit = renderer_.gauge_at(*x, *y);
            if (hit.gauge == nullptr) return answer(res, "", std::nullopt);
            command = "press " + ref(*hit.gauge) + " " + std::to_string(hit.x) + "," + std::to_string(hit.y) +
                      (button == "right" ? " right" : "");
            held_gauge_ = hit.gauge;
            // The origin is the page position of the gauge's local (0,0). For example, with x 250,
            // hit.x 50 and scale 2, the origin is 150. A later move to x 260 then maps to
            // floor(110/2) = 55.
            held_origin_x_ = *x - hit.x * hit.scale_x;
            held_origin_y_ = *y - hit.y * hit.scale_y;
            held_scale_x_ = hit.scale_x;
            held_scale_y_ = hit.scale_y;
            auto run_answer = session_.execute(command, ++line_);
            if (host_.held_gauge() == nullptr) held_gauge_ = nullptr;  // the press hit no area
            return answer(res, command, run_answer);
        }
        if (kind == "move") {
            if (!held_gauge_) return answer(res, "", std::nullopt);
            // floor rounds negative offsets left of the origin downward, so they do not land on 0.
            int gx = int(std::floor((*x - held_origin_x_) / held_scale_x_));
            int gy = int(std::floor((*y - held_origin_y_) / held_scale_y_));
            command = "move " + std::to_string(gx) + "," + std::to_string(gy);
            return answer(res, command, session_.execute(command, ++line_));
        }
        // An "up" with nothing held runs no command.
        if (!held_gauge_) return answer(res, "", std::nullopt);
        held_gauge_ = nullptr;
        answer(res, "release", session_.execute("release", ++line_));
    }

    void units(const httplib::Request& req, httplib::Response& res) {
        std::string to = req.get_param_value("to");
        if (to != "metric" && to != "british") return bad(res, "to is metric or british");
        std::lock_guard<std::mutex> lock(mutex_);
        answer(res, "units " + to, session_.execute("units " + to, ++line_));
    }

    void night(const httplib::Request& req, httplib::Response& res) {
        std::string on = req.get_param_value("on");
        if (on != "0" && on != "1") return bad(res, "on is 0 or 1");
        std::lock_guard<std::mutex> lock(mutex_);
        // Night mode is set on the renderer directly, not through the session. The reply is the
        // whole state.
        renderer_.set_night(on == "1");
        res.set_content(state_json().dump(), "application/json");
    }

    void demo(const httplib::Request& req, httplib::Response& res) {
        std::string on = req.get_param_value("on");
        if (on != "0" && on != "1") return bad(res, "on is 0 or 1");
        std::lock_guard<std::mutex> lock(mutex_);
        // Without a flight profile, demo requests get 409 whatever value on has.
        if (!flight_) {
            res.status = 409;
            res.set_content("no flight profile (--flight FILE)\n", "text/plain");
            return;
        }
        // Starting the demo resets demo time and the frame clock, so the profile plays from its
        // start with no catch-up frames. Asking again while it runs changes nothing.
        if (on == "1" && !demo_running_) {
            demo_time_s_ = 0;
            last_frame_ = Clock::now();
        }
        demo_running_ = on == "1";
        res.set_content(state_json().dump(), "application/json");
    }

    void sound(const httplib::Request& req, httplib::Response& res) {
        auto id = int_param(req, "id");
        // Zero and negative ids are refused before any buffer is looked up.
        if (!id || *id <= 0) return bad(res, "id is a sound number");
        std::lock_guard<std::mutex> lock(mutex_);
        auto wave = wave_file(uint32_t(*id));
        if (!wave) {
            res.status = 404;
            res.set_content("no such sound\n", "text/plain");
            return;
        }
        // The WAVE file is marked cacheable for an hour, so the page need not fetch a sound again
        // each time it plays.
        res.set_header("Cache-Control", "max-age=3600");
        res.set_content(std::move(*wave), "audio/wav");
    }

    static void bad(httplib::Response& res, const std::string& why) {
        res.status = 400;
        res.set_content(why + "\n", "text/plain");
    }

    std::ostream& err_;
    // Empty while the panel draws.
    std::string refused_;  // the last over-budget message written to err_
    Host& host_;
    RunSession session_;
    Renderer& renderer_;
    ServeOptions options_;
    std::optional<FlightProfile> flight_;
    std::mutex mutex_;
    int line_ = 0;
    // last_frame_ marks simulated time; last_page_ marks when the page was last heard from.
    Clock::time_point last_frame_, last_page_;
    size_t sounds_seen_ = 0;
    bool demo_running_ = false;
    double demo_time_s_ = 0;
    // Points into the host's gauges and is not owned here. It is null when no press is held.
    GaugeInstance* held_gauge_ = nullptr;
    // The page position and scale saved at the press, used to map later moves into gauge
    // coordinates.
    double held_origin_x_ = 0, held_origin_y_ = 0, held_scale_x_ = 1, held_scale_y_ = 1;
};

}  // namespace

// Returns 1 if the flight profile fails to load or the address cannot be bound. Otherwise it
// blocks until listening ends, then returns 0 or 1 from its result.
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
    LiveServer live(host, options, std::move(flight), err);
    httplib::Server server;
    // Bodies over 4096 bytes are rejected before any handler runs.
    server.set_payload_max_length(kMaxBodyBytes);
    server.set_keep_alive_timeout(2);
    server.set_read_timeout(2, 0);
    server.set_write_timeout(5, 0);
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Statuses set without a body, such as a 404 for an unknown path, get the status number as
        // their text.
        if (res.body.empty()) res.set_content(std::to_string(res.status) + "\n", "text/plain");
    });
    live.routes(server);
    int port = options.port;
    // Port 0 asks the system for any free port, and the port actually bound is the one reported.
    if (port == 0) {
        port = server.bind_to_any_port(options.listen);
        if (port < 0) {
            err << "panel-host: cannot listen on " << options.listen << '\n';
            return 1;
        }
    } else if (!server.bind_to_port(options.listen, port)) {
        err << "panel-host: cannot listen on " << options.listen << ":" << port << '\n';
        return 1;
    }
    // endl flushes, so the URL appears before the call below blocks.
    out << "panel-host: serving http://" << options.listen << ":" << port << "/" << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}

}  // namespace host
