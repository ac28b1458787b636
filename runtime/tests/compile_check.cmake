# Compiles every C file under DIRS with CC and FLAGS against the runtime
# headers in INCLUDE (syntax only) and fails when one does not compile.
# Files named *.rt.c or lying in a folder named rt are compiled as C of the
# real-time build (VEKT_RT defined).  A global-variable file (VeKTGVAL.c)
# is the header VeKTGVAL.h of the file of main(), which includes it after
# VeKTRC.h: its declarations compile so.
set(files)
foreach(dir ${DIRS})
  file(GLOB_RECURSE found ${dir}/*.c)
  list(APPEND files ${found})
endforeach()
list(SORT files)

set(passed 0)
set(failed 0)
foreach(f ${files})
  set(defs)
  if(f MATCHES "\\.rt\\.c$" OR f MATCHES "/rt/")
    set(defs -DVEKT_RT=1)
  endif()
  if(f MATCHES "/VeKTGVAL\\.c$")
    list(APPEND defs -include VeKTRC.h)
  endif()
  execute_process(COMMAND ${CC} ${FLAGS} ${defs} -I${INCLUDE} -fsyntax-only ${f}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    math(EXPR failed "${failed} + 1")
    message("FAILED: ${f}\n${out}")
    continue()
  endif()
  math(EXPR passed "${passed} + 1")
endforeach()
message("compile check: ${passed} passed, ${failed} failed")
if(failed GREATER 0)
  message(FATAL_ERROR "generated C does not compile against the runtime headers as expected")
endif()
