// A platform with no machine behind it: every service aborts.
#include <cstdio>
#include <cstdlib>

#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "platform/far_memory.h"

namespace {
[[noreturn]] void no_machine(const char* service)
{
    std::fprintf(stderr, "a pure test called the platform: %s\n", service);
    std::abort();
}
}  // namespace

uint16_t dos_allocate(uint16_t) { no_machine("dos_allocate"); }
int16_t dos_open_read(const char*) { no_machine("dos_open_read"); }
int16_t dos_read(int16_t, void*, uint16_t) { no_machine("dos_read"); }
void dos_close(int16_t) { no_machine("dos_close"); }
void dos_write(int16_t, const char*, uint16_t) { no_machine("dos_write"); }
bool dos_is_device(int16_t) { no_machine("dos_is_device"); }
void dos_console_out(char) { no_machine("dos_console_out"); }
uint8_t dos_input_status() { no_machine("dos_input_status"); }
uint8_t dos_read_char_echo() { no_machine("dos_read_char_echo"); }
uint8_t dos_read_char() { no_machine("dos_read_char"); }
void dos_set_break_handler(void (*)(int)) { no_machine("dos_set_break_handler"); }
void dos_terminate(uint8_t) { no_machine("dos_terminate"); }
uint8_t bios_video_mode() { no_machine("bios_video_mode"); }
void bios_set_video_mode(uint8_t) { no_machine("bios_set_video_mode"); }
void bios_set_dac_block(uint16_t, uint16_t, const uint8_t*) { no_machine("bios_set_dac_block"); }
void bios_set_cursor(uint8_t, uint8_t, uint8_t) { no_machine("bios_set_cursor"); }
int32_t bios_ticks() { no_machine("bios_ticks"); }
int32_t bios_ticks_waiting(uint32_t) { no_machine("bios_ticks_waiting"); }
void far_copy(far_ptr, far_ptr, uint16_t) { no_machine("far_copy"); }
void far_copy_from_near(far_ptr, const void*, uint16_t) { no_machine("far_copy_from_near"); }
uint8_t far_read_byte(far_ptr) { no_machine("far_read_byte"); }
void far_write_byte(far_ptr, uint8_t) { no_machine("far_write_byte"); }
