# Compiles a target's sources in batches, one compiler run per batch: the
# headers, template instances and inline functions that the sources share are
# then parsed and generated once per batch instead of once per source.
#
# A batch never mixes folders, so file-local names (anonymous namespaces,
# statics) need to be unique only within their folder, and a file added to one
# folder never regroups another. A folder larger than a batch is split into
# even batches in file-name order; changing one source recompiles its batch.
#
# A release is built whole, seldom file by file: there a batch of 32 lets the
# optimizer work on the inline code the sources share once where batches of 8
# did it four times: a full folder then compiles in little over half the time.
# A debug build keeps batches of 8, so an edited source recompiles few others.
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
  set(folders "")
  foreach(source IN LISTS sources)
    get_filename_component(folder ${source} DIRECTORY)
    list(APPEND folders ${folder})
    list(APPEND "sources_in_${folder}" ${source})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    file(RELATIVE_PATH relative_folder ${CMAKE_CURRENT_SOURCE_DIR} ${folder})
    if(relative_folder STREQUAL "")
      set(relative_folder ${target})
    endif()
    string(MAKE_C_IDENTIFIER "${relative_folder}" group_name)
    list(LENGTH "sources_in_${folder}" source_count)
    math(EXPR batch_count "(${source_count} + ${batch_size} - 1) / ${batch_size}")
    set(position 0)
    foreach(source IN LISTS "sources_in_${folder}")
      math(EXPR batch "${position} * ${batch_count} / ${source_count}")
      set_property(SOURCE ${source} PROPERTY UNITY_GROUP "${group_name}_${batch}")
      math(EXPR position "${position} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes every included source for a header and warns about its types
  # from anonymous namespaces, which are right in a source file.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
