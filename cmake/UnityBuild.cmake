# Compiles a target's sources in batches, one compiler run per batch: the
# headers, template instances and inline functions that the sources share are
# then parsed and generated once per batch instead of once per source. Each
# batch pays about five seconds for what every batch parses and generates, so
# few large batches build much quicker than many small ones.
#
# A debug build keeps batches of 8 that never mix folders: an edited source
# recompiles few others, a file added to one folder never regroups another,
# and file-local names (anonymous namespaces, statics) need to be unique only
# within their folder. A folder larger than a batch is split into even
# batches in file-name order.
#
# A release is built whole, seldom file by file: there batches hold up to 128
# sources. A feature (a folder right below the target's common source folder,
# with its subfolders) of 128 sources or more is split into even batches of
# its own in path order; the smaller features share batches with the features
# beside them. So in a release the file-local names of the small features
# need to be unique within their whole target; a clash shows as a
# redefinition or an ambiguous name when the release compiles.
#
# A program's batches never mix folders, also in a release (where its few
# sources are batched by folder as in a debug build), unless
# TARNWICK_UNITY_PROGRAM_BATCH_SIZE is set: its batches then hold up to that
# many sources and mix folders as a library's do. A test build made once from
# a clean tree can take large batches throughout, with
# -DTARNWICK_UNITY_LIBRARY_BATCH_SIZE=128 -DTARNWICK_UNITY_PROGRAM_BATCH_SIZE=64
# -DTARNWICK_UNITY_SHARED_BATCHES=ON: the libraries then batch exactly as the
# release batches them, and what every batch parses and generates again
# (most of a test batch of 8's time) is paid a fraction as often. So the
# file-local names of the test programs are kept unique within their whole
# program, as those of a release's libraries are. A sanitized test batch
# takes twice the memory of a release's batch of its size, so test programs
# batch half as many sources; CI's test build takes these options.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(default_batch_size 128)
  set(default_share_batches ON)
else()
  set(default_batch_size 8)
  set(default_share_batches OFF)
endif()
set(TARNWICK_UNITY_BATCH_SIZE ${default_batch_size} CACHE STRING "Sources compiled together in one batch")
set(TARNWICK_UNITY_LIBRARY_BATCH_SIZE "" CACHE STRING
  "Sources compiled together in one batch of a library (empty: TARNWICK_UNITY_BATCH_SIZE)")
if("${TARNWICK_UNITY_LIBRARY_BATCH_SIZE}" STREQUAL "")
  set(library_batch_size ${TARNWICK_UNITY_BATCH_SIZE})
else()
  set(library_batch_size ${TARNWICK_UNITY_LIBRARY_BATCH_SIZE})
endif()

set(TARNWICK_UNITY_PROGRAM_BATCH_SIZE "" CACHE STRING
  "Sources compiled together in one batch of a program, mixing folders (empty: TARNWICK_UNITY_BATCH_SIZE, never mixing folders)")

# A large batch takes up to about 2.5 GB while it compiles (a release's batch
# of 128, a test batch of 64), so no more of them run at once than the memory
# holds.
set(large_batch_size 64)
if(TARNWICK_UNITY_BATCH_SIZE GREATER_EQUAL large_batch_size OR library_batch_size GREATER_EQUAL large_batch_size
   OR TARNWICK_UNITY_PROGRAM_BATCH_SIZE GREATER_EQUAL large_batch_size)
  cmake_host_system_information(RESULT memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
  math(EXPR batches_at_once "${memory_mib} / 2560")
  if(batches_at_once LESS 1)
    set(batches_at_once 1)
  endif()
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS tarnwick_batches=${batches_at_once})
endif()
option(TARNWICK_UNITY_SHARED_BATCHES "Small features of a library share batches with the features beside them"
  ${default_share_batches})

function(tarnwick_unity_build target)
  if(NOT TARNWICK_UNITY_BUILD)
    return()
  endif()
  get_target_property(target_type ${target} TYPE)
  if(target_type STREQUAL "EXECUTABLE" AND "${TARNWICK_UNITY_PROGRAM_BATCH_SIZE}" STREQUAL "")
    set(batch_size ${TARNWICK_UNITY_BATCH_SIZE})
    set(share_batches OFF)
  elseif(target_type STREQUAL "EXECUTABLE")
    set(batch_size ${TARNWICK_UNITY_PROGRAM_BATCH_SIZE})
    set(share_batches ${TARNWICK_UNITY_SHARED_BATCHES})
  else()
    set(batch_size ${library_batch_size})
    set(share_batches ${TARNWICK_UNITY_SHARED_BATCHES})
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(SORT sources)
  if(share_batches)
    tarnwick_group_by_feature(${target} ${batch_size} "${sources}")
  else()
    tarnwick_group_by_folder(${target} ${batch_size} "${sources}")
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  if(batch_size GREATER_EQUAL large_batch_size)
    set_target_properties(${target} PROPERTIES JOB_POOL_COMPILE tarnwick_batches)
  endif()
  # GCC takes every included source for a header and warns about its types
  # from anonymous namespaces, which are right in a source file.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Batches that never mix folders, a folder larger than a batch split evenly.
function(tarnwick_group_by_folder target batch_size sources)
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
    tarnwick_split_evenly(${group_name} ${batch_size} "${sources_in_${folder}}")
  endforeach()
endfunction()

# Batches of a large feature's own, and batches the small features share.
function(tarnwick_group_by_feature target batch_size sources)
  tarnwick_common_folder(root "${sources}")
  set(features "")
  foreach(source IN LISTS sources)
    tarnwick_feature_of(feature ${root} ${source} ${target})
    list(APPEND features ${feature})
    list(APPEND "sources_of_${feature}" ${source})
  endforeach()
  list(REMOVE_DUPLICATES features)
  set(shared_batch 0)
  set(shared_count 0)
  foreach(feature IN LISTS features)
    list(LENGTH "sources_of_${feature}" source_count)
    if(source_count LESS batch_size)
      math(EXPR shared_total "${shared_count} + ${source_count}")
      if(shared_total GREATER batch_size)
        math(EXPR shared_batch "${shared_batch} + 1")
        set(shared_count 0)
      endif()
      set_property(SOURCE ${sources_of_${feature}} PROPERTY UNITY_GROUP "shared_${shared_batch}")
      math(EXPR shared_count "${shared_count} + ${source_count}")
    else()
      tarnwick_split_evenly(${feature} ${batch_size} "${sources_of_${feature}}")
    endif()
  endforeach()
endfunction()

# The sources in as few batches as hold them, of sizes that differ by one at most.
function(tarnwick_split_evenly group_name batch_size sources)
  list(LENGTH sources source_count)
  math(EXPR batch_count "(${source_count} + ${batch_size} - 1) / ${batch_size}")
  set(position 0)
  foreach(source IN LISTS sources)
    math(EXPR batch "${position} * ${batch_count} / ${source_count}")
    set_property(SOURCE ${source} PROPERTY UNITY_GROUP "${group_name}_${batch}")
    math(EXPR position "${position} + 1")
  endforeach()
endfunction()

# The deepest folder that holds every one of the sources, in any depth below
# it; the file system's root for sources of both trees in a build folder
# outside the source folder (rcc's, for one).
function(tarnwick_common_folder result sources)
  list(GET sources 0 first)
  cmake_path(GET first PARENT_PATH common)
  foreach(source IN LISTS sources)
    cmake_path(IS_PREFIX common ${source} holds)
    while(NOT holds)
      cmake_path(GET common PARENT_PATH common)
      cmake_path(IS_PREFIX common ${source} holds)
    endwhile()
  endforeach()
  set(${result} ${common} PARENT_SCOPE)
endfunction()

# The feature of a source: its first folder below the root, or for a source in
# the root itself the root's name, as a name a batch may carry.
function(tarnwick_feature_of result root source target)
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
  set(${result} ${feature} PARENT_SCOPE)
endfunction()
