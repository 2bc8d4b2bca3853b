// The option language of a gauge's parameter text (the text after the gauge's
// position and size in its panel-configuration line): single lower-case letters
// introduce options, the value is the text right after the letter, and whatever
// follows the first "/", "#" or "'" is a comment. Used by the window-toggle
// buttons and the registration plate.
//
// The parameter text is the panel designer's: every reader here takes a null or
// empty text, numbers of any length and texts of any size, reads nothing past the
// terminating null and scans each character a bounded number of times.
#pragma once

#include <stdint.h>

// The first occurrence of `letter` in `text`, or null when there is none, when a
// comment character stands before it, when `text` is null or `letter` is the
// null character.
const char* find_option(const char* text, char letter);

// The leading decimal integer of `text` in the manner of atoi (leading white
// space and one sign allowed; no digits gives 0), saturated to the int32 range
// instead of overflowing. A null text gives 0.
int32_t option_integer(const char* text);

// A panel window: a name of the window-name table at the very start of the text,
// or a decimal number (option_integer); -1 for a null or empty text.
int32_t window_id_from_text(const char* text);

// A host tooltip: a name of the tooltip-name table at the very start of the text,
// or a decimal number of at least 0xA000; anything else, and a null or empty
// text, gives 0.
int32_t help_id_from_text(const char* text);
