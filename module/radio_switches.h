// The radio switch block: what the four radios share about their main and
// identifier-tone switches (the states themselves live in panel_state.h).
// Each radio decides when a switch may move and which events go with it; these
// helpers keep the flip, the click, the images and the texts the same for all.
#pragma once

#include <stdint.h>

struct CLICK_SOUND;

// Flips a switch between 0 and 1 and plays the gauge's click.
void radio_switch_flip(int32_t* radio_switch, CLICK_SOUND* click);
// Puts a switch to `on` (0 or 1); clicks only when it actually moved.
void radio_switch_set(int32_t* radio_switch, int32_t on, CLICK_SOUND* click);

// Switch face: image 1 on, image 0 off.
double radio_switch_image(int32_t radio_switch);
// Power lamp: image 0 (lit) while on, -1 (no image) while off.
double radio_power_lamp(int32_t radio_switch);
// The tooltip word for a switch: "on" or "off".
const char* radio_switch_text(int32_t radio_switch);

// The window-connection reset: every radio off, the identifier tones off, in
// the order ADF, COM and NAV, then the transponder.
void radio_switch_block_off();
