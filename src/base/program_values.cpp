#include "base/program_values.h"

int16_t exit_status;
uint16_t auto_mode;
int16_t loop_count;
uint16_t saved_video_mode;
int16_t picture_file;
