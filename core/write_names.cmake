# vekt_write_names(<out> <maker> <names...>): writes the names, sorted and
# each once, as C++ string literals one a line to the file out, under a
# line that names the script that made it; the file is rewritten only when
# the names change, so that what includes it is not built again for
# nothing.
function(vekt_write_names out maker)
  set(names ${ARGN})
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(text "// Made by ${maker}: do not edit.\n")
  foreach(name ${names})
    string(APPEND text "\"${name}\",\n")
  endforeach()
  set(old "")
  if(EXISTS ${out})
    file(READ ${out} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${out} "${text}")
  endif()
endfunction()
