// Everything the host writes is well-formed UTF-8 JSON: every tooltip and every
// string of every gauge of the example panel, at rest and at values that select
// each of their texts, read back with a strict reader. The module's own text
// (Windows-1252) shows its real characters: the flap lamp's "25°". Text from the
// panel and the script that is not UTF-8 (the aircraft identifier, a plate's own
// text, a gauge name) is written as \xNN.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/files/panel_config.h"
#include "host/front/run_session.h"

namespace {

// A strict reader of one JSON text (RFC 8259): the grammar, and strings of
// well-formed UTF-8 without raw control characters.
class StrictJson {
public:
    explicit StrictJson(std::string_view text) : t_(text) {}
    bool valid() {
        space();
        if (!value(0)) return false;
        space();
        return i_ == t_.size();
    }

private:
    bool at(char c) const { return i_ < t_.size() && t_[i_] == c; }
    void space() {
        while (at(' ') || at('\t') || at('\n') || at('\r')) ++i_;
    }
    bool word(std::string_view w) {
        if (t_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    bool digits() {
        size_t start = i_;
        while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
        return i_ > start;
    }
    bool number() {
        if (at('-')) ++i_;
        if (at('0')) {
            ++i_;
        } else if (!digits()) {
            return false;
        }
        if (at('.')) {
            ++i_;
            if (!digits()) return false;
        }
        if (at('e') || at('E')) {
            ++i_;
            if (at('+') || at('-')) ++i_;
            if (!digits()) return false;
        }
        return true;
    }
    bool hex4(uint32_t* v) {
        *v = 0;
        for (int k = 0; k < 4; ++k, ++i_) {
            if (i_ >= t_.size()) return false;
            char c = t_[i_];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            *v = *v * 16 + uint32_t(d);
        }
        return true;
    }
    bool utf8() {
        const auto c = static_cast<unsigned char>(t_[i_]);
        size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (len == 0 || i_ + len > t_.size()) return false;
        uint32_t cp = c & (0xFF >> (len + 1));
        for (size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(t_[i_ + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = cp << 6 | (b & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i_ += len;
        return true;
    }
    bool string() {
        ++i_;  // the opening quote
        while (i_ < t_.size()) {
            const auto c = static_cast<unsigned char>(t_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                if (!utf8()) return false;
                continue;
            }
            if (c != '\\') {
                ++i_;
                continue;
            }
            ++i_;
            if (i_ >= t_.size()) return false;
            const char e = t_[i_++];
            if (e == 'u') {
                uint32_t v = 0;
                if (!hex4(&v)) return false;
                if (v >= 0xDC00 && v <= 0xDFFF) return false;
                if (v >= 0xD800 && v <= 0xDBFF) {
                    uint32_t low = 0;
                    if (!word("\\u") || !hex4(&low) || low < 0xDC00 || low > 0xDFFF) return false;
                }
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }
    bool value(int depth) {
        if (depth > 64 || i_ >= t_.size()) return false;
        const char c = t_[i_];
        if (c == '"') return string();
        if (c == 't') return word("true");
        if (c == 'f') return word("false");
        if (c == 'n') return word("null");
        if (c != '{' && c != '[') return number();
        const char close = c == '{' ? '}' : ']';
        ++i_;
        space();
        if (at(close)) {
            ++i_;
            return true;
        }
        for (;;) {
            space();
            if (c == '{') {
                if (!at('"') || !string()) return false;
                space();
                if (!at(':')) return false;
                ++i_;
                space();
            }
            if (!value(depth + 1)) return false;
            space();
            if (at(',')) {
                ++i_;
                continue;
            }
            if (!at(close)) return false;
            ++i_;
            return true;
        }
    }

    std::string_view t_;
    size_t i_ = 0;
};

TEST(StrictJsonReader, TellsWellFormedFromBroken) {
    const std::pair<std::string, bool> cases[] = {
        {R"({"a":[1,-2.5e3,true,null,"x\u00e9\n"],"b":{}})", true},
        {"{\"t\":\"25\xC2\xB0\"}", true},
        {"{\"t\":\"25\xB0\"}", false},          // a raw Windows-1252 byte
        {"{\"t\":\"a\x01\"}", false},           // a raw control character
        {R"({"t":"\x41"})", false},             // not a JSON escape
        {"{\"t\":\"\xED\xA0\x80\"}", false},    // a surrogate in UTF-8
        {R"({"a":01})", false},
        {R"({"a":1,})", false},
        {R"([1] x)", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(StrictJson(text).valid(), ok) << text;
}

class TextOutput : public ::testing::Test {
protected:
    void SetUp() override {
        h_.add_module_dir(MODULE_DIR);
        h_.load_panel(host::read_panel_config(std::string(SOURCE_DIR) + "/examples/panel.cfg"));
        // A second plate with its own text, written in the panel file in another
        // code page: 0xFF is not UTF-8; the underscore shows as a blank.
        host::GaugeLine line;
        line.module = "Korvane";
        line.gauge = "Registration";
        line.parameters = "t\xFF_\xC3\xA9";
        line.has_parameters = true;
        std::string error;
        ASSERT_NE(h_.add_gauge("Korvane", "Registration", line, 0, &error), nullptr) << error;
        h_.install_all();
        h_.frame();
        session_ = std::make_unique<host::RunSession>(h_);
    }

    // One command; its answer, checked to be strict UTF-8 JSON.
    std::string run(const std::string& command) {
        std::optional<std::string> answer = session_->execute(command, ++line_);
        EXPECT_TRUE(answer.has_value()) << command;
        if (!answer) return {};
        EXPECT_TRUE(StrictJson(*answer).valid()) << "not strict UTF-8 JSON, for: " << command << "\n" << *answer;
        ++answers_;
        return *answer;
    }

    // Every gauge as a script names it ("NAME"#I), with a point inside each of
    // its mouse areas (a whole-gauge area: its corner).
    struct Target {
        std::string ref;
        std::vector<std::pair<int, int>> areas;
        std::vector<std::pair<int, int>> children;
    };
    std::vector<Target> targets() {
        std::vector<Target> out;
        std::map<std::string, int> seen;
        for (const auto& g : h_.instances()) {
            Target t;
            t.ref = "\"" + g->name() + "\"#" + std::to_string(++seen[g->name()]);
            for (const host::MouseArea& a : g->mouse.areas) {
                std::pair<int, int> at = a.whole_gauge ? std::pair{1, 1}
                                                        : std::pair{a.box.x + a.box.w / 2, a.box.y + a.box.h / 2};
                t.areas.push_back(at);
                if (a.rect != nullptr && a.rect->rect_type == MOUSE_RECT_CHILD) t.children.push_back(at);
            }
            out.push_back(t);
        }
        return out;
    }
    static std::string point(const std::pair<int, int>& p) {
        return std::to_string(p.first) + "," + std::to_string(p.second);
    }

    // Every string (in each gauge's state) and every tooltip of the panel.
    void every_text() {
        for (const Target& t : targets()) {
            run("state " + t.ref);
            for (const auto& p : t.areas) run("tooltip " + t.ref + " " + point(p));
        }
    }

    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    host::Host h_;
    std::unique_ptr<host::RunSession> session_;
    int line_ = 0;
    size_t answers_ = 0;
};

TEST_F(TextOutput, EveryTooltipAndStringOfTheExamplePanelIsStrictUtf8Json) {
    every_text();  // at rest
    // The flap lamp's five texts and its lamp test.
    const std::pair<const char*, const char*> flaps[] = {
        {"0", "up"}, {"5000", "10\xC2\xB0"}, {"8000", "16\xC2\xB0"}, {"12000", "25\xC2\xB0"}, {"16000", "full"},
    };
    for (const auto& [position, name] : flaps) {
        run(std::string("set 330=") + position);
        run("frame");
        every_text();
        EXPECT_TRUE(has(run("tooltip Flaps_Light 30,20"), std::string("\"Flaps position light (") + name + ")\""))
            << position;
    }
    run("click Flaps_Light 30,20");
    run("frame");
    EXPECT_TRUE(has(run("tooltip Flaps_Light 30,20"), "(lamp test)"));
    // Every control clicked once with each button (switches off, bands and
    // windows changed, knobs turned), the texts after each round.
    for (const char* button : {"", " right", ""}) {
        for (const Target& t : targets())
            for (const auto& p : t.children) run("click " + t.ref + " " + point(p) + button);
        run("frame");
        every_text();
    }
    // Flight values that change the dials' texts.
    run("set 61=450 60=1 23=0x1812 38=0x00AF 16=0x0345 18=261 330=12000 289=400000");
    run("frame 3");
    every_text();
    EXPECT_GT(answers_, 1000u);
}

TEST_F(TextOutput, TextFromThePanelAndTheScriptThatIsNotUtf8IsEscaped) {
    // The plate of the panel file's own text: "\xFF é".
    EXPECT_TRUE(has(run("state Registration#2"), "\"text\":\"\\\\xFF \xC3\xA9\"")) << run("state Registration#2");

    // An identifier in UTF-8 reaches the plate in the module's code page and
    // comes back as it was.
    run("set ATC_ID=D-\xC3\x9C" "B");
    run("frame");
    EXPECT_TRUE(has(run("state Registration"), "\"text\":\"D-\xC3\x9C" "B\""));

    // One that is not UTF-8, with a control character.
    EXPECT_TRUE(has(run("set ATC_ID=\xB0\x01"), "\"ATC_ID\":\"\\\\xB0\\\\x01\""));
    run("frame");
    EXPECT_TRUE(has(run("state Registration"), "\"text\":\"\\\\xB0\\\\x01\""));

    // A gauge name that is not UTF-8, in the command echo and the error.
    std::string answer = run("tooltip Flaps\xB0 1,1");
    EXPECT_TRUE(has(answer, "Flaps\\\\xB0")) << answer;
}

}  // namespace
