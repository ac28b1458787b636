# Writes what the libraries that every program links export (LIBRARIES, a
# list: the C library and the maths library), as C++ string literals one a
# line: the names of their variables to VARIABLES_OUT, those of their
# routines to ROUTINES_OUT.  NM lists each library's dynamic symbol table;
# a defined symbol that is a C name counts under every version it has.
# Each file is rewritten only when its names change.
set(variables)
set(routines)
foreach(library ${LIBRARIES})
  execute_process(COMMAND ${NM} -D -P --defined-only ${library}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} cannot list the dynamic symbols of ${library}: ${err}")
  endif()
  # One symbol a line, "name[@version] type [value size]".  The objects
  # (B, D, G, R, S, V and u, the weak and unique ones among them) are
  # variables; the code (T, the weak W and the indirect i) is routines;
  # the versions themselves (A) are neither.
  string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_]*(@[^ \n]*)? [A-Za-z]" lines "${listing}")
  foreach(line ${lines})
    string(REGEX REPLACE "^\n?([A-Za-z_][A-Za-z0-9_]*)(@[^ ]*)? ([A-Za-z])$" "\\1;\\3" symbol "${line}")
    list(GET symbol 0 name)
    list(GET symbol 1 type)
    if(type MATCHES "^[BbDdGgRrSsVvu]$")
      list(APPEND variables ${name})
    elseif(type MATCHES "^[TtWwi]$")
      list(APPEND routines ${name})
    endif()
  endforeach()
endforeach()
if(NOT variables OR NOT routines)
  message(FATAL_ERROR "No variables or no routines in the libraries that programs link: ${LIBRARIES}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/write_names.cmake)
vekt_write_names(${VARIABLES_OUT} "core/library_symbols.cmake from the C and maths libraries" ${variables})
vekt_write_names(${ROUTINES_OUT} "core/library_symbols.cmake from the C and maths libraries" ${routines})
