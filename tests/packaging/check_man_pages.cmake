# Formats each man page in PAGES as man does under the C locale, for an ASCII terminal and for
# UTF-8, and fails on any troff warning (a character the device lacks, a bad request) or when the
# page does not show its first section under the name SECTION (NAME, or NOME in Italian).
foreach(page ${PAGES})
  foreach(arguments "--warnings;-l;${page}" "--warnings;-E;UTF-8;-l;${page}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C MANWIDTH=80 ${MAN} ${arguments}
                    RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
    if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "man ${arguments}: ${warnings}")
    endif()
    if(NOT text MATCHES "\n${SECTION}\n")
      message(FATAL_ERROR "man ${arguments} shows no section ${SECTION}")
    endif()
  endforeach()
endforeach()
message(STATUS "man pages format without warnings")
