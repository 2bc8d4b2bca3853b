// Panel clock: hour and minute hands from the time of day (token 557, seconds
// since midnight), a stopwatch with a seconds hand and a fifteen-minute counter
// that adds up the host's running time (token 604, seconds) while it runs, and a
// bezel with sixty minute marks turned a step at a time from its edges.
#include <math.h>

#include "engine/engine_state.h"
#include "module/gauge_builders.h"
#include "module/gauges.h"

enum : uint32_t { TOKEN_TIME_OF_DAY_S = 557, TOKEN_RUNNING_TIME_S = 604 };

static constexpr int32_t BEZEL_STEPS_PER_TURN = 60;
static constexpr int32_t BEZEL_DEG_PER_STEP = 6;

int32_t stopwatch_running = 0;
double stopwatch_last_time = 0.0;
double stopwatch_elapsed = 0.0;
int32_t bezel_step = 0;

static double FSAPI junghans_timer_stopwatch_time(NEEDLE* element);
static double FSAPI junghans_timer_bezel_rotation(SPRITE* element);
static int32_t FSAPI junghans_timer_start_stop(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI junghans_timer_reset(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI junghans_timer_bezel_forward(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI junghans_timer_bezel_back(MOUSE_CLICK* click, uint32_t mouse_flags);

namespace {

// ---- needle tables: half a turn each, 0 at 12 o'clock; the hands turn on beyond ------------
NONLINEARITY timer_hour_table[] = {
    {{138,  39},     0.0, 0},
    {{138, 239}, 21600.0, 0},  // 6 hours: 43200 s a turn
};

NONLINEARITY timer_minute_table[] = {
    {{138,  39},    0.0, 0},
    {{138, 239}, 1800.0, 0},  // 30 minutes: 3600 s a turn
};

NONLINEARITY timer_counter_table[] = {
    {{138, 153},   0.0, 0},
    {{138, 213}, 450.0, 0},  // 7.5 minutes: 900 s a turn
};

NONLINEARITY timer_seconds_table[] = {
    {{138,  39},  0.0, 0},
    {{138, 239}, 30.0, 0},  // 60 s a turn
};

// ---- element chain, back to front --------------------------------------------------------
extern STATIC_IMAGE timer_face;
extern SPRITE timer_bezel_ring;
extern NEEDLE timer_hour_hand;
extern NEEDLE timer_minute_hand;
extern NEEDLE timer_counter_hand;
extern NEEDLE timer_seconds_hand;
extern STATIC_IMAGE timer_front;

ELEMENT_HEADER* timer_after_1[] = {&timer_bezel_ring.header, nullptr};
ELEMENT_HEADER* timer_after_2[] = {&timer_hour_hand.header, nullptr};
ELEMENT_HEADER* timer_after_3[] = {&timer_minute_hand.header, nullptr};
ELEMENT_HEADER* timer_after_4[] = {&timer_counter_hand.header, nullptr};
ELEMENT_HEADER* timer_after_5[] = {&timer_seconds_hand.header, nullptr};
ELEMENT_HEADER* timer_after_6[] = {&timer_front.header, nullptr};

constinit STATIC_IMAGE timer_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 2000, {0, 0}, {0, 0}, &junghans_timer_gauge,
                             timer_after_1, nullptr, 0x4003),
};
constinit SPRITE timer_bezel_ring = {  // window 2061
    .header = element_header(ELEMENT_SPRITE, 2060, {21, 24}, {138, 139}, &junghans_timer_gauge,
                             timer_after_2, nullptr, 0x4083),
    .source_x = token_source(0), .scale_x = 0.0,
    .source_y = token_source(0), .scale_y = 0.0,
    .source_0 = token_source(0), .scale_0 = 1.0,
    .texture_scale_x = 1.0f, .texture_scale_y = 1.0f,
    .update_0_cb = junghans_timer_bezel_rotation,
};
constinit NEEDLE timer_hour_hand = {
    .header = element_header(ELEMENT_NEEDLE, 2040, {138, 139}, {6, 6}, &junghans_timer_gauge,
                             timer_after_3, nullptr, 0x4083),
    .source = token_source(TOKEN_TIME_OF_DAY_S), .reference = {6, 6},
    .nonlinearity_table = timer_hour_table, .nonlinearity_table_size = 2,
};
constinit NEEDLE timer_minute_hand = {
    .header = element_header(ELEMENT_NEEDLE, 2030, {138, 139}, {7, 7}, &junghans_timer_gauge,
                             timer_after_4, nullptr, 0x4083),
    .source = token_source(TOKEN_TIME_OF_DAY_S), .reference = {7, 7},
    .nonlinearity_table = timer_minute_table, .nonlinearity_table_size = 2,
};
constinit NEEDLE timer_counter_hand = {
    .header = element_header(ELEMENT_NEEDLE, 2020, {138, 183}, {6, 6}, &junghans_timer_gauge,
                             timer_after_5, nullptr, 0x4083),
    .source = token_source(TOKEN_RUNNING_TIME_S), .reference = {6, 6},
    .nonlinearity_table = timer_counter_table, .nonlinearity_table_size = 2,
    .update_cb = junghans_timer_stopwatch_time,
};
constinit NEEDLE timer_seconds_hand = {
    .header = element_header(ELEMENT_NEEDLE, 2010, {138, 139}, {8, 8}, &junghans_timer_gauge,
                             timer_after_6, nullptr, 0x4083),
    .source = token_source(TOKEN_RUNNING_TIME_S), .reference = {8, 8},
    .nonlinearity_table = timer_seconds_table, .nonlinearity_table_size = 2,
    .update_cb = junghans_timer_stopwatch_time,
};
constinit STATIC_IMAGE timer_front = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 2050, {0, 0}, {0, 0}, &junghans_timer_gauge,
                             nullptr, nullptr, 0x3),
};

ELEMENT_HEADER* timer_elements[] = {&timer_face.header, nullptr};

// ---- mouse rectangles: crown, reset pin, the two bezel edges --------------------------------
MOUSERECT timer_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB16),
    // left click; the others also repeat while the button is held (0x00200000)
    mouse_child_function({110, 262, 45, 45}, CURSOR_HAND, 0x20000000, junghans_timer_start_stop),
    mouse_child_function({197, 273, 30, 40}, CURSOR_UPARROW, 0x20200000, junghans_timer_reset),
    mouse_child_function({22, 85, 30, 103}, CURSOR_UPARROW, 0x20200000, junghans_timer_bezel_forward),
    mouse_child_function({223, 85, 30, 103}, CURSOR_DOWNARROW, 0x20200000, junghans_timer_bezel_back),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

static_assert(sizeof(timer_hour_table) / sizeof(timer_hour_table[0]) == 2);
static_assert(sizeof(timer_minute_table) / sizeof(timer_minute_table[0]) == 2);
static_assert(sizeof(timer_counter_table) / sizeof(timer_counter_table[0]) == 2);
static_assert(sizeof(timer_seconds_table) / sizeof(timer_seconds_table[0]) == 2);

// ---- callbacks -------------------------------------------------------------------------

// Both stopwatch hands, in the same update with the same running time: the second
// call adds nothing. While stopped the last time follows the running time, so a
// start never counts the time spent stopped. A running time that is not a finite
// number is passed over, and a sum that would leave the doubles is not taken:
// the stopwatch keeps its time instead of losing it for good.
static double FSAPI junghans_timer_stopwatch_time(NEEDLE* element) {
    double t = element->source.var_value.n;
    if (isfinite(t)) {
        if (stopwatch_running != 0) {
            double elapsed = (t - stopwatch_last_time) + stopwatch_elapsed;
            if (isfinite(elapsed)) stopwatch_elapsed = elapsed;
        }
        stopwatch_last_time = t;
    }
    return floor(stopwatch_elapsed);
}

static double FSAPI junghans_timer_bezel_rotation(SPRITE*) {
    return static_cast<double>(BEZEL_DEG_PER_STEP * bezel_step);
}

static int32_t FSAPI junghans_timer_start_stop(MOUSE_CLICK*, uint32_t) {
    stopwatch_running = stopwatch_running == 0 ? 1 : 0;
    return 0;
}

// The running state stays: a running stopwatch goes on from zero.
static int32_t FSAPI junghans_timer_reset(MOUSE_CLICK*, uint32_t) {
    stopwatch_elapsed = 0.0;
    return 0;
}

// The remainder keeps the sign of the dividend: the step runs from -59 to 59.
static int32_t FSAPI junghans_timer_bezel_forward(MOUSE_CLICK*, uint32_t) {
    bezel_step = (bezel_step + 1) % BEZEL_STEPS_PER_TURN;
    return 0;
}

static int32_t FSAPI junghans_timer_bezel_back(MOUSE_CLICK*, uint32_t) {
    bezel_step = (bezel_step - 1) % BEZEL_STEPS_PER_TURN;
    return 0;
}

constinit GAUGEHDR junghans_timer_gauge =
    gauge_header("Junghans_Timer", 100, timer_elements, timer_mouse, nullptr);
