// The program-wide values. Each is zero when the program starts.
#pragma once
#include <stdint.h>

#include "platform/dos_services.h"  // the exit statuses

enum { auto_mode_off = 0, auto_mode_on = 255 };

extern int16_t exit_status;
extern uint16_t auto_mode;
extern int16_t loop_count;
extern uint16_t saved_video_mode;
extern int16_t picture_file;
