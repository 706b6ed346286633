# Runs font_compiler on a malformed font: it must fail, say where, and
# leave no table behind for the build to pick up.
set(out ${WORK_DIR}/rejected_font.cpp)
file(REMOVE ${out})
execute_process(COMMAND ${COMPILER} ${FONT} ${out}
  RESULT_VARIABLE status ERROR_VARIABLE message)
if(status EQUAL 0)
  message(FATAL_ERROR "font_compiler accepted a malformed font")
endif()
if(NOT message MATCHES "malformed_font.txt:13: glyph 01h row 2 is 7 wide, not 8")
  message(FATAL_ERROR "unexpected message: ${message}")
endif()
if(EXISTS ${out} OR EXISTS ${out}.partial)
  message(FATAL_ERROR "font_compiler left a table behind")
endif()
