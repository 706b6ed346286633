# The virtual PC's sources, relative to src/, in one list for the native
# build and the web build alike:
#   PLOVENT_VIRTUAL_PC_SOURCES       the machine and its DOS and BIOS services;
#   PLOVENT_VIRTUAL_PC_HOST_SOURCES  what the native program has and the page
#                                    replaces: the host's files, sleeping and
#                                    keys from a stream;
#   PLOVENT_VIRTUAL_PC_FINGERPRINT_SOURCES  the screen's fingerprint, which
#                                    only the native front ends ask for
#                                    (libxxhash);
#   PLOVENT_RECORDER_SOURCES         the GIF recorder, less the file it writes
#                                    (PLOVENT_RECORDER_FILE_SOURCES, giflib).
set(PLOVENT_VIRTUAL_PC_SOURCES
  platform/virtual_pc/machine/address_space.cpp
  platform/virtual_pc/machine/console.cpp
  platform/virtual_pc/machine/fit.cpp
  platform/virtual_pc/machine/host_text_file.cpp
  platform/virtual_pc/machine/keyboard.cpp
  platform/virtual_pc/machine/machine.cpp
  platform/virtual_pc/machine/pc_keys.cpp
  platform/virtual_pc/machine/presenter.cpp
  platform/virtual_pc/machine/screen_copy.cpp
  platform/virtual_pc/machine/screen_pixels.cpp
  platform/virtual_pc/machine/shown_text.cpp
  platform/virtual_pc/machine/teletype.cpp
  platform/virtual_pc/machine/vga_palette.cpp
  platform/virtual_pc/services/bios_clock.cpp
  platform/virtual_pc/services/bios_video.cpp
  platform/virtual_pc/services/dos_break.cpp
  platform/virtual_pc/services/dos_files.cpp
  platform/virtual_pc/services/dos_keyboard.cpp
  platform/virtual_pc/services/dos_memory.cpp
  platform/virtual_pc/services/dos_streams.cpp
  platform/virtual_pc/services/dos_terminate.cpp
  platform/virtual_pc/program/dos_arguments.cpp
)
set(PLOVENT_VIRTUAL_PC_HOST_SOURCES
  platform/virtual_pc/machine/host_files.cpp
  platform/virtual_pc/machine/host_sleep.cpp
  platform/virtual_pc/machine/stream_keys.cpp
)
set(PLOVENT_VIRTUAL_PC_FINGERPRINT_SOURCES
  platform/virtual_pc/machine/screen_fingerprint.cpp
)
set(PLOVENT_RECORDER_SOURCES
  platform/virtual_pc/recorder/gif_recorder.cpp
  platform/virtual_pc/recorder/gif_scale.cpp
  platform/virtual_pc/recorder/gif_timing.cpp
)
set(PLOVENT_RECORDER_FILE_SOURCES
  platform/virtual_pc/recorder/gif_file.cpp
)
