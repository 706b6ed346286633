# The libraries the plovent program itself links, as targets plovent::<name>:
#   plovent::chafa  libchafa (with GLib and PCRE2 under it): the terminal
#                   database and the sixels for few colour registers
#   plovent::gif    giflib, for writing recordings
#   plovent::tinfo  the terminal's own sequences
#   plovent::zlib   zlib, for compressing kitty and iTerm2 images
#
# libchafa, GLib, PCRE2 and giflib are linked from their static archives
# (Debian's -dev packages ship them), with the GCC runtime
# (-static-libstdc++ -static-libgcc): loading and relocating eleven shared
# libraries took more of a short run's CPU than its whole first screen
# (--version: 2.4-3.8 ms, against 1.1-1.9 ms so), and none of them reads
# outside input here: they are handed the program's own screens and the
# environment. tinfo and zlib stay shared, as Debian's package checker
# wants (it flags embedded copies of them as errors), and so do the C
# library, libm, libxxhash (whose run-time choice of vector unit lives in
# the shared library alone) and SDL2, opened only for a window.
#
option(PLOVENT_SHARED_LIBRARIES "Link the plovent program with shared libraries instead of static archives" OFF)
if(PLOVENT_SHARED_LIBRARIES OR PLOVENT_SANITIZE OR PLOVENT_FUZZ)
  set(program_libraries_static OFF)
else()
  set(program_libraries_static ON)
endif()

# The C library's own parts, always shared: a static libm or libpthread
# beside a shared libc is not a combination glibc supports.
set(c_library_parts c m pthread dl rt)

# plovent_static_archives(<out> <library names>... HINTS <dirs>...): the
# archive lib<name>.a of each, or the name itself for the C library's parts.
function(plovent_static_archives out)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HINTS")
  set(items)
  foreach(name IN LISTS arg_UNPARSED_ARGUMENTS)
    if(name IN_LIST c_library_parts)
      list(APPEND items ${name})
      continue()
    endif()
    unset(archive)  # a found value would stop the next search
    find_library(archive NAMES lib${name}.a HINTS ${arg_HINTS} NO_CACHE)
    if(NOT archive)
      message(FATAL_ERROR "lib${name}.a not found: install its -dev package, or configure with -DPLOVENT_SHARED_LIBRARIES=ON")
    endif()
    list(APPEND items ${archive})
  endforeach()
  list(REMOVE_DUPLICATES items)
  set(${out} ${items} PARENT_SCOPE)
endfunction()

# plovent_program_library(<name> [SHARED] <pkg-config modules>...):
# plovent::<name>, from the static archives unless SHARED.
function(plovent_program_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SHARED" "" "")
  pkg_check_modules(pc_${name} REQUIRED ${arg_UNPARSED_ARGUMENTS})
  add_library(plovent::${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(plovent::${name} INTERFACE ${pc_${name}_INCLUDE_DIRS})
  target_compile_options(plovent::${name} INTERFACE ${pc_${name}_CFLAGS_OTHER})
  if(program_libraries_static AND NOT arg_SHARED)
    plovent_static_archives(archives ${pc_${name}_STATIC_LIBRARIES} HINTS ${pc_${name}_STATIC_LIBRARY_DIRS})
    target_link_libraries(plovent::${name} INTERFACE ${archives} ${pc_${name}_STATIC_LDFLAGS_OTHER})
  else()
    target_link_libraries(plovent::${name} INTERFACE ${pc_${name}_LINK_LIBRARIES} ${pc_${name}_LDFLAGS_OTHER})
  endif()
endfunction()

plovent_program_library(chafa chafa)
plovent_program_library(tinfo SHARED tinfo)
plovent_program_library(zlib SHARED zlib)

# giflib has no pkg-config module.
find_package(GIF REQUIRED)
add_library(plovent::gif INTERFACE IMPORTED GLOBAL)
if(program_libraries_static)
  plovent_static_archives(gif_archive gif)
  target_include_directories(plovent::gif INTERFACE ${GIF_INCLUDE_DIRS})
  target_link_libraries(plovent::gif INTERFACE ${gif_archive})
else()
  target_link_libraries(plovent::gif INTERFACE GIF::GIF)
endif()

# plovent_static_runtime(<target>): the GCC runtime linked into an
# executable, where the libraries are.
function(plovent_static_runtime target)
  if(program_libraries_static)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
