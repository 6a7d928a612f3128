# Compiles a target's sources in batches, one compiler run per batch: the
# headers, template instances and inline functions that the sources share are
# then parsed and generated once per batch instead of once per source.
#
# A batch never mixes features (the folders right below the target's common
# source folder), so file-local names (anonymous namespaces, statics) need to
# be unique only within their feature, and a file added to one feature never
# regroups another. A feature larger than a batch is split into even batches
# in path order; changing one source recompiles its batch. A feature's
# subfolders share its batches: most hold a few sources each, and a batch of
# one or two spends most of its time on what every batch parses and generates.
#
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(default_batch_size 32)
else()
  set(default_batch_size 8)
endif()
set(TARNWICK_UNITY_BATCH_SIZE ${default_batch_size} CACHE STRING "Sources compiled together in one batch")

function(tarnwick_unity_build target)
  if(NOT TARNWICK_UNITY_BUILD)
    return()
  endif()
  set(batch_size ${TARNWICK_UNITY_BATCH_SIZE})
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(SORT sources)
  tarnwick_common_folder(root "${sources}")
  set(features "")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative_source ${root} ${source})
    string(REGEX MATCH "^[^/]+/" feature "${relative_source}")
    string(REGEX REPLACE "/$" "" feature "${feature}")
    if(feature STREQUAL "")
      file(RELATIVE_PATH feature ${CMAKE_CURRENT_SOURCE_DIR} ${root})
    endif()
    if(feature STREQUAL "")
      set(feature ${target})
    endif()
    string(MAKE_C_IDENTIFIER "${feature}" feature)
    list(APPEND features ${feature})
    list(APPEND "sources_of_${feature}" ${source})
  endforeach()
  list(REMOVE_DUPLICATES features)
  foreach(feature IN LISTS features)
    list(LENGTH "sources_of_${feature}" source_count)
    math(EXPR batch_count "(${source_count} + ${batch_size} - 1) / ${batch_size}")
    set(position 0)
    foreach(source IN LISTS "sources_of_${feature}")
      math(EXPR batch "${position} * ${batch_count} / ${source_count}")
      set_property(SOURCE ${source} PROPERTY UNITY_GROUP "${feature}_${batch}")
      math(EXPR position "${position} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes every included source for a header and warns about its types
  # from anonymous namespaces, which are right in a source file.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# The deepest folder that holds every one of the sources, in any depth below it.
function(tarnwick_common_folder result sources)
  list(GET sources 0 first)
  get_filename_component(common ${first} DIRECTORY)
  foreach(source IN LISTS sources)
    get_filename_component(folder ${source} DIRECTORY)
    string(FIND "${folder}/" "${common}/" position)
    while(NOT position EQUAL 0)
      get_filename_component(common ${common} DIRECTORY)
      string(FIND "${folder}/" "${common}/" position)
    endwhile()
  endforeach()
  set(${result} ${common} PARENT_SCOPE)
endfunction()
