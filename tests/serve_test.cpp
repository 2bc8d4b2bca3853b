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

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// One server for the whole file: panel-host serve on a free port, clock paused.
class Server {
public:
    Server() {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            std::string host = std::string(BIN_DIR) + "/panel-host";
            std::string panel = std::string(SOURCE_DIR) + "/examples/panel.cfg";
            std::string flight = std::string(SOURCE_DIR) + "/examples/demo.flight";
            execl(host.c_str(), host.c_str(), "serve", "--panel", panel.c_str(), "--port", "0", "--paused",
                  "--flight", flight.c_str(), "--modules", MODULE_DIR, (char*)nullptr);
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        if (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) first_line_ = line;
        auto at = first_line_.find("http://127.0.0.1:");
        if (at != std::string::npos) port_ = std::atoi(first_line_.c_str() + at + 17);
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    int port() const { return port_; }
    const std::string& first_line() const { return first_line_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string first_line_;
};

Server& server() {
    static Server s;
    return s;
}

// Sends raw bytes and returns the status line of the answer ("" when none).
std::string raw_exchange(const std::string& bytes) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(server().port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return "";
    }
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

TEST(Serve, ListensOnThisMachineOnlyAndServesThePage) {
    ASSERT_GT(server().port(), 0) << server().first_line();
    EXPECT_EQ(server().first_line().rfind("panel-host: serving http://127.0.0.1:", 0), 0u) << server().first_line();
    httplib::Client c("127.0.0.1", server().port());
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
            httplib::Client c("127.0.0.1", server().port());
            c.set_read_timeout(30, 0);
            for (int i = 0; i < 15; ++i) {
                httplib::Result r = (i % 3 == 0) ? c.Get("/api/frame")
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
    httplib::Client c("127.0.0.1", server().port());
    auto tip = c.Get("/api/tooltip?x=110&y=100");
    ASSERT_TRUE(tip);
    EXPECT_NE(tip->body.find("\"tooltip\":\"Airspeed indicator (knots)\""), std::string::npos) << tip->body;
}

// A panel point becomes the gauge's own pixels: the airspeed indicator is drawn
// 160 pixels wide at (30, 20) from its 300-pixel picture.
TEST(Serve, PanelPointsReachTheGaugeInItsOwnPixels) {
    ASSERT_GT(server().port(), 0);
    httplib::Client c("127.0.0.1", server().port());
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
    httplib::Client c("127.0.0.1", server().port());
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

}  // namespace
