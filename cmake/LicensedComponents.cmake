# The components whose licences the application shows: each library the
# build links or files it ships, named beside the line that finds it, with
# the Debian package whose copyright file holds its licence.
# tarnwick_licensed_component(<display name> <package> [LICENSE <name>])
# LICENSE names the licence of a package whose copyright file is written
# without the machine-readable "Files: *" paragraph.
function(tarnwick_licensed_component name package)
  cmake_parse_arguments(PARSE_ARGV 2 component "" "LICENSE" "")
  if(NOT component_LICENSE)
    set(component_LICENSE "-")
  endif()
  set(copyright "/usr/share/doc/${package}/copyright")
  if(NOT EXISTS "${copyright}")
    message(FATAL_ERROR "The licence of ${name} is read from ${copyright}: install the package ${package}")
  endif()
  set_property(GLOBAL APPEND PROPERTY TARNWICK_LICENSED_COMPONENTS "${name}" "${copyright}" "${component_LICENSE}")
endfunction()

# A component the application ships as files of its own resources, vendored
# from outside Debian, with its licence file beside them.
# tarnwick_vendored_component(<display name> <licence file> LICENSE <name>)
function(tarnwick_vendored_component name license_file)
  cmake_parse_arguments(PARSE_ARGV 2 component "" "LICENSE" "")
  if(NOT component_LICENSE)
    message(FATAL_ERROR "Name the licence of ${name} with LICENSE")
  endif()
  if(NOT EXISTS "${license_file}")
    message(FATAL_ERROR "The licence of ${name} is read from ${license_file}, which is missing")
  endif()
  set_property(GLOBAL APPEND PROPERTY TARNWICK_LICENSED_COMPONENTS "${name}" "${license_file}" "${component_LICENSE}")
endfunction()
