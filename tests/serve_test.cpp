// panel-host serve against bad input: malformed requests, unknown paths, huge
// bodies, out-of-range parameters and bursts of requests get an HTTP error (or
// their answer), never a crash and never a file from the disk.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <libdeflate.h>
#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// An answer of the server: status, headers and body.
struct Answer {
    int status = 0;
    std::string body;
    http::fields fields;
    std::string get_header_value(const std::string& name) const {
        auto it = fields.find(name);
        return it == fields.end() ? std::string() : std::string(it->value());
    }
};
using Result = std::optional<Answer>;

// One request on its own connection, with the Host header a browser on this
// machine sends and any others given.
class Client {
public:
    Client(const std::string& address, int port) : address_(address), port_(port) {}
    void set_read_timeout(int seconds, int) { seconds_ = seconds; }
    Result Get(const std::string& target, const std::vector<std::pair<std::string, std::string>>& headers = {}) {
        return send(http::verb::get, target, headers);
    }
    Result Post(const std::string& target, const std::string&, const std::string&,
                const std::vector<std::pair<std::string, std::string>>& headers = {}) {
        return send(http::verb::post, target, headers);
    }
    Result send(http::verb verb, const std::string& target,
                const std::vector<std::pair<std::string, std::string>>& headers) {
        try {
            net::io_context io;
            beast::tcp_stream stream(io);
            stream.expires_after(std::chrono::seconds(seconds_));
            stream.connect(tcp::endpoint(net::ip::make_address(address_), uint16_t(port_)));
            http::request<http::string_body> req{verb, target, 11};
            req.set(http::field::host, address_ + ":" + std::to_string(port_));
            for (const auto& [k, v] : headers) req.set(k, v);
            req.prepare_payload();
            http::write(stream, req);
            beast::flat_buffer buffer;
            http::response_parser<http::string_body> parser;
            parser.body_limit(64 << 20);
            http::read(stream, buffer, parser);
            auto res = parser.release();
            Answer a;
            a.status = res.result_int();
            a.body = res.body();
            a.fields = res.base();
            return a;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

private:
    std::string address_;
    int port_;
    int seconds_ = 30;
};

// panel-host serve on a free port, clock paused, its error output kept in a file.
class Server {
public:
    explicit Server(std::string panel = std::string(SOURCE_DIR) + "/examples/panel.cfg",
                    std::vector<std::string> extra = {}, std::vector<std::string> env = {}) {
        err_path_ = testing::TempDir() + "serve_err_" + std::to_string(getpid()) + "_" + std::to_string(++count_);
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            FILE* e = std::fopen(err_path_.c_str(), "w");
            if (e != nullptr) dup2(fileno(e), 2);
            close(out[0]);
            for (std::string& e : env) putenv(e.data());
            std::string host = std::string(BIN_DIR) + "/panel-host";
            std::string flight = std::string(SOURCE_DIR) + "/examples/demo.flight";
            std::vector<std::string> args = {host, "serve", "--panel", panel, "--port", "0", "--paused",
                                             "--flight", flight, "--modules", MODULE_DIR};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(host.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[512] = {};
        if (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) first_line_ = line;
        auto at = first_line_.find("http://127.0.0.1:");
        if (at != std::string::npos) port_ = std::atoi(first_line_.c_str() + at + 17);
        if (f != nullptr) std::fclose(f);
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::remove(err_path_.c_str());
    }
    bool alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    pid_t pid() const { return pid_; }
    // Waits for the server to end; its wait status.
    int wait() {
        int status = -1;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    int port() const { return port_; }
    const std::string& first_line() const { return first_line_; }
    std::string errors() const {
        std::ifstream f(err_path_);
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    }

private:
    static inline int count_ = 0;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string first_line_, err_path_;
};

Server& server() {
    static Server s;
    return s;
}

int connect_to(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends raw bytes ("Host: x" naming the server's own address) and returns the
// status line of the answer ("" when none).
std::string raw_exchange(std::string bytes, int port = server().port()) {
    for (size_t at; (at = bytes.find("Host: x\r\n")) != std::string::npos;)
        bytes.replace(at, 9, "Host: 127.0.0.1:" + std::to_string(port) + "\r\n");
    int fd = connect_to(port);
    if (fd < 0) return "";
    timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    (void)!write(fd, bytes.data(), bytes.size());
    std::string answer;
    char buf[4096];
    ssize_t n;
    while (answer.find("\r\n") == std::string::npos && (n = read(fd, buf, sizeof buf)) > 0) answer.append(buf, size_t(n));
    close(fd);
    return answer.substr(0, answer.find("\r\n"));
}

// A page's WebSocket, as a test drives one.
class PageSocket {
public:
    PageSocket(int port, const std::string& target, const std::string& origin, beast::error_code& ec)
        : ws_(io_) {
        ws_.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), uint16_t(port)));
        ws_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& req) {
            if (!origin.empty()) req.set(http::field::origin, origin);
        }));
        ws_.handshake("127.0.0.1:" + std::to_string(port), target, ec);
    }
    // The next message within `seconds`; none when nothing came.
    std::optional<std::pair<bool, std::string>> next(int seconds) {
        timeval wait{seconds, 0};
        setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        beast::flat_buffer b;
        beast::error_code ec;
        ws_.read(b, ec);
        if (ec) {
            if (ec == websocket::error::closed) close_code_ = ws_.reason().code;
            return std::nullopt;
        }
        return std::make_pair(ws_.got_binary(), beast::buffers_to_string(b.data()));
    }
    void say(const std::string& text) {
        ws_.text(true);
        ws_.write(net::buffer(text));
    }

    // The code of the close frame the server sent; 0 before one came.
    int close_code() const { return close_code_; }
    // The first picture, past the texts before it.
    bool first_picture(int seconds = 30) {
        for (int i = 0; i < 20; ++i) {
            auto m = next(seconds);
            if (!m) return false;
            if (m->first) return true;
        }
        return false;
    }

private:
    net::io_context io_;
    websocket::stream<tcp::socket> ws_;
    int close_code_ = 0;
};

TEST(Serve, ListensOnThisMachineOnlyAndServesThePage) {
    ASSERT_GT(server().port(), 0) << server().first_line();
    EXPECT_EQ(server().first_line().rfind("panel-host: serving http://127.0.0.1:", 0), 0u) << server().first_line();
    Client c("127.0.0.1", server().port());
    auto page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<canvas id=\"panel\""), std::string::npos);
    auto frame = c.Get("/api/frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->status, 200);
    int w = std::atoi(frame->get_header_value("X-Width").c_str());
    int h = std::atoi(frame->get_header_value("X-Height").c_str());
    EXPECT_GT(w, 0);
    EXPECT_EQ(frame->body.size(), size_t(w) * size_t(h) * 4);
}

TEST(Serve, BadRequestsGetAnHttpErrorAndNoFile) {
    struct Case {
        std::string request;
        std::string status_line;
    };
    const std::string huge(64 * 1024, 'x');
    const Case cases[] = {
        {"GARBAGE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/9.9\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET /etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET /api/nothing HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"POST /api/mouse?kind=up HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\nxx",
         "HTTP/1.1 413 Payload Too Large"},
        {"POST /api/mouse?kind=up HTTP/1.1\r\nHost: x\r\nContent-Length: 65536\r\n\r\n" + huge,
         "HTTP/1.1 413 Payload Too Large"},
        {"GET /api/tooltip?x=" + huge + " HTTP/1.1\r\nHost: x\r\n\r\n", ""},  // any answer or none, no crash
        {"GET /api/tooltip?x=1&y=abc HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /api/tooltip?x=99999999&y=1 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /api/mouse?kind=down&x=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /api/mouse?kind=jump&x=1&y=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /api/mouse?kind=down&x=1&y=1&button=middle HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"POST /api/units?to=imperial HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /api/night?on=yes HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /api/sound?id=-1 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /api/sound?id=99999 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"DELETE / HTTP/1.1\r\nHost: x\r\n\r\n", ""},
    };
    ASSERT_GT(server().port(), 0);
    for (const Case& c : cases) {
        std::string status = raw_exchange(c.request);
        if (!c.status_line.empty()) {
            EXPECT_EQ(status, c.status_line) << c.request.substr(0, 80);
        }
        EXPECT_NE(status.find("200"), 9u) << c.request.substr(0, 80) << " -> " << status;
        ASSERT_TRUE(server().alive()) << "after " << c.request.substr(0, 80);
    }
}

// Many pages at once: every request gets an answer; the panel answers as before.
TEST(Serve, ABurstOfRequestsIsServedAndLeavesTheServerWell) {
    ASSERT_GT(server().port(), 0);
    std::atomic<int> answered{0}, failed{0};
    std::vector<std::thread> pages;
    for (int t = 0; t < 8; ++t)
        pages.emplace_back([&, t] {
            Client c("127.0.0.1", server().port());
            c.set_read_timeout(30, 0);
            for (int i = 0; i < 15; ++i) {
                Result r = (i % 3 == 0) ? c.Get("/api/frame")
                                    : (i % 3 == 1) ? c.Get("/api/tooltip?x=110&y=100")
                                                   : c.Post("/api/mouse?kind=" + std::string(t % 2 ? "down&x=920&y=330" : "up"),
                                                            "", "text/plain");
                (r && r->status == 200 ? answered : failed)++;
            }
        });
    for (auto& p : pages) p.join();
    EXPECT_EQ(answered.load(), 8 * 15);
    EXPECT_EQ(failed.load(), 0);
    ASSERT_TRUE(server().alive());
    Client c("127.0.0.1", server().port());
    auto tip = c.Get("/api/tooltip?x=110&y=100");
    ASSERT_TRUE(tip);
    EXPECT_NE(tip->body.find("\"tooltip\":\"Airspeed indicator (knots)\""), std::string::npos) << tip->body;
}

// A panel point becomes the gauge's own pixels: the airspeed indicator is drawn
// 160 pixels wide at (30, 20) from its 300-pixel picture.
TEST(Serve, PanelPointsReachTheGaugeInItsOwnPixels) {
    ASSERT_GT(server().port(), 0);
    Client c("127.0.0.1", server().port());
    auto tip = c.Get("/api/tooltip?x=110&y=100");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->body.rfind("{\"command\":\"tooltip \\\"Airspeed\\\"#1 150,150\"", 0), 0u) << tip->body;
    auto beside = c.Get("/api/tooltip?x=5&y=5");
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->body, "{\"command\":\"\",\"sounds\":[]}");
}

// A button the page left held (the tab closed before the release) is let go once
// no page has asked for anything for a second.
TEST(Serve, AButtonLeftHeldIsLetGo) {
    ASSERT_GT(server().port(), 0);
    Client c("127.0.0.1", server().port());
    auto press = c.Post("/api/mouse?kind=down&x=568&y=520", "", "text/plain");  // the starter button
    ASSERT_TRUE(press);
    EXPECT_NE(press->body.find("\"command\":\"press \\\"Starter_Knob\\\"#1"), std::string::npos) << press->body;
    auto move = c.Post("/api/mouse?kind=move&x=570&y=520", "", "text/plain");
    ASSERT_TRUE(move);
    EXPECT_NE(move->body.find("\"command\":\"move "), std::string::npos) << move->body;
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    ASSERT_TRUE(c.Get("/api/frame"));
    auto after = c.Post("/api/mouse?kind=move&x=570&y=520", "", "text/plain");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->body, "{\"command\":\"\",\"sounds\":[]}");
}

// Panels whose pictures would take more memory than a panel may: one from the
// start, and one whose window button opens a hidden window too large. The frame
// is refused with the reason (on the page and on the error output), the server
// goes on, and closing the window brings the panel back.
TEST(Serve, APanelOverThePictureBudgetIsRefusedNotACrash) {
    const std::string dir = testing::TempDir();
    std::string huge = "[Window00]\nsize_mm=100,100\n";
    for (int i = 0; i < 40; ++i) huge += "gauge" + std::to_string(i) + "=Korvane!Airspeed, 0, 0, 4096, 4096\n";
    std::string opens = "[Window00]\nsize_mm=100,100\nvisible=1\ngauge00=Korvane!Radios_Toggle, 0, 0, 19, 19, t50\n"
                        "[Window01]\nsize_mm=4096,4096\nposition=200,0\nident=50\nvisible=0\n";
    for (int i = 0; i < 40; ++i) opens += "gauge" + std::to_string(i + 1) + "=Korvane!Airspeed, 0, 0, 4096, 4096\n";
    struct Case {
        const char* name;
        std::string text;
        bool click_first;
    };
    const Case cases[] = {{"huge_panel.cfg", huge, false}, {"opens_huge.cfg", opens, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(dir + c.name) << c.text; }
        Server s(dir + c.name);
        ASSERT_GT(s.port(), 0) << s.first_line();
        Client client("127.0.0.1", s.port());
        client.set_read_timeout(30, 0);
        // Every message names the panel by its file name, never where it lies.
        auto no_path = [&](const std::string& text, const char* what) {
            EXPECT_EQ(text.find(dir), std::string::npos) << what << ": " << text;
        };
        if (c.click_first) {
            auto first = client.Get("/api/frame");
            ASSERT_TRUE(first);
            EXPECT_EQ(first->status, 200);
            auto down = client.Post("/api/mouse?kind=down&x=5&y=5", "", "text/plain");
            ASSERT_TRUE(down);
            no_path(down->body, "press");
            auto up = client.Post("/api/mouse?kind=up", "", "text/plain");
            ASSERT_TRUE(up);
            no_path(up->body, "release");
        }
        auto frame = client.Get("/api/frame");
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->status, 503);
        EXPECT_NE(frame->body.find("the panel's pictures would take"), std::string::npos) << frame->body;
        EXPECT_NE(frame->body.find(c.name), std::string::npos) << frame->body;
        no_path(frame->body, "/api/frame");
        {
            beast::error_code ec;
            PageSocket page(s.port(), "/api/live", "", ec);
            ASSERT_FALSE(ec) << ec.message();
            auto m = page.next(30);
            ASSERT_TRUE(m);
            EXPECT_NE(m->second.find("the panel's pictures would take"), std::string::npos) << m->second;
            EXPECT_NE(m->second.find(c.name), std::string::npos) << m->second;
            no_path(m->second, "the page's socket");
        }
        ASSERT_TRUE(s.alive());
        EXPECT_NE(s.errors().find("the panel's pictures would take"), std::string::npos) << s.errors();
        auto tip = client.Get("/api/tooltip?x=5&y=5");
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->status, 200);
        // The refusal is among the session's problems now, by the file's name.
        EXPECT_NE(tip->body.find("\"problems\":[\"" + std::string(c.name) + ": the panel's pictures would take"),
                  std::string::npos)
            << tip->body;
        no_path(tip->body, "tooltip");
        if (c.click_first) {
            // The same button closes the window again: the panel is back.
            auto down = client.Post("/api/mouse?kind=down&x=5&y=5", "", "text/plain");
            ASSERT_TRUE(down);
            no_path(down->body, "press");
            ASSERT_TRUE(client.Post("/api/mouse?kind=up", "", "text/plain"));
            auto back = client.Get("/api/frame");
            ASSERT_TRUE(back);
            EXPECT_EQ(back->status, 200);
        }
    }
}

// The server still answers the page right after each bad request.
// A command's output (standard error too) and its exit status.
struct CommandRun {
    std::string out;
    int status = -1;
};

CommandRun run_command(const std::string& command) {
    CommandRun r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) r.out += buf;
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void expect_still_serving(int port, const std::string& after) {
    Client c("127.0.0.1", port);
    c.set_read_timeout(10, 0);
    auto page = c.Get("/");
    ASSERT_TRUE(page) << "no answer after " << after;
    EXPECT_EQ(page->status, 200) << "after " << after;
}

// Requests from other sites and other names (a page the user visits, a DNS name
// rebound to this machine), numbers with NUL bytes or blanks in them, bodies
// and headers beyond their bounds: refused, and the next request served.
TEST(Serve, ForeignSitesAndMalformedInputAreRefused) {
    ASSERT_GT(server().port(), 0);
    const int port = server().port();
    const std::string own = "127.0.0.1:" + std::to_string(port);
    struct Case {
        const char* what;
        http::verb verb;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        int status;
    };
    const Case cases[] = {
        {"foreign Host", http::verb::get, "/api/state", {{"Host", "evil.example:" + std::to_string(port)}}, 403},
        {"rebound name", http::verb::get, "/", {{"Host", "localhost.evil.example:" + std::to_string(port)}}, 403},
        {"Host on another port", http::verb::get, "/", {{"Host", "127.0.0.1:1"}}, 403},
        {"Host without its port", http::verb::get, "/", {{"Host", "127.0.0.1"}}, 403},
        {"localhost", http::verb::get, "/api/state", {{"Host", "localhost:" + std::to_string(port)}}, 200},
        {"IPv6 loopback with the port", http::verb::get, "/api/state", {{"Host", "[::1]:" + std::to_string(port)}}, 200},
        {"IPv6 loopback on another port", http::verb::get, "/api/state", {{"Host", "[::1]:1"}}, 403},
        {"IPv6 loopback without its port", http::verb::get, "/api/state", {{"Host", "[::1]"}}, 403},
        {"foreign Origin pressing", http::verb::post, "/api/night?on=1", {{"Origin", "http://evil.example"}}, 403},
        {"foreign Origin, demo", http::verb::post, "/api/demo?on=1", {{"Origin", "null"}}, 403},
        {"the page's own Origin", http::verb::post, "/api/night?on=0", {{"Origin", "http://" + own}}, 200},
        {"NUL after a number", http::verb::get, "/api/tooltip?x=5%00junk&y=5", {}, 400},
        {"blank and plus before a number", http::verb::get, "/api/tooltip?x=%20%2B5&y=5", {}, 400},
        {"plus sign", http::verb::get, "/api/tooltip?x=%2B5&y=5", {}, 400},
        {"leading zeros", http::verb::get, "/api/tooltip?x=0005&y=5", {}, 400},
        {"trailing blank", http::verb::get, "/api/tooltip?x=5%20&y=5", {}, 400},
        {"broken escape", http::verb::get, "/api/tooltip?x=5%2&y=5", {}, 400},
        {"repeated parameter", http::verb::get, "/api/tooltip?x=5&x=6&y=5", {}, 400},
        {"NUL in a word", http::verb::post, "/api/units?to=metric%00", {}, 400},
        {"a press from GET", http::verb::get, "/api/mouse?kind=up", {}, 405},
        {"negative point within range", http::verb::get, "/api/tooltip?x=-50&y=-20", {}, 200},
        {"point beyond range", http::verb::get, "/api/tooltip?x=-100001&y=5", {}, 400},
    };
    for (const Case& c : cases) {
        Client client("127.0.0.1", port);
        auto r = client.send(c.verb, c.target, c.headers);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        expect_still_serving(port, c.what);
    }
    // The state names the panel by its file name, never by where it lies.
    auto state = Client("127.0.0.1", port).Get("/api/state");
    ASSERT_TRUE(state);
    EXPECT_NE(state->body.find("\"title\":\"panel.cfg\""), std::string::npos) << state->body;
    EXPECT_EQ(state->body.find(SOURCE_DIR), std::string::npos) << state->body;

    struct Raw {
        const char* what;
        std::string request;
        std::string status_line;
    };
    std::string chunked = "POST /api/night?on=0 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 256; ++i) chunked += "1000\r\n" + std::string(4096, 'a') + "\r\n";  // 1 MiB
    chunked += "0\r\n\r\n";
    std::string many = "GET / HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 10000; ++i) many += "X-" + std::to_string(i) + ": y\r\n";
    many += "\r\n";
    std::string one_long = "GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(64 * 1024, 'y') + "\r\n\r\n";
    // The header limit is 8 KiB: request line and header lines with their line
    // ends, and the blank line.
    auto header_of = [&](size_t total) {
        std::string head = "GET / HTTP/1.1\r\nHost: " + own + "\r\nX-Pad: ";
        return head + std::string(total - head.size() - 4, 'p') + "\r\n\r\n";
    };
    // Bodies whose length the last coding does not give: the body would run
    // as a second request (night lighting on), so the whole is refused.
    auto smuggled = [&](const std::string& coding) {
        return "GET /api/state HTTP/1.1\r\nHost: " + own + "\r\nTransfer-Encoding: " + coding +
               "\r\n\r\nPOST /api/night?on=1 HTTP/1.1\r\nHost: " + own + "\r\nContent-Length: 0\r\n\r\n";
    };
    const Raw raws[] = {
        {"header of 8 KiB less 32 bytes", header_of(8192 - 32), "HTTP/1.1 200 OK"},
        {"header of 8 KiB and 64 bytes", header_of(8192 + 64), "HTTP/1.1 431 Request Header Fields Too Large"},
        {"Transfer-Encoding xchunked", smuggled("xchunked"), "HTTP/1.1 400 Bad Request"},
        {"Transfer-Encoding chunked, identity", smuggled("chunked, identity"), "HTTP/1.1 400 Bad Request"},
        {"Transfer-Encoding gzip", smuggled("gzip"), "HTTP/1.1 400 Bad Request"},
        {"two Host lines, ours first", "GET /api/state HTTP/1.1\r\nHost: x\r\nHost: evil.example\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"two Host lines, ours last", "GET / HTTP/1.1\r\nHost: evil.example\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"two Origin lines", "POST /api/night?on=1 HTTP/1.1\r\nHost: x\r\nOrigin: http://" + own +
                                 "\r\nOrigin: http://evil.example\r\nContent-Length: 0\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"two Host lines on a WebSocket", "GET /api/live HTTP/1.1\r\nHost: x\r\nHost: evil.example\r\nUpgrade: websocket\r\n"
                                          "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                          "Sec-WebSocket-Version: 13\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"chunked body of 1 MiB", chunked, "HTTP/1.1 413 Payload Too Large"},
        {"10000 header lines", many, "HTTP/1.1 431 Request Header Fields Too Large"},
        {"one header line of 64 KiB", one_long, "HTTP/1.1 431 Request Header Fields Too Large"},
        {"no Host", "GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
    };
    for (const Raw& r : raws) {
        EXPECT_EQ(raw_exchange(r.request, port), r.status_line) << r.what;
        ASSERT_TRUE(server().alive()) << r.what;
        expect_still_serving(port, r.what);
    }
    // None of the refused requests switched the night lighting on.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto night = Client("127.0.0.1", port).Get("/api/state");
    ASSERT_TRUE(night);
    EXPECT_NE(night->body.find("\"night\":false"), std::string::npos) << night->body;
}

// Clients that connect and say nothing, or send a request a byte at a time, do
// not keep the page waiting; their connections are closed when their time is up.
TEST(Serve, IdleAndSlowClientsNeitherStallThePageNorStay) {
    Server s;
    ASSERT_GT(s.port(), 0);
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) idle.push_back(connect_to(s.port()));
    std::vector<int> slow;
    for (int i = 0; i < 16; ++i) {
        int fd = connect_to(s.port());
        (void)!write(fd, "GET / HTTP/1.1\r\nHo", 18);
        slow.push_back(fd);
    }
    for (int fd : idle) ASSERT_GE(fd, 0);
    // The page's requests are answered meanwhile, one after the other.
    for (int i = 0; i < 5; ++i) {
        Client c("127.0.0.1", s.port());
        c.set_read_timeout(3, 0);
        auto state = c.Get("/api/state");
        ASSERT_TRUE(state) << "request " << i << " with 216 silent connections open";
        EXPECT_EQ(state->status, 200);
    }
    // Within their time (5 s to send a request) the server has let them go.
    int closed = 0;
    for (int fd : idle) {
        timeval wait{8, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char c;
        if (read(fd, &c, 1) <= 0) ++closed;
        close(fd);
    }
    for (int fd : slow) close(fd);
    EXPECT_EQ(closed, 200);
    ASSERT_TRUE(s.alive());
}

// A second server on a port in use fails with a message, and the first keeps it.
TEST(Serve, ASecondServerOnABusyPortFailsClearly) {
    ASSERT_GT(server().port(), 0);
    auto [out, status] = run_command(std::string(BIN_DIR) + "/panel-host serve --panel " + SOURCE_DIR +
                                     "/examples/panel.cfg --paused --modules " + MODULE_DIR + " --port " +
                                     std::to_string(server().port()));
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("cannot listen on 127.0.0.1:" + std::to_string(server().port())), std::string::npos) << out;
    EXPECT_NE(out.find("another server is on that port"), std::string::npos) << out;
    EXPECT_EQ(out.find("serving"), std::string::npos) << out;
    expect_still_serving(server().port(), "the second server");
}

// With a token (made at start beyond the loopback, or fixed by --token-file) a
// request without it, or with another, is refused; the printed address has it.
TEST(Serve, ATokenIsAskedOfEveryRequest) {
    const std::string file = testing::TempDir() + "serve_token";
    const std::string token = "k3y-0f-the-c0ckpit_1234";
    { std::ofstream(file) << token << "\n"; }
    Server s(std::string(SOURCE_DIR) + "/examples/panel.cfg", {"--token-file", file});
    ASSERT_GT(s.port(), 0) << s.first_line();
    EXPECT_NE(s.first_line().find("/?token=" + token), std::string::npos) << s.first_line();
    struct Case {
        std::string target;
        int status;
    };
    const Case cases[] = {
        {"/", 401},
        {"/api/state", 401},
        {"/?token=" + token.substr(1), 401},
        {"/?token=" + token + "x", 401},
        // Wrong tokens of the right length, whichever character differs.
        {"/?token=X" + token.substr(1), 401},
        {"/?token=" + token.substr(0, 11) + "X" + token.substr(12), 401},
        {"/?token=" + token.substr(0, token.size() - 1) + "X", 401},
        {"/api/sound?id=1", 401},
        {"/api/palette_picture?i=0", 401},
        {"/api/palette_pictures", 401},
        {"/?token=" + token, 200},
        {"/api/palette_pictures?token=" + token, 404},  // a server that does not edit has no palette
        {"/api/state?token=" + token, 200},
    };
    for (const Case& c : cases) {
        auto r = Client("127.0.0.1", s.port()).Get(c.target);
        ASSERT_TRUE(r) << c.target;
        EXPECT_EQ(r->status, c.status) << c.target;
    }
    auto press = Client("127.0.0.1", s.port()).Post("/api/night?on=1", "", "text/plain");
    ASSERT_TRUE(press);
    EXPECT_EQ(press->status, 401);
    // A page's WebSocket needs it too.
    net::io_context io;
    websocket::stream<tcp::socket> ws(io);
    ws.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), uint16_t(s.port())));
    beast::error_code ec;
    ws.handshake("127.0.0.1:" + std::to_string(s.port()), "/api/live", ec);
    EXPECT_TRUE(ec) << "a WebSocket without the token";
    ASSERT_TRUE(s.alive());
    std::remove(file.c_str());
}

// A page's WebSocket: the first message is the whole picture; a steady panel
// then sends only heartbeats; a page that does not keep up gets no queue, and
// one from another site is refused.

uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

TEST(Serve, PagesArePushedWhatChangedAndNeverAQueue) {
    Server s;
    ASSERT_GT(s.port(), 0);
    const std::string own = "http://127.0.0.1:" + std::to_string(s.port());
    {
        beast::error_code ec;
        PageSocket foreign(s.port(), "/api/live", "http://evil.example", ec);
        EXPECT_TRUE(ec) << "a WebSocket from another site";
    }
    beast::error_code ec;
    PageSocket page(s.port(), "/api/live", own, ec);
    ASSERT_FALSE(ec) << ec.message();
    // The whole picture first: its boxes cover it, its pixels inflate to them.
    std::optional<std::pair<bool, std::string>> m;
    do m = page.next(30);
    while (m && !m->first);
    ASSERT_TRUE(m);
    const std::string& f = m->second;
    ASSERT_GE(f.size(), 24u);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1] & 1, 1);
    uint32_t w = le32(f, 4), h = le32(f, 8), boxes = le32(f, 12);
    EXPECT_EQ(w, 1024u);  // the example panel's screen
    EXPECT_EQ(h, 640u);
    uint64_t area = 0;
    for (uint32_t i = 0; i < boxes; ++i) {
        size_t o = 16 + i * 8;
        area += uint64_t(uint8_t(f[o + 4]) | uint8_t(f[o + 5]) << 8) * uint64_t(uint8_t(f[o + 6]) | uint8_t(f[o + 7]) << 8);
    }
    EXPECT_EQ(area, uint64_t(w) * h);
    std::vector<uint8_t> pixels(area * 4);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    size_t got = 0;
    EXPECT_EQ(libdeflate_deflate_decompress(d, f.data() + 16 + boxes * 8, f.size() - 16 - boxes * 8, pixels.data(),
                                            pixels.size(), &got),
              LIBDEFLATE_SUCCESS);
    libdeflate_free_decompressor(d);
    EXPECT_EQ(got, pixels.size());
    page.say("drawn");

    // Paused and untouched: nothing but a heartbeat for the next 2.5 s.
    auto start = std::chrono::steady_clock::now();
    int beats = 0, pictures = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500)) {
        auto n = page.next(1);
        if (!n) continue;
        if (n->first) ++pictures;
        else if (n->second == "{\"beat\":1}") ++beats;
    }
    EXPECT_EQ(pictures, 0);
    EXPECT_GE(beats, 1);

    // The demo flight changes every value; a page that says nothing about
    // drawing gets at most three pictures, then the latest once it has drawn.
    auto demo = Client("127.0.0.1", s.port()).Post("/api/demo?on=1", "", "text/plain");
    ASSERT_TRUE(demo);
    ASSERT_EQ(demo->status, 200);
    start = std::chrono::steady_clock::now();
    pictures = 0;
    size_t bytes = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2000)) {
        auto n = page.next(1);
        if (n && n->first) {
            ++pictures;
            bytes += n->second.size();
        }
    }
    EXPECT_GE(pictures, 1);
    EXPECT_LE(pictures, 3);
    EXPECT_LT(bytes / std::max(pictures, 1), size_t(w) * h * 4 / 4) << "a changed picture is sent as its changes";
    page.say("drawn");
    bool more = false;
    for (int i = 0; i < 10 && !more; ++i) {
        auto n = page.next(2);
        more = n && n->first;
    }
    EXPECT_TRUE(more) << "after drawing, the page gets the latest picture";
    ASSERT_TRUE(s.alive());
}

using Json = nlohmann::json;

// Boxes of a frame message: x, y, width, height.
std::vector<std::array<int, 4>> frame_boxes(const std::string& f) {
    std::vector<std::array<int, 4>> out;
    auto u16 = [&](size_t at) { return int(uint8_t(f[at]) | uint8_t(f[at + 1]) << 8); };
    for (uint32_t i = 0; i < le32(f, 12); ++i) {
        size_t o = 16 + i * 8;
        out.push_back({u16(o), u16(o + 2), u16(o + 4), u16(o + 6)});
    }
    return out;
}

// The pointer over the page's own socket: each step answered there in order;
// what the press changes on the pressed gauge comes first in a message of its
// own, then the whole change; a malformed step is answered as refused.
TEST(Serve, APressOverThePagesSocketShowsThePressedGaugeFirst) {
    Server s;
    ASSERT_GT(s.port(), 0);
    beast::error_code ec;
    PageSocket page(s.port(), "/api/live", "http://127.0.0.1:" + std::to_string(s.port()), ec);
    ASSERT_FALSE(ec) << ec.message();
    std::optional<std::pair<bool, std::string>> m;
    do m = page.next(30);
    while (m && !m->first);
    ASSERT_TRUE(m);
    page.say("drawn");

    // The units switch stands at 600,450 and is 72 pixels wide.
    page.say("/api/mouse?kind=down&x=636&y=465");
    std::vector<std::string> pictures;
    std::optional<Json> answer;
    for (int i = 0; i < 20 && !(answer && pictures.size() >= 2); ++i) {
        auto n = page.next(5);
        if (!n) break;
        if (n->first) pictures.push_back(n->second);
        else if (n->second.find("\"mouse\"") != std::string::npos) answer = Json::parse(n->second);
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["mouse"]["command"], "press \"Metric_Switch\"#1 48,20");
    ASSERT_EQ(pictures.size(), 2u) << "the switch first, then the rest of what changed";
    int64_t first_area = 0, whole_area = 0;
    for (auto [x, y, w, h] : frame_boxes(pictures[0])) {
        EXPECT_GE(x, 600);
        EXPECT_GE(y, 450);
        EXPECT_LE(x + w, 672);
        first_area += int64_t(w) * h;
    }
    for (auto [x, y, w, h] : frame_boxes(pictures[1])) whole_area += int64_t(w) * h;
    EXPECT_GT(first_area, 0);
    EXPECT_GT(whole_area, first_area) << "the units change every dial, not the switch alone";
    page.say("drawn");
    page.say("drawn");

    // Steps are answered in the order sent, refused ones too.
    page.say("/api/mouse?kind=up");
    page.say("/api/mouse?kind=jump&x=1&y=1");
    page.say("/api/mouse?kind=down&x=%zz&y=1");
    std::vector<Json> answers;
    for (int i = 0; i < 20 && answers.size() < 3; ++i) {
        auto n = page.next(5);
        if (!n) break;
        if (!n->first && n->second.find("\"mouse\"") != std::string::npos) answers.push_back(Json::parse(n->second));
        else if (n->first) page.say("drawn");
    }
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["mouse"]["command"], "release");
    EXPECT_TRUE(answers[1]["mouse"].is_null());
    EXPECT_EQ(answers[1]["bad"], "kind is down, move or up");
    EXPECT_EQ(answers[2]["bad"], "malformed parameters");
    ASSERT_TRUE(s.alive());
}

Json state_of(int port) {
    auto r = Client("127.0.0.1", port).Get("/api/state");
    return r && r->status == 200 ? Json::parse(r->body) : Json();
}

// The 32nd page is served, the 33rd is told why and closed with 1013 (try
// again later), and what it sent is never acted on; a page that leaves makes
// room for the next. A server whose connections are all taken answers 503.
TEST(Serve, RefusedPagesAreClosedAndNeverActOnThePanel) {
    Server s;
    ASSERT_GT(s.port(), 0);
    const std::string own = "http://127.0.0.1:" + std::to_string(s.port());
    const std::string units_before = state_of(s.port()).value("units", "");
    ASSERT_FALSE(units_before.empty());
    std::vector<std::unique_ptr<PageSocket>> pages;
    for (int i = 0; i < 32; ++i) {
        beast::error_code ec;
        pages.push_back(std::make_unique<PageSocket>(s.port(), "/api/live", own, ec));
        ASSERT_FALSE(ec) << "page " << i + 1 << ": " << ec.message();
    }
    EXPECT_TRUE(pages.back()->first_picture()) << "the 32nd page is served";
    {
        beast::error_code ec;
        PageSocket extra(s.port(), "/api/live", own, ec);
        ASSERT_FALSE(ec) << ec.message();
        extra.say("/api/mouse?kind=down&x=636&y=465");  // the units switch
        extra.say("/api/mouse?kind=up");
        auto m = extra.next(10);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->second, "{\"refused\":\"too many pages at once\"}");
        EXPECT_FALSE(extra.next(10)) << "the refused page is closed";
        EXPECT_EQ(extra.close_code(), 1013);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(state_of(s.port()).value("units", ""), units_before) << "the refused page turned the units switch";

    pages.erase(pages.begin());  // one page leaves
    bool taken = false;
    for (int i = 0; i < 20 && !taken; ++i) {
        beast::error_code ec;
        PageSocket again(s.port(), "/api/live", own, ec);
        taken = !ec && again.first_picture(10);
        if (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(taken) << "a page that left made room for another";
    pages.clear();

    // Every connection taken by clients that say nothing: a request is still answered.
    std::vector<int> idle;
    for (int i = 0; i < 280; ++i) idle.push_back(connect_to(s.port()));
    Client c("127.0.0.1", s.port());
    c.set_read_timeout(4, 0);
    auto full = c.Get("/");
    ASSERT_TRUE(full) << "no answer from a full server";
    EXPECT_EQ(full->status, 503) << full->body;
    EXPECT_EQ(full->get_header_value("Retry-After"), "2");
    for (int fd : idle) close(fd);
    bool back = false;
    for (int i = 0; i < 20 && !back; ++i) {
        auto r = Client("127.0.0.1", s.port()).Get("/");
        back = r && r->status == 200;
        if (!back) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(back);
    ASSERT_TRUE(s.alive());
}

// A press made over a page's socket ends when that socket closes without a
// release, though another page stays connected.
TEST(Serve, APagesPressEndsWhenItsSocketCloses) {
    Server s;
    ASSERT_GT(s.port(), 0);
    const std::string own = "http://127.0.0.1:" + std::to_string(s.port());
    beast::error_code ec;
    PageSocket other(s.port(), "/api/live", own, ec);
    ASSERT_FALSE(ec) << ec.message();
    {
        PageSocket pressing(s.port(), "/api/live", own, ec);
        ASSERT_FALSE(ec) << ec.message();
        ASSERT_TRUE(pressing.first_picture());
        pressing.say("/api/mouse?kind=down&x=568&y=520");  // the starter button
        std::optional<Json> answer;
        for (int i = 0; i < 20 && !answer; ++i) {
            auto n = pressing.next(5);
            if (!n) break;
            if (!n->first && n->second.find("\"mouse\"") != std::string::npos) answer = Json::parse(n->second);
        }
        ASSERT_TRUE(answer);
        EXPECT_EQ((*answer)["mouse"]["command"].get<std::string>().rfind("press \"Starter_Knob\"#1", 0), 0u) << *answer;
    }  // the pressing page's socket is gone, with no release
    bool released = false;
    for (int i = 0; i < 20 && !released; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto move = Client("127.0.0.1", s.port()).Post("/api/mouse?kind=move&x=570&y=520", "", "text/plain");
        ASSERT_TRUE(move);
        released = move->body == "{\"command\":\"\",\"sounds\":[]}";
    }
    EXPECT_TRUE(released) << "the press outlived its page";
    ASSERT_TRUE(s.alive());
}

// Window screens: the largest quarter step that fits; pages of one screen
// share its pictures; a screen beyond the memory budget is refused with the
// reason and closed with 1013; the memory comes back when the pages leave.
TEST(Serve, ScreensShareTheirPicturesAndGiveThemBack) {
    Server s(std::string(SOURCE_DIR) + "/examples/panel.cfg", {}, {"PANEL_HOST_SCREENS_MIB=24"});
    ASSERT_GT(s.port(), 0);
    const std::string own = "http://127.0.0.1:" + std::to_string(s.port());
    auto bytes = [&] { return state_of(s.port()).value("picture_bytes", -1.0); };
    const double start = bytes();
    ASSERT_GE(start, 0);
    // The radio stack (700 x 420) on a screen of 1190 x 714: 1.7 times fits, 1.75 would not.
    auto screen = [&](int w, int h, int quarters) {
        return "/api/live?window=1&w=" + std::to_string(w) + "&h=" + std::to_string(h) +
               "&quarters=" + std::to_string(quarters);
    };
    std::vector<std::unique_ptr<PageSocket>> pages;
    beast::error_code ec;
    pages.push_back(std::make_unique<PageSocket>(s.port(), screen(1190, 714, 4), own, ec));
    ASSERT_FALSE(ec) << ec.message();
    auto view = pages.back()->next(30);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->second, "{\"view\":{\"window\":1,\"quarters\":6}}");
    ASSERT_TRUE(pages.back()->first_picture());
    const double one = bytes() - start;
    EXPECT_GT(one, 0);
    for (int i = 0; i < 3; ++i) {
        pages.push_back(std::make_unique<PageSocket>(s.port(), screen(1190, 714, 4), own, ec));
        ASSERT_FALSE(ec) << ec.message();
        ASSERT_TRUE(pages.back()->first_picture());
    }
    EXPECT_EQ(bytes() - start, one) << "four pages of one screen share its pictures";
    // Larger screens of the same window until the budget refuses one.
    std::string refusal;
    int code = 0;
    for (int quarters = 8; quarters <= 16 && refusal.empty(); ++quarters) {
        auto page = std::make_unique<PageSocket>(s.port(), screen(700, 420, quarters), own, ec);
        ASSERT_FALSE(ec) << ec.message();
        auto m = page->next(30);
        ASSERT_TRUE(m);
        if (m->second.find("\"refused\"") != std::string::npos) {
            refusal = m->second;
            EXPECT_FALSE(page->next(10));
            code = page->close_code();
        } else {
            ASSERT_TRUE(page->first_picture()) << m->second;
            pages.push_back(std::move(page));
        }
    }
    EXPECT_NE(refusal.find("MiB the screens may take together"), std::string::npos) << refusal;
    EXPECT_EQ(code, 1013);
    EXPECT_LE(bytes(), 24.0 * 1024 * 1024);
    pages.clear();
    bool given_back = false;
    for (int i = 0; i < 30 && !given_back; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        given_back = bytes() == start;
    }
    EXPECT_TRUE(given_back) << "after the pages left: " << bytes() << " bytes, " << start << " at start";
    ASSERT_TRUE(s.alive());
}

// SIGTERM and SIGINT: the pages get the close frame 1001 (going away) and the
// server ends with status 0.
TEST(Serve, StoppingClosesThePagesAndExitsCleanly) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        Server s;
        ASSERT_GT(s.port(), 0);
        beast::error_code ec;
        PageSocket page(s.port(), "/api/live", "http://127.0.0.1:" + std::to_string(s.port()), ec);
        ASSERT_FALSE(ec) << ec.message();
        ASSERT_TRUE(page.first_picture());
        page.say("drawn");
        kill(s.pid(), sig);
        for (int i = 0; i < 50 && page.next(5); ++i) {
        }
        EXPECT_EQ(page.close_code(), 1001);
        int status = s.wait();
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A kept connection is closed after 5 s without a request, as the README says.
TEST(Serve, AKeptConnectionIdlesFiveSeconds) {
    ASSERT_GT(server().port(), 0);
    int fd = connect_to(server().port());
    ASSERT_GE(fd, 0);
    std::string req = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server().port()) + "\r\n\r\n";
    ASSERT_EQ(write(fd, req.data(), req.size()), ssize_t(req.size()));
    timeval wait{8, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string answer;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    ASSERT_GT(n, 0);
    answer.append(buf, size_t(n));
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u);
    auto start = std::chrono::steady_clock::now();
    while ((n = read(fd, buf, sizeof buf)) > 0) {
    }
    double idle_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(fd);
    EXPECT_EQ(n, 0) << "still open after 8 s";
    EXPECT_GE(idle_s, 3.0);
}

// A token file whose token cannot fit a request's header is refused at the
// start, with the reason; the longest token that fits is served.
TEST(Serve, ATokenTooLongForARequestIsRefusedAtStart) {
    const std::string file = testing::TempDir() + "serve_long_token";
    for (size_t length : {size_t(9000), size_t(2) << 20}) {
        { std::ofstream(file) << std::string(length, 'a') << "\n"; }
        // A server that took the token would serve on: ended after 30 s.
        auto [out, status] = run_command("timeout 30 " + std::string(BIN_DIR) + "/panel-host serve --panel " +
                                         SOURCE_DIR + "/examples/panel.cfg --paused --modules " + MODULE_DIR +
                                         " --port 0 --token-file " + file);
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find("is longer than 4096 characters: every request carries it, and a request's header may hold 8 KiB"),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("serving"), std::string::npos) << out;
    }
    const std::string longest(4096, 't');
    { std::ofstream(file) << longest << "\n"; }
    Server s(std::string(SOURCE_DIR) + "/examples/panel.cfg", {"--token-file", file});
    ASSERT_GT(s.port(), 0) << s.first_line();
    auto r = Client("127.0.0.1", s.port()).Get("/api/state?token=" + longest);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    std::remove(file.c_str());
}

// serve says what loading the panel found, as render does: an absent module.
TEST(Serve, ServeSaysWhatLoadingFound) {
    const std::string panel = testing::TempDir() + "serve_absent.cfg";
    { std::ofstream(panel) << "[Window00]\nsize_mm=200,200\ngauge00=Nowhere!Dial, 0, 0, 100, 100\n"
                              "gauge01=Korvane!Airspeed, 100, 0, 100, 100\n"; }
    Server s(panel);
    ASSERT_GT(s.port(), 0) << s.first_line();
    const std::string rendered = run_command(std::string(BIN_DIR) + "/panel-host render --panel " + panel +
                                             " --modules " + MODULE_DIR + " -o " + testing::TempDir() +
                                             "serve_absent.png").out;
    std::string line;
    std::istringstream lines(rendered);
    while (std::getline(lines, line) && line.find("Nowhere") == std::string::npos) {
    }
    ASSERT_NE(line.find("panel-host: problem: "), std::string::npos) << rendered;
    EXPECT_NE(s.errors().find(line), std::string::npos) << "serve: " << s.errors() << "\nrender: " << rendered;
    std::remove(panel.c_str());
}

}  // namespace
