// The radio switch block's shared behaviour.
#include "module/radio_switches.h"

#include "module/host_calls.h"
#include "module/panel_state.h"
#include "services/click_sound.h"

namespace {
// Each of these events is sent with value 0, and in this file only radio_switch_block_off sends
// them.
enum : uint32_t {
    EVENT_ADF_TONE_OFF = 0x1012C,       // 65836
    EVENT_NAV1_TONE_OFF = 0x10128,      // 65832
    EVENT_RADIOS_SHUT_DOWN = 0x10129,   // 65833, sent only by the reset
};
}  // namespace

void radio_switch_flip(int32_t* radio_switch, CLICK_SOUND* click) {
    *radio_switch = *radio_switch == 0 ? 1 : 0;
    click_sound_play(click);
}

// The check compares truth values, so a stored 1 and an on of 5 count as equal and nothing clicks.
// Any nonzero on is stored as 1.
void radio_switch_set(int32_t* radio_switch, int32_t on, CLICK_SOUND* click) {
    int32_t wanted = on != 0 ? 1 : 0;
    if ((*radio_switch != 0) == (wanted != 0)) return;
    *radio_switch = wanted;
    click_sound_play(click);
}

double radio_switch_image(int32_t radio_switch) { return radio_switch != 0 ? 1.0 : 0.0; }

double radio_power_lamp(int32_t radio_switch) { return radio_switch != 0 ? 0.0 : -1.0; }

const char* radio_switch_text(int32_t radio_switch) { return radio_switch != 0 ? "on" : "off"; }

// States are cleared in place, with the events sent in between. The ADF tone event follows the ADF
// switches, the NAV tone and shut-down events follow the NAV switches, and the transponder switch
// is cleared last. No click is played.
void radio_switch_block_off() {
    adf_main_switch = 0;
    adf_tone_switch = 0;
    trigger_key_event(EVENT_ADF_TONE_OFF, 0);
    com1_main_switch = 0;
    nav1_main_switch = 0;
    nav1_tone_switch = 0;
    trigger_key_event(EVENT_NAV1_TONE_OFF, 0);
    trigger_key_event(EVENT_RADIOS_SHUT_DOWN, 0);
    xpdr_main_switch = 0;
}
