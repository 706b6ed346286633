# Turns IN, UTF-8 text with LF line ends, into OUT, a DOS text file: CP437
# with CR LF line ends. A character that CP437 lacks is an error.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT}.utf8 "${text}")
execute_process(COMMAND iconv -f UTF-8 -t CP437 ${OUT}.utf8
  OUTPUT_FILE ${OUT} ERROR_VARIABLE error RESULT_VARIABLE failed)
file(REMOVE ${OUT}.utf8)
if(failed)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${IN} does not fit CP437: ${error}")
endif()
