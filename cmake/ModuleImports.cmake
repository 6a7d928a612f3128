# Writes the linker options that make a program link in every object of its
# own libraries that a module it loads needs: one --undefined per symbol of
# the project's namespaces that the module's objects use and none of them
# defines, in the compiler driver's words. Run with -DNM=nm
# -DOBJECTS="a.o|b.o" -DOUTPUT=file.
function(project_symbols object option result)
  execute_process(COMMAND ${NM} ${option} --format=posix ${object} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(symbols "")
  foreach(line IN LISTS lines)
    # The mangled names of the project's namespaces: vosk and duzudevi.
    if(line MATCHES "^([^ ]*(4vosk|8duzudevi)[^ ]*) ")
      list(APPEND symbols ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${result} ${symbols} PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" objects "${OBJECTS}")
# Clang lists the precompiled header among the objects.
list(FILTER objects INCLUDE REGEX "\\.o$")
set(used "")
set(defined "")
foreach(object IN LISTS objects)
  project_symbols(${object} --undefined-only object_used)
  project_symbols(${object} --defined-only object_defined)
  list(APPEND used ${object_used})
  list(APPEND defined ${object_defined})
endforeach()
list(REMOVE_DUPLICATES used)
if(defined)
  list(REMOVE_ITEM used ${defined})
endif()
list(SORT used)
list(TRANSFORM used PREPEND "-Wl,--undefined=")
string(REPLACE ";" "\n" text "${used}")
file(WRITE ${OUTPUT}.new "${text}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
