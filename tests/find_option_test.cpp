// The option language of the parameter strings: finding a letter with the
// comment rule, the leading number, and the window and tooltip names.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "services/find_option.h"

namespace {

constexpr const char* kWorkedExample = "o50 t75 p-2 b160 hTOGGLE_COMPASS_WINDOW // compass";

TEST(FindOption, FindsTheFirstLetterBeforeAnyComment) {
    const struct {
        const char* text;
        char letter;
        int offset;  // -1: not found
    } cases[] = {
        {kWorkedExample, 'o', 0},
        {kWorkedExample, 't', 4},
        {kWorkedExample, 'p', 8},
        {kWorkedExample, 'h', 17},
        {kWorkedExample, 'c', -1},   // only in the comment; COMPASS is upper case
        {kWorkedExample, 'a', -1},
        {"x o50", 'o', 2},
        {"t50 / t75", 't', 0},
        {"50 / t75", 't', -1},      // a loop resuming after the first match stops here
        {"# t50", 't', -1},
        {"a'b", 'b', -1},
        {"ab/c", 'b', 1},
        {"ab#c", 'c', -1},
        {"O50", 'o', -1},           // upper case is never an option
        {"", 'o', -1},
        {"N123 AB", ' ', 4},        // the plate's blank
        {"A#B_C", '_', -1},         // and its underscore, behind a comment
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.letter);
        const char* found = find_option(c.text, c.letter);
        if (c.offset < 0)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found, c.text + c.offset);
    }
}

TEST(FindOption, NullTextAndNullLetterFindNothing) {
    EXPECT_EQ(find_option(nullptr, 'o'), nullptr);
    EXPECT_EQ(find_option("o50", '\0'), nullptr) << "the terminator is no option";
}

// A 100 kB string of options is read once in all by a loop over its matches,
// and a comment at its start ends the search at once.
TEST(FindOption, LongTextsAreWalkedOnce) {
    std::string text(100 * 1024, 'o');
    size_t matches = 0;
    for (const char* p = find_option(text.c_str(), 'o'); p != nullptr; p = find_option(p + 1, 'o'))
        ++matches;
    EXPECT_EQ(matches, text.size());
    text[0] = '#';
    EXPECT_EQ(find_option(text.c_str(), 'o'), nullptr);
}

TEST(OptionInteger, ReadsLikeAtoiAndSaturates) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"42", 42},
        {"  -7x", -7},
        {"+3", 3},
        {"\t\n12", 12},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"--5", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999999", INT32_MAX},
        {"-99999999999999999999999999", INT32_MIN},
        {"000000000000000000000000017", 17},
    };
    for (const auto& c : cases) EXPECT_EQ(option_integer(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(option_integer(nullptr), 0);
}

TEST(WindowIdFromText, NamesAtTheStartOrANumber) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"MAIN_PANEL", 0},
        {"RADIO_STACK_PANEL", 50},
        {"COMPASS_PANEL", 75},
        {"ANNUNCIATOR_PANEL", 125},
        {"ANNUNCIATOR2_PANEL", 150},
        {"COLLECTIVE_PANEL", 200},
        {"THROTTLE_PANEL", 10},
        {"MINI_CONTROLS_PANEL", 100},
        {"IFR_MAIN_PANEL", 175},
        {"GPS_PANEL", 225},
        {"OVERHEAD_PANEL", 250},
        {"RADIO_STACK_PANEL t75", 50},   // the rest of the text does not matter
        {" RADIO_STACK_PANEL", 0},       // a blank defeats the name
        {"x RADIO_STACK_PANEL", 0},      // so does a name later in the text
        {"RADIO", 0},                    // a text shorter than the name
        {"UNKNOWN_PANEL", 0},
        {"75abc", 75},
        {"-5", -5},
        {"99999999999", INT32_MAX},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(window_id_from_text(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(window_id_from_text(nullptr), -1);
}

TEST(HelpIdFromText, NamesAtTheStartOrANumberFrom0xA000) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"TOGGLE_RADIO_WINDOW", 0xAB86},
        {"TOGGLE_GPS_WINDOW", 0xAB87},
        {"TOGGLE_THROTTLE_WINDOW", 0xAB88},
        {"TOGGLE_COMPASS_WINDOW", 0xAB89},
        {"TOGGLE_FUEL_WINDOW // fuel", 0xAB8A},
        {"TOGGLE_COLLECTIVE_WINDOW", 0xAB8B},
        {"43000", 43000},
        {"40960", 40960},
        {"40959", 0},
        {"-50000", 0},
        {"TOGGLE_MAP_WINDOW", 0},
        {" TOGGLE_GPS_WINDOW", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(help_id_from_text(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(help_id_from_text(nullptr), 0);
}

}  // namespace
