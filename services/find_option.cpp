#include "services/find_option.h"

#include <string.h>

#include "services/window_names.h"

namespace {

struct NamedId {
    const char* name;
    int32_t id;
};

constexpr NamedId tooltip_names[] = {
    {"TOGGLE_RADIO_WINDOW",      0xAB86},  // 43910
    {"TOGGLE_GPS_WINDOW",        0xAB87},  // 43911
    {"TOGGLE_THROTTLE_WINDOW",   0xAB88},  // 43912
    {"TOGGLE_COMPASS_WINDOW",    0xAB89},  // 43913
    {"TOGGLE_FUEL_WINDOW",       0xAB8A},  // 43914
    {"TOGGLE_COLLECTIVE_WINDOW", 0xAB8B},  // 43915
};

constexpr int32_t LOWEST_OPTION_HELP_ID = 0xA000;  // 40960

bool is_comment(char c) { return c == '/' || c == '#' || c == '\''; }

// White space as atoi skips it.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The text begins with `name`; stops at the text's null, so a short text is safe.
bool begins_with(const char* text, const char* name) {
    return strncmp(text, name, strlen(name)) == 0;
}

}  // namespace

// One pass up to the letter: a comment character met first ends the search. The
// cost is the distance to the letter, so a loop that resumes after each match
// reads the text once in all.
const char* find_option(const char* text, char letter) {
    if (text == nullptr || letter == '\0') return nullptr;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == letter) return p;
        if (is_comment(*p)) return nullptr;
    }
    return nullptr;
}

int32_t option_integer(const char* text) {
    if (text == nullptr) return 0;
    const char* p = text;
    while (is_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Accumulated as a magnitude up to one past INT32_MAX; further digits are read
    // and dropped so that the value stays saturated.
    constexpr int64_t LIMIT = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (magnitude < LIMIT) magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > LIMIT) magnitude = LIMIT;
    if (negative) return static_cast<int32_t>(-magnitude);
    return magnitude >= LIMIT ? INT32_MAX : static_cast<int32_t>(magnitude);
}

int32_t window_id_from_text(const char* text) {
    if (text == nullptr || *text == '\0') return -1;
    for (const WindowName& row : kWindowNames)
        if (begins_with(text, row.name)) return row.id;
    return option_integer(text);
}

int32_t help_id_from_text(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    for (const NamedId& row : tooltip_names)
        if (begins_with(text, row.name)) return row.id;
    int32_t n = option_integer(text);
    return n >= LOWEST_OPTION_HELP_ID ? n : 0;
}
