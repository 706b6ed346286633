# The portable core: freestanding C++ built for the host and for 16-bit DOS.
set(PLOVENT_CORE_SOURCES
  base/program_values.cpp
  base/text.cpp
  base/text_stream.cpp
  control/decimal.cpp
  control/messages.cpp
  control/program.cpp
  frames/frame_store.cpp
  screen/captions.cpp
  screen/video_mode.cpp
  animation/animation.cpp
  animation/keys.cpp
  animation/ticks.cpp
)
# The flags the DOS build compiles the core with.
set(PLOVENT_DOS_CXX_FLAGS
  -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -nostdlib -std=c++20
  -Wall -Wextra
)
