// Module-level state of the engine dials and the clock: lives from load to
// unload, shared by every instance of the gauge that owns it.
#pragma once

#include <stdint.h>

// Fuel_Quantity: tank capacity in litres, read at install; 0 until a positive one is read.
extern double fuel_capacity_litres;
// Oil_Coolant_Temp: further needle updates that show the second temperature.
extern int32_t second_temp_countdown;

// Junghans_Timer.
extern int32_t stopwatch_running;     // 1 running, 0 stopped
extern double stopwatch_last_time;    // token 604 at the previous stopwatch-hand update, s
extern double stopwatch_elapsed;      // stopwatch time, s
extern int32_t bezel_step;            // bezel position in minute steps, -59 to 59
