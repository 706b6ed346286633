# Compresses IN into OUT as Debian keeps man pages and changelogs: gzip at
# its best, without the file's name and time, so equal input gives equal
# output.
execute_process(COMMAND gzip -9 -n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress ${IN}")
endif()
