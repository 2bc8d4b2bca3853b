// Row types of the gauge definition tables in this directory: one table per
// gauge, written from the gauge's description (element chain, needle tables,
// failures, mouse rectangles), never read out of the module. The checker in
// tests/definitions_test.cpp walks every table against the records the built
// module hands the host.
//
// A new gauge: write tests/definitions/<gauge>.h with its rows and add one line
// to tests/definitions/all_gauges.h.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace defs {

enum class Kind : uint32_t { Static = 0, Needle = 1, String = 2, Slider = 3, Icon = 4, Moving = 5, Sprite = 6 };

struct Pt {
    int x = 0, y = 0;
};

struct Failure {
    uint32_t key = 0, action = 0;
};

// A needle table row: (x, y) -> value.
struct TableRow {
    int x = 0, y = 0;
    double value = 0;
};

// One source of an element: the needle's, icon's or string's only source, or
// the X, Y or rotation axis of a slider, moving image or sprite. `scale` is the
// slider's or sprite's scale; `min` and `max` the moving image's range.
struct Axis {
    uint32_t token = 0;
    double scale = 0;
    double min = 0, max = 0;
    bool callback = false;
};

// The text box of a string element.
struct Text {
    int w = 0, h = 0;
    int chars = 0;
    uint32_t fg = 0, bg = 0, highlight = 0;  // 0x00BBGGRR
    uint32_t weight = 0;
};

// One row of a gauge's element chain, back to front.
struct ElementRow {
    Kind kind = Kind::Static;
    int bitmap = 0;   // -1 for strings
    int images = 0;   // icons: number of images
    Pt position{};
    Pt offset{};      // needle: pivot in its bitmap; sprite: centre on the gauge
    Axis source{};    // needle, icon, string; X of slider, moving image, sprite
    Axis y{};
    Axis rotation{};
    std::vector<TableRow> table{};  // needle; empty: no table
    Text text{};                    // string
    uint32_t flags = 0;
    std::vector<Failure> failures{};
};

enum class Mouse : uint32_t { ListEnd = 0, Parent = 1, Child = 2, End = 3, Tooltip = 4 };

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// A tooltip argument by the one callback that gives its value.
enum class Arg : uint32_t { Number, Text };

// One mouse rectangle; fields an entry does not use stay 0 (the cursor -1).
struct MouseRow {
    Mouse kind = Mouse::ListEnd;
    Box box{};
    int cursor = -1;
    uint32_t help_id = 0;
    uint32_t flags = 0;
    uint32_t event = 0;          // key event; tooltip: number of arguments
    bool function = false;       // child area calling a mouse function
    const char* text = nullptr;  // tooltip text or format
    std::vector<Arg> args{};     // tooltip: its arguments in order, where the table names them
};

struct GaugeRows {
    const char* module;  // "Korvane" or "Sollwick"
    const char* name;
    uint32_t width_mm;
    bool gauge_callback;
    std::vector<ElementRow> elements;
    std::vector<MouseRow> mouse;
};

// Shorthand for the mouse rows that recur in every gauge.
inline MouseRow outer_area(uint32_t help_id = 0) { return {Mouse::Parent, {}, -1, help_id}; }
inline MouseRow area(Box box, uint32_t help_id = 0) { return {Mouse::Parent, box, -1, help_id}; }
inline MouseRow host_tooltip(uint32_t id) { return {Mouse::Tooltip, {}, -1, id}; }
inline MouseRow tooltip_text(const char* text, uint32_t args = 0) {
    return {Mouse::Tooltip, {}, -1, 0, 0, args, false, text};
}
inline MouseRow tooltip_format(const char* format, std::vector<Arg> args) {
    const auto count = static_cast<uint32_t>(args.size());
    return {Mouse::Tooltip, {}, -1, 0, 0, count, false, format, std::move(args)};
}
inline MouseRow child_event(Box box, int cursor, uint32_t flags, uint32_t event) {
    return {Mouse::Child, box, cursor, 0, flags, event};
}
inline MouseRow child_function(Box box, int cursor, uint32_t flags) {
    return {Mouse::Child, box, cursor, 0, flags, 0, true};
}
inline MouseRow end_area() { return {Mouse::End}; }
inline MouseRow list_end() { return {Mouse::ListEnd}; }

// Cursors and mouse flags by their meaning.
constexpr int UP = 1, DOWN = 2, HAND = 5;
constexpr uint32_t LEFT = 0x20000000, LEFT_REPEAT = 0x20200000, BOTH_REPEAT = 0xa0200000,
                   LEFT_DRAG = 0x20800000;

}  // namespace defs
