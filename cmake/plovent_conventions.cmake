# plovent_conventions(<target>): what every target of ours is built with,
# in one place: the warnings, and src/ as the root of every include (public
# for a library, so that whoever links it includes its headers the same way).
# Designated initializers that leave members to their defaults are meant.
function(plovent_conventions target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  endif()
endfunction()
