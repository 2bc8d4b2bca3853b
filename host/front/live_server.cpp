// panel-host serve on Boost.Beast: HTTP for the page, its clicks and its sounds,
// one WebSocket per page for the pictures. This file: the requests, the clock
// and the drawing (live_server.h names the rest).
#include "host/front/live_server.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "host/front/live_page.h"

namespace host::live {

// DEFLATE level of the pictures; PANEL_HOST_DEFLATE_LEVEL sets another (0 to 12),
// for measuring.
int deflate_level() {
    // Read once, on the first call: an unset variable, or one that is not a whole number from 0 to
    // 12, gives level 1.
    static const int level = [] {
        const char* v = std::getenv("PANEL_HOST_DEFLATE_LEVEL");
        auto n = v ? strict_int(v) : std::nullopt;
        return n && *n >= 0 && *n <= 12 ? *n : 1;
    }();
    return level;
}

// The variable is in MiB and shifted into bytes, e.g. 512 gives 536870912; an unset variable, or a
// value that is not positive, keeps kScreensMemoryBudget.
uint64_t screens_memory_budget() {
    static const uint64_t budget = [] {
        const char* v = std::getenv("PANEL_HOST_SCREENS_MIB");
        auto n = v ? strict_int(v) : std::nullopt;
        return n && *n > 0 ? uint64_t(*n) << 20 : kScreensMemoryBudget;
    }();
    return budget;
}

// The sound buffer's contents (the WAVE data the module loaded from its own
// resources) as a WAVE file.
std::optional<std::string> wave_file(uint32_t buffer) {
    // Fails when the buffer is unknown or has no bytes.
    STAND_IN_BUFFER_INFO info{};
    if (!stand_in_buffer_info(buffer, &info) || info.bytes == nullptr) return std::nullopt;
    uint32_t size = info.description.dwBufferBytes;
    std::string out = "RIFF";
    // The RIFF size counts everything after this field: the 36 bytes of "WAVE", the fmt chunk and
    // the data chunk's header, plus the data, e.g. 1000 bytes of sound give 1036.
    put_u32(out, 36 + size);
    out += "WAVEfmt ";
    // A 16-byte fmt chunk holds exactly the six fields written below.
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

// ---- what a page is told ------------------------------------------------------------------

void LiveServer::remember_panel_path() {
    namespace fs = std::filesystem;
    // The directory keeps its trailing slash, so cutting it from a path leaves a bare file name; a
    // path with no slash gives an empty directory, which scrub() skips.
    auto dir_of = [](const std::string& path) {
        size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    };
    panel_path_ = host_.panel().path;
    panel_dir_ = dir_of(panel_path_);
    std::error_code ec;
    // On an error the absolute forms keep the values they already had.
    fs::path absolute = panel_path_.empty() ? fs::path() : fs::absolute(panel_path_, ec);
    if (!ec && !absolute.empty()) {
        panel_path_abs_ = absolute.lexically_normal().string();
        panel_dir_abs_ = dir_of(panel_path_abs_);
    }
}

// Each occurrence is replaced, and the search resumes after the replacement, so the new text is
// never searched again. An empty `what` is skipped, since it would match at every position.
std::string LiveServer::scrub(std::string text) const {
    auto cut = [&](const std::string& what, const std::string& by) {
        if (what.empty() || what == by) return;
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += by.size())
            text.replace(at, what.size(), by);
    };
    const std::string name = file_name_of(panel_path_);
    // The whole paths first, then what lies beside the panel (its backgrounds).
    cut(panel_path_abs_, name);
    cut(panel_path_, name);
    cut(panel_dir_abs_, "");
    cut(panel_dir_, "");
    return text;
}

// ---- the stop -------------------------------------------------------------------------------

void LiveServer::stop() {
    // A second call does nothing; cancelling the timer ends the tick chain, since tick's handler
    // runs only when there is no error.
    if (stopping_) return;
    stopping_ = true;
    timer_.cancel();
    // Each goes away politely; what is still open after kStopTime is cut.
    for (Closable* c : std::vector<Closable*>(open.begin(), open.end())) c->go_away();
    timer_.expires_after(kStopTime);
    // Runs even when the wait is cancelled: whatever is still open is then cut.
    timer_.async_wait([this](beast::error_code) {
        for (Closable* c : std::vector<Closable*>(open.begin(), open.end())) c->cut();
    });
}

// ---- requests ---------------------------------------------------------------------------------

LiveServer::Response LiveServer::handle(const Request& req) {
    Query q = parse_target(sv(req.target()));
    const bool post = req.method() == http::verb::post;
    // The checks go in this order: version, method, then the caller's check, and only after those
    // is a malformed query reported.
    if (req.version() != 10 && req.version() != 11) return bad(req, "HTTP/1.0 or HTTP/1.1");
    if (req.method() != http::verb::get && !post)
        return text(req, http::status::method_not_allowed, "GET or POST\n");
    // check_caller() gives 0 for an allowed caller; 400 and 401 have their own answers, and any
    // other value is answered 403.
    if (int refused = check_caller(req, q, post)) {
        if (refused == 400) return bad(req, "one Host and at most one Origin");
        return text(req, refused == 401 ? http::status::unauthorized : http::status::forbidden,
                    refused == 401 ? "the address needs the token that panel-host serve printed\n"
                                   : "not this server's page\n");
    }
    if (!q.ok) return bad(req, "malformed parameters");

    const std::string& path = q.path;
    // A path with the wrong method does not match here and falls through to the 405 or 404 answers
    // at the end.
    auto wants = [&](const char* p, bool want_post) {
        return path == p && post == want_post;
    };
    if (wants("/", false) || wants("/poll", false)) {
        Response res = text(req, http::status::ok, path == "/" ? page_html() : kPollPageHtml,
                            "text/html; charset=utf-8");
        // Scripts and styles may only be inline and everything else comes from this server, and
        // X-Frame-Options keeps the page out of frames.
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
        // ++line_ numbers each command the session runs, as in the other routes.
        return text(req, http::status::ok, answer(command, session_.tooltip(++line_, *h.gauge, {h.x, h.y})),
                    "application/json");
    }
    if (wants("/api/mouse", true)) return mouse(req, q);
    if (wants("/api/units", true)) {
        std::string to = q.get("to");
        if (to != "metric" && to != "british") return bad(req, "to is metric or british");
        std::string body =
            answer("units " + to, session_.units(++line_, to == "british" ? Units::british : Units::metric));
        // Every page learns the new units, and push() sends the pictures that may show them.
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
        // A demo that starts afresh begins at time 0 of the profile, and the clock counts from
        // now, not from before it was on.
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
        return bytes(req, std::move(*wave), "audio/wav", 3600);
    }
    if (wants("/api/palette_pictures", false)) {
        if (!editor_) return text(req, http::status::not_found, "this server does not edit the panel\n");
        return text(req, http::status::ok, json_text(editor_->palette_pictures()), "application/json");
    }
    if (wants("/api/palette_picture", false)) {
        // The editor's palette: a gauge's small picture, by its place in the palette.
        if (!editor_) return text(req, http::status::not_found, "this server does not edit the panel\n");
        auto index = int_param(q, "i");
        if (!index || *index < 0) return bad(req, "i is a number in the palette");
        const PalettePictures::Picture* picture = nullptr;
        // A palette that is still being drawn gets 503 with Retry-After 1, and the page asks
        // again.
        switch (editor_->palette_picture(size_t(*index), &picture)) {
        case PalettePictures::Status::drawing: {
            Response res = text(req, http::status::service_unavailable, "the palette's pictures are being drawn\n");
            res.set(http::field::retry_after, "1");
            return res;
        }
        case PalettePictures::Status::none:
            return text(req, http::status::not_found, "no picture of that gauge\n");
        case PalettePictures::Status::ready:
            break;
        }
        return bytes(req, picture->png, "image/png", 600);
    }
    // The POST-only routes asked for with GET get 405, not 404.
    if (path.rfind("/api/", 0) == 0 && (path == "/api/mouse" || path == "/api/units" || path == "/api/night" ||
                                        path == "/api/demo"))
        return text(req, http::status::method_not_allowed, "POST\n");
    return text(req, http::status::not_found, "no such page\n");
}

Renderer::PanelHit LiveServer::hit(const Query& q, int x, int y, std::string* why) {
    // Without `window` the point is in the whole panel's pixels.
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
    // Sets `why` and answers empty; the caller treats a non-empty `why` as a refusal.
    auto refuse = [&](const char* text) {
        *why = text;
        return std::string();
    };
    if (kind != "down" && kind != "move" && kind != "up") return refuse("kind is down, move or up");
    if (kind != "up" && (!x || !y)) return refuse("x and y are whole numbers");
    if (button != "left" && button != "right") return refuse("button is left or right");
    // push() runs before the answer is returned, so the pages are sent the picture of the change
    // before they get the answer.
    auto json = [&](std::string body) {
        push();
        return body;
    };
    last_page_ = Clock::now();
    // For kFocusTime after any pointer action, page_ready() sends the part in `focus` first.
    if (from) from->focus_until = last_page_ + kFocusTime;
    if (kind == "down") {
        Renderer::PanelHit h = hit(q, *x, *y, why);
        if (!why->empty()) return {};
        if (from) from->focus = {*x + h.box_left, *y + h.box_top, h.box_width, h.box_height};
        // A new press first releases the gauge held before, even when it lands on nothing.
        if (held_gauge_) release();
        if (h.gauge == nullptr) return json(answer("", std::nullopt));
        std::string command = "press " + ref(*h.gauge) + " " + point(h.x, h.y) + (button == "right" ? " right" : "");
        held_gauge_ = h.gauge;
        held_by_ = from;
        // Where the gauge's pixel 0,0 lies on the page's screen, to follow a drag
        // beyond the gauge (and beyond the picture: left of it and above it too).
        held_origin_x_ = *x - h.x * h.scale_x;
        held_origin_y_ = *y - h.y * h.scale_y;
        held_scale_x_ = h.scale_x;
        held_scale_y_ = h.scale_y;
        Json run_answer = session_.press(++line_, *h.gauge, {h.x, h.y}, button == "right");
        // When the press found nothing to hold in the host, both holds are cleared, so later moves
        // and the release are answered empty.
        if (host_.held_gauge() == nullptr) held_gauge_ = nullptr, held_by_ = nullptr;  // the press hit no area
        return json(answer(command, run_answer));
    }
    if (kind == "move") {
        if (!held_gauge_) return json(answer("", std::nullopt));
        int gx = int(std::floor((*x - held_origin_x_) / held_scale_x_));
        int gy = int(std::floor((*y - held_origin_y_) / held_scale_y_));
        return json(answer("move " + point(gx, gy), session_.move(++line_, {gx, gy})));
    }
    // A release with nothing held is answered empty and does not broadcast the state.
    if (!held_gauge_) return json(answer("", std::nullopt));
    held_gauge_ = nullptr;
    held_by_ = nullptr;
    std::string body = answer("release", session_.release(++line_));
    // A switch may have changed what the buttons above the panel show.
    broadcast("{\"state\":" + json_text(state_json()) + "}");
    return json(body);
}

// The old way of the page: the whole picture, raw, for each request.
LiveServer::Response LiveServer::frame_poll(const Request& req) {
    // Polling drives the clock too, and any updates it makes also go to the WebSocket pages.
    if (advance() > 0) push();  // the pushed pages see the same updates
    cairo_surface_t* s = whole_.renderer->panel_frame();
    if (s == nullptr) {
        std::string why = whole_.renderer->over_budget().value_or("the panel cannot be drawn");
        // `told_` logs each reason only once, however often it recurs.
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
    // A held gauge with no page connected for longer than kHeldWithoutPageS is released.
    if (pages_.empty() && held_gauge_ && std::chrono::duration<double>(now - last_page_).count() > kHeldWithoutPageS)
        release();
    if (!pages_.empty()) last_page_ = now;
    // Due = elapsed / frame time: with 0.05 s frames and 0.12 s elapsed, 2 frames run, last_frame_
    // moves 0.1 s, and 0.02 s carries over.
    double due = std::chrono::duration<double>(now - last_frame_).count() / host_.frame_seconds;
    // While paused, the clock keeps up with the wall clock, so that no backlog of frames runs on
    // unpausing.
    if (options_.paused && !demo_running_) {
        last_frame_ = now;
        return 0;
    }
    int frames = int(std::min<double>(std::floor(due), kMaxFramesPerTick));
    // Past kMaxFramesPerTick the backlog is dropped rather than caught up.
    if (due > kMaxFramesPerTick)
        last_frame_ = now;
    else
        last_frame_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frames * host_.frame_seconds));
    for (int i = 0; i < frames; ++i) {
        if (demo_running_ && flight_) {
            // The profile loops; the max() keeps a zero duration from reaching fmod.
            double t = std::fmod(demo_time_s_, std::max(flight_->duration_s(), host_.frame_seconds));
            for (const auto& [token, value] : flight_->values_at(t)) host_.vars().set_number(token, value);
            demo_time_s_ += host_.frame_seconds;
        }
        host_.frame();
    }
    return frames;
}

void LiveServer::tick() {
    if (stopping_) return;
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
    // A cancelled wait (stop) ends the chain.
    timer_.async_wait([this](beast::error_code ec) {
        if (!ec) tick();
    });
}

void LiveServer::render(View& v) {
    v.picture = v.renderer->panel_frame();
    // When exactly one frame was made since the last render, this render's frame_changes() cover
    // every change since the kept copy; otherwise the whole picture is compared.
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
    // In step with nothing redrawn, the picture equals the copy.
    if (in_step && drawn.empty()) return;
    // Cairo needs a flush before its pixel data is read directly.
    cairo_surface_flush(v.picture);
    PictureView now{cairo_image_surface_get_data(v.picture), cairo_image_surface_get_width(v.picture),
                    cairo_image_surface_get_height(v.picture), cairo_image_surface_get_stride(v.picture)};
    auto boxes = changed_boxes(now, v.last, v.last_w, v.last_h, in_step ? &drawn : nullptr);
    if (boxes.empty()) return;
    keep_picture(now, boxes, v.last, &v.last_w, &v.last_h);
    // Each change makes a new generation with its boxes; page_ready() joins the entries newer than
    // a page's generation, and kHistory bounds how far back that reaches before a whole picture is
    // sent.
    ++v.generation;
    v.history.emplace_back(v.generation, std::move(boxes));
    if (v.history.size() > kHistory) v.history.pop_front();
}

// The panel may look different: each page is sent what changed when it has
// drawn what it had.
void LiveServer::push() {
    // The new count makes page_ready() draw each screen again, once, the next time one of its
    // pages can take a picture.
    ++panel_changes_;
    for (Page* p : pages_) page_ready(*p);
}

}  // namespace host::live
