# Writes every global symbol that the runtime's libraries define or call,
# as C++ string literals one a line, to OUT: what NM lists of each archive
# of ARCHIVES (a list), defined or undefined, that is a C name.  The file
# is rewritten only when the names change.
set(names)
foreach(archive ${ARCHIVES})
  execute_process(COMMAND ${NM} -g -P ${archive} RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} cannot list ${archive}: ${err}")
  endif()
  # One symbol a line, "name type [value size]"; the lines of the members
  # end with a colon.
  string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_]* [A-Za-z]" lines "${listing}")
  foreach(line ${lines})
    string(REGEX REPLACE "^\n?([A-Za-z_][A-Za-z0-9_]*) .*" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
endforeach()
if(NOT names)
  message(FATAL_ERROR "No symbols in the runtime's libraries: ${ARCHIVES}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/write_names.cmake)
vekt_write_names(${OUT} "core/runtime_symbols.cmake from the runtime's libraries" ${names})
