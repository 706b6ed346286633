# Compiles each core source with the 16-bit freestanding flags; fails on the
# first error or warning.
file(MAKE_DIRECTORY ${OUT_DIR})
foreach(source IN LISTS SOURCES)
  string(REPLACE "/" "_" object ${source})
  execute_process(
    COMMAND ${CXX} ${FLAGS} -Werror -I${SOURCE_DIR} -c ${SOURCE_DIR}/${source} -o ${OUT_DIR}/${object}.o
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${source} does not build freestanding for 16-bit DOS")
  endif()
endforeach()
message(STATUS "all core sources build freestanding for 16-bit DOS")
